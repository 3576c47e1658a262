// The Rb7 engine under test: the simulated Rb7 unit on a pseudo-terminal
// mapped to COM 3, the fake clock, scripted prompts, a temporary folder that
// is also the user's temporary folder, the default database with a
// recording host, and the recording main window and Program view.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/unitframe/UnitCommand.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "rb7/database/Host.h"
#include "rb7/unitcomm/Pgm.h"
#include "tests/bench/rb7_unit/SimulatedRb7Unit.h"
#include "tests/support/UserTempFolder.h"

namespace rb7test {

using Fault = bench::UnitPeer::Fault;
using FaultKind = bench::UnitPeer::FaultKind;

class Rb7EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the simulated unit on a pseudo-terminal mapped to COM n.
  void StartUnit(int com = 3);
  // Runs ticks (the fake clock standing still) until cond holds; bounded in
  // real time.
  bool TickUntil(const std::function<bool()>& cond, int boundMs = 10000);
  // Starts the operation and ticks until the engine has stopped its timer.
  bool Run(int operation, int boundMs = 20000);
  bool RunToEnd(int boundMs = 20000);
  // Ticks until the unit has received n frames and the port has finished
  // writing (so that a later send is not dropped), then moves the fake clock
  // on by ms.
  bool AfterFrames(size_t n, int64_t ms);
  // Ticks for a while in real time (the fake clock standing still).
  void TickFor(int ms) { TickUntil([] { return false; }, ms); }
  // Moves the fake clock on step by step until the engine stops (for a unit
  // that does not answer at all).
  bool AdvanceToEnd(int64_t stepMs, int steps = 20);
  bool Running() const { return engine_->TimeSliceTimer.Enabled(); }

  std::vector<std::string> Log() { return main_.View.LogTexts(); }
  bool Logged(const std::string& text);
  int CountLogged(const std::string& text);
  // Request frames of one command the unit received, in order.
  std::vector<std::vector<uint8_t>> FramesOf(uint8_t command) const;
  std::vector<std::string> MessageTexts() const;
  std::vector<std::string> MessageCaptions() const;
  // A file in the temporary folder.
  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::vector<std::string> FilesLeft() const;
  // The database's image as the editor would send it now.
  static std::vector<uint8_t> CurrentImage();

  platform::FakeClock clock_;
  platform::ScopedScriptedPrompts prompts_;
  rb7::ScopedRecordingHost host_;
  rb7::RecordingPgmHost main_;
  rb7::RecordingSummary summary_;
  std::unique_ptr<rb7::TPgmForm> engine_;
  std::unique_ptr<bench::SimulatedRb7Unit> unit_;
  std::unique_ptr<testsupport::UserTempFolder> temp_;
  std::filesystem::path dir_;
};

}  // namespace rb7test
