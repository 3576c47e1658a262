#include "vesk/editors/SetpointPanel.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "vesk/database/AlarmDbaseObject.h"
#include "vesk/database/Utilities.h"
#include "vesk/editors/PointForm.h"

namespace {

// Help topics of the panel's controls.
constexpr int SetpointHelp = 340, EnableHelp = 341;

vcl::TLabel* Letter(QWidget* parent, const std::string& name, const char* text, QVBoxLayout* column) {
  auto* l = new vcl::TLabel(parent, name, text);
  l->SetAlignment(vcl::taCenter);
  l->SetHelpContext(EnableHelp);
  column->addWidget(l);
  return l;
}

vcl::TPanel* ResetPanel(QWidget* parent, const std::string& name) {
  auto* p = new vcl::TPanel(parent, name);
  p->SetBevelOuter(vcl::bvLowered);
  p->setMinimumHeight(20);
  p->SetHelpContext(SetpointHelp);
  return p;
}

vcl::TEdit* SetpointEdit(QWidget* parent, const std::string& name) {
  auto* e = new vcl::TEdit(parent, name);
  e->SetMaxLength(6);
  e->Font().SetName("Courier New");
  e->SetHelpContext(SetpointHelp);
  return e;
}

vcl::TTrackBar* Slider(QWidget* parent, const std::string& name) {
  auto* t = new vcl::TTrackBar(parent, name, vcl::trVertical);
  t->SetTickStyle(vcl::tsNone);
  t->SetHelpContext(SetpointHelp);
  t->setMinimumHeight(120);
  return t;
}

}  // namespace

