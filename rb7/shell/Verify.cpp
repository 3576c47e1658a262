#include "rb7/shell/Verify.h"

namespace rb7 {

TVerifyForm* VerifyForm = nullptr;

TVerifyForm::TVerifyForm(QWidget* owner) : TForm(owner, "VerifyForm") {
  SetCaption("   Verify Database and Operation");
}

TVerifyForm::~TVerifyForm() {
  if (VerifyForm == this) VerifyForm = nullptr;
}

void TVerifyForm::RunChecks() { ErrorsFound = false; }

}  // namespace rb7
