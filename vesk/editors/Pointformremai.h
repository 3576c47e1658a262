// The remote analog point dialog: an analog value a remote device reports,
// a remote analog input (point type 82, a 0-5 V signal), a remote power
// input (83, a 0-30 V supply) or the device's received signal strength (97).
// Their raw range is fixed by the type; the dialog shows it as the physical
// input, lets a remote analog input be scaled to engineering units, and
// edits the alarm setpoints with the setpoint panel.
#pragma once
#include "vesk/editors/PointForm.h"
#include "vesk/editors/SetpointPanel.h"

// The scaling edits (TScalingEdits) are the dialog's own members.
class TPointFormRemAI : public TPointForm, public TScalingEdits {
 public:
  // The dialog keeps the font of its layout.
  TPointFormRemAI(QWidget* owner, int pointIndex, int pointType);

  // 82, 83 or 97: the type the dialog was made for.
  int DialogPointType;

  // The physical value of a raw count: r x 5 / 65535 V, r x 30 / 65535 V,
  // or the signal strength r itself.
  double PhysicalValue(int raw) const;

  // ---- handlers ----
  // Fills the controls the first time the dialog becomes active.
  void FormActivate(vcl::TObject* Sender);
  void OkBtnClick(vcl::TObject* Sender);
  void UnitsChange(vcl::TObject* Sender);
  void CalibrateEditExit(vcl::TObject* Sender);
  // 807 for a 4-20 mA input kind, 806 otherwise.
  int HelpTopic() const override;

  // ---- controls beside the common ones ----
  vcl::TGroupBox* ScalingBox;  // "Input Scaling"
  TUnitsLists Units;
  // The alarm setpoints; its RawLow and RawHigh are the type's raw range.
  TSetpointPanel* Setpoints;

 private:
  void ShowPoint();
  bool filled_ = false;
};
