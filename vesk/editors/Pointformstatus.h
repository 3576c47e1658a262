// The internal status point dialog (point type 192): a point the unit
// raises for its own error conditions, for which only the name, the group,
// the DTMF code that reports it and the alarm format are chosen.
#pragma once
#include "vesk/editors/PointForm.h"

class TPointFormStatus : public TPointForm {
 public:
  explicit TPointFormStatus(QWidget* owner);

  void FormShow(vcl::TObject* Sender);
  void OkBtnClick(vcl::TObject* Sender);
};
