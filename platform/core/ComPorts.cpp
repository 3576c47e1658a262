#include "platform/core/ComPorts.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {
namespace {

struct Mapping {
  std::string path;
  bool foundOnUsb = false;  // given by UsbTtyComPort, not by the user
};

std::mutex g_mutex;
std::map<int, Mapping> g_mappings;

// The environment's "COMn=path" pairs, in their order.
std::vector<std::pair<int, std::string>> EnvironmentPairs() {
  std::vector<std::pair<int, std::string>> pairs;
  const char* env = std::getenv("VESK_COM_PORTS");
  if (!env) return pairs;
  std::string list(env);
  size_t pos = 0;
  while (pos <= list.size()) {
    size_t end = list.find_first_of(",;", pos);
    if (end == std::string::npos) end = list.size();
    std::string item = list.substr(pos, end - pos);
    size_t eq = item.find('=');
    if (eq != std::string::npos && eq > 3 && (item.compare(0, 3, "COM") == 0 || item.compare(0, 3, "com") == 0)) {
      std::string num = item.substr(3, eq - 3);
      char* stop = nullptr;
      long v = std::strtol(num.c_str(), &stop, 10);
      if (stop && *stop == '\0' && v > 0 && v < 100000) pairs.emplace_back(int(v), item.substr(eq + 1));
    }
    pos = end + 1;
  }
  return pairs;
}

std::string FromEnvironment(int n, const std::vector<std::pair<int, std::string>>& pairs) {
  for (const auto& [number, path] : pairs)
    if (number == n) return path;
  return {};
}

// "ttyUSB" followed by 1 to 3 digits; n receives the number.
bool IsUsbTtyName(const std::string& name, int& n) {
  static const std::string prefix = "ttyUSB";
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 3 || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  n = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    n = n * 10 + (name[i] - '0');
  }
  return true;
}

}  // namespace

std::string ComPortDevicePath(int n) {
  std::string usbPath;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_mappings.find(n);
    if (it != g_mappings.end()) {
      if (!it->second.foundOnUsb) return it->second.path;
      usbPath = it->second.path;
    }
  }
  std::string env = FromEnvironment(n, EnvironmentPairs());
  if (!env.empty()) return env;
  if (!usbPath.empty()) return usbPath;
  if (n >= 1 && n <= 20) return "/dev/ttyS" + std::to_string(n - 1);
  return {};
}

void SetComPortPath(int n, const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (path.empty()) g_mappings.erase(n);
  else g_mappings[n] = Mapping{path, false};
}

void ClearComPortPaths() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_mappings.clear();
}

int UsbTtyComPort(const std::string& ttyName, const std::string& devicePath) {
  int tty = 0;
  if (!IsUsbTtyName(ttyName, tty) || devicePath.empty()) return 0;
  const auto env = EnvironmentPairs();
  std::lock_guard<std::mutex> lock(g_mutex);
  // A mapping of the user's that names this device.
  for (const auto& [number, m] : g_mappings)
    if (!m.foundOnUsb && m.path == devicePath) return number;
  for (const auto& [number, path] : env) {
    auto it = g_mappings.find(number);
    if (path == devicePath && (it == g_mappings.end() || it->second.foundOnUsb)) return number;
  }
  // The number this tty was given before.
  for (const auto& [number, m] : g_mappings)
    if (m.foundOnUsb && m.path == devicePath) return number;
  auto taken = [&](int number) {
    auto it = g_mappings.find(number);
    if (it != g_mappings.end()) return true;
    return !FromEnvironment(number, env).empty();
  };
  int number = 21 + tty;
  if (taken(number))
    for (number = 21; taken(number); ++number) {
    }
  g_mappings[number] = Mapping{devicePath, true};
  return number;
}

}  // namespace platform
