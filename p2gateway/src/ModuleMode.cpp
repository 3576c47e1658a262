#include "p2gateway/src/ModuleMode.h"

#include <cstdio>
#include <cstring>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/DbaseMgr.h"
#include "p2gateway/src/DebugPrint.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/MainLoop.h"
#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/WebServer.h"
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

const char* ModeName(int mode) {
  switch (mode) {
    case kModeReset: return "reset";
    case kModeRun: return "RUN";
    case kModeProgram: return "PROGRAM";
    case kModeAuto: return "AUTO";
    case kModeExit: return "exit";
    default: return "?";
  }
}

// The one way the machine changes state. The next step, which prints the
// new state's name, runs in the pass that follows at once.
void SetModeManagerState(int next) {
  if (next == modeManagerState) return;
  modeManagerState = next;
  MainLoopWake();
}

void EnterReset() {
  SetModuleMode(kModeReset);
  SetModeManagerState(sModeMgrRESET);
}

void ResetModuleMode() {
  modeManagerState = sModeMgrRESET;
  oldModeManagerState = -1;
  oldRestartMask = -1;
  modeTimerId = -1;
  modeCommandRxed = 0;
  autonomousModeTimer = 1800;
  runModeRestartTimer = 0;
}
const ManagerStateReset reset(ResetModuleMode);

// The last step of RUN: the configuration is in force.
void CompleteRun() {
  printf("Module Mode:: Database loaded\n");
  LEDControl(0, 0x22);
  bool oneNetwork = generalDbase.oneNetwork;
  RunHelper(oneNetwork ? "ifdown" : "ifup", {BoardInterfaceName(1)});
  GetPlcIpAddress();
  GetWebIpAddress();
  BuildCommWatchTable();
  SetModuleMode(kModeRun);
  snprintf(plcNetwork, sizeof plcNetwork, "%s", BoardInterfaceName(0));
  snprintf(wwwNetwork, sizeof wwwNetwork, "%s", BoardInterfaceName(oneNetwork ? 0 : 1));
  SetModeManagerState(sModeMgrRUNNING);
}

// PROGRAMMING and RUNNING go to AUTO on the AUTO command or when the main
// module has stopped polling.
bool LeftForAuto(int command) {
  if (command == kModeAuto) printf("*   ModuleMode rxed AUTO command\n");
  else if (autonomousModeTimer.load() == 0) printf("*   ModuleMode timeout to AUTO mode\n");
  else return false;
  SetModeManagerState(sModeMgrAUTO);
  return true;
}

void RunState() {
  if (runModeRestartTimer.load() == 0) {
    printf("Module Mode:: TIMED OUT WAITING [%d]\n", 4);
    AssertFatalError(4);
    EnterReset();
    return;
  }
  if (!IsUpdateWebserverConfigDone()) return;
  if (int restart = restartRequired.load()) {
    printf("Module Mode:: REBOOT required [%d]\n", restart);
    AssertFatalError(restart);
    EnterReset();
  } else if (mgrRestartMask.load() == 0) {
    CompleteRun();
  }
}
}  // namespace

void SetModuleMode(int mode) {
  if (moduleMode.exchange(mode) == mode) return;
  printf("*   ModuleMode set to %s\n", ModeName(mode));
  MainLoopWake();
}

void AssertFatalError(int error) {
  printf("ERROR %d - GOTTA GO\n", error);
  fatalError = error;
  MainLoopWake();
}

void ModuleModeManagerInit() {
  printf("= = = ModuleModeManagerInit.\n");
  SerialActivateCommandReceiver(ModuleModeManagerCommandHandler);
  modeTimerId = CreateSystemTimer(kTimer1Sec);
  fatalError = 0;
  SetModeManagerState(sModeMgrRESET);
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
  if (fatalError.load() != 0) SetModuleMode(kModeExit);

  int command = modeCommandRxed.load();
  switch (modeManagerState) {
    case sModeMgrRESET:
      systemStatusFlags[kStatusModuleInReset] = 1;
      SetModuleMode(kModeReset);
      LEDControl(0, 0x10);
      SetModeManagerState(sModeMgrRESETTING);
      break;
    case sModeMgrRESETTING:
      if (command == kModeProgram) {
        systemStatusFlags[kStatusModuleInReset] = 0;
        SetModeManagerState(sModeMgrPROG);
      } else if (command == kModeAuto || autonomousModeTimer.load() == 0) {
        systemStatusFlags[kStatusModuleInReset] = 0;
        SetModeManagerState(sModeMgrAUTO);
      }
      break;
    case sModeMgrPROG:
      SetModuleMode(kModeProgram);
      LEDControl(0, 0x11);
      mgrRestartMask = kRestartAll & mgrRestartBitsPresent.load();
      ResetCommWatchTable();
      SetModeManagerState(sModeMgrPROGRAMMING);
      break;
    case sModeMgrPROGRAMMING:
      if (command == kModeRun) {
        printf("*   ModuleMode rxed RUN command\n");
        runModeRestartTimer = 10;
        SetModeManagerState(sModeMgrRUN);
      } else if (!LeftForAuto(command) && command != kModeProgram) {
        printf("*   ModuleMode rxed NOT_PROG [%02X] command\n", command);
        SetModeManagerState(sModeMgrRESET);
      }
      break;
    case sModeMgrAUTO:
      SetModuleMode(kModeAuto);
      LEDControl(0, 0x30);
      SetModeManagerState(sModeMgrAUTO_RUN);
      break;
    case sModeMgrAUTO_RUN:
      if (autonomousModeTimer.load() > 0) {
        runModeRestartTimer = 10;
        if (command == kModeProgram) SetModeManagerState(sModeMgrPROG);
        else if (command == kModeRun) SetModeManagerState(sModeMgrRUN);
        else if (command != kModeAuto) SetModeManagerState(sModeMgrRESET);
      }
      break;
    case sModeMgrRUN:
      RunState();
      break;
    case sModeMgrRUNNING:
      if (command == kModeProgram) {
        printf("*   ModuleMode rxed PROG command\n");
        SetModeManagerState(sModeMgrPROG);
      } else if (!LeftForAuto(command) && command != kModeRun) {
        printf("*   ModuleMode rxed NOT_RUN [%02X] command\n", command);
        SetModeManagerState(sModeMgrRESET);
      }
      break;
    default:
      SetModeManagerState(sModeMgrRESET);
      break;
  }
}
