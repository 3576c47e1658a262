// The shifts frame of the Callout view ("Define Shifts"): shifts that begin
// on given days at given times, or shifts changed by hand (a DTMF code and,
// when the Inputs view set one up, a shift input). Every change encodes the
// general record and refreshes the view's shift tabs through the two hooks,
// keeping the "Define Shifts" tab in front.
#pragma once
#include <functional>

#include "platform/vcl/Vcl.h"

namespace rb7 {

class TFrameShifts : public vcl::TFrame {
 public:
  explicit TFrameShifts(QWidget* parent);

  // Set by the Callout view: refresh its directory area, select a shift tab.
  std::function<void()> ShowDirectory;
  std::function<void(int)> SelectShiftTab;

  uint8_t Loading = 0;  // the controls are being filled: handlers do nothing

  void ShowShifts();
  void EnableManualPanel(bool on);
  void EnableTimesPanel(bool on);

  void AutoShiftRadioBtnClick(vcl::TObject* Sender);
  void ManualShiftRadioBtnClick(vcl::TObject* Sender);
  void ShiftCountBoxChange(vcl::TObject* Sender);
  void AutoShiftClick(vcl::TObject* Sender);
  void ShiftChangeCodeEditChange(vcl::TObject* Sender);

  vcl::TRadioButton* AutoShiftRadioBtn;
  vcl::TPanel* AutoShiftPanel;
  vcl::TCheckBox* ShiftDay[4][7];  // Shift1Day1 (shift 1, Monday) ... Shift4Day7
  vcl::TComboBox* ShiftHr[4];      // Shift1Hr ... Shift4Hr
  vcl::TComboBox* ShiftMin[4];     // Shift1Min ... Shift4Min
  vcl::TRadioButton* ManualShiftRadioBtn;
  vcl::TPanel* ManualShiftPanel;
  vcl::TLabel *ShiftsUsedLabel, *ChangeCodeLabel, *ShiftChangeInputLabel, *ShiftChangeInputText;
  vcl::TComboBox* ShiftCountBox;
  vcl::TEdit* ShiftChangeCodeEdit;
  vcl::TEdit* ShiftChangeInputBox;

 private:
  // The refresh after a change: directory area, then "Define Shifts" in front.
  void RefreshTabs();
  std::vector<vcl::TLabel*> timeLabels_;
};

}  // namespace rb7
