#include "vesk/editors/DirectoryLineRules.h"

#include <algorithm>
#include <vector>

#include "platform/core/Formatting.h"
#include "vesk/database/Utilities.h"

namespace directoryline {

namespace {

constexpr const char* Caption = "Directory Edit";
constexpr const char* ToneCaption = "Error";
constexpr const char* Use911Text = "911 is not a valid callout number.\nPlease enter a different phone number.";
constexpr size_t MaxEmailCharacters = 120;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool AllDigits(const std::string& s) { return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit); }

Row NewRow(char letter, const std::string& placeholder) {
  return Row{letter, placeholder, CommandTakesValue(letter) ? 1 : 0};
}

std::string FunctionPlaceholder(char letter) {
  switch (letter) {
    case 'P':
      return "phone number";
    case 'G':
      return "reciptient's number";
    case 'W':
      return "time(seconds)";
    case 'Y':
      return "name@example.com";
    default:
      return "";
  }
}

std::string ActivityPlaceholder(char letter) {
  switch (letter) {
    case 'Q':
      return "dtmf_digits";
    case 'T':
      return "freq1/freq2";
    case 'F':
      return "cap_code";
    case 'W':
      return "time(seconds)";
    default:
      return "";
  }
}

Failure Refusal(int row, const std::string& text, const char* caption = Caption) {
  Failure f;
  f.row = row;
  f.caption = caption;
  f.text = text;
  return f;
}

Failure Warning911(int row) {
  Failure f = Refusal(row, Use911Text);
  f.icon = platform::MsgIcon::Warning;
  return f;
}

// The two pager frequencies "A/B", rewritten with one decimal each.
std::optional<Failure> CheckTwoTone(int row, std::string& value) {
  if (auto fault = commandrows::CheckTwoTone(value)) return Refusal(row, *fault, ToneCaption);
  return std::nullopt;
}

// A five-tone cap code: 0-10 with exactly five digits after the point,
// rewritten as "#.00000".
std::optional<Failure> CheckFiveTone(int row, std::string& value) {
  double code;
  if (!platform::TryStrToFloat(value, code)) return Refusal(row, "'" + value + "' is not a valid floating point value");
  const size_t point = value.find('.');
  if (point == std::string::npos || value.size() - point != 6 || code < 0 || code > 10)
    return Refusal(row, "Valid format is 1.23456(preamble) or .12345(no preamble)");
  value = platform::FormatFloat("#.00000", code);
  return std::nullopt;
}

std::optional<Failure> CheckEmail(int row, const std::string& address) {
  if (std::count(address.begin(), address.end(), '@') > 1)
    return Refusal(row,
                   "A valid email address contains only one '@' character.\n"
                   "Use a new line in the Value column for additional addresses.");
  // Control characters count as blanks: none may split the line.
  if (std::any_of(address.begin(), address.end(), [](char c) { return uint8_t(c) <= ' '; }))
    return Refusal(row, "An email address cannot contain blank spaces");
  const size_t at = address.find('@');
  if (at == std::string::npos || address.find('.', at + 1) == std::string::npos)
    return Refusal(row,
                   "An email address must have the form username@domainname: "
                   "both the '@' and the '.' characters are required");
  return std::nullopt;
}

}  // namespace

bool CommandTakesValue(char letter) {
  switch (letter) {
    case 'F':
    case 'G':
    case 'P':
    case 'Q':
    case 'T':
    case 'W':
    case 'Y':
      return true;
    default:
      return false;
  }
}

std::string CommandWord(char letter) {
  switch (letter) {
    case 'P':
      return "DIAL";
    case 'R':
      return "RADIO";
    case 'X':
      return "AUTO ACK";
    case 'Y':
      return "EMAIL";
    case 'G':
      return "TEXT MSG";
    case 'W':
      return "WAIT";
    case 'V':
      return "VOICE";
    case 'N':
      return "ALERT";
    case 'Q':
      return "DTMF";
    case 'S':
      return "SIGNAL";
    case 'T':
      return "2 TONE";
    case 'F':
      return "5 TONE";
    case 'M':
      return "ANSWER";
    default:
      return "";
  }
}

