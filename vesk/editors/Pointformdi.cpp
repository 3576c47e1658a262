#include "vesk/editors/Pointformdi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "vesk/database/AlarmDbaseObject.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/Utilities.h"

namespace {

using namespace PointTypes;
using pointform::SelectIndex;

enum class Latch { Enabled, Cleared, Kept };

// The five functions in the order of the function list.
const struct DigitalFunction {
  int type;
  const char* item;
  const char* when;  // label of the "when" list
  bool anyChange;    // the list has a third entry, "any change"
  Latch latch;
  const char* codeLabel;
  bool codeShown;
  bool watchdog;           // the watchdog box is shown
  const char* scaleLabel;  // the resolution box: nullptr when hidden
  const char* scales[5];
  bool units;
  int helpTopic;
} Functions[] = {
    {DigitalInput, "Digital Input", "Alarm when:", false, Latch::Enabled, "DTMF Tx Code", true, false, nullptr, {},
     false, 801},
    {Watchdog, "Watchdog", "Reset on:", true, Latch::Enabled, "DTMF Tx Code", true, true, nullptr, {}, false, 802},
    {Interval, "Interval", "Measure when:", false, Latch::Cleared, "", false, false, "Timer Scale:",
     {"Seconds", "Minutes"}, false, 803},
    {Totalizer, "Totalizer", "Count when:", true, Latch::Cleared, "DTMF Reset Code:", true, false, "Decimal Point:",
     {"X X X X X . ", "X X X X . Y", "X X X . Y Y", "X X . Y Y Y", "X . Y Y Y Y"}, true, 804},
    {Accumulator, "Accumulator", "Time when:", false, Latch::Kept, "DTMF Reset Code:", true, false, "Timer Scale:",
     {"Seconds", "Minutes", "0.1 Hours", "Hours"}, false, 805},
};

// The function of a point type; a type of another family shows as a plain
// digital input.
int FunctionIndex(int type) {
  for (int i = 0; i < 5; ++i)
    if (Functions[i].type == type) return i;
  return 0;
}

// The input level pairs (InputKind bits 0-1) and the two levels each
// offers in the "when" list. Pair 3 is not offered anywhere; it shows the
// entries of pair 0.
const char* const LevelPairs[3] = {"OPEN / GND", "OPEN / +V", "GND / +V"};
const char* const Levels[3][2] = {{"GND", "OPEN"}, {"+V", "OPEN"}, {"+V", "GND"}};
// The debounce labels of "any change": the change into each level.
const char* const TransitionLabels[3][2] = {{"Open to Gnd Time:", "Gnd to Open Time:"},
                                            {"Open to +V Time:", "+V to Open Time:"},
                                            {"Gnd to +V Time:", "+V to Gnd Time:"}};

// Hardware variants (InputKind high nibble): D1 inputs offer the three
// level pairs; the main module's and the telephone and cellular modules'
// inputs only the first.
constexpr int D1Variant = 0x10, MainVariant = 0x00, CalloutVariant = 0x80;

// Point 1 is the main module's input, which stays a plain digital input.
constexpr int MainModuleInput = 1;

}  // namespace

