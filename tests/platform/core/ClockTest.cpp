#include "platform/core/Clock.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(FakeClock, MovesOnlyWhenAdvancedAndRollsTheDate) {
  FakeClock c(5000);
  c.SetLocalTime({2024, 2, 28, 23, 59, 59, 500, 0});
  EXPECT_EQ(c.NowMs(), 5000);
  c.Advance(600);
  LocalTime t = c.Now();
  EXPECT_EQ(t.year, 2024);
  EXPECT_EQ(t.month, 2);
  EXPECT_EQ(t.day, 29);  // leap day
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.msec, 100);
  EXPECT_EQ(t.dayOfWeek, 5);  // Thursday
}

TEST(FakeClock, InstalledClockIsTheOneRead) {
  FakeClock c(42);
  SetClock(&c);
  EXPECT_EQ(TickMs(), 42);
  c.Advance(8);
  EXPECT_EQ(TickMs(), 50);
  SetClock(nullptr);
  EXPECT_NE(TickMs(), 50);
}

TEST(Calendar, DayOfWeekAndMonthLengths) {
  struct Case { int y, m, d, dow; } cases[] = {
      {1970, 1, 1, 5}, {2000, 1, 1, 7}, {2026, 12, 27, 1}, {1899, 12, 30, 7}, {2100, 3, 1, 2}};
  for (auto& c : cases) EXPECT_EQ(DayOfWeek(c.y, c.m, c.d), c.dow) << c.y << "-" << c.m << "-" << c.d;
  EXPECT_EQ(DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2023, 13), 0);
}
