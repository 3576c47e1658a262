// The database summary form: the whole database as a report in a rich edit,
// rebuilt at every activation, saved as plain or rich text and printed with
// a page per section. In its errors-only mode (before a database is sent)
// it holds the title lines and the errors and warnings alone.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Prompt.h"
#include "platform/vcl/Vcl.h"

class QPrinter;

namespace rb7 {

class TSummaryForm : public vcl::TForm {
 public:
  static constexpr const char* FormCaption = "Vantrel Rb7 - Database Summary";

  explicit TSummaryForm(QWidget* owner);
  ~TSummaryForm() override;

  uint8_t ErrorsOnly = 0;  // only the title lines and the errors and warnings

  vcl::TToolBar* ToolBar1;
  vcl::TToolButton* SaveSummary;
  vcl::TToolButton* PrintSummary;
  vcl::TRichEdit* SummaryMemo;
  vcl::TButton* CloseBtn;  // invisible: the window closes with its close box
  // The dialogs' settings; the save dialog keeps the last name and filter.
  platform::FileDialogRequest SaveSummaryDialog;
  platform::PrintDialogRequest PrintSummaryDialog;

  void FormActivate(vcl::TObject* Sender);
  void SaveSummaryClick(vcl::TObject* Sender);
  void PrintSummaryClick(vcl::TObject* Sender);

  // The report as rich text, each paragraph centred or left-aligned as shown.
  std::string RichText() const;
  // Prints the report on a configured printer, a page per form-feed line.
  void PrintTo(QPrinter& printer) const;

  // The print area, in printer pixels at 600 dpi.
  static constexpr int PageLeft = 500, PageTop = 500, PageRight = 4500, PageBottom = 6000;

 protected:
  void showEvent(QShowEvent* e) override;
};

// The summary form while it is shown (nullptr otherwise).
extern TSummaryForm* SummaryForm;

}  // namespace rb7
