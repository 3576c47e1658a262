#include "platform/df1/Df1dConfig.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <termios.h>

namespace df1 {
namespace {

struct SpeedEntry {
  speed_t speed;
  int baud;
};
const SpeedEntry kSpeeds[] = {{B300, 300},     {B1200, 1200},   {B2400, 2400},   {B4800, 4800},  {B9600, 9600},
                              {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};

bool ParseInt(const std::string& line, int* out) {
  if (line.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long v = strtol(line.c_str(), &end, 10);
  if (errno != 0 || *end != 0 || v < -2147483647L || v > 2147483647L) return false;
  *out = int(v);
  return true;
}

}  // namespace

int SpeedBaud(int speed) {
  for (const auto& e : kSpeeds)
    if (int(e.speed) == speed) return e.baud;
  return 0;
}

std::string FormatDaemonConfig(const DaemonConfig& c) {
  char numbers[128];
  snprintf(numbers, sizeof numbers, "%d\n%d\n%d\n%d\n%d\n%d\n%d\n", c.speed, c.crc, c.port, c.enqRetries,
           c.nakRetries, c.duplicateDetect, c.timeoutMs);
  return numbers + c.device + "\n";
}

bool ParseDaemonConfig(const std::string& text, DaemonConfig* config, std::string* error) {
  std::string lines[8];
  size_t at = 0;
  for (int i = 0; i < 8; ++i) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      if (error) *error = "line " + std::to_string(i + 1) + " is missing";
      return false;
    }
    lines[i] = text.substr(at, end - at);
    at = end + 1;
  }
  int v[7];
  for (int i = 0; i < 7; ++i) {
    if (!ParseInt(lines[i], &v[i])) {
      if (error) *error = "line " + std::to_string(i + 1) + " is not a number: " + lines[i];
      return false;
    }
  }
  DaemonConfig c;
  c.speed = v[0];
  c.crc = v[1];
  c.port = v[2];
  c.enqRetries = v[3];
  c.nakRetries = v[4];
  c.duplicateDetect = v[5];
  c.timeoutMs = v[6];
  c.device = lines[7];
  const char* bad = nullptr;
  if (SpeedBaud(c.speed) == 0) bad = "line 1: no line speed";
  else if (c.crc != 0 && c.crc != 1) bad = "line 2: not 0 or 1";
  else if (c.port < 1 || c.port > 65535) bad = "line 3: no TCP port";
  else if (c.enqRetries < 0 || c.enqRetries > 255) bad = "line 4: retries out of 0-255";
  else if (c.nakRetries < 0 || c.nakRetries > 255) bad = "line 5: retries out of 0-255";
  else if (c.duplicateDetect != 0 && c.duplicateDetect != 1) bad = "line 6: not 0 or 1";
  else if (c.timeoutMs < 1 || c.timeoutMs > 655350) bad = "line 7: time-out out of 1-655350 ms";
  else if (c.device.empty()) bad = "line 8: no device";
  if (bad) {
    if (error) *error = bad;
    return false;
  }
  *config = c;
  return true;
}

}  // namespace df1
