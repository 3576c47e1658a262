#include "platform/core/Formatting.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Clock.h"

using namespace platform;

namespace {

struct FloatPatternCase {
  const char* format;
  double value;
  const char* expected;
};

TEST(FormatFloat, Patterns) {
  const FloatPatternCase cases[] = {
      // The engineering value texts: fraction digits per placeholder, no
      // separator without fraction digits, a leading minus.
      {"0.0", 75.0, "75.0"},
      {"0.00", 0.03, "0.03"},
      {"0", 1000, "1000"},
      {"0", -128, "-128"},
      {"0.000", -0.5, "-0.500"},
      // Optional digits.
      {"#.##", 0, ""},
      {"0.##", 1.5, "1.5"},
      {"0.##", 2, "2"},
      {"#", 12345, "12345"},
      {".00", 12.5, "12.50"},
      {"00", 5, "05"},
      {"0.#0", 1.5, "1.50"},
      // Rounding: half away from zero on the decimal digits.
      {"0.00", 0.125, "0.13"},
      {"0.00", -0.125, "-0.13"},
      {"0", 2.5, "3"},
      {"0", 0.5, "1"},
      {"0.0", 999.96, "1000.0"},
      {"0.00", 1.005, "1.01"},  // rounds the 15 digits it shows, not the binary value
      // A value that rounds to zero counts as zero.
      {"0", -0.4, "0"},
      {"0.0;;zero", -0.01, "zero"},
      // Thousands separators.
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", 999, "999"},
      {"0,000", 5, "0,005"},
      {"#,##0", -1234, "-1,234"},
      // Sections.
      {"0.00;(0.00)", -1.5, "(1.50)"},
      {"0.00;(0.00)", 1.5, "1.50"},
      {"0;-0;\"zero\"", 0, "zero"},
      {"0;;", -3, "-3"},
      // Scientific.
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.00E-00", 12345, "1.23E04"},
      {"0.00E+00", 0.00012345, "1.23E-04"},
      {"0.00E-0", 0.00012345, "1.23E-4"},
      {"0.00E+00", 0, "0.00E+00"},
      {"0.0E+0", -250, "-2.5E+2"},
      // Literals.
      {"'$'0.00", 5, "$5.00"},
      {"0.0 V", 3.14159, "3.1 V"},
      {"\"#\"0", 7, "#7"},
      {"", 1.5, "1.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.format, c.value), c.expected) << c.format << " " << c.value;
}

struct FloatToStrFCase {
  double value;
  FloatFormat format;
  int precision, digits;
  const char* expected;
};

TEST(FloatToStrF, Forms) {
  const FloatToStrFCase cases[] = {
      // The bounds of the number edit messages: fixed, no decimals, 5 digits.
      {12.25, FloatFormat::Fixed, 5, 0, "12"},
      {12.5, FloatFormat::Fixed, 5, 0, "13"},
      {-40, FloatFormat::Fixed, 5, 0, "-40"},
      {99999.4, FloatFormat::Fixed, 5, 0, "99999"},
      {123456, FloatFormat::Fixed, 5, 0, "1.2346E5"},  // too many integer digits
      {-3.14159, FloatFormat::Fixed, 15, 2, "-3.14"},
      {0, FloatFormat::Fixed, 15, 2, "0.00"},
      {1234.5678, FloatFormat::Fixed, 15, 2, "1234.57"},
      {-0.0001, FloatFormat::Fixed, 15, 2, "0.00"},
      {1.23456789, FloatFormat::Fixed, 3, 5, "1.23000"},
      {9.7046, FloatFormat::Fixed, 4, 2, "9.70"},  // rounded once, not to 9.705 first
      {1.2449, FloatFormat::Number, 4, 2, "1.24"},
      {9.996, FloatFormat::Fixed, 15, 2, "10.00"},
      {1234567.5, FloatFormat::Number, 15, 1, "1,234,567.5"},
      {0.1, FloatFormat::General, 15, 0, "0.1"},
      {1e20, FloatFormat::General, 15, 0, "1E20"},
      {1.5e-6, FloatFormat::General, 15, 0, "1.5E-6"},
      {0.00001, FloatFormat::General, 15, 0, "0.00001"},
      {123.456, FloatFormat::General, 15, 0, "123.456"},
      {-2, FloatFormat::General, 15, 0, "-2"},
      {1234.5, FloatFormat::Exponent, 4, 2, "1.235E+03"},
      {-0.5, FloatFormat::Exponent, 3, 0, "-5.00E-1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.expected) << c.value;
  EXPECT_EQ(FloatToStrF(INFINITY, FloatFormat::Fixed, 5, 0), "INF");
  EXPECT_EQ(FloatToStrF(-INFINITY, FloatFormat::Fixed, 5, 0), "-INF");
  EXPECT_EQ(FloatToStrF(NAN, FloatFormat::General, 15, 0), "NAN");
}

struct IntCase {
  const char* text;
  bool ok;
  int value;
};

TEST(StrToInt, AcceptsWhatTheLibraryAccepts) {
  const IntCase cases[] = {
      {"0", true, 0},
      {" 12", true, 12},
      {"+7", true, 7},
      {"-15", true, -15},
      {"007", true, 7},
      {"-2147483648", true, INT_MIN},
      {"2147483647", true, INT_MAX},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"$1F", true, 31},
      {"$1f", true, 31},
      {"0x10", true, 16},
      {"0X10", true, 16},
      {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},
      {"$100000000", false, 0},
      {"", false, 0},
      {" ", false, 0},
      {"12 ", false, 0},
      {"1 2", false, 0},
      {"1.5", false, 0},
      {"abc", false, 0},
      {"1e3", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"$G", false, 0},
      {"12a", false, 0},
  };
  for (const auto& c : cases) {
    int v = 12345;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(v, c.ok ? c.value : 12345) << "'" << c.text << "'";
    EXPECT_EQ(StrToIntDef(c.text, -99), c.ok ? c.value : -99) << "'" << c.text << "'";
  }
}

TEST(StrToInt, ThrowsTheLibrarysMessage) {
  try {
    StrToInt("abc");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
  }
  EXPECT_EQ(StrToInt(" -3"), -3);
}

TEST(StrToInt64, WideValues) {
  int64_t v = 0;
  EXPECT_TRUE(TryStrToInt64("123456789012345", v));
  EXPECT_EQ(v, 123456789012345LL);
  EXPECT_TRUE(TryStrToInt64("9223372036854775807", v));
  EXPECT_EQ(v, INT64_MAX);
  EXPECT_TRUE(TryStrToInt64("-9223372036854775808", v));
  EXPECT_EQ(v, INT64_MIN);
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", v));
  EXPECT_TRUE(TryStrToInt64("$FFFFFFFFFFFFFFFF", v));
  EXPECT_EQ(v, -1);
  EXPECT_THROW(StrToInt64("1 5"), EConvertError);
  EXPECT_EQ(StrToInt64Def("x", 4), 4);
}

struct RealCase {
  const char* text;
  bool ok;
  double value;
};

TEST(StrToFloat, AcceptsWhatTheLibraryAccepts) {
  const RealCase cases[] = {
      {"1.5", true, 1.5},     {" 2 ", true, 2},      {"-.5", true, -0.5},  {"+3.", true, 3},
      {"1e3", true, 1000},    {"1E-2", true, 0.01},  {"12.25", true, 12.25}, {"-0", true, 0},
      {"", false, 0},         {" ", false, 0},       {".", false, 0},      {"1e", false, 0},
      {"1e+", false, 0},      {"1,5", false, 0},     {"0x10", false, 0},   {"inf", false, 0},
      {"nan", false, 0},      {"1.2.3", false, 0},   {"12a", false, 0},    {"1e999", false, 0},
      {"- 1", false, 0},      {"$10", false, 0},
  };
  for (const auto& c : cases) {
    double v = 777;
    EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(v, c.ok ? c.value : 777) << "'" << c.text << "'";
  }
  EXPECT_THROW(StrToFloat("abc"), EConvertError);
  EXPECT_EQ(StrToFloatDef("abc", 1.25), 1.25);
}

TEST(IntToHex, Digits) {
  EXPECT_EQ(IntToHex(0x12, 2), "12");
  EXPECT_EQ(IntToHex(255, 2), "FF");
  EXPECT_EQ(IntToHex(5, 4), "0005");
  EXPECT_EQ(IntToHex(0x1234, 2), "1234");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex64(-1, 2), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToStr(-42), "-42");
}

TEST(Trim, BlanksAndControlCharacters) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("\t\na\r"), "a");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(UpperCase("abZ1"), "ABZ1");
}

TEST(DateTime, EncodeAndDecode) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
  EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
  EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
  EXPECT_EQ(EncodeDate(2024, 2, 29), EncodeDate(2024, 3, 1) - 1);
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2023, 13, 1), EConvertError);
  EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
  TDateTime t = -5;
  EXPECT_FALSE(TryEncodeDate(2023, 4, 31, t));
  EXPECT_EQ(t, -5);
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_FALSE(TryEncodeTime(1, 60, 0, 0, t));

  // Every day of a few centuries comes back as it went in.
  for (int y : {1, 1600, 1899, 1900, 2000, 2024, 2100, 9999})
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= DaysInMonth(y, m); ++d) {
        int yy, mm, dd;
        const TDateTime day = EncodeDate(y, m, d);
        DecodeDate(day < 0 ? day - 0.75 : day + 0.75, yy, mm, dd);
        ASSERT_EQ(yy * 10000 + mm * 100 + dd, y * 10000 + m * 100 + d);
        ASSERT_EQ(DayOfWeek(EncodeDate(y, m, d)), platform::DayOfWeek(y, m, d));
      }

  int h, n, s, ms;
  DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
  EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 235959999);
  // Before 1899-12-30 the fraction still counts forward from midnight.
  int y, m, d;
  DecodeDate(-1.25, y, m, d);
  DecodeTime(-1.25, h, n, s, ms);
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
  EXPECT_EQ(h, 6);
  // A fraction that rounds up to midnight is the next day.
  DecodeDate(10.9999999999, y, m, d);
  DecodeTime(10.9999999999, h, n, s, ms);
  EXPECT_EQ(y * 10000 + m * 100 + d, 19000110);
  EXPECT_EQ(h + n + s + ms, 0);
  EXPECT_EQ(DayOfWeek(EncodeDate(2000, 1, 1)), 7);
}

