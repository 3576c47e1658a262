// The main module's view of the gateway's points in the tests that run the
// real program: one point's record of a ReadRegisterBlock answer, and a
// wait for a record, polled the main module's way.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

#include "tests/bench/mainmodule/MainModule.h"

namespace gwtest {

struct PointRecord {
  int value;
  int state, error;
};

// Point offset's record of the module's answer to ReadRegisterBlock.
inline std::optional<PointRecord> ReadPoint(mainmodule::MainModule& mm, uint8_t address, int block, int offset) {
  auto r = mm.Request(address, 0x30, uint8_t(block), 0);
  if (!r || r->command != 0xB0 || r->data.size() < 128) return std::nullopt;
  const uint8_t* p = r->data.data() + 8 * offset;
  return PointRecord{int16_t((p[0] << 8) | p[1]), p[2], p[4]};
}

// Until the point's record holds value and error, within timeoutMs.
inline bool WaitForPoint(mainmodule::MainModule& mm, uint8_t address, int block, int offset, int value, int error,
                         int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    auto p = ReadPoint(mm, address, block, offset);
    if (p && p->value == value && p->error == error) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace gwtest
