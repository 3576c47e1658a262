#include "p2gateway/src/ModuleMode.h"

#include <cstdio>
#include <cstring>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/DbaseMgr.h"
#include "p2gateway/src/DebugPrint.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/CommandRunner.h"
#include "p2gateway/src/io.h"
#include "p2gateway/src/leds.h"

const char* const modeManagerStateString[kModeMgrStateCount] = {
    "sModeMgrRESET", "sModeMgrRESETTING", "sModeMgrPROG", "sModeMgrPROGRAMMING",
    "sModeMgrAUTO",  "sModeMgrAUTO_RUN",  "sModeMgrRUN",  "sModeMgrRUNNING"};

std::atomic<int> modeCommandRxed{0};
std::atomic<int> autonomousModeTimer{1800};
std::atomic<int> runModeRestartTimer{0};
int modeManagerState = sModeMgrRESET;

namespace {
int oldModeManagerState = -1;
int oldRestartMask = -1;
int modeTimerId = -1;

void EnterReset() {
  moduleMode = kModeReset;
  modeManagerState = sModeMgrRESET;
}

// The last step of RUN: the configuration is in force.
void CompleteRun() {
  printf("Module Mode:: Database loaded\n");
  LEDControl(0, 0x22);
  bool oneNetwork = generalDbase.oneNetwork;
  RunHelper(oneNetwork ? "ifdown" : "ifup", {BoardInterfaceName(1)});
  GetPlcIpAddress();
  GetWebIpAddress();
  BuildCommWatchTable();
  moduleMode = kModeRun;
  snprintf(plcNetwork, sizeof plcNetwork, "%s", BoardInterfaceName(0));
  snprintf(wwwNetwork, sizeof wwwNetwork, "%s", BoardInterfaceName(oneNetwork ? 0 : 1));
  modeManagerState = sModeMgrRUNNING;
}

// PROGRAMMING and RUNNING go to AUTO on the AUTO command or when the main
// module has stopped polling.
bool LeftForAuto(int command) {
  if (command == kModeAuto) printf("*   ModuleMode rxed AUTO command\n");
  else if (autonomousModeTimer.load() == 0) printf("*   ModuleMode timeout to AUTO mode\n");
  else return false;
  modeManagerState = sModeMgrAUTO;
  return true;
}

void RunState() {
  if (runModeRestartTimer.load() == 0) {
    printf("Module Mode:: TIMED OUT WAITING [%d]\n", 4);
    AssertFatalError(4);
    EnterReset();
    return;
  }
  if (int restart = restartRequired.load()) {
    printf("Module Mode:: REBOOT required [%d]\n", restart);
    AssertFatalError(restart);
    EnterReset();
  } else if (mgrRestartMask.load() == 0) {
    CompleteRun();
  }
}
}  // namespace

void AssertFatalError(int error) {
  printf("ERROR %d - GOTTA GO\n", error);
  fatalError = error;
}

void ModuleModeManagerInit() {
  printf("= = = ModuleModeManagerInit.\n");
  SerialActivateCommandReceiver(ModuleModeManagerCommandHandler);
  modeTimerId = CreateSystemTimer(kTimer1Sec);
  fatalError = 0;
  modeManagerState = sModeMgrRESET;
  oldModeManagerState = -1;
  oldRestartMask = -1;
  modeCommandRxed = 0;
  autonomousModeTimer = 1800;
  runModeRestartTimer = 0;
}

int ModuleModeManagerCommandHandler(int command) {
  if (backplaneRx[fbAddress] != myHwAddress.load()) return kNotMine;
  switch (command) {
    case UnitCommand::ReadMode:
      return SerialSendResponse(ReplyCodeOf(UnitCommand::ReadMode), modeCommandRxed.load() == kModeRun ? kModeRun : moduleMode.load(), 0, 0);
    case UnitCommand::SetMode:
      modeCommandRxed = backplaneRx[fbArg1];
      return SerialSendResponse(unitproto::kAcknowledge, 1, 0, 0);
    default:
      return kNotMine;
  }
}

void ModuleModeManager() {
  if (CheckSystemTimer(modeTimerId)) {
    int left = autonomousModeTimer.load();
    if (left > 0) {
      autonomousModeTimer = --left;
      if (left % 10 == 0) printf("tick, tick, tick --- %d\n", left);
    }
    if (runModeRestartTimer.load() > 0) --runModeRestartTimer;
  }
  PrintStateChange("ModuleModeManager", modeManagerState, &oldModeManagerState, modeManagerStateString,
                   kModeMgrStateCount);
  if (mgrRestartMask.load() != oldRestartMask) {
    oldRestartMask = mgrRestartMask.load();
    printf("#     Restart Mask = 0x%02X\n", oldRestartMask);
  }
  if (fatalError.load() != 0) moduleMode = kModeExit;

  int command = modeCommandRxed.load();
  switch (modeManagerState) {
    case sModeMgrRESET:
      systemStatusFlags[kStatusModuleInReset] = 1;
      moduleMode = kModeReset;
      LEDControl(0, 0x10);
      modeManagerState = sModeMgrRESETTING;
      break;
    case sModeMgrRESETTING:
      if (command == kModeProgram) {
        systemStatusFlags[kStatusModuleInReset] = 0;
        modeManagerState = sModeMgrPROG;
      } else if (command == kModeAuto || autonomousModeTimer.load() == 0) {
        systemStatusFlags[kStatusModuleInReset] = 0;
        modeManagerState = sModeMgrAUTO;
      }
      break;
    case sModeMgrPROG:
      moduleMode = kModeProgram;
      LEDControl(0, 0x11);
      mgrRestartMask = kRestartAll & mgrRestartBitsPresent.load();
      printf("*   ModuleMode set to PROGRAM\n");
      ResetCommWatchTable();
      modeManagerState = sModeMgrPROGRAMMING;
      break;
    case sModeMgrPROGRAMMING:
      if (command == kModeRun) {
        printf("*   ModuleMode rxed RUN command\n");
        runModeRestartTimer = 10;
        modeManagerState = sModeMgrRUN;
      } else if (!LeftForAuto(command) && command != kModeProgram) {
        printf("*   ModuleMode rxed NOT_PROG [%02X] command\n", command);
        modeManagerState = sModeMgrRESET;
      }
      break;
    case sModeMgrAUTO:
      moduleMode = kModeAuto;
      LEDControl(0, 0x30);
      modeManagerState = sModeMgrAUTO_RUN;
      break;
    case sModeMgrAUTO_RUN:
      if (autonomousModeTimer.load() > 0) {
        runModeRestartTimer = 10;
        if (command == kModeProgram) modeManagerState = sModeMgrPROG;
        else if (command == kModeRun) modeManagerState = sModeMgrRUN;
        else if (command != kModeAuto) modeManagerState = sModeMgrRESET;
      }
      break;
    case sModeMgrRUN:
      RunState();
      break;
    case sModeMgrRUNNING:
      if (command == kModeProgram) {
        printf("*   ModuleMode rxed PROG command\n");
        modeManagerState = sModeMgrPROG;
      } else if (!LeftForAuto(command) && command != kModeRun) {
        printf("*   ModuleMode rxed NOT_RUN [%02X] command\n", command);
        modeManagerState = sModeMgrRESET;
      }
      break;
    default:
      modeManagerState = sModeMgrRESET;
      break;
  }
}
