// The firmware dialog's core under test: generated upgrade files in a
// temporary folder, and the dialog's machine on the fake clock against the
// simulated unit (its boot code unless a test says otherwise) on COM 3.
#pragma once
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "tests/vesk/unitcomm/EngineFixture.h"
#include "vesk/unitcomm/engine/FlashEngine.h"

// An upgrade file as the tests build it: `leading` blocks before the header,
// then the header and the operating code (`blocks` blocks in all), a
// NEWCOLDGO block at `coldGoAt` (-1: none), and `tail` bytes beyond the last
// whole block. Every block but the header and NEWCOLDGO carries its index
// and a pattern, so that the blocks sent can be told apart.
struct ModuleFileSpec {
  std::string typeName = "M7340M1";
  int major = 2, minor = 20;
  uint8_t hardware = 0x51;  // highest 5, lowest 1
  int leading = 0;
  int blocks = 10;
  int coldGoAt = -1;
  int tail = 0;
};
std::vector<uint8_t> ModuleUpgradeFile(const ModuleFileSpec& spec);
// A spec for a module type with hardware range 1 to 3.
ModuleFileSpec ModuleSpec(const char* type, int blocks, int leading = 0);
// A P2 archive of `length` bytes whose version text sits at `textAt`.
std::vector<uint8_t> P2Archive(size_t length, const std::string& text = "M7340P2 2 10 3 1", size_t textAt = 0);

// The dialog core with a hook for its closing.
class TestFlashEngine : public FlashEngine {
 public:
  using FlashEngine::FlashEngine;
  int closed = 0;

 protected:
  void CloseDialog() override { ++closed; }
};

class FlashTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file in the temporary folder.
  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);
  static std::vector<uint8_t> ReadFile(const std::string& path);
  std::string Folder() const { return dir_.path().toStdString() + "/"; }

  // The simulated unit on COM 3, the dialog's port.
  void StartUnit();
  // One tick of the dialog's 10 ms timer; a frame the tick sent is handled
  // by the unit, and its reply handed over, before the tick returns.
  void Tick();
  // Ticks until cond holds; false after maxTicks.
  bool TickUntil(const std::function<bool()>& cond, int maxTicks = 5000);
  // Connect, up to the resting state with the configuration read.
  void Connect();
  // Chooses a module line as the user clicks it.
  void ChooseModule(int address);
  // Loads a file as the Open button's dialog returns it.
  void Load(const std::string& path);
  // The codes of the requests the unit received, and their Arg2 bytes.
  std::vector<uint8_t> Commands() const { return unit_->Commands(); }
  std::vector<uint8_t> Arg2Of(uint8_t command) const;
  std::vector<std::string> MessageTexts() const;
  // The events of the history, in order.
  std::vector<int> Events() const;

  QTemporaryDir dir_;
  std::unique_ptr<TestFlashEngine> flash_;
  // The dialog the helpers drive (flash_ unless a test puts another here).
  FlashEngine* active_ = nullptr;
};
