#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/ModuleMode.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/leds.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace {

class ModeMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gwtest::ResetModule();
    ModuleModeManagerInit();
  }
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) ModuleModeManager();
  }
  static void OneSecond() {
    for (int i = 0; i < 100; ++i) SystemTimerTick();
    ModuleModeManager();
  }
};

struct Transition {
  const char* name;
  int from;
  int command;
  int autonomous;  // autonomousModeTimer before the step
  int to;          // state after the steps
  int mode;        // moduleMode after the steps
  int led0;
  int steps;
};

TEST_F(ModeMachineTest, FollowsTheModeTable) {
  const Transition table[] = {
      {"reset reaches resetting", sModeMgrRESET, 0, 300, sModeMgrRESETTING, kModeReset, 0x10, 1},
      {"RUN is not acted on in reset", sModeMgrRESETTING, 1, 300, sModeMgrRESETTING, kModeReset, 0, 5},
      {"PROGRAM from reset", sModeMgrRESETTING, 2, 300, sModeMgrPROGRAMMING, kModeProgram, 0x11, 2},
      {"AUTO command from reset", sModeMgrRESETTING, 4, 300, sModeMgrAUTO_RUN, kModeAuto, 0x30, 2},
      {"AUTO time-out from reset", sModeMgrRESETTING, 0, 0, sModeMgrAUTO_RUN, kModeAuto, 0x30, 2},
      {"RUN from PROGRAMMING", sModeMgrPROGRAMMING, 1, 300, sModeMgrRUNNING, kModeRun, 0x22, 2},
      {"PROGRAM stays", sModeMgrPROGRAMMING, 2, 300, sModeMgrPROGRAMMING, kModeReset, 0, 3},
      {"AUTO from PROGRAMMING", sModeMgrPROGRAMMING, 4, 300, sModeMgrAUTO_RUN, kModeAuto, 0x30, 2},
      {"time-out from PROGRAMMING", sModeMgrPROGRAMMING, 2, 0, sModeMgrAUTO_RUN, kModeAuto, 0x30, 2},
      {"undefined in PROGRAMMING", sModeMgrPROGRAMMING, 7, 300, sModeMgrRESETTING, kModeReset, 0x10, 2},
      {"PROGRAM from RUNNING", sModeMgrRUNNING, 2, 300, sModeMgrPROGRAMMING, kModeProgram, 0x11, 2},
      {"AUTO time-out from RUNNING", sModeMgrRUNNING, 1, 0, sModeMgrAUTO_RUN, kModeAuto, 0x30, 2},
      {"undefined in RUNNING", sModeMgrRUNNING, 0, 300, sModeMgrRESETTING, kModeReset, 0x10, 2},
      {"AUTO waits for a poll", sModeMgrAUTO_RUN, 2, 0, sModeMgrAUTO_RUN, kModeReset, 0, 4},
      {"after AUTO back to PROGRAM", sModeMgrAUTO_RUN, 2, 300, sModeMgrPROGRAMMING, kModeProgram, 0x11, 3},
      {"after AUTO on to RUN", sModeMgrAUTO_RUN, 1, 300, sModeMgrRUNNING, kModeRun, 0x22, 2},
      {"after AUTO AUTO stays", sModeMgrAUTO_RUN, 4, 300, sModeMgrAUTO_RUN, kModeReset, 0, 3},
      {"after AUTO with no command to reset", sModeMgrAUTO_RUN, 0, 300, sModeMgrRESETTING, kModeReset, 0x10, 3},
      {"unknown state", 99, 0, 300, sModeMgrRESETTING, kModeReset, 0x10, 2},
  };
  for (const Transition& t : table) {
    SCOPED_TRACE(t.name);
    gwtest::ResetModule();
    ModuleModeManagerInit();
    LEDControl(0, 0);
    modeManagerState = t.from;
    modeCommandRxed = t.command;
    autonomousModeTimer = t.autonomous;
    runModeRestartTimer = 10;
    Steps(t.steps);
    EXPECT_EQ(modeManagerState, t.to);
    EXPECT_EQ(moduleMode.load(), t.mode);
    EXPECT_EQ(ledSettings[0], t.led0);
    EXPECT_EQ(systemStatusFlags[kStatusModuleInReset].load() != 0,
              t.to == sModeMgrRESETTING && (t.from == sModeMgrRESET || t.led0 == 0x10));
  }
}

TEST_F(ModeMachineTest, ProgramSetsTheRestartBitsOfTheManagersPresent) {
  mgrRestartBitsPresent = kRestartEmailPort | kRestartRtuMaster;
  modeManagerState = sModeMgrRESETTING;
  modeCommandRxed = 2;
  Steps(2);
  EXPECT_EQ(mgrRestartMask.load(), kRestartEmailPort | kRestartRtuMaster);
  // RUN completes only once the managers have cleared their bits.
  modeCommandRxed = 1;
  Steps(5);
  EXPECT_EQ(modeManagerState, sModeMgrRUN);
  EXPECT_EQ(moduleMode.load(), kModeProgram);
  mgrRestartMask = 0;
  Steps(1);
  EXPECT_EQ(modeManagerState, sModeMgrRUNNING);
  EXPECT_EQ(moduleMode.load(), kModeRun);
  EXPECT_STREQ(plcNetwork, "eth0");
  EXPECT_STREQ(wwwNetwork, "eth1");
}

