// The digital input point dialog: a contact input of a D1 module, of the
// main module (point 1) or of a telephone or cellular module, in one of its
// five functions: plain digital input (point type 16), watchdog (32),
// interval (48), totalizer (64) and accumulator (176). The function list
// switches among them; each shows the settings it has.
#pragma once
#include <memory>

#include "vesk/editors/PointForm.h"

class TPointFormDI : public TPointForm {
 public:
  explicit TPointFormDI(QWidget* owner);
  ~TPointFormDI() override;

  // ---- handlers ----
  void FormShow(vcl::TObject* Sender);
  void OkBtnClick(vcl::TObject* Sender);
  void type_boxChange(vcl::TObject* Sender);
  void connection_boxChange(vcl::TObject* Sender);
  void polarity_boxChange(vcl::TObject* Sender);
  // Leaving the interval or clicking one of its scale buttons.
  void wdtimer_editExit(vcl::TObject* Sender);
  void timer_scaleExit(vcl::TObject* Sender);
  void UnitsExit(vcl::TObject* Sender);
  // Watchdog 802, interval 803, totalizer 804, accumulator 805, else 801.
  int HelpTopic() const override;

  // The controls of the function shown (the "when" list's entries, the
  // latching box, the code's label, the watchdog and resolution boxes).
  void ShowDigitalLayout();
  // The debounce labels: transitions for a watchdog or totalizer that
  // counts any change, else "On Time:" and "Off Time:".
  void UpdateDebounceLabels();

  // ---- controls beside the common ones ----
  vcl::TLabel* type_label;
  vcl::TComboBox* type_box;  // "Function:"
  vcl::TLabel* connection_label;
  vcl::TComboBox* connection_box;  // "Input Level:"
  vcl::TGroupBox* DebounceBox;
  std::unique_ptr<TDebounceGroup> Debounce;
  vcl::TGroupBox* calibration_box;  // "Resolution"
  vcl::TLabel* ScaleLabel;
  vcl::TComboBox* timer_scale;
  TUnitsLists Units;
  vcl::TGroupBox* wdt_box;  // " Watchdog Timeout"
  vcl::TLabel* wdtimer_label;
  vcl::TEdit* wdtimer_edit;
  vcl::TLabel* wdt_scale_label;
  vcl::TRadioButton* m_scale_m;  // "min"
  vcl::TRadioButton* m_scale_s;  // "sec"

 private:
  // The interval and its scale, the resolution and the units of the
  // function shown; functionChange: "min" is also ticked for a timeout in
  // minutes (Decimals 2).
  void ShowFunctionValues(bool functionChange);
};
