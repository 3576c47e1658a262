// A callout command line as the editors' line dialogs show it: up to 12
// commands, one per row, each a letter with its value; the row edits and
// the pieces of the checks that both editors share. Each editor keeps its
// own letters, placeholders and OK rules.
#pragma once
#include <array>
#include <optional>
#include <string>

namespace commandrows {

constexpr int RowCount = 12;

struct Row {
  char Letter = 0;    // the command letter; 0 = an empty row
  std::string Value;  // the value field
  // 1 when the command takes a value; the voice options byte on a VOICE
  // row; else 0.
  int Tag = 0;
  bool Empty() const { return Letter == 0; }
};
using Rows = std::array<Row, RowCount>;

// ---- voice options byte of a VOICE row on a DIAL line ----
constexpr int VoiceCustom = 0x80;     // custom alarm announcement (only then written)
constexpr int VoiceCmdPrompt = 0x20;  // speak "Enter Command Code" while off hook
constexpr int VoiceAckPrompt = 0x10;  // speak "Enter Ack Code" with the announcement
constexpr int VoiceCountMask = 0x0F;  // times the alarms are spoken, 1-9
// What the announcement controls show for an options byte, and the byte
// they make: without a custom announcement both prompts are on and the
// count is 3.
struct VoiceControls {
  bool custom = false, ackPrompt = true, cmdPrompt = true;
  int countIndex = 2;  // the count list's item: count - 1
};
VoiceControls VoiceControlsOf(int options);
int VoiceOptionsOf(const VoiceControls& controls);

// The grey note of a VOICE row of a DIAL line.
std::string DialVoiceNote(int options);
// The note of a VOICE row in any other line.
extern const char* const OtherVoiceNote;
// The note in the command field after the last command of a DIAL line.
extern const char* const EndCallNote;

// ---- row edits ----
// Delete: row 0 empties every row (the other commands depend on it); a
// later row is removed and the rows below move up.
void DeleteRow(Rows& rows, int currentRow);
// Row 0, a row holding a command, or the row after one.
bool RowSelectable(const Rows& rows, int r);
// A click in the value field of row r (above 0) of an e-mail line: the
// value above is trimmed; a non-empty one makes row r an e-mail row, else
// row r is emptied. Other lines are left alone.
void FollowEmailList(Rows& rows, int r);

// ---- checks ----
// Two pager frequencies "A/B", each 100.0-2500.0 Hz: the fault (shown with
// the caption "Error"), or nothing with the value rewritten as "0.0/0.0".
std::optional<std::string> CheckTwoTone(std::string& value);

}  // namespace commandrows
