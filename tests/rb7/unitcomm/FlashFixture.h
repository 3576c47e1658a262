// The Rb7 firmware dialog's core under test: generated upgrade files in the
// temporary folder, and the dialog's machine and wizard against the
// simulated Rb7 unit on COM 3, tick by tick.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rb7/unitcomm/FlashEngine.h"
#include "tests/rb7/unitcomm/EngineFixture.h"

namespace rb7test {

// An upgrade file as the tests build it: `blocks` blocks with the header in
// block `header`, then `tail` bytes beyond the last whole block. Every other
// block carries its index and a pattern, so the blocks sent can be told
// apart.
struct UpgradeLayout {
  std::string typeName = "M7352W1";
  uint8_t major = 1, minor = 30;
  uint8_t hardware = 0x42;  // highest 4, lowest code 2 (2.00)
  int blocks = 4;
  int header = 0;
  int tail = 0;
};
std::vector<uint8_t> UpgradeFileBytes(const UpgradeLayout& layout);

// The dialog core with a hook for its closing.
class TestFlashEngine : public rb7::FlashEngine {
 public:
  using FlashEngine::FlashEngine;
  int closed = 0;

 protected:
  void CloseDialog() override { ++closed; }
};

class FlashTest : public Rb7EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Folder() const { return dir_.string() + "/"; }
  // Creates the dialog (again), with the program folder the temporary one,
  // as the main window's menu command does.
  void OpenDialog();
  static std::vector<uint8_t> ReadFile(const std::string& path);

  // One tick of the dialog's timer; a frame the tick sent has been handled
  // by the unit, and its reply handed over, before it returns.
  void Tick();
  // Ticks until cond holds; false after maxTicks.
  bool TickUntil(const std::function<bool()>& cond, int maxTicks = 3000);
  // Connect as the button does, up to the unit's records read.
  void Connect();
  // Loads a file as the Open button's dialog returns it.
  void Load(const std::string& path);
  // Connects and loads an accepted file of the layout.
  void ConnectAndLoad(const UpgradeLayout& layout);
  // Sends the loaded file and ticks until the machine stops or reaches one
  // of its idle states.
  void SendUntilSettled();
  bool Settled() const;
  std::vector<std::string> MessageTexts() const { return Rb7EngineTest::MessageTexts(); }
  // Whether a status line ever showed text (every value the lines took is kept).
  bool ActivityShown(const std::string& text) const;
  bool StatusShown(const std::string& text) const;
  // The request frames of one command from the unit's log, as (Arg1, Arg2).
  std::vector<std::pair<uint8_t, uint8_t>> ArgsOf(uint8_t command) const;

  std::vector<std::string> activities_, statuses_;
  std::unique_ptr<TestFlashEngine> flash_;
  // The dialog the helpers drive (flash_ unless a test puts another here).
  rb7::FlashEngine* active_ = nullptr;
};

}  // namespace rb7test
