// The module state of a fresh start, shared by the gateway's tests and its
// fuzz targets: timers free, handler queue empty, status and tables
// cleared, reset mode, address 3.
#pragma once
#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/HostSettings.h"

namespace gwtest {

inline void ResetModuleState() {
  SystemTimerReset();
  SerialClearCommandReceivers();
  SerialResetStatus();
  DatabaseClear();
  HostClearSettings();
  moduleMode = kModeReset;
  fatalError = 0;
  mgrRestartMask = 0;
  mgrRestartBitsPresent = 0;
  restartRequired = 0;
  myHwAddress = 3;
  backplaneTxReady = false;
  codeUpdateReceived = 0;
}

}  // namespace gwtest
