// A plain TCP client of the module's remote-PC tunnel, as the tests play the
// editor: connect on loopback, send bytes, read whole unit frames.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace tunneltest {

// A connected socket to 127.0.0.1:port, or -1 when refused.
int ConnectLoopback(int port);
// The next whole unit frame (7 + 128 x DataUnits bytes) within timeoutMs;
// nothing when it does not come or the connection closes.
std::optional<std::vector<uint8_t>> ReadUnitFrame(int fd, int timeoutMs = 5000);
// A request frame as the editor sends it (address 0).
std::vector<uint8_t> RequestFrame(uint8_t command, uint8_t arg1 = 0, uint8_t arg2 = 0, uint8_t units = 0,
                                  uint8_t fill = 0);

}  // namespace tunneltest
