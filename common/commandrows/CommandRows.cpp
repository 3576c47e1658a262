#include "common/commandrows/CommandRows.h"

#include <algorithm>

#include "platform/core/Formatting.h"
#include "platform/core/Text.h"

namespace commandrows {

const char* const OtherVoiceNote = "(announce alarms once)";
const char* const EndCallNote = "(end call)";

VoiceControls VoiceControlsOf(int options) {
  VoiceControls c;
  if (!(options & VoiceCustom)) return c;
  c.custom = true;
  c.ackPrompt = (options & VoiceAckPrompt) != 0;
  c.cmdPrompt = (options & VoiceCmdPrompt) != 0;
  const int count = options & VoiceCountMask;
  c.countIndex = count >= 1 && count <= 9 ? count - 1 : 2;
  return c;
}

int VoiceOptionsOf(const VoiceControls& c) {
  return (std::max(c.countIndex, 0) + 1) | (c.ackPrompt ? VoiceAckPrompt : 0) | (c.cmdPrompt ? VoiceCmdPrompt : 0) |
         (c.custom ? VoiceCustom : 0);
}

std::string DialVoiceNote(int options) {
  if (!(options & VoiceCustom)) return "(repeat alarms for 1 minute)";
  const int count = options & VoiceCountMask;
  if (count == 1) return "(speak alarms once)";
  return "(speak alarms " + std::to_string(count) + " times)";
}

void DeleteRow(Rows& rows, int currentRow) {
  if (currentRow <= 0) {
    rows = Rows{};
    return;
  }
  for (int i = std::min(currentRow, RowCount - 1); i + 1 < RowCount; ++i) rows[size_t(i)] = rows[size_t(i + 1)];
  rows[RowCount - 1] = Row{};
}

bool RowSelectable(const Rows& rows, int r) {
  if (r < 0 || r >= RowCount) return false;
  return r == 0 || !rows[size_t(r)].Empty() || !rows[size_t(r - 1)].Empty();
}

void FollowEmailList(Rows& rows, int r) {
  if (rows[0].Letter != 'Y' || r <= 0 || r >= RowCount) return;
  Row& previous = rows[size_t(r - 1)];
  previous.Value = platform::Trim(previous.Value);
  if (previous.Value.empty()) {
    rows[size_t(r)] = Row{};
  } else {
    rows[size_t(r)].Letter = 'Y';
    rows[size_t(r)].Tag = 1;
  }
}

std::optional<std::string> CheckTwoTone(std::string& value) {
  const std::string formatA = "2 Tone - Invalid tone A. Use the format 123.4 or 1234.5 for the frequency.";
  const size_t slash = value.find('/');
  if (slash == std::string::npos)
    return "2 Tone - Invalid format. The / character must be used between the two frequencies.";
  // Tone A needs at least three characters before the "/".
  if (slash < 3) return formatA;
  double a = 0, b = 0;
  if (!platform::TryStrToFloat(platform::Trim(value.substr(0, slash)), a)) return formatA;
  if (!platform::TryStrToFloat(platform::Trim(value.substr(slash + 1)), b))
    return "2 Tone - Invalid tone B. Use the format 123.4 or 1234.5 for the frequency.";
  if (a < 100 || a > 2500) return "2 Tone - Invalid tone A. Allowed range is between 100.0 and 2500.0 Hz.";
  if (b < 100 || b > 2500) return "2 Tone - Invalid tone B. Allowed range is between 100.0 and 2500.0 Hz.";
  value = platform::FormatFloat("0.0", a) + "/" + platform::FormatFloat("0.0", b);
  return std::nullopt;
}

}  // namespace commandrows
