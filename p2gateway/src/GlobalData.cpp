#include "p2gateway/src/GlobalData.h"

#include <string>

#include "p2gateway/src/host/HostSettings.h"

std::atomic<int> moduleMode{kModeReset};
std::atomic<int> fatalError{0};
std::atomic<int> mgrRestartMask{0};
std::atomic<int> mgrRestartBitsPresent{0};
std::atomic<int> restartRequired{0};
std::atomic<uint8_t> myHwAddress{0};
char plcNetwork[16] = "eth0";
char wwwNetwork[16] = "eth1";

const char* BoardInterfaceName(int n) {
  static const std::string names[2] = {HostSetting("net.eth0", "eth0"), HostSetting("net.eth1", "eth1")};
  return names[n ? 1 : 0].c_str();
}
