// The DF1 daemon's configuration file: eight lines, "%d\n" seven times and
// the serial device "%s\n". The gateway writes it before it starts the
// daemon; the daemon reads it when it starts.
#pragma once
#include <string>

namespace df1 {

constexpr int kDefaultDaemonPort = 10505;

struct DaemonConfig {
  int speed = 0;            // 1: the termios speed constant of the line (B300 ... B115200)
  int crc = 1;              // 2: 1 CRC block check, 0 BCC
  int port = kDefaultDaemonPort;  // 3: the TCP port on 127.0.0.1 that clients connect to
  int enqRetries = 0;       // 4: DLE ENQ sent after a missing response before a message fails
  int nakRetries = 0;       // 5: times a message the PLC refused (DLE NAK) is sent again
  int duplicateDetect = 1;  // 6: 1: a message received twice in a row is taken once
  int timeoutMs = 1000;     // 7: wait for the PLC's response and for its reply
  std::string device;       // 8: the serial device
};

std::string FormatDaemonConfig(const DaemonConfig& config);
// Reads the eight lines; false with the reason in *error when a line is
// missing, is not a number, or holds a value the daemon cannot use.
bool ParseDaemonConfig(const std::string& text, DaemonConfig* config, std::string* error);
// The line rate in baud of a termios speed constant; 0 when it is none of
// 300, 1200, 2400, 4800, 9600, 19200, 38400, 57600 and 115200 baud.
int SpeedBaud(int speed);

}  // namespace df1
