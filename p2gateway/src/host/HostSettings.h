// Options and settings of the program on a host: every board path, device,
// interface name and helper program comes from here, with the board's values
// as defaults.
#pragma once
#include <string>

struct HostOptions {
  std::string root;          // every absolute board path is taken below it
  std::string backplane;     // backplane port device
  std::string field1;        // field serial port 1
  std::string field2;        // field serial port 2
  std::string leds;          // LED image file (host mode)
  std::string settingsFile;  // key=value lines
  int address = -1;          // address switch value, -1 when not given
  bool hostMode = false;     // --root or --address given
};

extern HostOptions hostOptions;

// Parses the command line; prints the usage and returns false on a bad option.
bool HostParseOptions(int argc, char** argv);
// Reads key=value lines (blank lines and lines starting with # are skipped).
// A file that cannot be read, or a line that is not a setting, makes it take
// nothing and return false, with the file, the line's number and the line
// itself in *error.
bool HostLoadSettings(const std::string& file, std::string* error = nullptr);

bool HostMode();
std::string HostSetting(const std::string& key, const std::string& fallback);
int HostSettingInt(const std::string& key, int fallback);
double HostSettingDouble(const std::string& key, double fallback);
void HostSetSetting(const std::string& key, const std::string& value);
void HostClearSettings();

// A board path ("/home/Vesk/...", "/etc/...") as seen on this machine.
std::string HostPath(const std::string& boardPath);