TPointFormDI::TPointFormDI(QWidget* owner) : TPointForm(owner, "PointFormDI", "Digital Input", 801) {
  using vcl::Bind;
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  outer->addLayout(top);
  top->addWidget(BuildCommonBox(this), 1);

  type_box = new vcl::TComboBox(CommonBox, "type_box");
  for (const auto& f : Functions) type_box->Items().Add(f.item);
  type_label = new vcl::TLabel(CommonBox, "type_label", "Function:");
  AddCommonRow(type_label, type_box);
  connection_box = new vcl::TComboBox(CommonBox, "connection_box");
  connection_label = new vcl::TLabel(CommonBox, "connection_label", "Input Level:");
  AddCommonRow(connection_label, connection_box);
  AddPolarityRow("Alarm when:");

  auto* right = new QVBoxLayout;
  top->addLayout(right);
  DebounceBox = new vcl::TGroupBox(this, "DebounceBox", " Debounce Timer ");
  auto* debounceGrid = new QGridLayout(DebounceBox);
  Debounce = std::make_unique<TDebounceGroup>(Point(), DebounceBox, debounceGrid, 0, "Off = On");
  right->addWidget(DebounceBox);

  calibration_box = new vcl::TGroupBox(this, "calibration_box", "Resolution");
  auto* resolution = new QGridLayout(calibration_box);
  timer_scale = new vcl::TComboBox(calibration_box, "timer_scale");
  ScaleLabel = new vcl::TLabel(calibration_box, "ScaleLabel", "Timer Scale:");
  ScaleLabel->SetFocusControl(timer_scale);
  resolution->addWidget(ScaleLabel, 0, 0);
  resolution->addWidget(timer_scale, 0, 1);
  Units.Build(calibration_box, resolution, 1);
  calibration_box->SetVisible(false);
  right->addWidget(calibration_box);

  wdt_box = new vcl::TGroupBox(this, "wdt_box", " Watchdog Timeout");
  auto* watchdog = new QGridLayout(wdt_box);
  wdtimer_edit = pointform::LabelledEdit(wdt_box, "wdtimer_edit", 5, wdtimer_label, "wdtimer_label", "Interval:");
  wdt_scale_label = new vcl::TLabel(wdt_box, "wdt_scale_label", "Scale:");
  vcl::TPanel* scale =
      pointform::RadioPair(wdt_box, "WatchdogScalePanel", m_scale_m, "m_scale_m", "min", m_scale_s, "m_scale_s", "sec");
  m_scale_m->SetChecked(true);
  watchdog->addWidget(wdtimer_label, 0, 0);
  watchdog->addWidget(wdtimer_edit, 0, 1);
  watchdog->addWidget(wdt_scale_label, 1, 0);
  watchdog->addWidget(scale, 1, 1);
  wdt_box->SetVisible(false);
  right->addWidget(wdt_box);
  right->addStretch(1);
  AddButtons(outer);

  OnShow = Bind(this, &TPointFormDI::FormShow);
  OkBtn->OnClick = Bind(this, &TPointFormDI::OkBtnClick);
  type_box->OnChange = Bind(this, &TPointFormDI::type_boxChange);
  connection_box->OnChange = Bind(this, &TPointFormDI::connection_boxChange);
  polarity_box->OnChange = Bind(this, &TPointFormDI::polarity_boxChange);
  wdtimer_edit->OnExit = Bind(this, &TPointFormDI::wdtimer_editExit);
  m_scale_m->OnClick = Bind(this, &TPointFormDI::wdtimer_editExit);
  m_scale_s->OnClick = Bind(this, &TPointFormDI::wdtimer_editExit);
  timer_scale->OnExit = Bind(this, &TPointFormDI::timer_scaleExit);
  for (vcl::TComboBox* u : {Units.Units0, Units.Units1, Units.Units2})
    u->OnExit = Bind(this, &TPointFormDI::UnitsExit);
}

TPointFormDI::~TPointFormDI() = default;

int TPointFormDI::HelpTopic() const {
  for (const auto& f : Functions)
    if (f.type == Point().PointType) return f.helpTopic;
  return 801;
}