TSetpointPanel::TSetpointPanel(QWidget* parent, AlarmDbaseObject& point, const SetpointPanelStyle& style)
    : TGroupBox(parent, "SetpointPanel", "Alarm Setpoints"), point_(point), style_(style) {
  using vcl::Bind;
  auto* grid = new QGridLayout(this);

  LoEnable = new vcl::TCheckBox(this, "LoEnable", "Enable");
  HiEnable = new vcl::TCheckBox(this, "HiEnable", "Enable");
  for (vcl::TCheckBox* b : {LoEnable, HiEnable}) {
    // Both alarms are on until the dialog fills the panel.
    b->SetChecked(true);
    b->SetHelpContext(EnableHelp);
  }
  grid->addWidget(LoEnable, 0, 0, 1, 2);
  grid->addWidget(HiEnable, 0, 3, 1, 2);

  auto* lowLetters = new QVBoxLayout;
  LabelLo[0] = Letter(this, "LabelLo1", "L", lowLetters);
  LabelLo[1] = Letter(this, "LabelLo2", "O", lowLetters);
  LabelLo[2] = Letter(this, "LabelLo3", "W", lowLetters);
  auto* highLetters = new QVBoxLayout;
  LabelHi[0] = Letter(this, "LabelHi1", "H", highLetters);
  LabelHi[1] = Letter(this, "LabelHi2", "I", highLetters);
  LabelHi[2] = Letter(this, "LabelHi3", "G", highLetters);
  LabelHi[3] = Letter(this, "LabelHi4", "H", highLetters);
  SliderLo = Slider(this, "SliderLo");
  SliderHi = Slider(this, "SliderHi");
  axis = new vcl::TTrackBar(this, "axis", vcl::trVertical);
  axis->SetTickStyle(vcl::tsManual);
  axis->SetSliderVisible(false);
  axis->SetEnabled(false);
  Dec100 = new vcl::TLabel(this, "Dec100");
  Dec0 = new vcl::TLabel(this, "Dec0");
  for (vcl::TLabel* l : {Dec100, Dec0}) l->SetAlignment(vcl::taCenter);
  grid->addWidget(Dec100, 1, 2);
  grid->addLayout(lowLetters, 2, 0);
  grid->addWidget(SliderLo, 2, 1);
  grid->addWidget(axis, 2, 2);
  grid->addWidget(SliderHi, 2, 3);
  grid->addLayout(highLetters, 2, 4);
  grid->addWidget(Dec0, 3, 2);

  SetpointLo = SetpointEdit(this, "SetpointLo");
  SetpointHi = SetpointEdit(this, "SetpointHi");
  LabelSetpt = new vcl::TLabel(this, "LabelSetpt", "Set");
  LabelSetpt->SetAlignment(vcl::taCenter);
  grid->addWidget(SetpointLo, 4, 0, 1, 2);
  grid->addWidget(LabelSetpt, 4, 2);
  grid->addWidget(SetpointHi, 4, 3, 1, 2);
  SetpointLo->SetAccessibleCaption("Low setpoint");
  SetpointHi->SetAccessibleCaption("High setpoint");
  ResetLo = ResetPanel(this, "ResetLo");
  ResetHi = ResetPanel(this, "ResetHi");
  LabelReset = new vcl::TLabel(this, "LabelReset", "Reset");
  LabelReset->SetAlignment(vcl::taCenter);
  grid->addWidget(ResetLo, 5, 0, 1, 2);
  grid->addWidget(LabelReset, 5, 2);
  grid->addWidget(ResetHi, 5, 3, 1, 2);
  HysteresisBox = new vcl::TComboBox(this, "HysteresisBox");
  for (int percent : HysteresisSteps) HysteresisBox->Items().Add(std::to_string(percent) + "%");
  HysteresisBox->SetHelpContext(SetpointHelp);
  HystLabel = new vcl::TLabel(this, "HystLabel", "Hysteresis:");
  HystLabel->SetFocusControl(HysteresisBox);
  grid->addWidget(HystLabel, 6, 0, 1, 2);
  grid->addWidget(HysteresisBox, 6, 2, 1, 3);

  LoEnable->OnClick = Bind(this, &TSetpointPanel::LoEnableClick);
  HiEnable->OnClick = Bind(this, &TSetpointPanel::HiEnableClick);
  SetpointLo->OnEnter = Bind(this, &TSetpointPanel::SetpointLoEnter);
  SetpointLo->OnExit = Bind(this, &TSetpointPanel::SetpointLoExit);
  SetpointHi->OnEnter = Bind(this, &TSetpointPanel::SetpointHiEnter);
  SetpointHi->OnExit = Bind(this, &TSetpointPanel::SetpointHiExit);
  SliderLo->OnChange = Bind(this, &TSetpointPanel::SliderLoChange);
  SliderHi->OnChange = Bind(this, &TSetpointPanel::SliderHiChange);
  SliderLo->OnEnter = Bind(this, &TSetpointPanel::SliderLoEnter);
  SliderLo->OnExit = Bind(this, &TSetpointPanel::SliderLoExit);
  SliderHi->OnEnter = Bind(this, &TSetpointPanel::SliderHiEnter);
  SliderHi->OnExit = Bind(this, &TSetpointPanel::SliderHiExit);
  HysteresisBox->OnChange = Bind(this, &TSetpointPanel::HysteresisBoxChange);
}

// ---------------------------------------------------------------------------
// Rules without controls

int TSetpointPanel::HysteresisEntry(int percent) {
  for (int i = 0; i < 10; ++i)
    if (HysteresisSteps[i] >= percent) return i;
  return 9;
}

int TSetpointPanel::TickSpacing(int span) {
  double rest = span;
  int divisions = 0;
  while (rest > 10) {
    rest /= 10;
    ++divisions;
  }
  const double power = std::pow(10.0, divisions);
  const double spacing = rest > 5 ? power : rest > 1.5 ? power / 2 : power / 10;
  return int(spacing);
}

int TSetpointPanel::ScaleFromDecimalRange(const std::string& minimum, const std::string& maximum) {
  const double low = std::trunc(platform::StrToFloatDef(minimum, 0));
  const double high = std::trunc(platform::StrToFloatDef(maximum, 0));
  const double m = std::max(std::fabs(low), std::fabs(high));
  if (m < 10) return 3;
  if (m < 100) return 2;
  if (m < 1000) return 1;
  return 0;
}

void TSetpointPanel::CacheRawRange() {
  RawLow = point_.RawMin();
  RawHigh = point_.RawMax();
}

