#include "rb7/shell/DirectoryLineRows.h"

#include <algorithm>

#include "platform/core/Formatting.h"
#include "platform/core/Text.h"
#include "rb7/database/Utilities.h"

namespace rb7::lines {
namespace {

constexpr const char* kCaption = "Directory Edit";
constexpr const char* kToneCaption = "Error";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool AllDigits(const std::string& s) { return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit); }

// Characters a value may hold when a line is read. "!" (a dialling pause)
// belongs to DIAL 1 and DIAL 2 numbers; read as a letter it would start a row
// that drops the digits after it.
bool IsValueChar(char c) { return IsDtmfChar(c) || c == '.' || c == '/' || c == '!'; }

Failure Refusal(int row, const std::string& text, const char* caption = kCaption) {
  Failure f;
  f.row = row;
  f.caption = caption;
  f.text = text;
  return f;
}

Failure Warning911(int row) {
  Failure f = Refusal(row, Refuse911Text, kCaption);
  f.icon = platform::MsgIcon::Warning;
  return f;
}

// The checks of a DIAL 1 or DIAL 2 number, and of a DIAL number (which
// must be a real number, not the button's placeholder).
std::optional<Failure> CheckPhone(int r, const std::string& v) {
  if (v.empty()) return Refusal(r, "Phone number must be specified");
  if (v.find_first_not_of("0123456789*#!") != std::string::npos)
    return Refusal(r, "Phone numbers can only contain 0 to 9, *, #, or !");
  if (v == "!") return Refusal(r, "Phone number cannot be a single '!' delay");
  if (Is911(v)) return Warning911(r);
  return std::nullopt;
}

std::optional<Failure> CheckTwoTone(int r, std::string& v) {
  if (auto fault = commandrows::CheckTwoTone(v)) return Refusal(r, *fault, kToneCaption);
  return std::nullopt;
}

// A cap code: a number 0-10 whose part from the "." is six characters,
// rewritten as "#.00000".
std::optional<Failure> CheckCapCode(int r, std::string& v) {
  double code = 0;
  const size_t point = v.find('.');
  if (!platform::TryStrToFloat(v, code) || code < 0 || code > 10 || point == std::string::npos ||
      v.size() - point != 6)
    return Refusal(r, "Valid format is 1.23456(preamble) or .12345(no preamble)");
  v = platform::FormatFloat("#.00000", code);
  return std::nullopt;
}

std::optional<Failure> CheckEmail(int r, const std::string& address) {
  bool at = false;
  for (char c : address) {
    if (c == '@') {
      if (at) return Refusal(r, "An Email address can contain only one '@' character");
      at = true;
    } else if (uint8_t(c) <= ' ') {  // control characters too: none may split the line
      return Refusal(r, "An Email address cannot contain blank spaces");
    }
  }
  const size_t p = address.find('@');
  if (p == std::string::npos || address.find('.', p + 1) == std::string::npos)
    return Refusal(r,
                   "An Email address must have the form username@domainname: both the '@' and the '.' characters "
                   "are required");
  return std::nullopt;
}

}  // namespace

bool TakesValue(char letter) {
  switch (letter) {
    case 'P': case 'G': case 'Y': case 'W': case 'Q': case 'T': case 'F': case 'I': case 'J':
      return true;
    default:
      return false;
  }
}

std::string CommandName(char letter) {
  switch (letter) {
    case 'P': return "DIAL";
    case 'R': return "RADIO";
    case 'G': return "TEXT MSG";
    case 'Y': return "Email";
    case 'W': return "WAIT";
    case 'X': return "AUTO ACK";
    case 'V': return "VOICE";
    case 'N': return "ALERT";
    case 'Q': return "DTMF";
    case 'S': return "SIGNAL";
    case 'T': return "2 TONE";
    case 'F': return "5 TONE";
    case 'I': return "DIAL 1";
    case 'J': return "DIAL 2";
    case 'K': return "RADIO 1";
    case 'L': return "RADIO 2";
    case 'M': return "ANSWER";
    default: return "";
  }
}

std::string Placeholder(char letter) {
  switch (letter) {
    case 'P': return "phone number";
    case 'G': return "reciptient's number";
    case 'Y': return "name@example.com";
    case 'W': return "time(seconds)";
    case 'Q': return "dtmfDigits";
    case 'T': return "freq1/freq2";
    case 'F': return "capCode";
    default: return "";
  }
}

