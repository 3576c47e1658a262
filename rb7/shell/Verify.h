// The verification report as the main window uses it at every switch to a
// view other than Program: created, its checks run, shown only when they
// found an error, and freed. The checks are still to come; until then they
// find nothing.
#pragma once
#include "platform/vcl/Vcl.h"

namespace rb7 {

class TVerifyForm : public vcl::TForm {
 public:
  explicit TVerifyForm(QWidget* owner);
  ~TVerifyForm() override;

  // Runs the error and warning tests.
  void RunChecks();

  bool ErrorsFound = false;
};

// The verification report while it exists (nullptr otherwise).
extern TVerifyForm* VerifyForm;

}  // namespace rb7
