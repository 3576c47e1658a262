// Every test of the managers runs in host mode on a temporary root, so that
// no helper program of the machine is ever run.
#pragma once
#include <string>

namespace gwtest {
// The temporary root of this test process.
const std::string& Root();
// A fresh module state: timers free, handler queue empty, status cleared.
void ResetModule();
}  // namespace gwtest
