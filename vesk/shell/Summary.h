// The database summary form: the whole database as a printable report in a
// rich edit, saved as plain or rich text and printed through Qt's printer.
// In its errors-only mode (set by the transfer engine before a download) it
// shows the title, the site name and the database errors.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Prompt.h"
#include "platform/vcl/Vcl.h"

class QPrinter;

class TSummaryForm : public vcl::TForm {
 public:
  static constexpr const char* FormCaption = "Vantrel VESK - Database Summary";

  explicit TSummaryForm(QWidget* owner);

  // 0: the full summary; 1: the title, the site name and the errors only.
  uint8_t ErrorsOnly = 0;

  vcl::TToolBar* ToolBar1;
  vcl::TToolButton* SaveSummary;
  vcl::TToolButton* PrintSummary;
  vcl::TRichEdit* SummaryMemo;
  // The save dialog's settings; its file name and filter follow the last
  // choice.
  platform::FileDialogRequest SaveSummaryDialog;
  platform::PrintDialogRequest PrintSummaryDialog;

  void FormShow(vcl::TObject* Sender);
  void SaveSummaryClick(vcl::TObject* Sender);
  void PrintSummaryClick(vcl::TObject* Sender);

  // The report as rich text: the title centred, every other line
  // left-aligned, in the rich edit's font.
  std::string RichText() const;
  // Prints the report on a configured printer: each form-feed line starts a
  // new page, inside the page rectangle of the summary.
  void PrintTo(QPrinter& printer) const;

  // The page rectangle of the printed report, in printer pixels at 600 dpi.
  static constexpr int PageTop = 500, PageBottom = 6000, PageLeft = 500, PageRight = 4500;

 protected:
  // Centred on the main window when shown.
};
