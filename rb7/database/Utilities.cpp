#include "rb7/database/Utilities.h"

#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"

namespace rb7 {
namespace {

void NumberEditMessage(bool show, const std::string& text) {
  if (show) platform::MessageBox("Number Edit", text, platform::MsgIcon::Error, platform::mbOK);
}

// A decimal integer: blanks first, an optional sign, then digits only (the
// class library's reader would also take hexadecimal forms).
bool IsDecimalIntegerText(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && uint8_t(text[i]) <= ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

bool CheckIntegerEdit(const std::string& text, int32_t minimum, int32_t maximum, bool showMessage) {
  int value = 0;
  if (!IsDecimalIntegerText(text) || !platform::TryStrToInt(text, value)) {
    NumberEditMessage(showMessage, "'" + text + "' is not a valid integer");
    return false;
  }
  if (value > maximum) {
    NumberEditMessage(showMessage, "Value cannot be greater than " + std::to_string(maximum));
    return false;
  }
  if (value < minimum) {
    NumberEditMessage(showMessage, "Value cannot be less than " + std::to_string(minimum));
    return false;
  }
  return true;
}

bool CheckFloatEdit(const std::string& text, double minimum, double maximum, bool showMessage) {
  double value = 0;
  if (!platform::TryStrToFloat(text, value)) {
    NumberEditMessage(showMessage, "'" + text + "' is not a valid number");
    return false;
  }
  if (value > maximum) {
    NumberEditMessage(showMessage, "Value cannot be greater than " +
                                       platform::FloatToStrF(maximum, platform::FloatFormat::Fixed, 15, 0));
    return false;
  }
  if (value < minimum) {
    NumberEditMessage(showMessage, "Value cannot be less than " +
                                       platform::FloatToStrF(minimum, platform::FloatFormat::Fixed, 15, 0));
    return false;
  }
  return true;
}

bool IsDtmfChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'D') || c == '*' || c == '#';
}

bool CheckDtmfText(const std::string& text, bool showMessage) {
  for (char c : text) {
    if (IsDtmfChar(c)) continue;
    if (showMessage)
      platform::MessageBox("DTMF Edit", "'" + std::string(1, c) + "' is not a valid DTMF character",
                           platform::MsgIcon::Error, platform::mbOK);
    return false;
  }
  return true;
}

void SplitAddressList(platform::Strings& list, const std::string& text) {
  list.Clear();
  if (text.empty()) return;
  std::string entry;
  for (char c : text) {
    if (c == ';' || c == ',' || c == ' ') {
      list.Add(entry);
      entry.clear();
    } else {
      entry += c;
    }
  }
  list.Add(entry);
  for (int i = list.Count() - 1; i >= 0; --i)
    if (list[i].empty()) list.Delete(i);
}

std::string CheckEmailAddress(const std::string& address) {
  size_t first = 0, last = address.size();
  while (first < last && uint8_t(address[first]) <= ' ') ++first;
  while (last > first && uint8_t(address[last - 1]) <= ' ') --last;
  const std::string a = address.substr(first, last - first);
  if (a.find(' ') != std::string::npos) return "more than one address on a line";
  size_t at = a.find('@');
  if (at == std::string::npos) return "missing '@' character";
  if (at == 0) return "missing username before '@'";
  if (at == a.size() - 1) return "missing domain name after '@'";
  return "";
}

std::string CheckEmailList(const std::string& text) {
  platform::Strings list;
  SplitAddressList(list, text);
  for (const std::string& entry : list.Lines()) {
    std::string fault = CheckEmailAddress(entry);
    if (!fault.empty()) return fault;
  }
  return "";
}

std::string BcdTimeText(uint8_t hour, uint8_t minute) {
  return std::to_string(hour >> 4) + std::to_string(hour & 0x0F) + ":" + std::to_string(minute >> 4) +
         std::to_string(minute & 0x0F);
}

std::string ShiftDaysText(int daysMask) {
  static const char* const kDays[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  if (daysMask == 127) return " everyday";
  if (daysMask == 31) return " on weekdays";
  int count = 0;
  for (int d = 0; d < 7; ++d)
    if (daysMask & (1 << d)) ++count;
  if (count == 7) return " everyday";
  std::string text = " on ";
  int remaining = count;
  for (int d = 0; d < 7; ++d) {
    if (!(daysMask & (1 << d))) continue;
    text += kDays[d];
    if (remaining > 2) text += ", ";
    else if (remaining == 2) text += " and ";
    --remaining;
  }
  return text;
}

std::string ContactStateText(int flag) { return flag != 0 ? "OPEN or high" : "CLOSED to ground"; }

std::string LatchedText(int flag) { return flag != 0 ? ", latched operation" : ""; }

std::string DigitsOnly(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string SpacesToDots(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == ' ') c = '.';
  return out;
}

std::string FormatPhoneNumber(const std::string& text) {
  if (text.empty()) return "";
  std::string prefix, rest;
  if (text[0] == '1') {
    prefix = "1-";
    rest = text.substr(1, 20);
  } else {
    rest = text;
  }
  if (rest.size() == 7) return prefix + rest.substr(0, 3) + "-" + rest.substr(3, 4);
  if (rest.size() == 10) return prefix + rest.substr(0, 3) + "-" + rest.substr(3, 3) + "-" + rest.substr(6, 4);
  return text;
}

std::string UnitsLongText(int prefix, int unit, int rate) {
  static const char* const kPrefixes[] = {"", "Thousand ", "Million ", "Milli-", "Centi-", "Kilo-", "Mega-", "Giga-"};
  static const char* const kUnits[] = {"",       "Amps",   "Barrels", "Cubic Feet", "Cubic Meters",     "Cubic Yards",
                                       "Degrees", "Feet",  "Gallons", "Grams",      "Inches",           "KPa",
                                       "Liters",  "Meters", "Pounds", "PSI",        "RPM",              "Volts",
                                       "Watts",   "Percent", "Parts per Million"};
  static const char* const kRates[] = {"", " per Day", " per Hour", " per Minute", " per Second"};
  std::string text;
  if (prefix >= 1 && prefix <= 7) text += kPrefixes[prefix];
  if (unit >= 1 && unit <= 20) text += kUnits[unit];
  if (rate >= 1 && rate <= 4) text += kRates[rate];
  return text;
}

std::string PolarityText(int pointType, int polarity) {
  struct Row { const char* v0; const char* v1; const char* other; };
  static const Row kDigital = {"Polarity: normally open", "Polarity: normally closed", "Polarity: normally closed"};
  static const Row kEdge = {"Polarity: resets on falling edge", "Polarity: resets on rising edge",
                            "Polarity: resets on both edges"};
  static const Row kTime = {"Polarity: measures time while grounded", "Polarity: measures time while open circuit",
                            "Polarity: measures time while open circuit"};
  static const Row kCount = {"Polarity: counts falling edges", "Polarity: counts rising edges",
                             "Polarity: counts both edges"};
  const Row* row = nullptr;
  switch (pointType) {
    case 16: row = &kDigital; break;
    case 21: case 32: row = &kEdge; break;
    case 48: case 176: row = &kTime; break;
    case 64: row = &kCount; break;
    default: return "";
  }
  return polarity == 0 ? row->v0 : polarity == 1 ? row->v1 : row->other;
}

std::string DefaultSenderAddress(const std::string& siteName) {
  return SpacesToDots(siteName) + "@" + kMakerMailDomain;
}

}  // namespace rb7
