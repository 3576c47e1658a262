// The alarm setpoint panel of the analog point dialogs: a low and a high
// alarm, each with its enable box, slider, setpoint edit and reset level; the
// hysteresis list; and the scale beside the sliders. It keeps the point's
// engineering setpoints (scaled integers) and its raw limits and reset
// levels consistent through the point's scaling.
//
// A disabled limit is marked by its raw value: the low alarm is off when
// LowLimit is the raw minimum of the point (LowReset then one above it),
// the high alarm when HighLimit is the raw maximum (HighReset one below).
// Slider positions are the negated engineering values, so higher values sit
// higher up (a vertical slider has its minimum at the top).
#pragma once
#include <string>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Vcl.h"

class AlarmDbaseObject;

// Where the dialogs that use the panel differ.
struct SetpointPanelStyle {
  // Caption of the order messages on OK.
  std::string MessageCaption = "Analog Input Edit";
  // A setpoint edit left with a changed text stores the numbers of the two
  // reported-value edits in ReadingMin and ReadingMax before it is tested
  // within them; otherwise it is tested within them as they stand.
  bool StoreTypedRange = true;
  // A setpoint edit left unchanged still gets the conflict colours.
  bool ColourUnchangedExit = false;
  // After the engineering range changed, only the limits in use take their
  // setpoint texts again (otherwise both do, and OK restores the disabled
  // ones).
  bool RederiveUsedLimitsOnly = false;
};

class TSetpointPanel : public vcl::TGroupBox {
 public:
  TSetpointPanel(QWidget* parent, AlarmDbaseObject& point, const SetpointPanelStyle& style);

  // The hysteresis percentages of the list entries.
  static constexpr int HysteresisSteps[10] = {1, 2, 4, 5, 8, 10, 12, 15, 20, 25};
  // The list entry for a stored percentage: the first step at least as
  // large (above 20: the last).
  static int HysteresisEntry(int percent);
  // Distance of the scale's ticks for an engineering span (0: no ticks).
  static int TickSpacing(int span);
  // The number of decimals for a reported range typed as two texts: from
  // the larger magnitude m of their whole parts, 3 below 10, 2 below 100,
  // 1 below 1000, else 0.
  static int ScaleFromDecimalRange(const std::string& minimum, const std::string& maximum);

  // The raw minimum and maximum of the point, cached by CacheRawRange (when
  // the dialog fills its controls and on OK).
  int RawLow = 0;
  int RawHigh = 65535;
  void CacheRawRange();

  // The dialog's reported-value edits, which the refresh rewrites.
  void SetReportedEdits(vcl::TEdit* maximum, vcl::TEdit* minimum);
  // Controls of the dialog shown while either alarm is enabled (the DTMF
  // code and alarm format with their labels).
  void SetSharedControls(std::vector<vcl::TControl*> controls);
  // Whether the order checks run on OK (the dialog decides by point type).
  bool OrderChecksApply = true;

  // ---- what the dialog runs ----
  // Selects the hysteresis entry of the stored percentage.
  void FillHysteresis();
  // Slider steps, scale labels, slider ranges, positions and selections,
  // and the scale's ticks from the engineering range.
  void SetupSetpointAxis();
  // Reported values, scale labels, setpoints, reset levels and sliders from
  // the point.
  void RefreshSetpoints();
  // Red setpoints, reset levels and hysteresis while the limits and reset
  // levels are out of order.
  void MarkSetpointConflicts();
  // Ticks each enable box unless its limit is the disabled mark; a change
  // of state runs the box's behaviour.
  void ShowEnables();
  // After the engineering range changed: the limits take their setpoint
  // texts again, and the reset levels follow.
  void RederiveLimits();
  // The reported range as its edits were left: the minimum must be a
  // number from -9999 to ReadingMax, the maximum one from ReadingMin to
  // 9999 (tested silently, each edit coloured); a valid one is stored in
  // ReadingMin or ReadingMax. True when both are valid.
  bool TakeReportedRange();
  // After the range was accepted: the decimals from the typed range, the
  // engineering range at that scale, the scale and sliders, the limits from
  // their setpoint texts, refresh and colouring.
  void ApplyReportedRange();
  // OK: the reported range edits hold numbers from -9999 to ReadingMax and
  // from ReadingMin to 9999 (message; the refused edit takes the focus).
  bool ReportedRangeAccepted();
  // OK: the raw range and the engineering range are not empty (message
  // with the dialog's caption, the focus on that range's maximum edit).
  bool RangesDistinct(vcl::TEdit* binaryMaximum);

  // OK, first: an unticked box sets its limit to the disabled mark.
  void ApplyDisabledLimits();
  // OK: each setpoint edit shown (on a shown panel) holds a number within the reading range
  // (message, focus); false when refused.
  bool SetpointsAccepted();
  // OK: the limits and reset levels are in order (message, focus).
  bool OrderAccepted();

  // ---- handlers ----
  void LoEnableClick(vcl::TObject* Sender);
  void HiEnableClick(vcl::TObject* Sender);
  void SetpointLoEnter(vcl::TObject* Sender);
  void SetpointLoExit(vcl::TObject* Sender);
  void SetpointHiEnter(vcl::TObject* Sender);
  void SetpointHiExit(vcl::TObject* Sender);
  void SliderLoChange(vcl::TObject* Sender);
  void SliderHiChange(vcl::TObject* Sender);
  void SliderLoEnter(vcl::TObject* Sender);
  void SliderLoExit(vcl::TObject* Sender);
  void SliderHiEnter(vcl::TObject* Sender);
  void SliderHiExit(vcl::TObject* Sender);
  void HysteresisBoxChange(vcl::TObject* Sender);

  // ---- controls ----
  vcl::TCheckBox* LoEnable;
  vcl::TCheckBox* HiEnable;
  vcl::TTrackBar* SliderLo;
  vcl::TTrackBar* SliderHi;
  vcl::TTrackBar* axis;
  vcl::TLabel* Dec100;
  vcl::TLabel* Dec0;
  vcl::TEdit* SetpointLo;
  vcl::TEdit* SetpointHi;
  vcl::TPanel* ResetLo;
  vcl::TPanel* ResetHi;
  vcl::TComboBox* HysteresisBox;
  vcl::TLabel* LabelSetpt;
  vcl::TLabel* LabelReset;
  vcl::TLabel* HystLabel;
  vcl::TLabel* LabelLo[3];  // "L" "O" "W"
  vcl::TLabel* LabelHi[4];  // "H" "I" "G" "H"

 private:
  void ShowLow(bool on);
  void ShowHigh(bool on);
  void ShowShared(bool on);
  void SelectLow();
  void SelectHigh();
  void SetpointExit(vcl::TEdit* edit, bool low);
  void RecomputeResets();
  // Sets an edit's text as the dialog's own (not a user change).
  static void Put(vcl::TEdit* edit, const std::string& text);

  AlarmDbaseObject& point_;
  SetpointPanelStyle style_;
  vcl::TEdit* reportedMax_ = nullptr;
  vcl::TEdit* reportedMin_ = nullptr;
  std::vector<vcl::TControl*> shared_;
  // Set while a slider handler moves its own slider back.
  bool sliderMoving_ = false;
};
