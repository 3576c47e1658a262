// "Upgrade Communications Summary": the window of the upgrade failure
// report (vesk/unitcomm/engine/UpgradeReport.h). The firmware dialog shows
// it modally when an upgrade ends at a limit: a rich edit page with every
// command and reply of the upgrade (replies in blue) and the diagnosis
// below (its verdict in red), saved in a numbered error log file in the
// per-user error log folder, and printed through the print dialog.
#pragma once
#include <string>
#include <vector>

#include <QTextCharFormat>

#include "platform/core/Prompt.h"
#include "platform/vcl/Vcl.h"
#include "vesk/unitcomm/engine/UpgradeReport.h"

class FlashEngine;
class QPrinter;

class TUpgradeFailureSummary : public vcl::TForm, public UpgradeFailureReport {
 public:
  static constexpr const char* FormCaption = "Upgrade Communications Summary";
  static constexpr int kClientWidth = 954, kClientHeight = 407;
  // The page rectangle of the printout, in printer pixels from the edges of
  // the page.
  static constexpr int PageLeft = 200, PageTop = 400, PageRight = 200, PageBottom = 800;

  // The report of the firmware dialog's last upgrade; its error log goes to
  // logFolder.
  TUpgradeFailureSummary(QWidget* owner, const FlashEngine& dialog, const std::string& logFolder = ErrorLogFolder());
  ~TUpgradeFailureSummary() override;

  // The per-user folder of the error log files, below the settings folder.
  static std::string ErrorLogFolder();

  void FormShow(vcl::TObject* Sender);
  void PrintLogButtonClick(vcl::TObject* Sender);
  // Prints the page on a configured printer inside the page rectangle,
  // with the title as the print job's name.
  void PrintTo(QPrinter& printer, const std::string& title) const;

  vcl::TRichEdit* HistoryRichEdit;
  vcl::TButton* OKBtn;
  vcl::TButton* PrintLogButton;
  platform::PrintDialogRequest LogPrinter;

 protected:
  void PageClear() override;
  void PageAddLine(const std::string& text) override;
  void PageSetBold(bool on) override;
  void PageSetColour(uint32_t rgb) override;
  void PageSetSize(int points) override;
  void PageSetTabStops(const std::vector<int>& stops) override;

 private:
  bool built_ = false;
  QTextCharFormat insertion_;
};

// The report while it is shown.
extern TUpgradeFailureSummary* UpgradeFailureSummary;