Row NewRow(char letter, const std::string& value) { return Row{letter, value, TakesValue(letter) ? 1 : 0}; }

std::string RowName(const Rows& rows, int r) {
  const char c = rows[size_t(r)].Letter;
  return r > 0 && c == 'Y' ? std::string() : CommandName(c);
}

Rows ReadLine(const std::string& line) {
  Rows rows{};
  if (line.empty() || line[0] == '\n') return rows;
  const char first = line[0];
  rows[0] = NewRow(first, "");
  if (first == 'Y') {
    int r = 0;
    for (size_t i = 1; i < line.size() && line[i] != '\n'; ++i) {
      if (line[i] != ';') {
        rows[size_t(r)].Value += line[i];
      } else {
        if (r + 1 >= RowCount) break;  // addresses beyond the twelfth row are not read
        rows[size_t(++r)] = Row{'Y', "", 1};
      }
    }
    return rows;
  }
  if (first == 'G' || first == 'X') {
    for (size_t i = 1; i < line.size() && line[i] != '\n'; ++i) rows[0].Value += line[i];
    return rows;
  }
  int r = 0;
  for (size_t i = 1; i < line.size() && line[i] != '\n'; ++i) {
    const char c = line[i];
    if (IsValueChar(c)) {
      rows[size_t(r)].Value += c;
    } else if ((uint8_t(c) & 0x80) && line[i - 1] == 'V') {
      rows[size_t(r)].Tag = uint8_t(c);
    } else {
      if (r + 1 >= RowCount) break;  // commands beyond the twelfth row are not read
      rows[size_t(++r)] = NewRow(c, "");
    }
  }
  return rows;
}

void TakeDefaults(Rows& rows, const uint8_t (&defaults)[DefaultsLength]) {
  for (int r = 1; r <= 9; ++r) rows[size_t(r)] = Row{};
  for (int r = 1; r <= 9 && defaults[r] != 0; ++r) {
    const char c = char(defaults[r]);
    rows[size_t(r)] = NewRow(c, Placeholder(c));
  }
}

Rows FreshRows(const uint8_t (&phoneDefaults)[DefaultsLength]) {
  Rows rows{};
  rows[0] = NewRow('P', Placeholder('P'));
  TakeDefaults(rows, phoneDefaults);
  return rows;
}

void SetFunction(Rows& rows, char c, bool freshLine, const uint8_t (&phoneDefaults)[DefaultsLength],
                 const uint8_t (&radioDefaults)[DefaultsLength]) {
  Row& first = rows[0];
  if (!TakesValue(c) || first.Letter != c) {
    first.Value = Placeholder(c);
    first.Tag = TakesValue(c) ? 1 : 0;
  }
  first.Letter = c;
  if (!freshLine) return;
  if (c == 'P')
    TakeDefaults(rows, phoneDefaults);
  else if (c == 'R')
    TakeDefaults(rows, radioDefaults);
  else
    for (int r = 1; r <= 9; ++r) rows[size_t(r)] = Row{};
}

std::optional<int> InsertActivity(Rows& rows, int selectedRow, char c) {
  const int s = std::clamp(selectedRow, 0, RowCount - 1);
  const int at = rows[size_t(s)].Empty() ? s : s + 1;
  if (at >= RowCount) return std::nullopt;
  for (int i = RowCount - 1; i > at; --i) rows[size_t(i)] = rows[size_t(i - 1)];
  rows[size_t(at)] = NewRow(c, Placeholder(c));
  return at;
}

