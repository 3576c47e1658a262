#include "vesk/database/DirectoryDbaseObject.h"

#include <cstring>

#include "platform/core/Strings.h"
#include "vesk/database/RecordBytes.h"
#include "vesk/database/Utilities.h"

namespace {

// Adds the wait times of a text: digits build a running number, each W adds
// it to the sum and starts a new one, and the number left at the end counts too.
// Sums in unsigned arithmetic, so a long run of digits wraps instead of
// overflowing.
int WaitSum(const std::string& text) {
  unsigned sum = 0, running = 0;
  for (char c : text) {
    if (IsDtmfChar(c)) {
      running = running * 10u + unsigned(c - '0');
    } else if (c == 'W') {
      sum += running;
      running = 0;
    }
  }
  return int(sum + running);
}

std::string LinePrefix(int n) { return (n < 9 ? " " : "") + std::to_string(n + 1) + ": "; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from pos, then a point and one digit when they follow.
std::string ToneNumber(const std::string& s, size_t& pos) {
  std::string t;
  while (pos < s.size() && IsDigit(s[pos])) t += s[pos++];
  if (pos + 1 < s.size() && s[pos] == '.' && IsDigit(s[pos + 1])) {
    t += s.substr(pos, 2);
    pos += 2;
  }
  return t;
}

}  // namespace

DirectoryDbaseObject::DirectoryDbaseObject() { std::memset(Record, 0, sizeof Record); }

void DirectoryDbaseObject::CopyFrom(const DirectoryDbaseObject& other) {
  std::memcpy(Record, other.Record, sizeof Record);
  for (int i = 0; i < MaxLines; ++i) Lines[i] = other.Lines[i];
}

void DirectoryDbaseObject::Decode() {
  std::string text = RecordBytes::ReadText(Record, RecordSize);
  if (text.find('\n') == std::string::npos) text += '\n';
  for (auto& line : Lines) line.clear();
  for (int i = 0; i < MaxLines && !text.empty(); ++i) {
    size_t end = text.find('\n');
    if (end == std::string::npos) break;  // a rest after the last line feed is dropped
    Lines[i] = text.substr(0, end + 1);
    text.erase(0, end + 1);
    // A text message followed by a wait is held as one line.
    if (Lines[i][0] == 'G' && !text.empty() && text[0] == 'W') {
      size_t waitEnd = text.find('\n');
      if (waitEnd == std::string::npos) break;
      Lines[i] += text.substr(0, waitEnd + 1);
      text.erase(0, waitEnd + 1);
    }
  }
}

void DirectoryDbaseObject::Encode(uint8_t* changed) {
  std::string joined;
  for (int i = 0; i < MaxLines; ++i) joined += Lines[i];
  uint8_t built[RecordSize] = {};
  // Lines joined beyond the record are cut at its end.
  RecordBytes::WriteText(built, joined, RecordSize);
  RecordBytes::StoreIfChanged(Record, built, RecordSize, changed);
}

void DirectoryDbaseObject::SetDefaults() {
  for (auto& line : Lines) line.clear();
  uint8_t local = 0;
  Encode(&local);
}

int DirectoryDbaseObject::LineCount() const {
  int n = 0;
  while (n < MaxLines && !Lines[n].empty() && Lines[n][0] != '\n') ++n;
  return n;
}

int DirectoryDbaseObject::LineLength(int n) const { return int(Lines[n].size()); }

int DirectoryDbaseObject::TotalLength() const {
  int total = 0;
  for (int i = 0, count = LineCount(); i < count; ++i) total += LineLength(i);
  return total;
}

void DirectoryDbaseObject::ClearParse() {
  CommandLetter = 0;
  IsComplex = false;
  WaitSeconds = 0;
  HasAlertTone = false;
  ToneKind = 0;
  ToneText1.clear();
  ToneText2.clear();
  NumberText.clear();
}

void DirectoryDbaseObject::ParseCommand(int n) {
  std::string& line = Lines[n];
  WorkLine = line;
  ClearParse();
  if (line.empty()) {
    line = "P\n";
    return;
  }
  const size_t len = line.size();
  switch (line[0]) {
    case 'G':
    case 'Y': {
      CommandLetter = line[0];
      size_t i = 1;
      while (i + 1 < len && line[i] != '\n') NumberText += line[i++];
      IsComplex = i >= len || line[i] != '\n';
      size_t w = line.find('W');
      if (w != std::string::npos) {
        WaitSeconds = WaitSum(line.substr(w));
        IsComplex = true;
      }
      break;
    }
    case 'P': {
      CommandLetter = 'P';
      size_t i = 1;
      while (i + 2 < len && IsDtmfChar(line[i])) NumberText += line[i++];
      IsComplex = !NumberText.empty() && !(line[i] == 'V' && i + 2 == len);
      break;
    }
    case 'R': {
      CommandLetter = 'R';
      IsComplex = RadioLineIsComplex(line);
      size_t pos = std::string::npos;
      for (char kind : {'F', 'T', 'Q'}) {
        pos = line.find(kind);
        if (pos != std::string::npos) {
          ToneKind = kind;
          break;
        }
      }
      size_t rest = 1;
      if (ToneKind == 'T') {
        size_t p = pos + 1;
        ToneText1 = ToneNumber(line, p);
        ++p;  // the separator between the two tones
        ToneText2 = ToneNumber(line, p);
        rest = p;
      } else if (ToneKind == 'F') {
        size_t p = pos + 1;
        if (p + 1 < len && IsDigit(line[p]) && line[p + 1] == '.') {
          ToneText1 = line.substr(p, 1);
          p += 2;
        }
        while (p < len && IsDigit(line[p])) ToneText2 += line[p++];
        rest = p;
      } else if (ToneKind == 'Q') {
        size_t p = pos + 1;
        while (p < len && p < 255 && IsDtmfChar(line[p])) ToneText1 += line[p++];
        rest = p;
      }
      HasAlertTone = line.find('N') != std::string::npos;
      if (rest > len) rest = len;
      std::string tail = line.substr(rest);
      size_t w = tail.find('W');
      WaitSeconds = WaitSum(w == std::string::npos ? tail : tail.substr(w));
      break;
    }
    case 'W':
      CommandLetter = 'W';
      WaitSeconds = WaitSum(line);
      break;
    case 'X':
      CommandLetter = 'X';
      break;
    default:
      break;
  }
}

bool DirectoryDbaseObject::RadioLineIsComplex(const std::string& line) {
  std::string letters;
  for (size_t i = 0; i < line.size() && i < 255 && letters.size() < 5; ++i) {
    unsigned char c = uint8_t(line[i]);
    if (c > 'D' && c < 0x80) letters += char(c);
    if (c == '\n' || c == 0) break;
  }
  if (letters.empty() || letters[0] != 'R') return false;
  if (letters.size() >= 5) return true;
  size_t i = 1;
  if (i < letters.size() && (letters[i] == 'Q' || letters[i] == 'F' || letters[i] == 'T')) ++i;
  if (i < letters.size() && letters[i] == 'N') ++i;
  if (i >= letters.size() || letters[i] != 'V') return true;
  ++i;
  if (i < letters.size() && letters[i] == 'W') ++i;
  return i != letters.size();
}

std::string DirectoryDbaseObject::CommandText(int n) {
  ParseCommand(n);
  std::string text = LinePrefix(n);
  switch (CommandLetter) {
    case 'G':
      text += "Text message to " + FormatPhoneNumber(NumberText);
      if (WaitSeconds == 1)
        text += " then wait 1 second";
      else if (WaitSeconds >= 2)
        text += " then wait " + std::to_string(WaitSeconds) + " seconds";
      return text;
    case 'P':
      if (IsComplex) return CommandWords(n);
      return text + "Phone " + FormatPhoneNumber(NumberText);
    case 'R':
      return CommandWords(n);
    case 'W':
      return text + "Wait " + std::to_string(WaitSeconds) + " seconds";
    case 'X':
      return text + "Auto acknowledge alarms";
    case 'Y':
      return text + "Send email to " + NumberText;
    default:
      return "";
  }
}

std::string DirectoryDbaseObject::CommandWords(int n) const {
  const std::string& line = Lines[n];
  std::string text = LinePrefix(n);
  if (!line.empty() && line[0] == 'Y') {
    text += "Send email to ";
    for (size_t i = 1; i < line.size() && line[i] != '\n'; ++i) text += line[i] == ';' ? std::string("; ") : std::string(1, line[i]);
    return text;
  }
  char remembered = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if ((uint8_t(c) & 0x80) && i > 0 && line[i - 1] == 'V') {
      text += "(x" + std::to_string(uint8_t(c) & 0x0F) + ")";
      continue;
    }
    if (!IsDtmfChar(c)) {
      if (remembered == 'W') text += " seconds";
      remembered = c;
    }
    switch (c) {
      case '\n': break;
      case 'F': text += ", five-tone pager ID "; break;
      case 'G': text += "Text Messaging to "; break;
      case 'M': text += ", wait for answer"; break;
      case 'N': text += ", alert tone"; break;
      case 'P': text += "Phone "; break;
      case 'Q': text += ", DTMF "; break;
      case 'R': text += "Radio announcement"; break;
      case 'S': text += ", DTMF Signaling"; break;
      case 'T': text += ", two-tone pagers at "; break;
      case 'V': text += ", speak alarms"; break;
      case 'W': text += i == 0 ? "Wait " : ", wait "; break;
      case 'X': text += "Auto acknowledge"; break;
      case 'Y': text += "Send email to "; break;
      default: text += c; break;
    }
  }
  return text;
}

