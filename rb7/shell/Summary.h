// The database summary form as the main window uses it: created, told
// whether to show only the errors and warnings, shown modally and freed.
// Its report, saving and printing are still to come; until then it is an
// empty window with its caption.
#pragma once
#include <cstdint>

#include "platform/vcl/Vcl.h"

namespace rb7 {

class TSummaryForm : public vcl::TForm {
 public:
  explicit TSummaryForm(QWidget* owner);
  ~TSummaryForm() override;

  uint8_t ErrorsOnly = 0;  // only the title lines and the errors and warnings
};

// The summary form while it is shown (nullptr otherwise).
extern TSummaryForm* SummaryForm;

}  // namespace rb7
