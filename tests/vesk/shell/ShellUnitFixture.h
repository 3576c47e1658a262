// The main window of ShellTest with the simulated main module on a
// pseudo-terminal at COM 3, the fake clock, and the engine's ticks in the
// test's hands.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/ComPorts.h"
#include "tests/bench/vesk_unit/SimulatedVeskUnit.h"
#include "tests/vesk/shell/ShellFixture.h"
#include "vesk/unitcomm/Pgm.h"

class ShellUnitTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    platform::SetClock(&clock_);
    ReplyReady = 0;
    RxAccum.Empty();
    FoundUsbComPort = 0;
    PgmUnitStartup();
    ASSERT_TRUE(unit_.StartPty());
    platform::SetComPortPath(3, unit_.DevicePath());
  }
  void TearDown() override {
    form.reset();
    PgmUnitShutdown();
    platform::ClearComPortPaths();
    platform::SetClock(nullptr);
    ShellTest::TearDown();
  }
  // Ticks the engine until cond holds, bounded; the fake clock stays where
  // it is (callers move it with Advance).
  static bool TickUntil(const std::function<bool()>& cond, int boundMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (std::chrono::steady_clock::now() < end) {
      PgmForm->TimeSliceTimerTimer();
      if (cond()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return cond();
  }

  platform::FakeClock clock_;
  bench::SimulatedVeskUnit unit_;
};
