#include "tests/fuzz/GatewaySupport.h"

#include <cstdio>
#include <filesystem>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/HostSettings.h"
#include "tests/fuzz/FuzzSupport.h"

namespace gateway_fuzz {

void StartHostMode() {
  static bool started = false;
  if (started) return;
  started = true;
  hostOptions.hostMode = true;
  hostOptions.root = fuzz::TempFolder() + "/root";
  hostOptions.address = 3;
  hostOptions.backplane = hostOptions.root + "/no-backplane";
  hostOptions.leds = hostOptions.root + "/leds";
  std::error_code ec;
  std::filesystem::create_directories(hostOptions.root, ec);
}

void ResetModule() {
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

std::string Root(const std::string& boardPath) { return HostPath(boardPath); }

void QuietOutput() {
  if (!std::freopen("/dev/null", "w", stdout)) std::perror("/dev/null");
}

}  // namespace gateway_fuzz