void TSetpointPanel::SetReportedEdits(vcl::TEdit* maximum, vcl::TEdit* minimum) {
  reportedMax_ = maximum;
  reportedMin_ = minimum;
}

void TSetpointPanel::SetSharedControls(std::vector<vcl::TControl*> controls) { shared_ = std::move(controls); }

void TSetpointPanel::Put(vcl::TEdit* edit, const std::string& text) {
  edit->SetText(text);
  edit->SetModified(false);
}

// ---------------------------------------------------------------------------
// Filling and refreshing

void TSetpointPanel::FillHysteresis() { HysteresisBox->SetItemIndex(HysteresisEntry(point_.HysteresisPercent)); }

void TSetpointPanel::SelectLow() {
  SliderLo->SetSelStart(-point_.RawToScaled(point_.LowReset));
  SliderLo->SetSelEnd(-point_.SetpointLow);
}

void TSetpointPanel::SelectHigh() {
  SliderHi->SetSelStart(-point_.SetpointHigh);
  SliderHi->SetSelEnd(-point_.RawToScaled(point_.HighReset));
}

void TSetpointPanel::SetupSetpointAxis() {
  const AlarmDbaseObject& p = point_;
  const int line = std::max(1, (p.EngHigh - p.EngLow) / 100);
  for (vcl::TTrackBar* t : {SliderLo, SliderHi}) {
    t->SetLineSize(line);
    t->SetPageSize(10 * line);
  }
  Dec100->SetCaption(p.ScaledText(p.EngHigh));
  Dec0->SetCaption(p.ScaledText(p.EngLow));
  for (vcl::TTrackBar* t : {SliderLo, SliderHi}) t->SetRange(-p.EngHigh, -p.EngLow);
  SliderLo->SetPosition(-point_.SetpointLow);
  SelectLow();
  SliderHi->SetPosition(-point_.SetpointHigh);
  SelectHigh();

  axis->ClearTicks();
  axis->SetRange(-p.EngHigh, -p.EngLow);
  const int spacing = TickSpacing(p.EngHigh - p.EngLow);
  if (spacing > 0) {
    const long long low = -p.EngHigh, high = -p.EngLow;
    // The first multiple of the spacing that is not below the minimum.
    long long tick = (low / spacing) * spacing;
    if (tick < low) tick += spacing;
    for (; tick < high; tick += spacing) axis->SetTick(int(tick));
  }
}

void TSetpointPanel::RefreshSetpoints() {
  const AlarmDbaseObject& p = point_;
  if (reportedMax_) Put(reportedMax_, p.ScaledText(p.EngHigh));
  if (reportedMin_) Put(reportedMin_, p.ScaledText(p.EngLow));
  if (Dec100->Visible()) Dec100->SetCaption(p.ScaledText(p.EngHigh));
  if (Dec0->Visible()) Dec0->SetCaption(p.ScaledText(p.EngLow));
  if (SetpointLo->Visible()) {
    Put(SetpointLo, p.ScaledText(p.SetpointLow));
    ResetLo->SetCaption(p.ScaledText(p.RawToScaled(p.LowReset)));
    SliderLo->SetPosition(-p.SetpointLow);
    SelectLow();
  }
  if (SetpointHi->Visible()) {
    Put(SetpointHi, p.ScaledText(p.SetpointHigh));
    ResetHi->SetCaption(p.ScaledText(p.RawToScaled(p.HighReset)));
    SliderHi->SetPosition(-p.SetpointHigh);
    SelectHigh();
  }
}

void TSetpointPanel::MarkSetpointConflicts() {
  const AlarmDbaseObject& p = point_;
  const bool inOrder = p.LowLimit < p.LowReset && p.LowReset <= p.HighLimit && p.LowLimit <= p.HighReset &&
                       p.HighReset < p.HighLimit;
  const vcl::TColor colour = inOrder ? vcl::clWindowText : vcl::clRed;
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{HysteresisBox, SetpointLo, SetpointHi, ResetLo, ResetHi})
    c->Font().SetColor(colour);
}

void TSetpointPanel::RecomputeResets() {
  point_.HighReset = point_.HighLimit - point_.HysteresisRaw;
  point_.LowReset = point_.LowLimit + point_.HysteresisRaw;
}

