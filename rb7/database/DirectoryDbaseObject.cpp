#include "rb7/database/DirectoryDbaseObject.h"

#include <cstring>

#include "platform/core/Formatting.h"
#include "rb7/database/Database.h"
#include "rb7/database/RecordFields.h"
#include "rb7/database/Utilities.h"

namespace rb7 {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Wait rule: DTMF characters build a number, each "W" adds it to the total
// and starts a new one, anything else is passed over. The sums wrap at 32
// bits, so a long run of digits in a damaged record cannot overflow.
int WaitSum(const std::string& text) {
  uint32_t total = 0, accumulator = 0;
  for (char c : text) {
    if (IsDtmfChar(c)) accumulator = accumulator * 10u + uint32_t(c - '0');
    else if (c == 'W') {
      total += accumulator;
      accumulator = 0;
    }
  }
  return int32_t(total + accumulator);
}

// The wait part that follows a radio, text-message or e-mail line.
std::string WaitLine(int seconds) {
  return seconds != 0 ? "W" + std::to_string(seconds) + "\n" : "";
}

std::string WaitText(int seconds) {
  if (seconds == 1) return " then wait 1 second";
  if (seconds >= 2) return " then wait " + std::to_string(seconds) + " seconds";
  return "";
}

std::string LinePrefix(int n) {
  return (n < 9 ? " " : "") + std::to_string(n + 1) + ":  ";
}

// Digits, then optionally "." and one digit.
size_t ReadFrequency(const std::string& s, size_t i, std::string& out) {
  while (i < s.size() && IsDigit(s[i])) out += s[i++];
  if (i + 1 < s.size() && s[i] == '.' && IsDigit(s[i + 1])) {
    out += s[i];
    out += s[i + 1];
    i += 2;
  }
  return i;
}

}  // namespace

DirectoryDbaseObject::DirectoryDbaseObject() { std::memset(Record, 0, sizeof Record); }

void DirectoryDbaseObject::Decode() {
  std::string text = rec::GetText(Record, 0, kRecordSize);
  // A last line without its line feed gets one; an empty record holds no
  // line (so it encodes back to the same bytes).
  if (!text.empty() && text.find('\n') == std::string::npos) text += '\n';
  for (std::string& line : Lines) line.clear();
  int filled = 0;
  size_t pos = 0;
  while (filled < kLineCount && pos < text.size()) {
    size_t lf = text.find('\n', pos);
    if (lf == std::string::npos) break;  // a text after the last line feed is not taken
    std::string line = text.substr(pos, lf + 1 - pos);
    pos = lf + 1;
    if ((line[0] == 'R' || line[0] == 'G') && pos < text.size() && text[pos] == 'W') {
      size_t waitEnd = text.find('\n', pos);
      if (waitEnd != std::string::npos) {
        line += text.substr(pos, waitEnd + 1 - pos);
        pos = waitEnd + 1;
      }
    }
    Lines[filled++] = line;
  }
}

void DirectoryDbaseObject::Encode(uint8_t* changed) {
  uint8_t built[kRecordSize] = {};
  const std::string text = StoredText();
  std::memcpy(built, text.data(), text.size());
  if (rec::Replace(Record, built, kRecordSize)) NoteRecordChanged(changed);
}

bool DirectoryDbaseObject::IsNewLinePlaceholder(const std::string& line) {
  return line.size() >= 2 && (line[0] == 'P' || line[0] == 'G') && line[1] == '\n';
}

void DirectoryDbaseObject::SetDefaults() {
  Lines[0] = "RNV\n";
  for (int i = 1; i < kLineCount; ++i) Lines[i].clear();
  uint8_t local = 0;
  Encode(&local);
}

void DirectoryDbaseObject::CopyFrom(const DirectoryDbaseObject& other) {
  std::memcpy(Record, other.Record, sizeof Record);
  for (int i = 0; i < kLineCount; ++i) Lines[i] = other.Lines[i];
}

int DirectoryDbaseObject::LineCount() const {
  int n = 0;
  while (n < kLineCount && !Lines[n].empty()) ++n;
  return n;
}

int DirectoryDbaseObject::LineLength(int n) const {
  return n >= 0 && n < kLineCount ? int(Lines[n].size()) : 0;
}

int DirectoryDbaseObject::TotalLength() const {
  int total = 0;
  for (int i = 0, count = LineCount(); i < count; ++i) total += int(Lines[i].size());
  return total;
}

int DirectoryDbaseObject::StoredLineCount() const {
  int count = LineCount();
  if (count > 0 && IsNewLinePlaceholder(Lines[count - 1])) --count;
  size_t used = 0;
  for (int i = 0; i < count; ++i) {
    used += Lines[i].size();
    if (used > size_t(kMaxText)) return i;  // only whole lines, never beyond the record
  }
  return count;
}

std::string DirectoryDbaseObject::StoredText() const {
  std::string text;
  for (int i = 0, count = StoredLineCount(); i < count; ++i) text += Lines[i];
  return text;
}

