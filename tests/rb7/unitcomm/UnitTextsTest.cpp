// What the editor reads out of the unit's texts and values: the cellular
// module's status text and indicator bits, the clock text both ways, and the
// monitor's status column and battery display.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/core/Formatting.h"
#include "rb7/database/AlarmDbaseObject.h"
#include "rb7/unitcomm/CellStatus.h"
#include "rb7/unitcomm/MonitorDisplay.h"
#include "rb7/unitcomm/PgmHost.h"
#include "rb7/unitcomm/UnitClock.h"

namespace rb7test {
namespace {

using platform::EncodeDate;
using platform::EncodeTime;

TEST(CellStatusText, IndicatorBitsPickTheReferenceItemByPrecedence) {
  struct Case {
    uint8_t bits;
    int item;
  };
  const Case cases[] = {
      {0x88, 1},   // hardware failure wins over everything below
      {0xC0, 1},  {0x40, 2}, {0x54, 2},  // invalid SIM wins over bit 2
      {0x14, 3},  {0x04, 4}, {0x07, 4},  // no signal whatever the call bits
      {0x30, 5},  {0x20, 5}, {0x18, 7},  {0x10, 6}, {0x13, 6},
      {0x08, 8},  {0x00, 9}, {0x01, 10}, {0x02, 11}, {0x03, 12}, {0x0B, 12},
  };
  for (const Case& c : cases) EXPECT_EQ(rb7::LedPatternIndex(c.bits), c.item) << "bits " << int(c.bits);
}

TEST(CellStatusText, MinAndMdnAreTenDigitsAfterTheirKeys) {
  struct Case {
    const char* status;
    const char* min;
    const char* mdn;
  };
  const Case cases[] = {
      {"MIN:  6045550123\r\nMDN:  6045550199\r\nRSSI: 12\r\n", "6045550123", "6045550199"},
      // Ten characters taken after the blanks include the line break.
      {"MIN: 12345\r\nMDN:  6045550199\r\n", "", "6045550199"},
      {"MIN:  0000000000\r\nMDN:\t6045550199", "", "6045550199"},  // zero is no number; a tab is dropped
      {"ESN: 9F03A2C1\r\n", "", ""},
      // Digits beyond the 16 characters after the key are not taken.
      {"MIN:" "            12345678901", "", ""},
      {"MIN:  604555012", "", ""},  // the text ends early
      {"MIN:  6045550123MIN:  1111111111", "6045550123", ""},  // the first key counts
      {"MIN:  604-555-01", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rb7::CellNumberAfter(c.status, "MIN:"), c.min) << c.status;
    EXPECT_EQ(rb7::CellNumberAfter(c.status, "MDN:"), c.mdn) << c.status;
  }
}

TEST(CellStatusText, SignalStrengthIsTheDigitsAfterOneBlank) {
  struct Case {
    const char* status;
    int rssi;
  };
  const Case cases[] = {
      {"RSSI: 12\r\n", 12}, {"RSSI: 7", 7}, {"RSSI:  7", 0}, {"RSSI: 7x", 7},
      {"MIN:  6045550123\r\n", 0}, {"RSSI:", 0}, {"RSSI: 99", 99}, {"RSSI: 31\r\nRSSI: 5", 31},
  };
  for (const Case& c : cases) EXPECT_EQ(rb7::CellRssiOf(c.status), c.rssi) << c.status;
}

TEST(CellStatusText, SignalImagesStayWithinTheLevelImages) {
  // 16 (no status) and 17 (the flashing pair with 0) are never picked by a
  // reported strength, whatever the module says.
  struct Case {
    int rssi, image;
  };
  const Case cases[] = {{1, 1}, {9, 9}, {15, 15}, {16, 15}, {17, 15}, {99, 15}, {-3, 1}};
  for (const Case& c : cases) EXPECT_EQ(rb7::RssiImageIndex(c.rssi), c.image) << c.rssi;
}

TEST(CellStatusText, AnUnprogrammedMinIsThreeDigitsAndSevenFives) {
  EXPECT_TRUE(rb7::MinNotProgrammed("6045555555"));
  EXPECT_FALSE(rb7::MinNotProgrammed("5555555555"));
  EXPECT_FALSE(rb7::MinNotProgrammed("6045550123"));
  EXPECT_FALSE(rb7::MinNotProgrammed(""));
}

TEST(CellStatusText, OnlyTenDigitsMakeAWholeNumber) {
  EXPECT_TRUE(rb7::IsTenDigits("6045550123"));
  EXPECT_FALSE(rb7::IsTenDigits("604555012"));
  EXPECT_FALSE(rb7::IsTenDigits("60455501234"));
  EXPECT_FALSE(rb7::IsTenDigits("604555012a"));
  EXPECT_FALSE(rb7::IsTenDigits("604 555 01"));
}

TEST(UnitClockText, SentTextHasTheDateTheTimeAndTheWeekday) {
  platform::ScopedFormatSettings keep;
  EXPECT_EQ(rb7::ClockText(EncodeDate(2024, 8, 27), EncodeTime(19, 56, 30, 0)), "2024/08/27  19:56:30 Tuesday");
  // The time picker's date does not count, only its time of day.
  EXPECT_EQ(rb7::ClockText(EncodeDate(2025, 1, 5) + 0.25, EncodeDate(1999, 3, 3) + EncodeTime(7, 5, 9, 0)),
            "2025/01/05  07:05:09 Sunday");
  platform::FormatSettings dots = platform::GetFormatSettings();
  dots.TimeSeparator = '.';
  dots.DateSeparator = '-';
  platform::SetFormatSettings(dots);
  EXPECT_EQ(rb7::ClockText(EncodeDate(2024, 8, 27), EncodeTime(19, 56, 30, 0)), "2024/08/27  19.56.30 Tuesday");
}

TEST(UnitClockText, ReceivedTextIsReadByPosition) {
  struct Case {
    const char* text;
    const char* fault;  // of the six number checks
    bool date, time;
  };
  const Case cases[] = {
      {"2024/08/27  19:56:30 Tuesday", nullptr, true, true},
      {"2024/08/27  19:56:30", nullptr, true, true},
      {"2024/13/01  10:00:00 Monday", nullptr, false, true},  // passes the checks, not a date
      {"2024/02/30  10:00:00 Friday", nullptr, false, true},
      {"2024/08/27  25:00:00 Tuesday", nullptr, true, false},
      {"1999/08/27  19:56:30 Friday", nullptr, false, true},  // outside the pickers' years
      {"20x4/08/27  19:56:30", "Received date is invalid", false, true},
      {"2024/08/2?  19:56:30", "Received date is invalid", false, true},
      {"2024/08/27  19:5x:30", "Received time is invalid", true, false},
      {"2024/08/27  19:56", "Received time is invalid", true, false},
      {"", "Received date is invalid", false, false},
  };
  for (const Case& c : cases) {
    const char* fault = rb7::ClockFieldFault(c.text);
    EXPECT_STREQ(fault ? fault : "", c.fault ? c.fault : "") << c.text;
    platform::TDateTime date = 0, time = 0;
    EXPECT_EQ(rb7::ReadClockDate(c.text, date), c.date) << c.text;
    EXPECT_EQ(rb7::ReadClockTime(c.text, time), c.time) << c.text;
  }
  platform::TDateTime date = 0, time = 0;
  ASSERT_TRUE(rb7::ReadClockDate("2024/08/27  19:56:30 Tuesday", date));
  ASSERT_TRUE(rb7::ReadClockTime("2024/08/27  19:56:30 Tuesday", time));
  EXPECT_EQ(date, EncodeDate(2024, 8, 27));
  EXPECT_NEAR(time, EncodeTime(19, 56, 30, 0), 1e-9);
}

TEST(MonitorStatusText, StatusColumnByPointTypeAndState) {
  using rb7::PointType::CurrentLoop;
  using rb7::PointType::DigitalInput;
  using rb7::PointType::InternalStatus;
  using rb7::PointType::Intrusion;
  using rb7::PointType::ManualRelay;
  using rb7::PointType::VoltageInput;
  using rb7::PointType::Watchdog;
  struct Case {
    int type, state;
    const char* text;
  };
  const Case cases[] = {
      {DigitalInput, 0, " Idle"},          {DigitalInput, 17, " Alarming"},    {DigitalInput, 81, " Alarming"},
      {Watchdog, 48, " Acked"},            {InternalStatus, 113, " Acked"},    {Intrusion, 16, " Alarming"},
      {DigitalInput, 1, " unknown"},       {DigitalInput, 0x90, " Invalid"},  {VoltageInput, 0x51, " Alarming - Hi"},
      {VoltageInput, 0x90, " Invalid"},    {CurrentLoop, 16, " Alarming - Lo"}, {CurrentLoop, 48, " Acked - Lo"},
      {VoltageInput, 0x71, " Acked - Hi"}, {CurrentLoop, 0, " Idle"},          {VoltageInput, 5, " unknown"},
      {ManualRelay, 0x80, " Invalid"},     {ManualRelay, 17, " "},
  };
  for (const Case& c : cases) EXPECT_EQ(rb7::MonitorStatusText(c.type, c.state), c.text) << c.type << "/" << c.state;
}

TEST(MonitorStatusText, IntrusionStatesAreThirteenCharacters) {
  const char* const states[] = {" Disarmed    ", " Arming      ", " Timing Entry",
                                " Armed       ", " Alarm       ", " Cleared     "};
  for (int v = 0; v < 6; ++v) EXPECT_EQ(rb7::IntrusionStateText(v), states[v]);
  EXPECT_EQ(rb7::IntrusionStateText(7), std::string(13, ' '));
  EXPECT_EQ(rb7::IntrusionStateText(65535), std::string(13, ' '));
}

TEST(MonitorBattery, PanelGaugeCaptionAndLevelMarks) {
  using rb7::kClBtnFace;
  using rb7::kClGreen;
  using rb7::kClRed;
  using rb7::kClYellow;
  const uint32_t G = kClGreen, Y = kClYellow, R = kClRed, F = kClBtnFace;
  struct Case {
    int reading;
    uint32_t gauge;
    int progress;
    const char* caption;
    std::array<uint32_t, 6> marks;
  };
  const Case cases[] = {
      {3277, G, 96, "12.00V", {G, G, G, G, G, G}},
      {3413, G, 99, "12.50V", {G, G, G, G, G, G}},
      {2867, Y, 83, "10.50V", {F, F, G, G, G, G}},   // 10.4993 V: just below 10.5
      {2868, G, 84, "10.50V", {F, G, G, G, G, G}},
      {2660, Y, 77, "9.74V", {F, F, F, Y, Y, Y}},
      {2500, Y, 73, "9.16V", {F, F, F, F, Y, Y}},
      {2000, R, 58, "7.32V", {F, F, F, F, F, R}},
      {1001, R, 29, "3.67V", {F, F, F, F, F, R}},
  };
  for (const Case& c : cases) {
    const rb7::BatteryDisplay b = rb7::BatteryFor(c.reading);
    ASSERT_TRUE(b.shown) << c.reading;
    EXPECT_EQ(b.gaugeColor, c.gauge) << c.reading;
    EXPECT_EQ(b.progress, c.progress) << c.reading;
    EXPECT_EQ(b.caption, c.caption) << c.reading;
    EXPECT_EQ(b.levels, c.marks) << c.reading;
  }
  EXPECT_FALSE(rb7::BatteryFor(1000).shown);
  EXPECT_FALSE(rb7::BatteryFor(0).shown);
}

}  // namespace
}  // namespace rb7test
