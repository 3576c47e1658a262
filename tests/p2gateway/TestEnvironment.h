// Every test of the managers runs in host mode on a temporary root, so that
// no helper program of the machine is ever run.
#pragma once
#include <string>

namespace gwtest {
// The temporary root of this test process.
const std::string& Root();
// A fresh module state: every manager as before its initialiser, the
// module at address 3.
void ResetModule();
}  // namespace gwtest
