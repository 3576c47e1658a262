// Every test of the managers runs in host mode on a temporary root, so that
// no helper program of the machine is ever run.
#pragma once
#include <functional>
#include <string>

namespace gwtest {
// The temporary root of this test process.
const std::string& Root();
// A fresh module state: every manager as before its initialiser, the
// module at address 3.
void ResetModule();
// Looks at done() every 200 us until it is true or timeoutMs has passed.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
}  // namespace gwtest