void TSetpointPanel::RederiveLimits() {
  AlarmDbaseObject& p = point_;
  const bool low = !style_.RederiveUsedLimitsOnly || p.LowLimitUsed();
  const bool high = !style_.RederiveUsedLimitsOnly || p.HighLimitUsed();
  if (high) {
    p.SetpointHigh = p.ParseScaled(SetpointHi->Text());
    p.HighLimit = p.ScaledToRaw(p.SetpointHigh);
    p.HighReset = p.HighLimit - p.HysteresisRaw;
  }
  if (low) {
    p.SetpointLow = p.ParseScaled(SetpointLo->Text());
    p.LowLimit = p.ScaledToRaw(p.SetpointLow);
    p.LowReset = p.LowLimit + p.HysteresisRaw;
  }
}

// ---------------------------------------------------------------------------
// Enable boxes

void TSetpointPanel::ShowLow(bool on) {
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{SliderLo, SetpointLo, ResetLo}) c->SetVisible(on);
  for (vcl::TLabel* l : LabelLo) l->SetVisible(on);
}

void TSetpointPanel::ShowHigh(bool on) {
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{SliderHi, SetpointHi, ResetHi}) c->SetVisible(on);
  for (vcl::TLabel* l : LabelHi) l->SetVisible(on);
}

void TSetpointPanel::ShowShared(bool on) {
  for (vcl::TControl* c :
       std::initializer_list<vcl::TControl*>{HysteresisBox, axis, Dec100, Dec0, LabelSetpt, LabelReset, HystLabel})
    c->SetVisible(on);
  for (vcl::TControl* c : shared_) c->SetVisible(on);
}

void TSetpointPanel::ShowEnables() {
  LoEnable->SetChecked(point_.LowLimit != RawLow);
  HiEnable->SetChecked(point_.HighLimit != RawHigh);
}

void TSetpointPanel::LoEnableClick(vcl::TObject*) {
  AlarmDbaseObject& p = point_;
  if (LoEnable->Checked()) {
    ShowLow(true);
    ShowShared(true);
    if (!p.LowLimitUsed()) {
      // The alarm takes its setpoint again.
      p.LowLimit = p.ScaledToRaw(p.SetpointLow);
      p.LowReset = p.LowLimit + p.HysteresisRaw;
      RefreshSetpoints();
    }
  } else {
    p.LowLimit = RawLow;
    p.LowReset = RawLow + 1;
    ShowLow(false);
    // With neither alarm there is nothing to report: no code, no format.
    if (!HiEnable->Checked()) ShowShared(false);
  }
  MarkSetpointConflicts();
}

void TSetpointPanel::HiEnableClick(vcl::TObject*) {
  AlarmDbaseObject& p = point_;
  if (HiEnable->Checked()) {
    ShowHigh(true);
    ShowShared(true);
    if (!p.HighLimitUsed()) {
      p.HighLimit = p.ScaledToRaw(p.SetpointHigh);
      p.HighReset = p.HighLimit - p.HysteresisRaw;
      RefreshSetpoints();
    }
  } else {
    p.HighLimit = RawHigh;
    p.HighReset = RawHigh - 1;
    ShowHigh(false);
    if (!LoEnable->Checked()) ShowShared(false);
  }
  MarkSetpointConflicts();
}

// ---------------------------------------------------------------------------
// Sliders: they change values only while the user works them (Tag 1 from
// entering to leaving); a position set by code only moves the selection.

void TSetpointPanel::SliderLoEnter(vcl::TObject*) { SliderLo->SetTag(1); }
void TSetpointPanel::SliderLoExit(vcl::TObject*) { SliderLo->SetTag(0); }
void TSetpointPanel::SliderHiEnter(vcl::TObject*) { SliderHi->SetTag(1); }
void TSetpointPanel::SliderHiExit(vcl::TObject*) { SliderHi->SetTag(0); }

