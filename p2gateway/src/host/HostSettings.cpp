#include "p2gateway/src/host/HostSettings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "p2gateway/src/ManagerReset.h"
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
  std::string error;
  if (!hostOptions.settingsFile.empty() && !HostLoadSettings(hostOptions.settingsFile, &error)) {
    fprintf(stderr, "p2gateway: %s\n", error.c_str());
    return false;
  }
  return true;
}

namespace {
// Settings read as numbers; a value that is not one is a line the program
// cannot read.
bool IsNumber(const std::string& v, bool integer) {
  if (v.empty()) return false;
  char* end = nullptr;
  if (integer) strtol(v.c_str(), &end, 0);
  else strtod(v.c_str(), &end);
  return *end == 0;
}

const char* LineProblem(const std::string& key, const std::string& value) {
  if (key.empty()) return "no setting name before '='";
  if (key.find_first_of(" \t") != std::string::npos) return "a setting name holds a blank";
  if (key == "time_scale" && !IsNumber(value, false)) return "time_scale takes a number";
  if (key == "address" && !IsNumber(value, true)) return "address takes a whole number";
  if (key == "df1d.port" && !IsNumber(value, true)) return "df1d.port takes a whole number";
  return nullptr;
}
}  // namespace

bool HostLoadSettings(const std::string& file, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::ifstream in(file);
  if (!in) return fail("cannot read settings file " + file);
  std::map<std::string, std::string> read;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::string t = platform::TrimWhiteSpace(line);
    if (t.empty() || t[0] == '#') continue;
    size_t eq = t.find('=');
    std::string key = eq == std::string::npos ? t : platform::TrimWhiteSpace(t.substr(0, eq));
    std::string value = eq == std::string::npos ? "" : platform::TrimWhiteSpace(t.substr(eq + 1));
    const char* problem = eq == std::string::npos ? "not key=value" : LineProblem(key, value);
    if (problem) return fail(file + " line " + std::to_string(number) + ": " + problem + ": " + line);
    read[key] = value;
  }
  // Nothing is taken from a file that holds a line the program cannot read.
  std::lock_guard<std::mutex> lock(settingsMutex);
  for (auto& [key, value] : read) settings[key] = value;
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

namespace {
const ManagerStateReset reset(HostClearSettings);
}

std::string HostPath(const std::string& boardPath) {
  if (hostOptions.root.empty() || boardPath.empty() || boardPath[0] != '/') return boardPath;
  return hostOptions.root + boardPath;
}
