#include "platform/core/SystemVersion.h"

#include <atomic>
#include <fstream>
#include <sys/utsname.h>

namespace platform {
namespace {

std::atomic<const SystemVersion*> g_record{nullptr};

// PRETTY_NAME of the os-release file, without its quotes.
std::string OsReleaseName() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    std::string value = line.substr(12);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

SystemVersion Detect() {
  SystemVersion v;
  utsname names{};
  if (uname(&names) != 0) return v;
  v.known = true;
  const std::string machine = names.machine;
  const bool is64 = machine.find("64") != std::string::npos || machine == "s390x";
  v.architecture = is64 ? kArchitectureX64 : kArchitectureX86;
  v.systemText = OsReleaseName();
  if (v.systemText.empty()) v.systemText = std::string(names.sysname) + " " + names.release;
  return v;
}

}  // namespace

const SystemVersion& ThisSystemVersion() {
  if (const SystemVersion* record = g_record.load(std::memory_order_acquire)) return *record;
  static const SystemVersion detected = Detect();
  return detected;
}

void SetSystemVersion(const SystemVersion* record) { g_record.store(record, std::memory_order_release); }

}  // namespace platform