void TPointFormDI::ShowDigitalLayout() {
  AlarmDbaseObject& p = Point();
  const DigitalFunction& f = Functions[FunctionIndex(p.PointType)];
  const int pair = p.InputKind & 0x03;
  const auto& levels = Levels[pair < 3 ? pair : 0];
  polarity_box->Items().Clear();
  for (const char* level : levels) polarity_box->Items().Add(level);
  if (f.anyChange) {
    polarity_box->Items().Add("any change");
  } else {
    p.Polarity &= 1;
  }
  polarity_label->SetCaption(f.when);

  switch (f.latch) {
    case Latch::Enabled:
      latching->SetEnabled(true);
      break;
    case Latch::Cleared:
      // Counting and timing functions never latch.
      latching->SetChecked(false);
      p.Latching = 0;
      latching->SetEnabled(false);
      break;
    case Latch::Kept:
      latching->SetEnabled(false);
      break;
  }
  tx_dtmf_label->SetCaption(f.codeLabel);
  tx_dtmf->SetVisible(f.codeShown);
  wdt_box->SetVisible(f.watchdog);

  calibration_box->SetVisible(f.scaleLabel != nullptr);
  if (f.scaleLabel) {
    ScaleLabel->SetCaption(f.scaleLabel);
    timer_scale->Items().Clear();
    for (const char* s : f.scales)
      if (s) timer_scale->Items().Add(s);
    // The refilled list shows the stored scale again.
    SelectIndex(timer_scale, f.units ? p.Decimals : p.Decimals - 1);
  }
  Units.SetVisible(f.units);

  SelectIndex(polarity_box, p.Polarity);
  UpdateDebounceLabels();
}

void TPointFormDI::UpdateDebounceLabels() {
  const AlarmDbaseObject& p = Point();
  const int pair = p.InputKind & 0x03;
  const bool transitions =
      (p.PointType == Watchdog || p.PointType == Totalizer) && polarity_box->ItemIndex() == 2 && pair < 3;
  Debounce->debounce_label->SetCaption(transitions ? TransitionLabels[pair][0] : "On Time:");
  Debounce->debounce_off_label->SetCaption(transitions ? TransitionLabels[pair][1] : "Off Time:");
}

void TPointFormDI::ShowFunctionValues(bool functionChange) {
  const AlarmDbaseObject& p = Point();
  if (wdt_box->Visible()) {
    wdtimer_edit->SetText(std::to_string(p.HighLimit));
    pointform::Colour(wdtimer_edit, true);
    if (p.Decimals == 1) {
      m_scale_s->SetChecked(true);
    } else if (functionChange && p.Decimals == 2) {
      m_scale_m->SetChecked(true);
    }
  }
  if (calibration_box->Visible()) {
    // A totalizer's resolution is its decimals (0-4); the timers count
    // their units from 1.
    const bool totalizer = p.PointType == Totalizer;
    SelectIndex(timer_scale, totalizer ? p.Decimals : p.Decimals - 1);
    if (totalizer) Units.Show(p);
  }
}

void TPointFormDI::FormShow(vcl::TObject*) {
  const AlarmDbaseObject& p = Point();
  type_box->SetItemIndex(FunctionIndex(p.PointType));

  const int variant = p.InputKind & 0xF0;
  connection_box->Items().Clear();
  if (variant == D1Variant) {
    for (const char* pair : LevelPairs) connection_box->Items().Add(pair);
  } else if (variant == MainVariant || variant == CalloutVariant) {
    connection_box->Items().Add(LevelPairs[0]);
  }
  // Only a D1 input chooses its level pair (other hardware has none to
  // offer, or just the one).
  connection_box->SetEnabled(variant == D1Variant);
  SelectIndex(connection_box, p.InputKind & 0x03);
  type_box->SetEnabled(PointIndex != MainModuleInput);

  ShowCommon(true);
  Debounce->Show();
  ShowDigitalLayout();
  ShowFunctionValues(false);
  SetActiveControl(tag);
}

void TPointFormDI::type_boxChange(vcl::TObject*) {
  const int item = type_box->ItemIndex();
  if (item < 0) return;
  AlarmDbaseObject& p = Point();
  p.PointType = Functions[item].type;
  // A totalizer's and an accumulator's code is their reset code.
  p.KindFlag = p.PointType == Totalizer || p.PointType == Accumulator ? 1 : 0;
  ShowDigitalLayout();
  ShowFunctionValues(true);
  type_box->SetFocus();
}

