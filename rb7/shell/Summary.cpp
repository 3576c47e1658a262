#include "rb7/shell/Summary.h"

namespace rb7 {

TSummaryForm* SummaryForm = nullptr;

TSummaryForm::TSummaryForm(QWidget* owner) : TForm(owner, "SummaryForm") {
  SetCaption("Vantrel Rb7 - Database Summary");
  resize(788, 546);
}

TSummaryForm::~TSummaryForm() {
  if (SummaryForm == this) SummaryForm = nullptr;
}

}  // namespace rb7
