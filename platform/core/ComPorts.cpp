#include "platform/core/ComPorts.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace platform {
namespace {
std::mutex g_mutex;
std::map<int, std::string> g_overrides;

// Looks n up in the environment's "COMn=path" list.
std::string FromEnvironment(int n) {
  const char* env = std::getenv("VESK_COM_PORTS");
  if (!env) return {};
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
      if (stop && *stop == '\0' && v == n) return item.substr(eq + 1);
    }
    pos = end + 1;
  }
  return {};
}
}  // namespace

std::string ComPortDevicePath(int n) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_overrides.find(n);
    if (it != g_overrides.end()) return it->second;
  }
  std::string env = FromEnvironment(n);
  if (!env.empty()) return env;
  if (n >= 1 && n <= 20) return "/dev/ttyS" + std::to_string(n - 1);
  return {};
}

void SetComPortPath(int n, const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (path.empty()) g_overrides.erase(n);
  else g_overrides[n] = path;
}

void ClearComPortPaths() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_overrides.clear();
}

}  // namespace platform
