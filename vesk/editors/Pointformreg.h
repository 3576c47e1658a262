// The PLC register point dialog: a 16-bit register of a PLC block read as
// an analog value scaled to engineering units with low and high alarms
// ("Analog", point type 160), as a counter with a fixed decimal point
// ("Totalizer", 208), or as the block's communications watch ("CommWatch",
// 225). The alarm setpoints of an analog register use the setpoint panel.
#pragma once
#include "vesk/editors/PointForm.h"
#include "vesk/editors/SetpointPanel.h"

// The scaling edits (TScalingEdits: register and reported values) are the
// dialog's own members.
class TPointFormReg : public TPointForm, public TScalingEdits {
 public:
  explicit TPointFormReg(QWidget* owner);

  // The point may be its block's comm-watch point: the block has none, or
  // it is this point (set by the opener).
  bool CommWatchAllowed = true;

  // ---- handlers ----
  void FormShow(vcl::TObject* Sender);
  void OkBtnClick(vcl::TObject* Sender);
  void type_boxChange(vcl::TObject* Sender);
  void UnitsChange(vcl::TObject* Sender);
  // Leaving any of the four scaling edits.
  void CalibrateEditExit(vcl::TObject* Sender);
  void SignedBinaryCheckBoxClick(vcl::TObject* Sender);
  void timer_scaleExit(vcl::TObject* Sender);
  void commwatch_editExit(vcl::TObject* Sender);
  void m_scaleClick(vcl::TObject* Sender);
  // Totalizer 810, CommWatch 809, else 808.
  int HelpTopic() const override;

  // ---- controls beside the common ones ----
  vcl::TLabel* type_label;
  vcl::TComboBox* type_box;         // "Function:"
  vcl::TGroupBox* calibration_box;  // "Input Calibration" / "Communications Watch"
  vcl::TPanel* analog_panel;
  vcl::TCheckBox* SignedBinaryCheckBox;
  vcl::TPanel* totalizer_panel;
  vcl::TLabel* timer_scale_label;
  vcl::TComboBox* timer_scale;  // "Decimal Point:"
  vcl::TPanel* commwatch_panel;
  TCommWatchControls CommWatch;
  vcl::TPanel* units_panel;
  TUnitsLists Units;
  // The alarm setpoints; its RawLow and RawHigh are the register's value
  // range (-32768 .. 32767 signed, else 0 .. 65535), cached when the
  // controls are filled and on OK.
  TSetpointPanel* Setpoints;

 private:
  // Every control from the edit copy, also after a function change.
  void ShowPoint();
};
