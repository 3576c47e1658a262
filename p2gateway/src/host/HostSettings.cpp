#include "p2gateway/src/host/HostSettings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/core/Text.h"

HostOptions hostOptions;

namespace {
std::mutex settingsMutex;
std::map<std::string, std::string> settings;

void Usage() {
  fprintf(stderr,
          "usage: p2gateway [--root DIR] [--backplane PATH] [--field1 PATH] [--field2 PATH]\n"
          "                 [--leds PATH] [--address N] [--settings FILE]\n");
}

}  // namespace

bool HostParseOptions(int argc, char** argv) {
  hostOptions = HostOptions();
  hostOptions.backplane = "/dev/ttyS1";
  hostOptions.field1 = "/dev/ttyS2";
  hostOptions.field2 = "/dev/ttyS4";
  for (int i = 1; i < argc; ++i) {
    std::string opt = argv[i];
    if (i + 1 >= argc) {
      Usage();
      return false;
    }
    std::string value = argv[++i];
    if (opt == "--root") hostOptions.root = value;
    else if (opt == "--backplane") hostOptions.backplane = value;
    else if (opt == "--field1") hostOptions.field1 = value;
    else if (opt == "--field2") hostOptions.field2 = value;
    else if (opt == "--leds") hostOptions.leds = value;
    else if (opt == "--settings") hostOptions.settingsFile = value;
    else if (opt == "--address") {
      char* end = nullptr;
      long n = strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != 0 || n < 0 || n > 15) {
        fprintf(stderr, "p2gateway: --address takes 0-15\n");
        return false;
      }
      hostOptions.address = int(n);
    } else {
      Usage();
      return false;
    }
  }
  hostOptions.hostMode = !hostOptions.root.empty() || hostOptions.address >= 0;
  while (hostOptions.root.size() > 1 && hostOptions.root.back() == '/') hostOptions.root.pop_back();
  if (!hostOptions.settingsFile.empty() && !HostLoadSettings(hostOptions.settingsFile)) {
    fprintf(stderr, "p2gateway: cannot read settings file %s\n", hostOptions.settingsFile.c_str());
    return false;
  }
  return true;
}

bool HostLoadSettings(const std::string& file) {
  std::ifstream in(file);
  if (!in) return false;
  std::string line;
  std::lock_guard<std::mutex> lock(settingsMutex);
  while (std::getline(in, line)) {
    std::string t = platform::TrimWhiteSpace(line);
    if (t.empty() || t[0] == '#') continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    settings[platform::TrimWhiteSpace(t.substr(0, eq))] = platform::TrimWhiteSpace(t.substr(eq + 1));
  }
  return true;
}

bool HostMode() { return hostOptions.hostMode; }

std::string HostSetting(const std::string& key, const std::string& fallback) {
  std::lock_guard<std::mutex> lock(settingsMutex);
  auto it = settings.find(key);
  return it == settings.end() ? fallback : it->second;
}

int HostSettingInt(const std::string& key, int fallback) {
  std::string v = HostSetting(key, "");
  if (v.empty()) return fallback;
  char* end = nullptr;
  long n = strtol(v.c_str(), &end, 0);
  return *end == 0 ? int(n) : fallback;
}

double HostSettingDouble(const std::string& key, double fallback) {
  std::string v = HostSetting(key, "");
  if (v.empty()) return fallback;
  char* end = nullptr;
  double d = strtod(v.c_str(), &end);
  return *end == 0 ? d : fallback;
}

void HostSetSetting(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(settingsMutex);
  settings[key] = value;
}

void HostClearSettings() {
  std::lock_guard<std::mutex> lock(settingsMutex);
  settings.clear();
}

std::string HostPath(const std::string& boardPath) {
  if (hostOptions.root.empty() || boardPath.empty() || boardPath[0] != '/') return boardPath;
  return hostOptions.root + boardPath;
}
