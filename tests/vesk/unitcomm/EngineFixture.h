// The engine under test with a simulated unit behind a pseudo-terminal (COM 3)
// or loopback TCP, the fake clock and scripted prompts.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "common/unitframe/UnitCommand.h"
#include "platform/core/Clock.h"
#include "platform/core/ComPorts.h"
#include "platform/core/SafeFile.h"
#include "platform/core/Prompt.h"
#include "tests/bench/vesk_unit/SimulatedVeskUnit.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/unitcomm/Pgm.h"

// The main window as the tests play it.
class TestMainWindow : public PgmMainWindow {
 public:
  void ApplyPortSelection() override { ++portSelectionApplied; }
  void SelectMonitorBlock(int index) override { selectedBlock = index; }
  void SetSerialResultsCaption(const std::string& c) override { resultsCaption = c; }
  PgmGrid* MonitorData() override { return &grid; }
  int portSelectionApplied = 0;
  int selectedBlock = -1;
  std::string resultsCaption;
  MemoryGrid grid;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the simulated unit on a pseudo-terminal mapped to COM 3.
  void StartUnitOnPty();
  // Runs ticks (the fake clock standing still) until cond holds; bounded.
  bool TickUntil(const std::function<bool()>& cond, int boundMs = 5000);
  // Waits, without ticking, until cond holds; bounded.
  static bool WaitUntil(const std::function<bool()>& cond, int boundMs = 5000);
  // Waits until the unit has received n frames and the serial port has
  // finished its write (a send while one is outstanding would be dropped).
  bool WaitForSent(size_t n);
  // The port is open, the unit has received exactly n frames and the port
  // has no write outstanding: only then may the fake clock pass a reply's
  // deadline (the resend would be dropped while the last frame is still
  // being written, or the clock would outrun a port still opening).
  bool SentAndAtUnit(size_t n) const;
  std::vector<std::string> LogTexts() const;  // log lines without their time
  bool Logged(const std::string& text) const;
  int CountLogged(const std::string& text) const;
  // Arms a small online-command machine that erases the event log (the
  // shared frame of the machines: open, send, wait with CheckReplyTimeout,
  // close, fail).
  void ArmEraseProbe();

  platform::FakeClock clock_;
  platform::ScopedScriptedPrompts prompts_;
  std::unique_ptr<TPgmForm> engine_;
  std::unique_ptr<bench::SimulatedVeskUnit> unit_;
  TestMainWindow main_;
  StringsLogList log_;
  std::vector<int> connectionStates_;
};