void DirectoryDbaseObject::ClearWorkFields() {
  WaitSeconds = 0;
  Alert = 0;
  Signalling = 0;
  PagingA.clear();
  PagingB.clear();
  Destination.clear();
}

void DirectoryDbaseObject::ParseCommand(int n) {
  Irregular = 0;
  ClearWorkFields();
  if (n < 0 || n >= kLineCount) return;
  if (Lines[n].empty()) {
    WorkLine.clear();
    Command = 'P';
    Lines[n] = "P\n";
    return;
  }
  WorkLine = Lines[n];
  const std::string& s = WorkLine;  // s[i] is position i + 1
  const int len = int(s.size());
  switch (s[0]) {
    case 'P': {
      Command = 'P';
      int i = 1;
      while (i + 1 <= len - 2 && IsDtmfChar(s[i])) Destination += s[i++];
      if (!Destination.empty()) Irregular = !(s[i] == 'V' && i == len - 2);
      break;
    }
    case 'G':
    case 'Y': {
      Command = s[0];
      int i = 1;
      while (i + 1 <= len - 1 && s[i] != '\n') Destination += s[i++];
      Irregular = !(i < len && s[i] == '\n');
      size_t w = s.find('W');
      if (w != std::string::npos) {
        WaitSeconds = WaitSum(s.substr(w));
        Irregular = 1;
      }
      break;
    }
    case 'R': {
      Command = 'R';
      Irregular = IsIrregularRadioLine(s);
      size_t at = s.find('F');
      if (at == std::string::npos) at = s.find('T');
      if (at == std::string::npos) at = s.find('Q');
      std::string remaining = s;
      if (at != std::string::npos) {
        Signalling = s[at];
        const std::string rest = s.substr(at + 1);
        size_t i = 0;
        if (Signalling == 'T') {
          i = ReadFrequency(rest, i, PagingA);
          if (i < rest.size()) ++i;  // the separator
          i = ReadFrequency(rest, i, PagingB);
        } else if (Signalling == 'F') {
          if (rest.size() >= 2 && IsDigit(rest[0]) && rest[1] == '.') {
            PagingA = rest.substr(0, 1);
            i = 1;
          }
          if (i < rest.size() && rest[i] == '.') ++i;
          while (i < rest.size() && IsDigit(rest[i])) PagingB += rest[i++];
        } else {
          while (i < rest.size() && at + 1 + i < 255 && IsDtmfChar(rest[i])) PagingA += rest[i++];
        }
        remaining = rest.substr(i);
      }
      Alert = s.find('N') != std::string::npos;
      size_t w = remaining.find('W');
      WaitSeconds = WaitSum(w != std::string::npos ? remaining.substr(w) : remaining);
      break;
    }
    case 'W':
      Command = 'W';
      WaitSeconds = WaitSum(s);
      break;
    case 'X':
      Command = 'X';
      break;
    default:
      Command = 'P';  // taken as an empty phone command; the line itself stays
      break;
  }
}

bool DirectoryDbaseObject::IsIrregularRadioLine(const std::string& text) {
  std::string letters;
  for (size_t i = 0; i < text.size() && i < 255 && letters.size() < 5; ++i) {
    uint8_t c = uint8_t(text[i]);
    if (c == '\n' || c == 0) break;
    if (c > 'D') letters += char(c);
  }
  if (letters.empty() || letters[0] != 'R') return false;
  size_t i = 1;
  if (i < letters.size() && (letters[i] == 'Q' || letters[i] == 'T' || letters[i] == 'F')) ++i;
  if (i < letters.size() && letters[i] == 'N') ++i;
  if (i < letters.size() && letters[i] == 'V') ++i;
  else return true;
  return i != letters.size();
}

namespace {

// A text that reads as a number from 0 to 4000 (paging frequencies).
bool IsFrequency(const std::string& text) {
  double v = 0;
  if (!platform::TryStrToFloat(text, v)) return false;
  return v >= 0 && v <= 4000;
}

}  // namespace

void DirectoryDbaseObject::BuildCommand() {
  switch (Command) {
    case 'P':
      WorkLine = "P" + (Destination.empty() ? std::string() : Destination + "V") + "\n";
      break;
    case 'G':
    case 'Y':
      WorkLine = std::string(1, Command) + Destination + "\n" + WaitLine(WaitSeconds);
      break;
    case 'R': {
      WorkLine = "R";
      if (Signalling == 'Q') {
        WorkLine += "Q" + PagingA;
      } else if (Signalling == 'T') {
        WorkLine += "T";
        WorkLine += IsFrequency(PagingA) && IsFrequency(PagingB) ? PagingA + "/" + PagingB : "0/0";
      } else if (Signalling == 'F') {
        WorkLine += "F";
        if (PagingB.size() == 5) WorkLine += PagingA + "." + PagingB;
      }
      if (Alert == 1) WorkLine += "N";
      WorkLine += "V\n" + WaitLine(WaitSeconds);
      break;
    }
    case 'W':
      WorkLine = "W" + std::to_string(WaitSeconds) + "\n";
      break;
    case 'X':
      WorkLine = "X\n";
      break;
    default:
      WorkLine.clear();
      break;
  }
}

