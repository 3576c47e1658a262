// The shifts page of the operation page: how the unit changes work shifts,
// either automatically (up to four shifts, each starting at a time of day on
// chosen weekdays) or by hand with the shift change code (1-8 shifts).
#pragma once
#include "platform/vcl/Vcl.h"

class TFrameShifts : public vcl::TFrame {
 public:
  static constexpr int AutoShifts = 4;

  explicit TFrameShifts(QWidget* parent);

  // Fills the page from the general settings.
  void ShowSettings();
  void EnableManualPanel(bool on);
  void EnableAutoPanel(bool on);

  void ShiftChangeCodeEditChange(vcl::TObject* Sender);
  void ShiftCountBoxChange(vcl::TObject* Sender);
  void AutoShiftClick(vcl::TObject* Sender);
  // The hour and minute lists of automatic shift s (0-3).
  void ShiftHrChange(int s);
  void ShiftMinChange(int s);
  void ShiftRadioBtnClick(vcl::TObject* Sender);
  void AutoShiftPanelExit(vcl::TObject* Sender);

  vcl::TGroupBox* ShiftsGroupBox;
  vcl::TRadioButton *AutoShiftRadioBtn, *ManualShiftRadioBtn;
  vcl::TPanel* ManualShiftPanel;
  vcl::TLabel *ShiftChangeCodeLabel, *ShiftCountLabel;
  vcl::TEdit* ShiftChangeCodeEdit;
  vcl::TComboBox* ShiftCountBox;
  vcl::TPanel* AutoShiftPanel;
  vcl::TLabel* DaysLabel;  // " Mon           Fri      Sun"
  vcl::TLabel* TimeLabel;
  vcl::TLabel* ShiftLabel[AutoShifts];      // "Shift 1" ... "Shift 4"
  vcl::TCheckBox* ShiftDay[AutoShifts][7];  // Shift1Day1 ... Shift4Day7, Monday first
  vcl::TComboBox* ShiftHr[AutoShifts];      // Shift1Hr ... Shift4Hr
  vcl::TComboBox* ShiftMin[AutoShifts];     // Shift1Min ... Shift4Min
  vcl::TGroupBox* ShiftScopeBox;
  vcl::TRadioButton *CommonShiftRadioBtn, *SeperateShiftRadioBtn;

 private:
  void Encode();
  bool NoShiftDays() const;
};
