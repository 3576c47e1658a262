// Interface information for tests: with the setting "net.fake=1" the
// interface flags and addresses come from the settings instead of the
// machine ("net.<if>.mac", "net.<if>.ip", "net.<if>.running" = 0 or 1;
// an interface without a "mac" line has no address file).
#pragma once
#include <string>

bool NetFakeActive();
// 1 up and running, 0 not, -1 unknown interface.
int NetFakeRunning(const std::string& name);
// False when the interface has no such value.
bool NetFakeMac(const std::string& name, std::string& mac);
bool NetFakeIp(const std::string& name, std::string& ip);
