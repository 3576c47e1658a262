#include "p2gateway/src/host/NetInfo.h"

#include "p2gateway/src/host/HostSettings.h"

bool NetFakeActive() { return HostSetting("net.fake", "") == "1"; }

int NetFakeRunning(const std::string& name) {
  std::string v = HostSetting("net." + name + ".running", "");
  if (v.empty()) return HostSetting("net." + name + ".mac", "").empty() ? -1 : 0;
  return v == "1" ? 1 : 0;
}

bool NetFakeMac(const std::string& name, std::string& mac) {
  mac = HostSetting("net." + name + ".mac", "");
  return !mac.empty();
}

bool NetFakeIp(const std::string& name, std::string& ip) {
  ip = HostSetting("net." + name + ".ip", "");
  return !ip.empty();
}
