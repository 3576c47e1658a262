#include "p2gateway/src/GlobalData.h"

#include <cstdio>
#include <string>

#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/host/HostSettings.h"
#include "platform/core/SafeFile.h"

std::atomic<int> moduleMode{kModeReset};
std::atomic<int> fatalError{0};
std::atomic<int> mgrRestartMask{0};
std::atomic<int> mgrRestartBitsPresent{0};
std::atomic<int> restartRequired{0};
std::atomic<uint8_t> myHwAddress{0};
char plcNetwork[16] = "eth0";
char wwwNetwork[16] = "eth1";

namespace {
void ResetGlobalData() {
  moduleMode = kModeReset;
  fatalError = 0;
  mgrRestartMask = 0;
  mgrRestartBitsPresent = 0;
  restartRequired = 0;
  myHwAddress = 0;
  snprintf(plcNetwork, sizeof plcNetwork, "eth0");
  snprintf(wwwNetwork, sizeof wwwNetwork, "eth1");
}
const ManagerStateReset reset(ResetGlobalData);
}  // namespace

const char* BoardInterfaceName(int n) {
  static const std::string names[2] = {HostSetting("net.eth0", "eth0"), HostSetting("net.eth1", "eth1")};
  return names[n ? 1 : 0].c_str();
}

void RemoveStaleTemporaryFiles(const std::string& boardPath) {
  for (const std::string& name : platform::RemoveStaleTemporaries(HostPath(boardPath)))
    printf("Removed stale temporary file %s\n", name.c_str());
}