std::optional<Failure> CheckRows(Rows& rows) {
  for (int r = 0; r < RowCount; ++r) {
    Row& row = rows[size_t(r)];
    if (row.Empty()) continue;
    std::string& v = row.Value;
    if (row.Letter != 'P' && TakesValue(row.Letter)) v = platform::Trim(v);
    if (row.Letter == 'Q') v = platform::UpperCase(v);
    switch (row.Letter) {
      case 'P':
        if (auto f = CheckPhone(r, v)) {
          f->focusValue = false;
          return f;
        }
        break;
      case 'I':
      case 'J':
        if (auto f = CheckPhone(r, v)) return f;
        break;
      case 'G':
        if (v.empty()) return Refusal(r, "Text Message destination number must be specified");
        // Digits only: a sign or a "$" would be written into the line as
        // further commands.
        if (!AllDigits(v) || v.size() > 18) return Refusal(r, "Paging number must be numeric - usually 10 digits");
        if (Is911(v)) return Warning911(r);
        break;
      case 'Q':
        if (v.empty()) return Refusal(r, "DTMF string cannot be empty");
        if (!CheckDtmfText(v, false)) {
          Failure f = Refusal(r, v);
          f.kind = Failure::DtmfCheck;
          return f;
        }
        break;
      case 'T':
        if (v.empty()) return Refusal(r, "2-Tone frequencies must be specified");
        if (auto f = CheckTwoTone(r, v)) return f;
        break;
      case 'F':
        if (v.empty()) return Refusal(r, "Cap Code must be specified");
        if (auto f = CheckCapCode(r, v)) return f;
        break;
      case 'W': {
        if (v.empty()) return Refusal(r, "Wait time must be specified");
        const int maximum = r == 0 ? 999 : 255;
        if (!CheckIntegerEdit(v, 1, maximum, false)) {
          Failure f = Refusal(r, v);
          f.kind = Failure::IntegerCheck;
          f.minimum = 1;
          f.maximum = maximum;
          return f;
        }
        v = std::to_string(platform::StrToInt(v));  // "+5" or "007" is written as 5 and 7
        break;
      }
      case 'Y':
        if (v.empty()) return Refusal(r, "An Email address must be specified");
        if (auto f = CheckEmail(r, v)) return f;
        break;
      default:
        break;
    }
  }
  return std::nullopt;
}

std::optional<Failure> CheckShape(const Rows& rows) {
  auto atRow1 = [](const std::string& text) { return Refusal(1, text); };
  const char first = rows[0].Letter;
  const bool second = !rows[1].Empty();
  switch (first) {
    case 'G':
      if (second) return atRow1("A Text Message command cannot be followed by any other command");
      break;
    case 'Y':
      if (second) return atRow1("An Email command cannot be followed by any other command");
      break;
    case 'X':
      if (second) return atRow1("An AUTO ACK command cannot be followed by any other command");
      break;
    case 'P':
    case 'I':
    case 'J': {
      if (!second) return atRow1("A DIAL command must be followed by other commands");
      bool voice = false;
      for (int r = 1; r < RowCount && !rows[size_t(r)].Empty(); ++r) {
        const char c = rows[size_t(r)].Letter;
        if (c == 'F' || c == 'T') return atRow1("A DIAL command cannot be followed by a tone paging command");
        if (c == 'M' && voice) return Refusal(r, "An ANSWER command cannot follow a VOICE command");
        if (c == 'V') voice = true;
      }
      break;
    }
    case 'R':
    case 'K':
    case 'L':
      if (!second) return atRow1("A RADIO command must be followed by other commands");
      for (int r = 1; r < RowCount && !rows[size_t(r)].Empty(); ++r)
        if (rows[size_t(r)].Letter == 'M') return Refusal(r, "An ANSWER command requires a DIAL connection");
      break;
    case 'W':
      for (int r = 1; r < RowCount; ++r) {
        const char c = rows[size_t(r)].Letter;
        if (c != 0 && c != 'W') return Refusal(r, "A WAIT command can only be followed by other WAIT commands");
      }
      break;
    default:
      break;
  }
  return std::nullopt;
}

std::string BuildLine(const Rows& rows, const std::string& radioWait) {
  std::string out;
  for (const Row& row : rows) {
    if (row.Empty()) continue;
    out += row.Letter;
    if (TakesValue(row.Letter))
      out += row.Value;
    else if (row.Letter == 'V' && (row.Tag & VoiceCustom))
      out += char(uint8_t(row.Tag));
  }
  const int wait = platform::StrToIntDef(radioWait, 0);
  if (wait != 0) return out + "\nW" + std::to_string(wait) + "\n";
  return out + "\n";
}

void StoreDefaults(const Rows& rows, uint8_t (&defaults)[DefaultsLength]) {
  for (int r = 0; r < DefaultsLength; ++r) defaults[r] = uint8_t(rows[size_t(r)].Letter);
}

bool Is911(const std::string& text) { return text == "911"; }

}  // namespace rb7::lines
