// The remote digital point dialog: an on/off point of a remote device, a
// remote digital input (point type 17), the remote site point (18), a
// remote digital output (113) or the remote communications timer (226).
// The function is fixed by the type (shown in a disabled list); the dialog
// offers only the settings the type has.
#pragma once
#include "vesk/editors/PointForm.h"

class TPointFormRemDI : public TPointForm {
 public:
  // The dialog keeps the font of its layout.
  TPointFormRemDI(QWidget* owner, int pointIndex, int pointType);

  // 17, 18, 113 or 226: the type the dialog was made for.
  int DialogPointType;

  // ---- handlers ----
  // Fills the controls the first time the dialog becomes active.
  void FormActivate(vcl::TObject* Sender);
  void OkBtnClick(vcl::TObject* Sender);
  void commwatch_editChange(vcl::TObject* Sender);
  void commwatch_editExit(vcl::TObject* Sender);

  // ---- controls beside the common ones ----
  vcl::TLabel* type_label;
  vcl::TComboBox* type_box;      // "Function:", always disabled
  vcl::TGroupBox* interval_box;  // "Communications Timer"
  vcl::TLabel* commwatch_label;  // "Timeout:"
  vcl::TEdit* commwatch_edit;
  vcl::TLabel* minutes_label;

 private:
  void ShowPoint();
  bool filled_ = false;
};