void TSetpointPanel::SliderLoChange(vcl::TObject*) {
  AlarmDbaseObject& p = point_;
  if (SliderLo->Tag() == 1 && !sliderMoving_) {
    p.SetpointLow = -SliderLo->Position();
    p.LowLimit = p.ScaledToRaw(p.SetpointLow);
    p.LowReset = p.LowLimit + p.HysteresisRaw;
    if (p.LowReset > p.HighLimit) {
      // The low alarm stops where its reset level meets the high limit.
      p.LowReset = p.HighLimit;
      p.LowLimit = p.LowReset - p.HysteresisRaw;
      p.SetpointLow = p.RawToScaled(p.LowLimit);
      sliderMoving_ = true;
      SliderLo->SetPosition(-p.SetpointLow);
      sliderMoving_ = false;
    }
    ResetLo->SetCaption(p.ScaledText(p.RawToScaled(p.LowReset)));
    Put(SetpointLo, p.ScaledText(p.SetpointLow));
  }
  SelectLow();
  MarkSetpointConflicts();
}

void TSetpointPanel::SliderHiChange(vcl::TObject*) {
  AlarmDbaseObject& p = point_;
  if (SliderHi->Tag() == 1 && !sliderMoving_) {
    p.SetpointHigh = -SliderHi->Position();
    p.HighLimit = p.ScaledToRaw(p.SetpointHigh);
    p.HighReset = p.HighLimit - p.HysteresisRaw;
    if (p.HighReset < p.LowLimit) {
      // The high alarm stops where its reset level meets the low limit.
      p.HighReset = p.LowLimit;
      p.HighLimit = p.HighReset + p.HysteresisRaw;
      p.SetpointHigh = p.RawToScaled(p.HighLimit);
      sliderMoving_ = true;
      SliderHi->SetPosition(-p.SetpointHigh);
      sliderMoving_ = false;
    }
    ResetHi->SetCaption(p.ScaledText(p.RawToScaled(p.HighReset)));
    Put(SetpointHi, p.ScaledText(p.SetpointHigh));
  }
  SelectHigh();
  MarkSetpointConflicts();
}

// ---------------------------------------------------------------------------
// Setpoint edits and hysteresis

void TSetpointPanel::SetpointLoEnter(vcl::TObject*) { SetpointLo->SelectAll(); }
void TSetpointPanel::SetpointHiEnter(vcl::TObject*) { SetpointHi->SelectAll(); }
void TSetpointPanel::SetpointLoExit(vcl::TObject*) { SetpointExit(SetpointLo, true); }
void TSetpointPanel::SetpointHiExit(vcl::TObject*) { SetpointExit(SetpointHi, false); }

void TSetpointPanel::SetpointExit(vcl::TEdit* edit, bool low) {
  AlarmDbaseObject& p = point_;
  if (!edit->Modified()) {
    if (style_.ColourUnchangedExit) MarkSetpointConflicts();
    return;
  }
  // The range is what the reported-value edits hold now.
  double minimum = p.ReadingMin, maximum = p.ReadingMax;
  if (reportedMin_) platform::TryStrToFloat(reportedMin_->Text(), minimum);
  if (reportedMax_) platform::TryStrToFloat(reportedMax_->Text(), maximum);
  if (style_.StoreTypedRange) {
    p.ReadingMin = minimum;
    p.ReadingMax = maximum;
  }
  // A refused text stays as typed, unstored, until OK reports it.
  if (!CheckFloatEdit(edit->Text(), minimum, maximum, false)) return;
  if (low) {
    p.SetpointLow = p.ParseScaled(edit->Text());
    p.LowLimit = p.ScaledToRaw(p.SetpointLow);
  } else {
    p.SetpointHigh = p.ParseScaled(edit->Text());
    p.HighLimit = p.ScaledToRaw(p.SetpointHigh);
  }
  RecomputeResets();
  RefreshSetpoints();
  MarkSetpointConflicts();
}

void TSetpointPanel::HysteresisBoxChange(vcl::TObject*) {
  const int entry = HysteresisBox->ItemIndex();
  if (entry < 0 || entry >= 10) return;
  point_.HysteresisPercent = HysteresisSteps[entry];
  point_.UpdateScaling();
  RecomputeResets();
  RefreshSetpoints();
  MarkSetpointConflicts();
}

