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
#include "vesk/unitcomm/engine/UpgradeReport.h"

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

// The failure report without a window: its page kept as lines, each with
// the insertion style it was added in and the tab stops of its paragraph.
class RecordingReport : public UpgradeFailureReport {
 public:
  struct Line {
    std::string text;
    bool bold = false;
    uint32_t colour = kTextColour;
    int size = 0;
    std::vector<int> tabs;
  };
  using UpgradeFailureReport::UpgradeFailureReport;
  std::vector<Line> lines;
  // The texts of the page without its spacer lines.
  std::vector<std::string> Texts() const;

 protected:
  void PageClear() override { lines.clear(); }
  void PageAddLine(const std::string& text) override;
  void PageSetBold(bool on) override { style_.bold = on; }
  void PageSetColour(uint32_t rgb) override { style_.colour = rgb; }
  void PageSetSize(int points) override { style_.size = points; }
  void PageSetTabStops(const std::vector<int>& stops) override { style_.tabs = stops; }

 private:
  Line style_;
};

// The lines of an error log file (each ended by CR LF).
std::vector<std::string> LogFileLines(const std::string& path);

// The dialog core with hooks for its closing and its failure report.
class TestFlashEngine : public FlashEngine {
 public:
  using FlashEngine::FlashEngine;
  int closed = 0;
  // Each failure report shown: its page (without spacers) and its log file.
  struct Report {
    std::vector<std::string> page;
    std::string logFile;
    std::vector<std::string> log;
  };
  std::vector<Report> reports;
  // Where the reports write their error logs.
  std::string reportFolder;

 protected:
  void CloseDialog() override { ++closed; }
  void ShowFailureReport() override;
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
  std::string longTimeFormat_;
  std::unique_ptr<TestFlashEngine> flash_;
  // The dialog the helpers drive (flash_ unless a test puts another here).
  FlashEngine* active_ = nullptr;
};

// The dialog core against the simulated unit's boot code on COM 3: slot 0
// the unit's main module (hardware 1.03, firmware 2.05), slot 1 an A1
// (hardware 2.00, firmware 1.10), slot 2 a P2 (hardware 1.00, firmware 2.10).
class UnitFlashTest : public FlashTest {
 protected:
  using FaultKind = bench::SimulatedVeskUnit::FaultKind;
  void SetUp() override;
  // A fresh dialog, engine and unit for the next case of a table.
  void SetUpFresh() {
    TearDown();
    prompts_.Clear();
    SetUp();
  }
  // Connected, the module chosen and the file loaded; the unit's frames so
  // far forgotten.
  void ReadyToSend(int address, const std::vector<uint8_t>& file, const std::string& name = "module.upg");
  void Send() { flash_->WriteFirmwareClick(); }
  // Sends and ticks until the machine stops.
  void SendToTheEnd(int maxTicks = 20000);
  // Sends and ticks until the machine reaches the state (or stops).
  void SendUntil(uint32_t state, int maxTicks = 20000);
  void Inject(FaultKind kind, unitproto::UnitCommand command, int count = 1, int after = 0);
  // The events recorded with their counts.
  std::vector<std::pair<int, int>> EventCounts() const;
  // The upgrade ended at a limit: the machine stopped with the failure
  // report shown once, the file buttons on again.
  void ExpectTerminated();
  static ModuleFileSpec Module(const char* type, int blocks, int leading = 0) { return ModuleSpec(type, blocks, leading); }
  // Sends and ticks until the machine stops; the second status line's texts
  // on the way, each once.
  std::vector<std::string> SendCollectingStatus();
  static bool Has(const std::vector<std::string>& texts, const std::string& text);
  std::string path_;
};