Rows ParseLine(const std::string& line) {
  Rows rows{};
  if (line.empty() || line[0] == '\n') return rows;
  int r = 0;
  rows[0] = NewRow(line[0], "");
  if (line[0] == 'Y') {
    // An address list up to the line end; each ";" starts the next row.
    for (size_t i = 1; i < line.size() && line[i] != '\n'; ++i) {
      if (line[i] != ';') {
        rows[size_t(r)].Value += line[i];
      } else {
        if (r + 1 >= RowCount) break;  // addresses beyond the twelfth row are not read
        rows[size_t(++r)] = NewRow('Y', "");
      }
    }
    return rows;
  }
  for (size_t i = 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\n') continue;
    if (IsDtmfChar(c) || c == '.' || c == '/' || c == '!') {
      rows[size_t(r)].Value += c;
    } else if ((uint8_t(c) & 0x80) && line[i - 1] == 'V') {
      rows[size_t(r)].Tag = uint8_t(c);
    } else {
      if (r + 1 >= RowCount) break;  // commands beyond the twelfth are not read
      rows[size_t(++r)] = NewRow(c, "");
    }
  }
  return rows;
}

// Written form: for each command the letter and, when it takes one, its
// value; a custom VOICE row adds its options byte; further e-mail rows add
// ";" and their address; a text message and its wait are separated by LF
// (they are two lines of the record); one LF ends the line.
std::string BuildLine(const Rows& rows) {
  std::string out;
  const char first = rows[0].Letter;
  int written = 0;
  for (int r = 0; r < RowCount; ++r) {
    const Row& row = rows[size_t(r)];
    if (row.Empty()) continue;
    if (first == 'Y' && r > 0 && row.Letter == 'Y') {
      out += ';' + row.Value;
    } else {
      if (written == 1 && first == 'G' && row.Letter == 'W') out += '\n';
      out += row.Letter;
      if (CommandTakesValue(row.Letter)) out += row.Value;
      if (row.Letter == 'V' && (row.Tag & VoiceCustom)) out += char(uint8_t(row.Tag));
    }
    ++written;
  }
  return out + '\n';
}

bool SetFunction(Rows& rows, char letter) {
  if (rows[0].Letter == letter) return false;
  rows = Rows{};
  rows[0] = NewRow(letter, FunctionPlaceholder(letter));
  if (letter == 'P') rows[1] = NewRow('V', "");
  if (letter == 'G') rows[1] = NewRow('W', "20");
  return true;
}

std::optional<int> AddActivity(Rows& rows, int currentRow, char letter) {
  // Moving the rows down must not push a command out of the last row.
  if (!rows[RowCount - 1].Empty()) return std::nullopt;
  int p = std::clamp(currentRow, 0, RowCount - 1);
  while (p > 0 && rows[size_t(p)].Empty()) --p;
  if (!rows[size_t(p)].Empty()) ++p;
  for (int i = RowCount - 1; i > p; --i) rows[size_t(i)] = rows[size_t(i - 1)];
  rows[size_t(p)] = NewRow(letter, ActivityPlaceholder(letter));
  return p;
}

