// The class library's formatting and conversion rules, written once for both
// editors: integer and real parsing as the library accepts it, FormatFloat
// patterns, FloatToStrF, the date and time type with its encode and decode
// helpers, FormatDateTime patterns and the program-wide date and time
// formats. Decimal separator ".", English day and month names.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/core/Text.h"

namespace platform {

// What the library raises for a text that does not convert or a date or time
// that does not exist.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- Texts ----------------------------------------------------------------

// Trim, TrimLeft and TrimRight: platform/core/Text.h.
// ASCII letters only, as the library's UpperCase and LowerCase.
std::string UpperCase(const std::string& text);
std::string LowerCase(const std::string& text);

// ---- Integers -------------------------------------------------------------

std::string IntToStr(int64_t value);
// Upper-case hexadecimal, left-filled with '0' to at least digits characters.
// A negative int shows its 32-bit two's complement, a negative int64 its
// 64-bit one.
std::string IntToHex(int value, int digits);
std::string IntToHex64(int64_t value, int digits);
// Decimal, left-filled with '0' to at least digits characters (the sign,
// if any, in front): ZeroPadded(5, 2) is "05".
std::string ZeroPadded(int64_t value, int digits);

// The library's integer reader: leading blanks are skipped, then an optional
// '+' or '-', then decimal digits, or hexadecimal digits after '$', "0x" or
// "0X". Nothing may follow (trailing blanks included), at least one digit is
// needed, and the value must fit: decimal -2147483648..2147483647, hex up to
// 8 digits' worth (0x80000000 and above wrap to negative values).
bool TryStrToInt(const std::string& text, int& value);
// Throws EConvertError "'" + text + "' is not a valid integer value".
int StrToInt(const std::string& text);
int StrToIntDef(const std::string& text, int fallback);
// The same for 64 bits.
bool TryStrToInt64(const std::string& text, int64_t& value);
int64_t StrToInt64(const std::string& text);
int64_t StrToInt64Def(const std::string& text, int64_t fallback);

// ---- Reals ----------------------------------------------------------------

// The library's real reader: blanks are allowed before and after; an
// optional sign, digits with at most one '.', at least one digit in all, and
// an optional exponent ('E' or 'e', optional sign, at least one digit). No
// thousands separators, no hexadecimal, no "INF" or "NAN".
bool TryStrToFloat(const std::string& text, double& value);
// Throws EConvertError "'" + text + "' is not a valid floating point value".
double StrToFloat(const std::string& text);
double StrToFloatDef(const std::string& text, double fallback);

enum class FloatFormat { General, Exponent, Fixed, Number };

// FloatToStrF(value, format, precision, digits):
// - General: at most precision significant digits, no trailing zeros; the
//   scientific form "d.dddE[-]x" (digits = minimum exponent digits, 0-4) when
//   the integer part needs more than precision digits or the value is below
//   0.00001.
// - Exponent: "-d.ddd...E+xxxx": precision significant digits, the exponent
//   with its sign and at least digits digits.
// - Fixed: "-ddd.ddd" with exactly digits fraction digits (0-18), the value
//   first rounded to precision significant digits; when the integer part
//   needs more than precision digits the General form is used instead.
// - Number: as Fixed with "," between each group of three integer digits.
// Rounding is half away from zero on the value's first 18 significant digits.
std::string FloatToStrF(double value, FloatFormat format, int precision, int digits);
// FloatToStrF(value, General, 15, 0).
std::string FloatToStr(double value);

// FormatFloat patterns: up to three sections separated by ';' (positive,
// negative, zero; an empty or missing negative or zero section falls back to
// the first, and a negative value formatted by the first section starts with
// '-'). In a section: '0' a digit always written, '#' a digit written only
// when significant, the first '.' the decimal separator (written only when a
// fraction digit follows it), ',' anywhere turns on thousands separators,
// "E+", "E-", "e+", "e-" followed by '0's the scientific form ('+' always
// writes the exponent's sign), text in '' or "" quotes copied without the
// quotes, every other character copied. Integer digits beyond the
// placeholders are all written at the first one. A value that rounds to zero
// counts as zero. An empty pattern gives FloatToStr.
std::string FormatFloat(const std::string& format, double value);

// ---- Dates and times --------------------------------------------------------

// The library's date and time: days since 1899-12-30 in the integer part, the
// time of day as the fraction of a day (for a negative value the date is its
// integer part and the time the absolute value of its fraction).
using TDateTime = double;

bool TryEncodeDate(int year, int month, int day, TDateTime& result);  // 1..9999
// Throws EConvertError "Invalid argument to date encode".
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);
// Throws EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(int hour, int minute, int second, int msec);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);

// The current local date and time from the one clock (platform/core/Clock.h).
TDateTime Now();
TDateTime Date();  // the date part only
TDateTime Time();  // the time part only

// English names, index 1..7 (Sunday first) and 1..12; index 0 is empty.
extern const char* const ShortDayNames[8];
extern const char* const LongDayNames[8];
extern const char* const ShortMonthNames[13];
extern const char* const LongMonthNames[13];

// The program-wide formats and separators the library keeps as globals.
struct FormatSettings {
  std::string ShortDateFormat = "m/d/yyyy";
  std::string LongDateFormat = "dddd, mmmm d, yyyy";
  std::string ShortTimeFormat = "h:nn AMPM";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  char DateSeparator = '/';
  char TimeSeparator = ':';
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
};
FormatSettings GetFormatSettings();
void SetFormatSettings(const FormatSettings& settings);
std::string LongTimeFormat();
void SetLongTimeFormat(const std::string& format);
std::string ShortDateFormat();
void SetShortDateFormat(const std::string& format);
char DateSeparator();
void SetDateSeparator(char separator);

// Restores the settings it found when it goes out of scope (for tests and for
// code that changes the formats around one text).
class ScopedFormatSettings {
 public:
  ScopedFormatSettings() : saved_(GetFormatSettings()) {}
  ~ScopedFormatSettings() { SetFormatSettings(saved_); }
  ScopedFormatSettings(const ScopedFormatSettings&) = delete;
  ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

 private:
  FormatSettings saved_;
};

// FormatDateTime patterns (letters in either case): y/yy two-digit year,
// yyy/yyyy four digits; m mm month, mmm short name, mmmm long name (m or mm
// straight after an h or hh token, blanks and separators between allowed,
// means minutes); d dd day, ddd short day name, dddd long day name, ddddd the
// short date format, dddddd the long date format; h hh hour (12-hour when an
// am/pm token appears later in the pattern); n nn minutes; s ss seconds; z zz
// zzz milliseconds with at least that many digits; t the short time format, tt the long time
// format; c the short date format and, when the time is not zero, a blank and
// the long time format; am/pm and a/p write the pattern's own letters for the
// half of the day, ampm the AM and PM strings; '/' the date separator, ':'
// the time separator; text in '' or "" quotes is copied without the quotes;
// every other character is copied. An empty pattern means "c".
std::string FormatDateTime(const std::string& format, TDateTime value);
std::string DateToStr(TDateTime value);      // short date format
std::string TimeToStr(TDateTime value);      // long time format
std::string DateTimeToStr(TDateTime value);  // "c"

}  // namespace platform