bool DirectoryDbaseObject::HasReportingCommand() const {
  for (int i = 0, count = LineCount(); i < count; ++i)
    if (Lines[i].find_first_of("FGNQSTVY") != std::string::npos) return true;
  return false;
}

void DirectoryDbaseObject::Summary(platform::Strings& list) {
  for (int i = 0; i < MaxLines && !Lines[i].empty(); ++i) list.Add("\t" + CommandText(i));
}

bool DirectoryDbaseObject::HasRoomFor(int added, int removed) const {
  return TotalLength() + added - removed <= MaxTextLength;
}

bool DirectoryDbaseObject::ReplaceLine(int n, const std::string& line) {
  if (n < 0 || n >= MaxLines) return false;
  Lines[n] = line;
  return true;
}

bool DirectoryDbaseObject::InsertLine(int n, const std::string& line) {
  if (n < 0 || n >= MaxLines) return false;
  for (int i = MaxLines - 1; i > n; --i) Lines[i] = std::move(Lines[i - 1]);
  Lines[n] = line;
  return true;
}

bool DirectoryDbaseObject::DeleteLine(int n) {
  if (n < 0 || n >= MaxLines) return false;
  for (int i = n; i + 1 < MaxLines; ++i) Lines[i] = std::move(Lines[i + 1]);
  Lines[MaxLines - 1].clear();
  return true;
}
