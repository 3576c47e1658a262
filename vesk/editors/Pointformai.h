// The analog input point dialog: voltage inputs (point type 80) and current
// loops (81) of the A1 module and the main module's supply input. It sets
// the input range, the scaling from raw counts (0-4095) to engineering
// values with their decimals and units, the debounce times and the alarm
// setpoints.
#pragma once
#include <memory>

#include "vesk/editors/PointForm.h"
#include "vesk/editors/SetpointPanel.h"

// The scaling edits (TScalingEdits) are the dialog's own members.
class TPointFormAI : public TPointForm, public TScalingEdits {
 public:
  explicit TPointFormAI(QWidget* owner);
  ~TPointFormAI() override;

  // Range codes of the input configuration's low nibble: the full scale F
  // of the physical view (5 V for codes it does not know) and the name of
  // its unit.
  static double FullScale(int rangeCode);
  static std::string UnitLabel(int rangeCode);

  // ---- handlers ----
  void FormShow(vcl::TObject* Sender);
  void OkBtnClick(vcl::TObject* Sender);
  void UnitsChange(vcl::TObject* Sender);
  void InputRangeComboBoxChange(vcl::TObject* Sender);
  void ViewBinaryCheckBoxOnClick(vcl::TObject* Sender);
  void CalibrateEditExit(vcl::TObject* Sender);
  // 807 for a 4-20 mA input, 806 for the others.
  int HelpTopic() const override;

  // ---- controls beside the common ones ----
  vcl::TGroupBox* DebounceRangeBox;
  vcl::TLabel* InputRangeLabel;
  vcl::TComboBox* InputRangeComboBox;
  std::unique_ptr<TDebounceGroup> Debounce;
  vcl::TGroupBox* ScalingBox;
  vcl::TCheckBox* ViewBinaryCheckBox;
  TUnitsLists Units;
  vcl::TComboBox* Units0;
  vcl::TComboBox* Units1;
  vcl::TComboBox* Units2;
  TSetpointPanel* Setpoints;

 private:
  // The show procedure: every control from the edit copy.
  void ShowPoint();
  int RangeCode() const;
  // Raw counts as the physical view shows them.
  std::string PhysicalText(int raw) const;
  void ShowRawRange();
};
