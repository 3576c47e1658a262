// The output point dialog: the open-collector output (point type 112) and
// the relay (128), which callers switch with their DTMF on and off codes,
// on/off or for a timed pulse; and the automatic relay (129), which the unit
// drives from the state of chosen alarm groups. An automatic relay's
// function and groups live in the general settings: the opener hands them
// in (RelayFunctionCode, RelayGroupMask) and takes them back after OK.
#pragma once
#include "vesk/editors/PointForm.h"

class TPointFormDO : public TPointForm {
 public:
  explicit TPointFormDO(QWidget* owner);

  // The automatic relay's function: 255 Disabled, 0 New Alarm Exists,
  // 1 Any Alarm Exists, 2 Alarms Acknowledged, 3 Error Condition.
  int RelayFunctionCode = 255;
  // Its groups: bit g set for group g + 1.
  int RelayGroupMask = 0;

  // The opener's choice by point type: the codes and the group for the
  // switched outputs, the relay operation for the automatic relay.
  void ShowControlsFor(int pointType);

  // ---- handlers ----
  void FormShow(vcl::TObject* Sender);
  void OkBtnClick(vcl::TObject* Sender);
  void type_boxChange(vcl::TObject* Sender);
  void powerup_boxExit(vcl::TObject* Sender);
  void timer_editExit(vcl::TObject* Sender);
  void m_scale_sExit(vcl::TObject* Sender);
  void RelayFunctionChange(vcl::TObject* Sender);
  void RelayGroupClick(vcl::TObject* Sender);
  // 813 for the automatic relay, 812 for the others.
  int HelpTopic() const override;
  void StoreResults(PointDialogSetup& setup) const override;

  // ---- controls beside the common ones ----
  vcl::TLabel* type_label;
  vcl::TComboBox* type_box;  // "Output Type:" On/Off, Timed
  vcl::TLabel* powerup_label;
  vcl::TComboBox* powerup_box;  // "Action on Power-Up:" No Change, Reset
  vcl::TGroupBox* timer_box;    // "Intervals"
  vcl::TLabel* timer_label;
  vcl::TEdit* timer_edit;
  vcl::TRadioButton* m_scale_s;
  vcl::TRadioButton* m_scale_min;
  vcl::TGroupBox* control_box;  // "Relay Operation"
  vcl::TComboBox* RelayFunction;
  vcl::TCheckBox* RelayGroup[8];

 private:
  // The timer of a timed output: shown with its value and scale; when it
  // is 0 it starts at defaultTime (with defaultSeconds: in seconds).
  void ShowTimer(int defaultTime, bool defaultSeconds);
  // The group boxes are shown unless the function needs no groups.
  void ShowRelayGroups();
};
