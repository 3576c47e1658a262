#include "platform/core/Formatting.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/core/Clock.h"

namespace platform {

// ---- Texts ----------------------------------------------------------------

std::string UpperCase(const std::string& text) {
  std::string s = text;
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

std::string LowerCase(const std::string& text) {
  std::string s = text;
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// ---- Integers -------------------------------------------------------------

std::string IntToStr(int64_t value) { return std::to_string(value); }

namespace {

std::string HexDigits(uint64_t v, int digits) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s;
  do {
    s.insert(s.begin(), kHex[v & 15]);
    v >>= 4;
  } while (v != 0);
  if (int(s.size()) < digits) s.insert(0, size_t(digits) - s.size(), '0');
  return s;
}

// The library's reader for both widths: blanks, sign, '$' / "0x" hex or
// decimal digits, nothing after. bits is 32 or 64.
bool ParseInteger(const std::string& text, int bits, int64_t& out) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = false;
  if (i < n && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= n) return false;
  const uint64_t limit = bits == 32 ? 0xFFFFFFFFull : ~0ull;
  uint64_t v = 0;
  for (; i < n; ++i) {
    const char c = text[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    if (hex) {
      if (v > (limit >> 4)) return false;
      v = (v << 4) | uint64_t(d);
    } else {
      // Magnitude up to the largest negative value of the width.
      const uint64_t maxMagnitude = bits == 32 ? 0x80000000ull : 0x8000000000000000ull;
      if (v > (maxMagnitude - uint64_t(d)) / 10) return false;
      v = v * 10 + uint64_t(d);
    }
  }
  if (hex) {
    int64_t s = bits == 32 ? int64_t(int32_t(uint32_t(v))) : int64_t(v);
    out = negative ? -s : s;
    return true;
  }
  const uint64_t maxPositive = bits == 32 ? 0x7FFFFFFFull : 0x7FFFFFFFFFFFFFFFull;
  if (!negative && v > maxPositive) return false;
  out = negative ? int64_t(0 - v) : int64_t(v);
  return true;
}

}  // namespace

std::string IntToHex(int value, int digits) { return HexDigits(uint32_t(value), digits); }
std::string IntToHex64(int64_t value, int digits) { return HexDigits(uint64_t(value), digits); }

bool TryStrToInt(const std::string& text, int& value) {
  int64_t v;
  if (!ParseInteger(text, 32, v)) return false;
  value = int(v);
  return true;
}

int StrToInt(const std::string& text) {
  int v;
  if (!TryStrToInt(text, v)) throw EConvertError("'" + text + "' is not a valid integer value");
  return v;
}

int StrToIntDef(const std::string& text, int fallback) {
  int v;
  return TryStrToInt(text, v) ? v : fallback;
}

bool TryStrToInt64(const std::string& text, int64_t& value) { return ParseInteger(text, 64, value); }

int64_t StrToInt64(const std::string& text) {
  int64_t v;
  if (!TryStrToInt64(text, v)) throw EConvertError("'" + text + "' is not a valid integer value");
  return v;
}

int64_t StrToInt64Def(const std::string& text, int64_t fallback) {
  int64_t v;
  return TryStrToInt64(text, v) ? v : fallback;
}

// ---- Reals ----------------------------------------------------------------

bool TryStrToFloat(const std::string& text, double& value) {
  const std::string s = Trim(text);
  size_t i = 0;
  const size_t n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && std::isdigit(uint8_t(s[i]))) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && std::isdigit(uint8_t(s[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < n && std::isdigit(uint8_t(s[i]))) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != n) return false;
  // The text is now plain decimal syntax; from_chars reads it without regard
  // to the process locale (which Qt sets from the environment).
  size_t start = s[0] == '+' ? 1 : 0;
  double v = 0;
  const auto r = std::from_chars(s.data() + start, s.data() + n, v);
  if (r.ec != std::errc() || r.ptr != s.data() + n || !std::isfinite(v)) return false;
  value = v;
  return true;
}

double StrToFloat(const std::string& text) {
  double v;
  if (!TryStrToFloat(text, v)) throw EConvertError("'" + text + "' is not a valid floating point value");
  return v;
}

double StrToFloatDef(const std::string& text, double fallback) {
  double v;
  return TryStrToFloat(text, v) ? v : fallback;
}

namespace {

// A value as decimal digits: value = 0.d1d2d3... x 10^exponent. No leading
// or trailing zeros in digits; zero has empty digits and exponent 0.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

Decimal ToDecimal(double value) {
  Decimal d;
  d.negative = std::signbit(value);
  const double a = std::fabs(value);
  if (a == 0) return d;
  char buf[64];
  // d.ddddddddddddddddde+XX, independent of the process locale.
  const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 17);
  std::string s(buf, r.ptr);
  const size_t e = s.find('e');
  d.digits = s.substr(0, 1) + s.substr(2, e - 2);
  d.exponent = std::atoi(s.c_str() + e + 1) + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps the first keep digits, rounding half away from zero.
void RoundDigits(Decimal& d, int keep) {
  if (keep >= int(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  const bool up = d.digits[size_t(keep)] >= '5';
  d.digits.resize(size_t(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[size_t(i)] == '9') d.digits[size_t(i--)] = '0';
    if (i >= 0) {
      ++d.digits[size_t(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
}

// Rounds to at most precision significant digits and decimals fraction digits.
Decimal Rounded(double value, int precision, int decimals) {
  Decimal d = ToDecimal(value);
  if (precision > 18) precision = 18;
  if (precision < 1) precision = 1;
  // The digits below the fifteen a double holds are binary noise (0.285 is
  // 0.28499999999999998): they go first. Then one rounding at whichever
  // limit comes first; rounding to the precision and again to the decimals
  // would carry a digit twice (9.7046 to four digits is 9.705, which two
  // decimals would make 9.71).
  RoundDigits(d, std::max(precision, 15));
  if (!d.digits.empty()) RoundDigits(d, std::min(precision, d.exponent + std::min(decimals, 9999)));
  return d;
}

// The integer digits of a decimal ("" for values below 1).
std::string IntegerDigits(const Decimal& d) {
  if (d.exponent <= 0) return "";
  std::string s = d.digits.substr(0, size_t(std::min<int>(d.exponent, int(d.digits.size()))));
  s.append(size_t(d.exponent) - s.size(), '0');
  return s;
}

// The fraction digits of a decimal, without trailing zeros.
std::string FractionDigits(const Decimal& d) {
  if (d.digits.empty()) return "";
  if (d.exponent >= int(d.digits.size())) return "";
  if (d.exponent >= 0) return d.digits.substr(size_t(d.exponent));
  return std::string(size_t(-d.exponent), '0') + d.digits;
}

std::string ExponentText(int exponent, int minDigits, bool plusSign) {
  std::string s = std::to_string(exponent < 0 ? -exponent : exponent);
  if (minDigits > 4) minDigits = 4;
  if (int(s.size()) < minDigits) s.insert(0, size_t(minDigits) - s.size(), '0');
  if (exponent < 0) return "-" + s;
  return plusSign ? "+" + s : s;
}

std::string GroupThousands(const std::string& digits, char separator) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    out += digits[i];
    const size_t left = digits.size() - i - 1;
    if (left > 0 && left % 3 == 0) out += separator;
  }
  return out;
}

std::string SpecialText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

std::string GeneralText(double value, int precision, int digits) {
  Decimal d = Rounded(value, precision, 9999);
  if (d.digits.empty()) return "0";
  if (precision > 18) precision = 18;
  std::string out = d.negative ? "-" : "";
  if (d.exponent > precision || d.exponent < -4) {
    out += d.digits.substr(0, 1);
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    out += "E" + ExponentText(d.exponent - 1, digits, false);
    return out;
  }
  const std::string i = IntegerDigits(d), f = FractionDigits(d);
  out += i.empty() ? "0" : i;
  if (!f.empty()) out += "." + f;
  return out;
}

}  // namespace

std::string FloatToStrF(double value, FloatFormat format, int precision, int digits) {
  if (!std::isfinite(value)) return SpecialText(value);
  if (precision > 18) precision = 18;
  if (precision < 1) precision = 1;
  switch (format) {
    case FloatFormat::General:
      return GeneralText(value, precision, digits);
    case FloatFormat::Exponent: {
      Decimal d = Rounded(value, precision, 9999);
      std::string out = d.negative && !d.digits.empty() ? "-" : "";
      std::string m = d.digits.empty() ? std::string("0") : d.digits;
      m.append(size_t(precision) - std::min<size_t>(m.size(), size_t(precision)), '0');
      out += m.substr(0, 1);
      if (precision > 1) out += "." + m.substr(1);
      const int e = d.digits.empty() ? 0 : d.exponent - 1;
      return out + "E" + ExponentText(e, digits, true);
    }
    case FloatFormat::Fixed:
    case FloatFormat::Number: {
      if (digits < 0) digits = 0;
      if (digits > 18) digits = 18;
      Decimal d = Rounded(value, precision, digits);
      if (d.exponent > precision) return GeneralText(value, precision, 0);
      std::string i = IntegerDigits(d), f = FractionDigits(d);
      if (i.empty()) i = "0";
      if (format == FloatFormat::Number) i = GroupThousands(i, ',');
      f.append(size_t(digits) - std::min<size_t>(f.size(), size_t(digits)), '0');
      std::string out = d.negative && !d.digits.empty() ? "-" : "";
      out += i;
      if (digits > 0) out += "." + f;
      return out;
    }
  }
  return "";
}

std::string FloatToStr(double value) { return FloatToStrF(value, FloatFormat::General, 15, 0); }

// ---- FormatFloat ----------------------------------------------------------

namespace {

// The sections of a pattern, split at ';' outside quotes (three at most).
std::vector<std::string> SplitSections(const std::string& format) {
  std::vector<std::string> sections(1);
  char quote = 0;
  for (char c : format) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      if (sections.size() == 3) break;
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

// What a section asks for.
struct SectionScan {
  int digitCount = 0;    // '0' and '#' placeholders
  int decimalIndex = 0;  // placeholders before the first '.'
  int minInteger = 0;    // integer digits always written
  int minFraction = 0;   // fraction digits always written
  bool thousands = false;
  bool scientific = false;
};

SectionScan ScanSection(const std::string& s) {
  SectionScan r;
  int decimalIndex = -1, firstZero = -1, lastZero = 0;
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == ',') {
      r.thousands = true;
      ++i;
    } else if (c == '.') {
      if (decimalIndex < 0) decimalIndex = r.digitCount;
      ++i;
    } else if (c == '\'' || c == '"') {
      size_t end = s.find(c, i + 1);
      i = end == std::string::npos ? s.size() : end + 1;
    } else if (c == 'e' || c == 'E') {
      ++i;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        r.scientific = true;
        ++i;
        while (i < s.size() && s[i] == '0') ++i;
      }
    } else if (c == '#') {
      ++r.digitCount;
      ++i;
    } else if (c == '0') {
      if (firstZero < 0) firstZero = r.digitCount;
      ++r.digitCount;
      lastZero = r.digitCount;
      ++i;
    } else {
      ++i;
    }
  }
  r.decimalIndex = decimalIndex < 0 ? r.digitCount : decimalIndex;
  r.minInteger = firstZero < 0 ? 0 : std::max(0, r.decimalIndex - firstZero);
  r.minFraction = std::max(0, lastZero - r.decimalIndex);
  return r;
}

// The section's digits for a value, rounded as the section asks.
struct SectionDigits {
  std::string integer;   // integer digits, padded to the section's minimum
  std::string fraction;  // fraction digits, trailing zeros trimmed to the minimum
  int exponent = 0;      // shown exponent (scientific only)
  bool zero = true;      // the value rounds to zero
};

SectionDigits DigitsFor(double value, const SectionScan& scan) {
  SectionDigits r;
  const int fractionPlaces = scan.digitCount - scan.decimalIndex;
  Decimal d;
  if (scan.scientific) {
    d = Rounded(value, std::max(1, scan.digitCount), 9999);
    r.zero = d.digits.empty();
    std::string m = d.digits;
    if (int(m.size()) < scan.decimalIndex) m.append(size_t(scan.decimalIndex) - m.size(), '0');
    r.integer = r.zero ? "" : m.substr(0, size_t(scan.decimalIndex));
    r.fraction = r.zero ? "" : m.substr(size_t(scan.decimalIndex));
    r.exponent = r.zero ? 0 : d.exponent - scan.decimalIndex;
  } else {
    d = Rounded(value, 15, fractionPlaces);
    r.zero = d.digits.empty();
    r.integer = IntegerDigits(d);
    r.fraction = FractionDigits(d);
  }
  if (int(r.integer.size()) < scan.minInteger)
    r.integer.insert(0, size_t(scan.minInteger) - r.integer.size(), '0');
  if (int(r.fraction.size()) > fractionPlaces) r.fraction.resize(size_t(std::max(0, fractionPlaces)));
  while (int(r.fraction.size()) > scan.minFraction && !r.fraction.empty() && r.fraction.back() == '0')
    r.fraction.pop_back();
  if (int(r.fraction.size()) < scan.minFraction) r.fraction.append(size_t(scan.minFraction) - r.fraction.size(), '0');
  return r;
}

std::string ApplySection(const std::string& s, const SectionScan& scan, const SectionDigits& digits, bool minus) {
  std::string out = minus ? "-" : "";
  const std::string& integer = digits.integer;
  const int n = int(integer.size());
  int placeholder = 0;     // placeholders seen so far
  bool integerDone = false;
  bool pointSeen = false;
  int written = 0;         // integer digits written
  auto writeInteger = [&](int upToPlace) {
    // Writes every integer digit whose place (1 = units) is >= upToPlace.
    while (written < n && n - written >= upToPlace) {
      out += integer[size_t(written)];
      const int place = n - written;
      ++written;
      if (scan.thousands && place > 1 && (place - 1) % 3 == 0) out += ',';
    }
  };
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '0' || c == '#') {
      if (placeholder < scan.decimalIndex) {
        const int place = scan.decimalIndex - placeholder;
        writeInteger(place);
      } else {
        if (!integerDone) writeInteger(1), integerDone = true;
        const size_t j = size_t(placeholder - scan.decimalIndex);
        if (j < digits.fraction.size()) out += digits.fraction[j];
      }
      ++placeholder;
      ++i;
    } else if (c == '.') {
      if (!pointSeen) {
        pointSeen = true;
        writeInteger(1);
        integerDone = true;
        if (!digits.fraction.empty()) out += '.';
      }
      ++i;
    } else if (c == ',') {
      ++i;
    } else if (c == '\'' || c == '"') {
      size_t end = s.find(c, i + 1);
      out += s.substr(i + 1, (end == std::string::npos ? s.size() : end) - i - 1);
      i = end == std::string::npos ? s.size() : end + 1;
    } else if ((c == 'e' || c == 'E') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
      if (!integerDone) writeInteger(1), integerDone = true;
      const bool plus = s[i + 1] == '+';
      i += 2;
      int zeros = 0;
      while (i < s.size() && s[i] == '0') ++zeros, ++i;
      out += c;
      out += ExponentText(digits.exponent, zeros, plus);
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string FormatFloat(const std::string& format, double value) {
  if (format.empty()) return FloatToStr(value);
  if (!std::isfinite(value)) return SpecialText(value);
  const std::vector<std::string> sections = SplitSections(format);
  auto has = [&](size_t k) { return sections.size() > k && !sections[k].empty(); };
  size_t index = 0;
  if (value == 0 && has(2))
    index = 2;
  else if (value < 0 && has(1))
    index = 1;
  SectionScan scan = ScanSection(sections[index]);
  SectionDigits digits = DigitsFor(std::fabs(value), scan);
  if (digits.zero && value != 0) {
    // Rounded to zero: the zero section when there is one, never a minus.
    if (has(2)) index = 2;
    else if (index == 1) index = 0;
    scan = ScanSection(sections[index]);
    digits = DigitsFor(0.0, scan);
  }
  const bool minus = value < 0 && index == 0 && !digits.zero;
  return ApplySection(sections[index], scan, digits, minus);
}

// ---- Dates and times --------------------------------------------------------

const char* const ShortDayNames[8] = {"", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const LongDayNames[8] = {"", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const ShortMonthNames[13] = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const LongMonthNames[13] = {"", "January", "February", "March", "April", "May", "June",
                                        "July", "August", "September", "October", "November", "December"};

namespace {

constexpr int64_t kMsPerDay = 86400000;
// Days from 0001-01-01 (day 1) to 1899-12-30.
constexpr int64_t kDateDelta = 693594;

std::mutex& SettingsMutex() {
  static std::mutex m;
  return m;
}
FormatSettings& Settings() {
  static FormatSettings s;
  return s;
}

// Days from 0001-01-01 (day 1) to 9999-12-31, the last date the library
// encodes.
constexpr int64_t kLastDay = 3652059;

// Splits a date-time into whole days since 0001-01-01 (day 1) and the
// milliseconds of the day, the way the library rounds. A value that is not
// a number, lies after 9999-12-31 or is further below zero than that gives
// day 0 at midnight, as a date before 0001-01-01 does: no date.
void SplitDateTime(TDateTime value, int64_t& days, int64_t& ms) {
  if (!(std::fabs(value) <= double(kLastDay))) {
    days = ms = 0;
    return;
  }
  double whole;
  const double frac = std::modf(value, &whole);
  days = int64_t(whole) + kDateDelta;
  ms = int64_t(std::llround(std::fabs(frac) * double(kMsPerDay)));
  if (ms >= kMsPerDay) {
    // A fraction that rounds up to midnight belongs to the next day.
    ms -= kMsPerDay;
    days += value < 0 ? -1 : 1;
  }
  if (days > kLastDay) days = ms = 0;
}

}  // namespace

FormatSettings GetFormatSettings() {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  return Settings();
}

void SetFormatSettings(const FormatSettings& settings) {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  Settings() = settings;
}

std::string LongTimeFormat() { return GetFormatSettings().LongTimeFormat; }
void SetLongTimeFormat(const std::string& format) {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  Settings().LongTimeFormat = format;
}
std::string ShortDateFormat() { return GetFormatSettings().ShortDateFormat; }
void SetShortDateFormat(const std::string& format) {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  Settings().ShortDateFormat = format;
}
char DateSeparator() { return GetFormatSettings().DateSeparator; }
void SetDateSeparator(char separator) {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  Settings().DateSeparator = separator;
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  int64_t dayOfYear = day;
  for (int m = 1; m < month; ++m) dayOfYear += DaysInMonth(year, m);
  const int64_t y = year - 1;
  result = double(y * 365 + y / 4 - y / 100 + y / 400 + dayOfYear - kDateDelta);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    return false;
  result = double(((int64_t(hour) * 60 + minute) * 60 + second) * 1000 + msec) / double(kMsPerDay);
  return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime r;
  if (!TryEncodeTime(hour, minute, second, msec, r)) throw EConvertError("Invalid argument to time encode");
  return r;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  int64_t days, ms;
  SplitDateTime(value, days, ms);
  if (days <= 0) {
    year = month = day = 0;
    return;
  }
  // Civil date of day count (day 1 = 0001-01-01).
  int64_t t = days - 1;
  int64_t y = 1;
  y += 400 * (t / 146097);
  t %= 146097;
  int64_t c = t / 36524;
  if (c == 4) c = 3;
  y += 100 * c;
  t -= c * 36524;
  y += 4 * (t / 1461);
  t %= 1461;
  int64_t yy = t / 365;
  if (yy == 4) yy = 3;
  y += yy;
  t -= yy * 365;
  year = int(y);
  month = 1;
  while (t >= DaysInMonth(year, month)) t -= DaysInMonth(year, month++);
  day = int(t) + 1;
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
  int64_t days, ms;
  SplitDateTime(value, days, ms);
  hour = int(ms / 3600000);
  minute = int(ms / 60000 % 60);
  second = int(ms / 1000 % 60);
  msec = int(ms % 1000);
}

int DayOfWeek(TDateTime value) {
  int64_t days, ms;
  SplitDateTime(value, days, ms);
  // Day 1 (0001-01-01) was a Monday.
  return int(((days % 7) + 7) % 7) + 1;
}

TDateTime Now() {
  const LocalTime t = GetClock().Now();
  TDateTime d = 0, tm = 0;
  TryEncodeDate(t.year, t.month, t.day, d);
  TryEncodeTime(t.hour, t.minute, t.second, t.msec, tm);
  return d + tm;
}

TDateTime Date() { return std::floor(Now()); }
TDateTime Time() {
  const TDateTime n = Now();
  return n - std::floor(n);
}

namespace {

struct DateTimeWriter {
  const FormatSettings& settings;
  TDateTime value;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  std::string out;

  void Number(int v, int digits) {
    std::string s = std::to_string(v);
    if (int(s.size()) < digits) s.insert(0, size_t(digits) - s.size(), '0');
    out += s;
  }

  static bool StartsWithNoCase(const std::string& f, size_t i, const char* word) {
    for (size_t k = 0; word[k]; ++k)
      if (i + k >= f.size() || std::toupper(uint8_t(f[i + k])) != word[k]) return false;
    return true;
  }

  // True when an am/pm token follows position i (quoted text skipped).
  static bool AmPmFollows(const std::string& f, size_t i) {
    while (i < f.size()) {
      const char c = f[i];
      if (c == '\'' || c == '"') {
        size_t end = f.find(c, i + 1);
        i = end == std::string::npos ? f.size() : end + 1;
        continue;
      }
      if (StartsWithNoCase(f, i, "AM/PM") || StartsWithNoCase(f, i, "A/P") || StartsWithNoCase(f, i, "AMPM")) return true;
      ++i;
    }
    return false;
  }

  void Write(const std::string& f, int level) {
    if (f.empty()) {
      // An empty pattern is "c".
      Write("c", level);
      return;
    }
    char lastToken = ' ';
    size_t i = 0;
    while (i < f.size()) {
      const char starter = f[i];
      char token = char(std::toupper(uint8_t(starter)));
      if (token >= 'A' && token <= 'Z') {
        if (token == 'M' && lastToken == 'H') token = 'N';
        lastToken = token;
      }
      size_t count = 1;
      auto takeCount = [&] {
        count = 1;
        while (i + count < f.size() && f[i + count] == starter) ++count;
      };
      switch (token) {
        case 'Y':
          takeCount();
          if (count <= 2) Number(year % 100, 2);
          else Number(year, 4);
          i += count;
          break;
        case 'M':
          takeCount();
          if (count <= 2) Number(month, int(count));
          else if (count == 3) out += ShortMonthNames[month];
          else out += LongMonthNames[month];
          i += count;
          break;
        case 'D': {
          takeCount();
          const int dow = DayOfWeek(value);
          if (count <= 2) Number(day, int(count));
          else if (count == 3) out += ShortDayNames[dow];
          else if (count == 4) out += LongDayNames[dow];
          else if (count == 5) Nested(settings.ShortDateFormat, level);
          else Nested(settings.LongDateFormat, level);
          i += count;
          break;
        }
        case 'H': {
          takeCount();
          int h = hour;
          if (AmPmFollows(f, i + count)) {
            if (h == 0) h = 12;
            else if (h > 12) h -= 12;
          }
          Number(h, count > 2 ? 2 : int(count));
          i += count;
          break;
        }
        case 'N':
          takeCount();
          Number(minute, count > 2 ? 2 : int(count));
          i += count;
          break;
        case 'S':
          takeCount();
          Number(second, count > 2 ? 2 : int(count));
          i += count;
          break;
        case 'Z':
          takeCount();
          Number(msec, count > 3 ? 3 : int(count));
          i += count;
          break;
        case 'T':
          takeCount();
          Nested(count == 1 ? settings.ShortTimeFormat : settings.LongTimeFormat, level);
          i += count;
          break;
        case 'C':
          takeCount();
          Nested(settings.ShortDateFormat, level);
          if (hour != 0 || minute != 0 || second != 0 || msec != 0) {
            out += ' ';
            Nested(settings.LongTimeFormat, level);
          }
          i += count;
          break;
        case 'A':
          if (StartsWithNoCase(f, i, "AM/PM")) {
            out += hour >= 12 ? f.substr(i + 3, 2) : f.substr(i, 2);
            i += 5;
          } else if (StartsWithNoCase(f, i, "A/P")) {
            out += hour >= 12 ? f.substr(i + 2, 1) : f.substr(i, 1);
            i += 3;
          } else if (StartsWithNoCase(f, i, "AMPM")) {
            out += hour >= 12 ? settings.TimePMString : settings.TimeAMString;
            i += 4;
          } else {
            out += starter;
            ++i;
          }
          break;
        case '/':
          out += settings.DateSeparator;
          ++i;
          break;
        case ':':
          out += settings.TimeSeparator;
          ++i;
          break;
        case '\'':
        case '"': {
          size_t end = f.find(starter, i + 1);
          out += f.substr(i + 1, (end == std::string::npos ? f.size() : end) - i - 1);
          i = end == std::string::npos ? f.size() : end + 1;
          break;
        }
        default:
          out += starter;
          ++i;
          break;
      }
    }
  }

  // The library expands named formats two levels deep at most.
  void Nested(const std::string& f, int level) {
    if (level < 2) Write(f, level + 1);
  }
};

}  // namespace

std::string FormatDateTime(const std::string& format, TDateTime value) {
  const FormatSettings settings = GetFormatSettings();
  DateTimeWriter w{settings, value};
  DecodeDate(value, w.year, w.month, w.day);
  DecodeTime(value, w.hour, w.minute, w.second, w.msec);
  w.Write(format, 0);
  return w.out;
}

std::string DateToStr(TDateTime value) { return FormatDateTime("ddddd", value); }
std::string TimeToStr(TDateTime value) { return FormatDateTime("tt", value); }
std::string DateTimeToStr(TDateTime value) { return FormatDateTime("c", value); }

}  // namespace platform
