// The upgrade history: the event list with its limit and markers, the ring
// of middle blocks, and the time text.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/Clock.h"
#include "vesk/unitcomm/engine/UpgradeHistory.h"

namespace {

class UpgradeHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetClock(&clock_);
    h.ResetForUpgrade();
  }
  void TearDown() override { platform::SetClock(nullptr); }
  platform::FakeClock clock_;
  UpgradeHistory h;
};

TEST_F(UpgradeHistoryTest, TheListEndsAt200EntriesMarkersIncluded) {
  for (int i = 0; i < 200; ++i) h.Record(evBlockTimedOut, 1, 0, uint8_t(i), 0);
  EXPECT_EQ(h.HistoryCount, 200);
  h.Record(evWrongBlockEnds, 3, 0, 77, 0);
  h.Record(evFlashWriteFailed, 1, 0, 5, 9);
  h.CopyRecentToHistory();
  EXPECT_EQ(h.HistoryCount, 200);
  EXPECT_EQ(h.AbortBlock, 255);
  EXPECT_EQ(h.LastFailedWriteBlock, 255);
  EXPECT_EQ(h.History[199].Block, 199);
}

TEST_F(UpgradeHistoryTest, MarkersProblemFlagsAndValues) {
  h.Record(evWriteCommandSent, 0, 0, 1, 0);
  h.Record(evWriteAccepted, 0, 0, 1, 0);
  h.Record(evWrongBlock, 1, 0, 12, 0);
  h.Record(evWrongBlockEnds, 3, 0, 13, 0);
  h.Record(evFlashWriteFailed, 1, 0, 2, 40);
  h.Record(evFlashWriteFailedEnds, 2, 0, 2, 41);
  h.Record(evWriteBadCrcLate, 1, 2345, 2, 0);
  ASSERT_EQ(h.HistoryCount, 7);
  const int problems[] = {0, 0, 1, 1, 1, 1, 1};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(h.History[i].Problem, problems[i]) << i;
  EXPECT_EQ(h.RestartBlock, 12);
  EXPECT_EQ(h.AbortBlock, 13);
  EXPECT_EQ(h.LastFailedWriteBlock, 40);
  EXPECT_EQ(h.FinalFailedWriteBlock, 41);
  EXPECT_EQ(h.History[6].Value, 2345);
  EXPECT_EQ(h.History[6].Count, 1);
  EXPECT_EQ(h.History[6].TickCount, uint32_t(clock_.NowMs()));
  // A new upgrade starts from nothing.
  h.WriteCrcErrors = 2;
  h.BlockFailures = 1;
  h.ResetForUpgrade();
  EXPECT_EQ(h.HistoryCount, 0);
  EXPECT_EQ(h.AbortBlock, 255);
  EXPECT_EQ(h.WriteCrcErrors, 0);
  EXPECT_EQ(h.BlockFailures, 0);
  EXPECT_EQ(h.History[0].Event, 0);
  EXPECT_EQ(h.RecordHistory, 1);
}

TEST_F(UpgradeHistoryTest, TheRingKeepsTheLastTenMiddleBlocks) {
  // 25 blocks: the first and last as events, the 23 middle ones in the ring.
  h.Record(evFirstBlockSent, 0, 0, 0, 0);
  for (int b = 1; b <= 23; ++b) h.RecordRecent(evMiddleBlockSent, 0, 0, uint8_t(b));
  h.Record(evLastBlockSent, 0, 0, 24, 0);
  std::vector<int> held;
  for (const UpgradeHistoryEntry& e : h.RecentBlocks) held.push_back(e.Block);
  std::sort(held.begin(), held.end());
  EXPECT_EQ(held, (std::vector<int>{14, 15, 16, 17, 18, 19, 20, 21, 22, 23}));
  EXPECT_EQ(h.RecentBlocks[h.RecentIndex == 0 ? 9 : h.RecentIndex - 1].Block, 23);
  // The failure of block 24 copies the newest middle block.
  h.CopyRecentToHistory();
  ASSERT_EQ(h.HistoryCount, 3);
  EXPECT_EQ(h.History[2].Block, 23);
  EXPECT_EQ(h.History[2].Event, evMiddleBlockSent);
  EXPECT_EQ(h.History[2].Problem, 0);
}

TEST_F(UpgradeHistoryTest, AFailureBeforeAnyMiddleBlockCopiesAnEmptyEntry) {
  h.CopyRecentToHistory();
  ASSERT_EQ(h.HistoryCount, 1);
  EXPECT_EQ(h.History[0].Event, 0);
  EXPECT_EQ(h.History[0].Time, "");
  EXPECT_EQ(h.History[0].Problem, 0);
}

TEST_F(UpgradeHistoryTest, TheTimeTextLeavesOutTheSecondsAndLeadingZeros) {
  platform::LocalTime t;
  t.hour = 9;
  t.minute = 5;
  t.second = 4;
  t.msec = 7;
  EXPECT_EQ(UpgradeHistory::TimeText(t), "9:5:7");
  t.hour = 14;
  t.minute = 30;
  t.msec = 237;
  EXPECT_EQ(UpgradeHistory::TimeText(t), "14:30:237");
  clock_.SetLocalTime(t);
  h.Record(evWriteCommandSent, 0, 0, 0, 0);
  EXPECT_EQ(h.History[0].Time, "14:30:237");
}

TEST_F(UpgradeHistoryTest, NothingIsRecordedBeforeAnUpgradeBegins) {
  UpgradeHistory idle;
  idle.Record(evBlockBadCrc, 1, 0, 0, 0);
  idle.RecordRecent(evMiddleBlockSent, 0, 0, 1);
  EXPECT_EQ(idle.HistoryCount, 0);
  EXPECT_EQ(idle.RecentIndex, 0);
}

}  // namespace