TEST_F(ModeMachineTest, AManagerThatNeverRestartsEndsTheProgramAfterTenSeconds) {
  mgrRestartBitsPresent = kRestartWebServer;
  modeManagerState = sModeMgrPROGRAMMING;
  moduleMode = kModeProgram;
  mgrRestartMask = kRestartWebServer;
  modeCommandRxed = 1;
  Steps(1);
  ASSERT_EQ(modeManagerState, sModeMgrRUN);
  for (int s = 0; s < 9; ++s) OneSecond();
  EXPECT_EQ(fatalError.load(), 0);
  OneSecond();
  EXPECT_EQ(fatalError.load(), 4);
  Steps(2);  // the program ends within two passes
  EXPECT_EQ(moduleMode.load(), kModeExit);
}

TEST_F(ModeMachineTest, ANeededRestartEndsTheProgramWithItsNumberOnRun) {
  modeManagerState = sModeMgrPROGRAMMING;
  restartRequired = 9;
  modeCommandRxed = 1;
  Steps(2);
  EXPECT_EQ(fatalError.load(), 9);
  Steps(2);
  EXPECT_EQ(moduleMode.load(), kModeExit);
}

TEST_F(ModeMachineTest, AFatalErrorFromAnyThreadStopsTheLoops) {
  AssertFatalError(2);
  EXPECT_EQ(fatalError.load(), 2);
  Steps(2);
  EXPECT_EQ(moduleMode.load(), kModeExit);
}

TEST_F(ModeMachineTest, TheAutonomousTimeCountsModuleSeconds) {
  autonomousModeTimer = 3;
  modeManagerState = sModeMgrRESETTING;
  OneSecond();
  OneSecond();
  EXPECT_EQ(autonomousModeTimer.load(), 1);
  EXPECT_EQ(modeManagerState, sModeMgrRESETTING);
  OneSecond();
  Steps(2);
  EXPECT_EQ(modeManagerState, sModeMgrAUTO_RUN);
  EXPECT_EQ(moduleMode.load(), kModeAuto);
  OneSecond();
  EXPECT_EQ(autonomousModeTimer.load(), 0) << "the count stops at 0";
}

// The lines "*   ModuleMode set to ..." of the output, in order.
std::vector<std::string> ModeLines(const std::string& out) {
  std::vector<std::string> lines;
  const std::string prefix = "*   ModuleMode set to ";
  for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at + 1))
    lines.push_back(out.substr(at + prefix.size(), out.find('\n', at) - at - prefix.size()));
  return lines;
}

TEST_F(ModeMachineTest, EveryModeChangeIsPrintedOnceSoTheLogShowsThePath) {
  testing::internal::CaptureStdout();
  modeCommandRxed = 2;
  Steps(5);  // reset, then PROGRAM; staying in PROGRAMMING prints nothing more
  modeCommandRxed = 1;
  Steps(4);  // RUN completes at once: no manager has a restart bit
  autonomousModeTimer = 0;
  Steps(4);  // the main module stopped polling
  AssertFatalError(2);
  Steps(2);
  fflush(stdout);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ModeLines(out), (std::vector<std::string>{"PROGRAM", "RUN", "AUTO", "exit"})) << out;
  EXPECT_NE(out.find("ModuleModeManager state = { sModeMgrRUNNING }"), std::string::npos) << out;
  // The undefined command in PROGRAMMING goes back to reset, and says so.
  gwtest::ResetModule();
  ModuleModeManagerInit();
  testing::internal::CaptureStdout();
  modeCommandRxed = 2;
  Steps(3);
  modeCommandRxed = 9;
  Steps(2);
  fflush(stdout);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ModeLines(out), (std::vector<std::string>{"PROGRAM", "reset"})) << out;
}

void PutFrame(uint8_t address, uint8_t command, uint8_t arg1) {
  memset(backplaneRx, 0, 16);
  unitproto::BuildFrame(backplaneRx, address, command, arg1, 0, 0, nullptr);
}

TEST_F(ModeMachineTest, ReadModeAnswersRunAsSoonAsRunIsCommanded) {
  PutFrame(3, 0x21, 0);
  ASSERT_EQ(ModuleModeManagerCommandHandler(0x21), kReplied);
  EXPECT_EQ(backplaneTx[1], 0xA1);
  EXPECT_EQ(backplaneTx[2], 0);
  PutFrame(3, 0xA1, 1);
  ASSERT_EQ(ModuleModeManagerCommandHandler(0xA1), kReplied);
  EXPECT_EQ(backplaneTx[1], 0x00);
  EXPECT_EQ(backplaneTx[2], 1);
  EXPECT_EQ(modeCommandRxed.load(), 1);
  PutFrame(3, 0x21, 0);
  ModuleModeManagerCommandHandler(0x21);
  EXPECT_EQ(backplaneTx[2], 1) << "RUN read back while still in reset";
  PutFrame(4, 0x21, 0);
  EXPECT_EQ(ModuleModeManagerCommandHandler(0x21), kNotMine);
  PutFrame(3, 0x01, 0);
  EXPECT_EQ(ModuleModeManagerCommandHandler(0x01), kNotMine);
}

}  // namespace