std::string DirectoryDbaseObject::CheckCommand(int n) { return CheckCommandAmong(n, LineCount()); }

std::string DirectoryDbaseObject::CheckCommandAmong(int n, int count) {
  switch (Command) {
    case 'G':
    case 'P':
      if (WorkLine.size() < 3) return "requires a phone number";
      break;
    case 'X':
      if (n < 19 && n < count - 1 && !WorkLine.empty()) return " must be the last command in the directory";
      break;
    case 'Y': {
      if (WorkLine.size() < 3) return "requires a recipient address";
      bool at = false;
      for (char c : WorkLine) {
        if (c == '@') {
          if (at) return "address can contain only one '@' symbol";
          at = true;
        } else if (c == ' ') {
          return "address cannot contain blank spaces";
        }
      }
      if (!at) return "address must contain an '@' symbol";
      break;
    }
    default:
      break;
  }
  return "";
}

std::string DirectoryDbaseObject::CommandText(int n) {
  std::string text = LinePrefix(n);
  ParseCommand(n);
  switch (Command) {
    case 'G':
      return text + "Text message to " + FormatPhoneNumber(Destination) + WaitText(WaitSeconds);
    case 'P':
      if (Irregular) return CommandWords(n);
      return text + "Phone " + FormatPhoneNumber(Destination);
    case 'R':
      if (Irregular) return CommandWords(n);
      text += "Radio announcement";
      if (Signalling == 'Q') text += " with DTMF digits " + PagingA;
      else if (Signalling == 'T') text += " to Two-Tone pagers at " + PagingA + "/" + PagingB + " Hz";
      else if (Signalling == 'F') text += " to Five-Tone pager ID " + PagingA + "." + PagingB;
      return text + WaitText(WaitSeconds);
    case 'W':
      return text + "Wait " + std::to_string(WaitSeconds) + " seconds";
    case 'X':
      return text + "Auto acknowledge alarms";
    case 'Y':
      return text + "Send Email to " + Destination;
    default:
      return "";
  }
}

std::string DirectoryDbaseObject::CommandWords(int n) {
  std::string text = LinePrefix(n);
  if (n < 0 || n >= kLineCount) return text;
  const std::string& line = Lines[n];
  if (!line.empty() && line[0] == 'Y') {
    size_t lf = line.find('\n');
    return text + "Send Email to " + line.substr(1, lf == std::string::npos ? std::string::npos : lf - 1);
  }
  char previous = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if ((uint8_t(c) & 0x80) && previous == 'V') {
      text += " (x" + std::to_string(uint8_t(c) & 0x0F) + ")";
      continue;
    }
    if (!IsDtmfChar(c)) {
      if (previous == 'W') text += " seconds";
      previous = c;
    }
    switch (c) {
      case '\n': break;
      case 'F': text += ", Five-tone pager ID "; break;
      case 'G': text += "Text Messaging to "; break;
      case 'M': text += ", Wait for answer"; break;
      case 'N': text += ", Alert signal"; break;
      case 'P': text += "Phone "; break;
      case 'Q': text += ", DTMF "; break;
      case 'R': text += "Radio announcement"; break;
      case 'S': text += ", DTMF Signaling"; break;
      case 'T': text += ", Two-tone pagers at "; break;
      case 'V': text += ", Speak voices"; break;
      case 'W': text += i == 0 ? "Wait " : ", Wait "; break;
      case 'X': text += "Auto acknowledge"; break;
      case 'Y': text += "Send Email to "; break;
      default: text += c; break;
    }
  }
  return text;
}

// The lines are parsed in a copy: the work area holds the line the Callout
// view is editing, and a check or summary made meanwhile must not change
// what the view's next quick edit builds.
std::string DirectoryDbaseObject::CheckCallouts() const {
  DirectoryDbaseObject d;
  d.CopyFrom(*this);
  const int count = d.StoredLineCount();
  if (count == 0) return "is empty.";
  if (count == 1) {
    d.ParseCommand(0);
    if ((d.Command == 'P' || d.Command == 'Y') && d.PagingA.empty() && d.PagingB.empty() && d.Destination.empty())
      return "contains no callout commands.";
    return "";
  }
  // Every line is checked; the first faulty one is reported.
  std::string fault;
  for (int i = 0; i < count; ++i) {
    d.ParseCommand(i);
    std::string text = d.CheckCommandAmong(i, count);
    if (fault.empty()) fault = text;
  }
  return fault;
}

void DirectoryDbaseObject::Summary(platform::Strings& lines, int /*index*/) const {
  DirectoryDbaseObject d;
  d.CopyFrom(*this);
  for (int i = 0, count = d.StoredLineCount(); i < count; ++i) lines.Add("\t" + d.CommandText(i));
}

}  // namespace rb7