void TPointFormDI::connection_boxChange(vcl::TObject*) {
  const int item = connection_box->ItemIndex();
  if (item < 0) return;
  AlarmDbaseObject& p = Point();
  p.InputKind = (p.InputKind & 0xF0) | item;
  ShowDigitalLayout();
  connection_box->SetFocus();
}

void TPointFormDI::polarity_boxChange(vcl::TObject*) {
  const int item = polarity_box->ItemIndex();
  if (item < 0) return;
  Point().Polarity = item;
  UpdateDebounceLabels();
}

void TPointFormDI::wdtimer_editExit(vcl::TObject* Sender) {
  // A scale button set by code stores nothing; one the user clicked does.
  if (auto* b = dynamic_cast<vcl::TRadioButton*>(Sender); b && !b->Focused()) return;
  AlarmDbaseObject& p = Point();
  p.Decimals = m_scale_s->Checked() ? 1 : 2;
  pointform::StoreInteger(wdtimer_edit, 1, 65535, p.HighLimit);
}

void TPointFormDI::timer_scaleExit(vcl::TObject*) {
  const int item = timer_scale->ItemIndex();
  if (item < 0) return;
  AlarmDbaseObject& p = Point();
  p.Decimals = p.PointType == Totalizer ? item : item + 1;
}

void TPointFormDI::UnitsExit(vcl::TObject*) { Units.Store(Point()); }

void TPointFormDI::OkBtnClick(vcl::TObject*) {
  const AlarmDbaseObject& p = Point();
  // The stored debounce times in seconds (0 for an edit that does not hold
  // a valid time).
  const int multiplier = Debounce->Multiplier;
  double on = CheckIntegerEdit(Debounce->debounce_edit->Text(), multiplier, 65535, false) ? p.OnDebounce : 0;
  double off = CheckIntegerEdit(Debounce->debounce_off_edit->Text(), multiplier, 65535, false) ? p.OffDebounce : 0;
  if (p.DebounceInSeconds == 0) {
    on *= 0.01;
    off *= 0.01;
  }
  SetModalResult(vcl::mrNone);
  switch (p.PointType) {
    case DigitalInput:
      if (!DtmfCodeAccepted() || !Debounce->Accepted()) return;
      break;
    case Watchdog: {
      const double interval = p.Decimals == 2 ? p.HighLimit * 60.0 : p.HighLimit;
      if (!DtmfCodeAccepted() || !Debounce->Accepted() || !pointform::IntegerAccepted(wdtimer_edit, 1, 65535))
        return;
      // A debounce longer than the interval: the user may change it or
      // keep it.
      const struct {
        bool longer;
        const char* text;
        vcl::TEdit* focus;
      } questions[] = {
          {on > interval, "Debounce On Time is greater than the Watchdog Timer Interval.\nDo you want to change it?",
           Debounce->debounce_edit},
          {off > interval, "Debounce Off Time is greater than the Watchdog Timer Interval.\nDo you want to change it?",
           Debounce->debounce_off_edit},
      };
      for (const auto& q : questions) {
        if (!q.longer || !pointform::AskYes("Timer Edit", q.text)) continue;
        pointform::FocusIfPossible(q.focus);
        return;
      }
      break;
    }
    case Interval:
      // Its code is hidden and not tested.
      if (!Debounce->Accepted()) return;
      break;
    case Totalizer:
    case Accumulator:
      if (!DtmfCodeAccepted() || !Debounce->Accepted()) return;
      if (p.GroupEnable == 1 && p.TxCode.empty() &&
          pointform::AskYes("DTMF Edit", "DTMF Reset Code is emtpy.\nDo you want to change it?")) {
        pointform::FocusIfPossible(tx_dtmf);
        return;
      }
      break;
    default:
      break;
  }
  SetModalResult(vcl::mrOk);
}
