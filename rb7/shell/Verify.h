// The verification report as the main window uses it at every switch to a
// view other than Program: created, its error and warning tests run, shown
// only when they found an error, and freed. When shown it runs the tests
// again, adds the cellphone test and lists the three sections.
#pragma once
#include <string>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Memos.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Vcl.h"
#include "rb7/shell/VerifyChecks.h"

namespace rb7 {

class TVerifyForm : public vcl::TForm {
 public:
  explicit TVerifyForm(QWidget* owner);
  ~TVerifyForm() override;

  vcl::TRichEdit* VerifyReport;
  vcl::TImage *ErrorImage, *WarningImage, *CellphoneImage;
  vcl::TLabel *ErrorText, *WarningText, *CellphoneText;
  vcl::TImageList PassFailImageList{16, 16};  // image 1 pass, image 2 fail
  vcl::TButton* CloseBtn;

  // Clears the flags and the report, then runs the error and warning tests.
  void RunChecks();
  void CheckErrors();
  void CheckWarnings();
  void CheckCellphone();
  void FormShow(vcl::TObject* Sender);
  void CloseBtnClick(vcl::TObject* Sender);

  bool ErrorsFound = false;
  bool WarningsFound = false;
  bool CellphoneProblems = false;

 private:
  // Adds a section to the report and draws its pass or fail picture.
  void AddSection(const VerifySection& section, vcl::TImage* image);
};

// The verification report while it exists (nullptr otherwise).
extern TVerifyForm* VerifyForm;

}  // namespace rb7
