#include <gtest/gtest.h>

#include "p2gateway/src/SysTimer.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace {

class SysTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { gwtest::ResetModule(); }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) SystemTimerTick();
  }
};

TEST_F(SysTimerTest, IdsAreFixedByClassAndOrder) {
  EXPECT_EQ(CreateSystemTimer(kTimer10Ms), 16);
  EXPECT_EQ(CreateSystemTimer(kTimer10Ms), 17);
  EXPECT_EQ(CreateSystemTimer(kTimer100Ms), 32);
  EXPECT_EQ(CreateSystemTimer(kTimer1Sec), 48);
  EXPECT_EQ(CreateSystemTimer(4), -1);
  EXPECT_EQ(CreateSystemTimer(-1), -1);
}

TEST_F(SysTimerTest, AFullClassGivesAnIdThatChecksAsNeverExpired) {
  for (int i = 0; i < kTimersPerClass; ++i) ASSERT_EQ(CreateSystemTimer(kTimer100Ms), 32 + i);
  int extra = CreateSystemTimer(kTimer100Ms);
  EXPECT_EQ(extra, -1);
  Ticks(10);
  EXPECT_EQ(CheckSystemTimer(extra), 0);
  EXPECT_EQ(CheckSystemTimer(32), 1);
}

TEST_F(SysTimerTest, TwoQueriesInOnePeriodGiveOneExpiry) {
  int t10 = CreateSystemTimer(kTimer10Ms);
  int t100 = CreateSystemTimer(kTimer100Ms);
  int t1s = CreateSystemTimer(kTimer1Sec);
  EXPECT_EQ(CheckSystemTimer(t10), 0);
  Ticks(1);
  EXPECT_EQ(CheckSystemTimer(t10), 1);
  EXPECT_EQ(CheckSystemTimer(t10), 0);
  Ticks(8);
  EXPECT_EQ(CheckSystemTimer(t100), 0);
  Ticks(1);  // the 10th tick
  EXPECT_EQ(CheckSystemTimer(t100), 1);
  EXPECT_EQ(CheckSystemTimer(t100), 0);
  Ticks(89);
  EXPECT_EQ(CheckSystemTimer(t1s), 0);
  Ticks(1);  // the 100th tick
  EXPECT_EQ(CheckSystemTimer(t1s), 1);
  EXPECT_EQ(CheckSystemTimer(t1s), 0);
}

TEST_F(SysTimerTest, MissedPeriodsDoNotAddUp) {
  int t10 = CreateSystemTimer(kTimer10Ms);
  Ticks(57);
  EXPECT_EQ(CheckSystemTimer(t10), 1);
  EXPECT_EQ(CheckSystemTimer(t10), 0);
}

TEST_F(SysTimerTest, TheFirstPeriodOfALateTimerIsShort) {
  Ticks(50);  // half a second into the handler's second count
  int t1s = CreateSystemTimer(kTimer1Sec);
  Ticks(49);
  EXPECT_EQ(CheckSystemTimer(t1s), 0);
  Ticks(1);
  EXPECT_EQ(CheckSystemTimer(t1s), 1);
}

TEST_F(SysTimerTest, BadIdsGiveZeroAndChangeNothing) {
  int t10 = CreateSystemTimer(kTimer10Ms);
  Ticks(1);
  for (int id : {-1, 64, 1000, 18, 0, 33}) EXPECT_EQ(CheckSystemTimer(id), 0) << id;
  EXPECT_EQ(systemTimer[1][2].load(), -1) << "a free slot stays free";
  EXPECT_EQ(CheckSystemTimer(t10), 1);
}

}  // namespace