// ---------------------------------------------------------------------------
// OK

void TSetpointPanel::ApplyDisabledLimits() {
  CacheRawRange();
  if (!LoEnable->Checked()) {
    point_.LowLimit = RawLow;
    point_.LowReset = RawLow + 1;
  }
  if (!HiEnable->Checked()) {
    point_.HighLimit = RawHigh;
    point_.HighReset = RawHigh - 1;
  }
}

bool TSetpointPanel::SetpointsAccepted() {
  // A dialog that hides the whole panel (a PLC totalizer) has no setpoint
  // to check.
  if (!Visible()) return true;
  for (vcl::TEdit* e : {SetpointHi, SetpointLo}) {
    if (e->Visible() && !pointform::NumberAccepted(e, point_.ReadingMin, point_.ReadingMax)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The reported range

bool TSetpointPanel::TakeReportedRange() {
  AlarmDbaseObject& p = point_;
  const bool minValid = CheckFloatEdit(reportedMin_->Text(), -9999, p.ReadingMax, false);
  if (minValid) p.ReadingMin = platform::StrToFloat(reportedMin_->Text());
  pointform::Colour(reportedMin_, minValid);
  const bool maxValid = CheckFloatEdit(reportedMax_->Text(), p.ReadingMin, 9999, false);
  if (maxValid) p.ReadingMax = platform::StrToFloat(reportedMax_->Text());
  pointform::Colour(reportedMax_, maxValid);
  return minValid && maxValid;
}

void TSetpointPanel::ApplyReportedRange() {
  AlarmDbaseObject& p = point_;
  const std::string minimum = reportedMin_->Text(), maximum = reportedMax_->Text();
  // The decimals follow the magnitude of the range, then the engineering
  // range and the limits are taken again at that scale.
  p.Decimals = ScaleFromDecimalRange(minimum, maximum);
  p.UpdateScaling();
  p.EngLow = p.ParseScaled(minimum);
  p.EngHigh = p.ParseScaled(maximum);
  p.UpdateScaling();
  SetupSetpointAxis();
  RederiveLimits();
  RefreshSetpoints();
  MarkSetpointConflicts();
}

bool TSetpointPanel::ReportedRangeAccepted() {
  return pointform::NumberAccepted(reportedMin_, -9999, point_.ReadingMax) &&
         pointform::NumberAccepted(reportedMax_, point_.ReadingMin, 9999);
}

bool TSetpointPanel::RangesDistinct(vcl::TEdit* binaryMaximum) {
  const struct {
    bool empty;
    const char* text;
    vcl::TEdit* focus;
  } ranges[] = {
      {point_.RawLow == point_.RawHigh, "Binary Maximum and Minimum cannot be the same", binaryMaximum},
      {point_.EngLow == point_.EngHigh, "Decimal Maximum and Minimum cannot be the same", reportedMax_},
  };
  for (const auto& r : ranges) {
    if (!r.empty) continue;
    platform::MessageBox(style_.MessageCaption, r.text, platform::MsgIcon::Error);
    pointform::FocusIfPossible(r.focus);
    return false;
  }
  return true;
}

bool TSetpointPanel::OrderAccepted() {
  if (!OrderChecksApply) return true;
  const AlarmDbaseObject& p = point_;
  const char* recompute = "Reset value calculation error.\nReenter the alarm values";
  const struct {
    bool failed;
    const char* text;
    vcl::TEdit* focus;
  } checks[] = {
      {p.LowReset < p.LowLimit, recompute, SetpointLo},
      {p.HighLimit < p.LowReset,
       "Conflicting alarm range.\nThe high setpoint must be greater than the low reset level", SetpointHi},
      {p.HighReset < p.LowLimit,
       "Conflicting alarm range.\nThe low setpoint must be less than the high reset level", SetpointLo},
      {p.HighLimit < p.HighReset, recompute, SetpointHi},
  };
  for (const auto& c : checks) {
    if (!c.failed) continue;
    platform::MessageBox(style_.MessageCaption, c.text, platform::MsgIcon::Error, platform::mbOK);
    pointform::FocusIfPossible(c.focus);
    return false;
  }
  return true;
}
