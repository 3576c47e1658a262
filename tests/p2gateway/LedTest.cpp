#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/Board.h"
#include "p2gateway/src/leds.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace {

std::vector<std::vector<uint8_t>> sent;
void Record(const uint8_t* bytes, size_t n) { sent.emplace_back(bytes, bytes + n); }

class LedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gwtest::ResetModule();
    BoardSetLedRecorder(Record);
    LEDManagerInitialize();
    sent.clear();
  }
  void TearDown() override { BoardSetLedRecorder(nullptr); }
  static void Tick() {
    SystemTimerTick();
    LEDManager();
  }
  // State of LED n in an image as sent (byte 5 of the image first).
  static int StateIn(const std::vector<uint8_t>& wire, int n) { return (wire[5 - n / 4] >> (2 * (n % 4))) & 3; }
  static void Sync(uint8_t arg1, uint8_t arg2) {
    memset(backplaneRx, 0, 16);
    unitproto::BuildFrame(backplaneRx, 255, UnitCommand::SyncLedFlash, arg1, arg2, 0, nullptr);
    EXPECT_EQ(LEDCommandHandler(UnitCommand::SyncLedFlash), kTakenNoReply);
  }
};

TEST_F(LedTest, TheSameCodeTwiceSendsNothingTheSecondTime) {
  LEDControl(5, 0x22);
  LEDManager();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(StateIn(sent[0], 5), 2);
  LEDControl(5, 0x22);
  LEDManager();
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(LedTest, FlashingCodesShowTheirTwoStatesInTurn) {
  LEDControl(0, 0x30);
  LEDControl(1, 0x11);
  LEDManager();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(StateIn(sent[0], 0), 0) << "0x30 is off in the first phase";
  EXPECT_EQ(StateIn(sent[0], 1), 1);
  for (int i = 0; i < 24; ++i) Tick();
  EXPECT_EQ(sent.size(), 1u) << "a phase lasts 25 ticks";
  Tick();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(StateIn(sent[1], 0), 3) << "and state 3 in the second";
  EXPECT_EQ(StateIn(sent[1], 1), 1) << "0x11 shows state 1 in both phases";
}

TEST_F(LedTest, ASyncSetsThePhaseAndItsTickCount) {
  LEDControl(2, 0x30);
  LEDManager();
  sent.clear();
  Sync(0xC0, 20);
  LEDManager();
  ASSERT_EQ(sent.size(), 1u) << "the second phase is shown at once";
  EXPECT_EQ(StateIn(sent[0], 2), 3);
  for (int i = 0; i < 4; ++i) Tick();
  EXPECT_EQ(sent.size(), 1u);
  Tick();
  ASSERT_EQ(sent.size(), 2u) << "the phase switches 5 ticks later";
  EXPECT_EQ(StateIn(sent[1], 2), 0);
}

TEST_F(LedTest, ASyncWithoutBitSevenIsTakenAndChangesNothing) {
  LEDControl(2, 0x30);
  LEDManager();
  sent.clear();
  Sync(0x40, 3);
  LEDManager();
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(ledFlashOn.load());
  EXPECT_EQ(ledFlashTimer.load(), 0);
}

TEST_F(LedTest, LedTenIsBitsFourAndFiveOfTheFourthByteSent) {
  LEDControl(10, 0x33);
  LEDManager();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (std::vector<uint8_t>{0, 0, 0, 0x30, 0, 0}));
  EXPECT_EQ(ledPrimaryImage[2], 0x30);
}

}  // namespace
