// The gateway's managers as its fuzz targets run them: host mode on a
// private root, with no helper program named, so nothing of the machine is
// touched.
#pragma once
#include <string>

namespace gateway_fuzz {

// Every gateway target starts (LLVMFuzzerInitialize, defined with these
// helpers) in host mode on its temporary root, address 3, with the
// program's lines sent to nowhere: thousands of inputs a second would
// otherwise flood the fuzzer's log.

// The module state of a fresh start: timers free, handler queue empty,
// tables cleared, reset mode.
void ResetModule();
// A board path below the root (as the program sees "/home/Vesk/...").
std::string Root(const std::string& boardPath);
// Removes every file the program wrote below the root.
void ClearRoot();

}  // namespace gateway_fuzz
