// The module state of a fresh start, shared by the gateway's tests and its
// fuzz targets: every manager's own reset (timers free, handler queue empty,
// status and tables cleared, reset mode), and address 3.
#pragma once
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/ManagerReset.h"

namespace gwtest {

inline void ResetModuleState() {
  ResetAllManagerState();
  myHwAddress = 3;
}

}  // namespace gwtest
