#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/ModuleMode.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/HostSettings.h"
#include "p2gateway/src/leds.h"
#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace {

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gwtest::ResetModule();
    SerialActivateCommandReceiver(SerialCommandHandler);
    SerialActivateCommandReceiver(LEDCommandHandler);
    SerialActivateCommandReceiver(ModuleModeManagerCommandHandler);
    LEDControl(1, 0);
  }
  // Hands a frame to the main loop's step as the backplane thread would.
  static void Arrive(uint8_t address, uint8_t command, uint8_t arg1 = 0, uint8_t arg2 = 0,
                     const std::string& text = "", bool corrupt = false) {
    memset(backplaneRx, 0, sizeof backplaneRx);
    uint8_t data[128] = {};
    memcpy(data, text.data(), std::min<size_t>(text.size(), 128));
    int n = unitproto::BuildFrame(backplaneRx, address, command, arg1, arg2, text.empty() ? 0 : 1, data);
    if (corrupt) backplaneRx[n - 1] ^= 1;
    backplaneTxReady = false;
    serialThreadSuspended = true;
    SerialManager();
  }
};

TEST_F(DispatchTest, AnsweredFrameIsFinalisedWithAddressZeroAndCrc) {
  systemStatusFlags[kStatusModuleInReset] = 1;
  autonomousModeTimer = 17;
  Arrive(3, UnitCommand::ReadStatus);
  ASSERT_TRUE(backplaneTxReady.load());
  EXPECT_FALSE(serialThreadSuspended.load()) << "the thread is resumed";
  EXPECT_EQ(backplaneTx[0], 0);
  EXPECT_EQ(backplaneTx[1], 0x81);
  EXPECT_EQ(backplaneTx[2], 0x80);
  EXPECT_EQ(backplaneTx[3], 0x00);
  EXPECT_TRUE(unitproto::CheckFrameCrc(backplaneTx, 7));
  EXPECT_EQ(autonomousModeTimer.load(), 300) << "a poll restarts the autonomous time";
  EXPECT_EQ(ledSettings[1], 0x22);
  EXPECT_EQ(rxtxLedTimer, 10);
  EXPECT_EQ(backplaneRx[1], 0) << "the frame is cleared after handling";
}

TEST_F(DispatchTest, StatusWordCarriesTheErrorConditionBit) {
  systemErrorFlags[kErrorDatabaseNotLoaded] = 1;
  Arrive(3, UnitCommand::ReadStatus);
  EXPECT_EQ(backplaneTx[3], 0x40);
  Arrive(3, UnitCommand::ReadErrorCondition);
  EXPECT_EQ(backplaneTx[1], 0x93);
  EXPECT_EQ(backplaneTx[2], 0x01);
  systemErrorFlags[kErrorDatabaseNotLoaded] = 0;
  Arrive(3, UnitCommand::ReadStatus);
  EXPECT_EQ(backplaneTx[2], 0);
  EXPECT_EQ(backplaneTx[3], 0) << "a zero status word still restarts the count";
}

TEST_F(DispatchTest, FramesThatAreNotAnsweredSendNothing) {
  struct Case {
    const char* name;
    uint8_t address, command;
    bool corrupt;
    int led1;
  } cases[] = {
      {"bad CRC", 3, UnitCommand::ReadStatus, true, 0x33},
      {"unknown command", 3, 0x77, false, 0},
      {"another module's status poll", 4, UnitCommand::ReadStatus, false, 0},
      {"broadcast other than SetClock", 255, UnitCommand::ReadStatus, false, 0},
      {"SyncLedFlash for another module is taken silently", 9, UnitCommand::SyncLedFlash, false, 0x22},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    LEDControl(1, 0);
    Arrive(c.address, c.command, 0, 0, "", c.corrupt);
    EXPECT_FALSE(backplaneTxReady.load());
    EXPECT_EQ(ledSettings[1], c.led1);
    EXPECT_FALSE(serialThreadSuspended.load());
  }
}

TEST_F(DispatchTest, TheEmptyBufferAtStartUpCountsAsACrcError) {
  memset(backplaneRx, 0, sizeof backplaneRx);
  serialThreadSuspended = true;
  SerialManager();
  EXPECT_EQ(ledSettings[1], 0x33);
  EXPECT_FALSE(backplaneTxReady.load());
}

int firstCalls = 0, secondCalls = 0;
int First(int) {
  ++firstCalls;
  return kNotMine;
}
int Second(int) {
  ++secondCalls;
  return kTakenNoReply;
}

TEST_F(DispatchTest, HandlersAreAskedInOrderUntilOneTakesTheFrame) {
  SerialClearCommandReceivers();
  SerialActivateCommandReceiver(First);
  SerialActivateCommandReceiver(Second);
  SerialActivateCommandReceiver(First);  // registered once only
  SerialActivateCommandReceiver(SerialCommandHandler);
  firstCalls = secondCalls = 0;
  Arrive(3, UnitCommand::ReadStatus);
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(secondCalls, 1);
  EXPECT_FALSE(backplaneTxReady.load()) << "the status handler after them was not asked";
  EXPECT_EQ(ledSettings[1], 0x22);
}

TEST_F(DispatchTest, SetClockSetsTheTimeOnlyFromAWellFormedText) {
  std::string log = gwtest::Root() + "/date.log";
  std::string stub = gwtest::Root() + "/date-stub";
  mainmodule::WriteStub(stub, log);
  HostSetSetting("cmd.date", stub);
  struct Case {
    const char* text;
    const char* expected;  // the stub's arguments, or "" for no call
  } cases[] = {
      {"2024/05/01 12:34:56 Wed", "-s 2024-05-01 12:34:56"},
      {"2023/12/31 23:59:59 ", "-s 2023-12-31 23:59:59"},
      {"2024/05/01 12:34:56", ""},  // 19 characters: shorter than 20
      {"2024/13/01 12:34:56 Wed", ""},
      {"2023/02/29 12:00:00 Wed", ""},
      {"2024/05/01 12:34:56;reboot", ""},
      {"2024/05/01 12:34:5x Wed", ""},
      {"\"; reboot; echo \" Wed", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    unlink(log.c_str());
    Arrive(255, UnitCommand::SetClock, 0, 0, c.text);
    EXPECT_FALSE(backplaneTxReady.load()) << "SetClock has no reply";
    auto lines = mainmodule::ReadLines(log);
    if (*c.expected) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0], c.expected);
    } else {
      EXPECT_TRUE(lines.empty());
    }
  }
}

}  // namespace