std::optional<Failure> CheckValues(Rows& rows) {
  for (int r = 0; r < RowCount; ++r) {
    Row& row = rows[size_t(r)];
    row.Value = platform::Trim(row.Value);
    std::string& v = row.Value;
    switch (row.Letter) {
      case 'F':
        if (v.empty()) return Refusal(r, "Cap Code must be specified");
        if (auto f = CheckFiveTone(r, v)) return f;
        break;
      case 'G':
        if (v.empty()) return Refusal(r, "Text Message destination number must be specified");
        // Digits only, kept as typed: a sign or a "$" would be read back by
        // the unit as other commands.
        if (!AllDigits(v)) return Refusal(r, "Text Message number must be numeric - usually 10 digits");
        if (v == "911") return Warning911(r);
        break;
      case 'P':
        if (v.empty()) return Refusal(r, "Phone number must be specified");
        if (v.find_first_not_of("0123456789*#!") != std::string::npos)
          return Refusal(r, "Phone numbers can only contain 0 to 9, *, #, or !");
        if (v == "!") return Refusal(r, "Phone number cannot be a single '!' delay");
        if (v == "911") return Warning911(r);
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
      case 'W':
        if (v.empty()) return Refusal(r, "Wait time must be specified");
        if (!CheckDecimalEdit(v, 1, 9999, false)) {
          Failure f = Refusal(r, v);
          f.kind = Failure::DigitsCheck;
          f.min = 1;
          f.max = 9999;
          return f;
        }
        v = std::to_string(std::stoi(v));
        break;
      case 'Y':
        if (v.empty() && r == 0) return Refusal(r, "An email address must be specified");
        if (v.empty()) {
          // An empty further address is dropped, and so is the next row
          // when its value is empty too.
          row = Row{};
          if (r + 1 < RowCount && platform::Trim(rows[size_t(r + 1)].Value).empty()) {
            rows[size_t(r + 1)].Letter = 0;
            rows[size_t(r + 1)].Tag = 0;
          }
          break;
        }
        if (auto f = CheckEmail(r, v)) return f;
        break;
      default:
        break;
    }
  }
  return std::nullopt;
}

std::optional<Failure> CheckOrder(const Rows& rows) {
  std::vector<int> commands;
  for (int r = 0; r < RowCount; ++r)
    if (!rows[size_t(r)].Empty()) commands.push_back(r);
  if (commands.empty()) return std::nullopt;
  auto letterAt = [&](size_t k) { return rows[size_t(commands[k])].Letter; };
  auto fail = [](const std::string& text) {
    Failure f = Refusal(1, text);
    f.focus = Failure::SelectOnly;
    return f;
  };
  switch (rows[0].Letter) {
    case 'G':
      if (commands.size() > 1 && (letterAt(1) != 'W' || commands.size() > 2))
        return fail("A Text Message command can only be followed by a single Wait command");
      break;
    case 'P': {
      if (commands.size() < 2) return fail("A DIAL command must be followed by other commands");
      bool voice = false;
      for (int r = 1; r < RowCount && !rows[size_t(r)].Empty(); ++r) {
        const char c = rows[size_t(r)].Letter;
        std::string text;
        if (c == 'T' || c == 'F')
          text = "A DIAL command cannot be followed by a tone paging command";
        else if (c == 'M' && voice)
          text = "An ANSWER command cannot follow a VOICE command";
        if (!text.empty()) {
          Failure f = Refusal(r - 1, text);
          f.focus = Failure::CommandCell;
          return f;
        }
        if (c == 'V') voice = true;
      }
      break;
    }
    case 'R':
      if (commands.size() < 2) return fail("A RADIO command must be followed by other commands");
      for (size_t k = 1; k < commands.size(); ++k)
        if (letterAt(k) == 'M') return fail("An ANSWER command requires a DIAL connection");
      break;
    case 'W':
      for (size_t k = 1; k < commands.size(); ++k)
        if (letterAt(k) != 'W') {
          Failure f = fail("A WAIT command can only be followed by other WAIT commands");
          f.row = commands[k];
          return f;
        }
      break;
    case 'X':
      if (commands.size() > 1) return fail("An AUTO ACK command cannot be followed by any other command");
      break;
    case 'Y': {
      size_t characters = 0;
      for (size_t k = 0; k < commands.size(); ++k) {
        if (letterAt(k) != 'Y') return fail("An email command cannot be followed by any other command");
        characters += rows[size_t(commands[k])].Value.size();
      }
      if (characters > MaxEmailCharacters)
        return fail("Too many characters in Email addresses (maximum is 120 combined)");
      break;
    }
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace directoryline