// Values no date can have are refused as a date before 0001-01-01 is: no
// year, month or day, midnight. (Such values come from files and frames.)
TEST(DateTime, ValuesPastTheDateRangeAreNoDate) {
  const std::string pattern = "yyyy-mm-dd hh:nn:ss.zzz dddd";
  const TDateTime beforeTheFirstDay = EncodeDate(1, 1, 1) - 1;
  const std::string refused = FormatDateTime(pattern, beforeTheFirstDay);
  EXPECT_EQ(refused, "0000-00-00 00:00:00.000 Sunday");
  const double inf = std::numeric_limits<double>::infinity();
  const TDateTime values[] = {inf, -inf, std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, 9.3e18, 1e15, 4e9,
                              784351656767.5,  // 31 December of a leap year past the int range
                              EncodeDate(9999, 12, 31) + 1, -3652060.5};
  for (TDateTime v : values) {
    SCOPED_TRACE(v);
    int y = -1, m = -1, d = -1, h = -1, n = -1, s = -1, ms = -1;
    DecodeDate(v, y, m, d);
    DecodeTime(v, h, n, s, ms);
    EXPECT_EQ(std::vector<int>({y, m, d, h, n, s, ms}), std::vector<int>({0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(DayOfWeek(v), DayOfWeek(beforeTheFirstDay));
    EXPECT_EQ(FormatDateTime(pattern, v), refused);
    EXPECT_EQ(DateToStr(v), DateToStr(beforeTheFirstDay));
  }
  // The last moment of 9999-12-31 is still a date.
  EXPECT_EQ(FormatDateTime(pattern, EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 0)),
            "9999-12-31 23:59:59.000 Friday");
}

TEST(DateTime, NowComesFromTheClock) {
  FakeClock clock;
  SetClock(&clock);
  clock.SetLocalTime({2024, 3, 5, 14, 7, 9, 45, 3});
  EXPECT_DOUBLE_EQ(Now(), EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45));
  EXPECT_EQ(Date(), EncodeDate(2024, 3, 5));
  EXPECT_NEAR(Time(), EncodeTime(14, 7, 9, 45), 1e-9);
  SetClock(nullptr);
}

struct DateTimeCase {
  const char* format;
  const char* expected;
};

TEST(FormatDateTime, Patterns) {
  ScopedFormatSettings keep;
  SetFormatSettings(FormatSettings{});
  const TDateTime dt = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);  // a Tuesday
  const DateTimeCase cases[] = {
      {"yyyy/mm/dd", "2024/03/05"},
      {"yy-m-d", "24-3-5"},
      {"YYYY", "2024"},
      {"hh:nn:ss", "14:07:09"},
      {"h:mm", "14:07"},  // m after h is minutes
      {"hh:mm:ss", "14:07:09"},
      {"hh mm", "14 07"},
      {"mm hh", "03 14"},
      {"mmm mmmm", "Mar March"},
      {"ddd dddd", "Tue Tuesday"},
      {"hh:nn am/pm", "02:07 pm"},
      {"hh:nn AM/PM", "02:07 PM"},
      {"h AMPM", "2 PM"},
      {"h a/p", "2 p"},
      {"zzz", "045"},
      {"z", "45"},
      {"'hh' hh", "hh 14"},
      {"\"at\" hh", "at 14"},
      {"c", "3/5/2024 14:07:09"},
      {"", "3/5/2024 14:07:09"},
      {"tt", "14:07:09"},
      {"t", "2:07 PM"},
      {"hh:nn:ss dddd", "14:07:09 Tuesday"},
      {"ddddd", "3/5/2024"},
      {"dddddd", "Tuesday, March 5, 2024"},
      {"x", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, dt), c.expected) << c.format;
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5)), "3/5/2024");
  EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(0, 30, 0, 0)), "12:30 am");
  EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(12, 30, 0, 0)), "12:30 pm");
}

TEST(FormatDateTime, ProgramWideFormats) {
  ScopedFormatSettings keep;
  SetFormatSettings(FormatSettings{});
  const TDateTime dt = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
  EXPECT_EQ(LongTimeFormat(), "hh:nn:ss");
  EXPECT_EQ(TimeToStr(dt), "14:07:09");
  // The clock text: separator "/", short date "yyyy/mm/dd " and long time
  // "hh:nn:ss dddd" give two blanks between date and time.
  SetDateSeparator('/');
  SetShortDateFormat("yyyy/mm/dd ");
  SetLongTimeFormat("hh:nn:ss dddd");
  EXPECT_EQ(DateToStr(dt) + " " + TimeToStr(dt), "2024/03/05  14:07:09 Tuesday");
  SetDateSeparator('-');
  EXPECT_EQ(FormatDateTime("yyyy/mm/dd", dt), "2024-03-05");
  {
    ScopedFormatSettings inner;
    SetLongTimeFormat("hh");
    EXPECT_EQ(TimeToStr(dt), "14");
  }
  EXPECT_EQ(LongTimeFormat(), "hh:nn:ss dddd");
}

}  // namespace
