// The gateway's managers as its fuzz targets run them: host mode on a
// private root, with no helper program named, so nothing of the machine is
// touched.
#pragma once
#include <string>

namespace gateway_fuzz {

// Host mode on the target's temporary root, address 3 (once).
void StartHostMode();
// The module state of a fresh start: timers free, handler queue empty,
// tables cleared, reset mode.
void ResetModule();
// A board path below the root (as the program sees "/home/Vesk/...").
std::string Root(const std::string& boardPath);
// Sends the program's lines to nowhere: thousands of inputs a second would
// otherwise flood the fuzzer's log.
void QuietOutput();

}  // namespace gateway_fuzz
