// The features list: a start-up screen that points the user at three
// features of the unit and where they are configured, with the check box
// that decides whether it is shown at the next start.
#pragma once
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Vcl.h"

namespace rb7 {

class TFeaturesForm : public vcl::TForm {
 public:
  explicit TFeaturesForm(QWidget* owner);
  ~TFeaturesForm() override;

  void CloseBtnClick(vcl::TObject* Sender);

  vcl::TLabel* Label1;
  vcl::TImage *Image1, *Image2, *Image3;
  vcl::TLabel *HspaLabel, *HspaText, *EmailLabel, *EmailText, *ReportLabel, *ReportText;
  vcl::TCheckBox* ShowMeCheckBox;
  vcl::TButton* CloseBtn;
};

// The features list while it is shown (nullptr otherwise).
extern TFeaturesForm* FeaturesForm;

}  // namespace rb7
