// The engine's transfer machines against the simulated unit: a default
// database, a temporary folder that is also the temporary folder of the
// receive machine, and a recorder of the errors-only summary.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/UserTempFolder.h"
#include "tests/vesk/unitcomm/EngineFixture.h"
#include "vesk/database/Checks.h"
#include "vesk/database/TableAccess.h"

class RecordingSummary : public SummaryErrorsView {
 public:
  void ShowErrors(const platform::Strings& report) override { reports.push_back(report.Lines()); }
  std::vector<std::vector<std::string>> reports;
};

// The main window's receive calls, recorded.
class TransferMainWindow : public TestMainWindow {
 public:
  void SetCountBad(const std::string& t) override { countBad = t; }
  void SetCountGarbage(const std::string& t) override { countGarbage = t; }
  void ShowPoints(int first, int last) override { shownPoints.push_back({first, last}); }
  void RefreshModuleButtons() override { ++moduleButtonsRefreshed; }
  void SetWindowCaption(const std::string& c) override { caption = c; }
  std::string countBad, countGarbage, caption;
  std::vector<std::pair<int, int>> shownPoints;
  int moduleButtonsRefreshed = 0;
};

class TransferTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the operation and ticks until the engine has stopped its timer.
  bool Run(int operation, int boundMs = 20000);
  bool RunToEnd(int boundMs = 20000);
  // A file in the temporary folder with the bytes.
  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const;
  // Files left in the temporary folder (the receive machine's included).
  std::vector<std::string> FilesLeft() const;
  // Request frames of one command code the unit received, in order.
  std::vector<std::vector<uint8_t>> FramesOf(unitproto::UnitCommand c) const;
  // The texts shown in message boxes.
  std::vector<std::string> MessageTexts() const;

  std::unique_ptr<testsupport::UserTempFolder> temp_;
  std::filesystem::path dir_;
  RecordingSummary summary_;
  TransferMainWindow window_;
};
