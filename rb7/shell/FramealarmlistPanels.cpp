// The Inputs view's settings panels: which panel a point's type shows, the
// digital, timer, counter, intrusion, push-button and system alarm
// settings with the DTMF keystroke rule, and the analog setpoint panel.
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "platform/vcl/Beep.h"
#include "rb7/database/Database.h"
#include "rb7/database/Utilities.h"
#include "rb7/shell/Framealarmlist.h"
#include "rb7/shell/Sensoreditor.h"

namespace rb7 {

namespace {

constexpr uint16_t kEnterKey = 13;
// The bars beside the scale: 210 pixels for the whole raw range, the high
// bar hanging from 19, the low bar standing on 228.
constexpr int kBarSpan = 210, kHighBarTop = 19, kLowBarBottom = 228;
// Scaled ranges beyond this are shown on a scale of -200..200.
constexpr int kScaleLimit = 10000, kShownMin = -200, kShownMax = 200;

struct StatusCondition {
  const char* name;
  const char* caption;
  const char* hint;
};
constexpr StatusCondition kConditions[8] = {
    {"VocabCheckBox", "1.  Vocabulary memory error", "Non-volatile memory error"},
    {"DbaseCheckBox", "2.  Database memory error", "Non-volatile memory error"},
    {"UserVoiceCheckBox", "3.  User voice memory error", "Non-volatile memory error"},
    {"ClockCheckBox", "4.  Clock memory error", "Internal hardware is not responding"},
    {"RoamingCheckBox", "5.  Cellphone is in roaming mode",
     "Device is not registered on its 'home' network.  Additional charges may be incurred."},
    {"CellStatusCheckBox", "6.  Cellphone status is 'failed'", "Internal hardware is not responding"},
    {"RssiCheckBox", "7.  Cellphone signal strength is low", "RSSI is less than 4 out of 15 (shows as 1 LED or less)"},
    {"SlowSmsCheckBox", "8.  Cellphone text messaging rate is excessive",
     "Text messaging rate is greater than 100 per day"},
};

// Polarity captions of the types that show the digital panel; an empty
// third caption hides PolarityBoth.
struct PolarityTexts {
  int type;
  const char* close;
  const char* open;
  const char* both;
};
constexpr PolarityTexts kPolarityTexts[] = {
    {PointType::DigitalInput, "Alarm when the input is CLOSED to ground", "Alarm when the input is OPEN or high", ""},
    {PointType::Intrusion, "Fault state when the input is CLOSED to ground",
     "Fault state when the input is OPEN or high", ""},
    {PointType::Watchdog, "Reset timer as the input CLOSES to ground", "Reset timer as the input OPENS or goes high",
     "Reset on BOTH transitions"},
    {PointType::IntervalTimer, "Time when the input is CLOSED to ground", "Time when the input is OPEN or high", ""},
    {PointType::Totalizer, "Count as the input CLOSES to ground", "Count as the input OPENS or goes high",
     "Count BOTH transitions"},
    {PointType::Accumulator, "Accumulate time when the input is CLOSED to ground",
     "Accumulate time when the input is OPEN or high", ""},
};

const PolarityTexts* PolarityOf(int type) {
  for (const PolarityTexts& t : kPolarityTexts)
    if (t.type == type) return &t;
  return nullptr;
}

int PowerOfTenInt(int decimals) {
  int p = 1;
  for (int i = 0; i < decimals && i < 9; ++i) p *= 10;
  return p;
}

// v / 10^decimals in fixed notation with `decimals` places.
std::string HintValue(int v, int decimals) {
  return platform::FloatToStrF(v / double(PowerOfTenInt(decimals)), platform::FloatFormat::Fixed, 5, decimals);
}

vcl::TRadioButton* Radio(QWidget* parent, QLayout* layout, const std::string& name, const std::string& caption) {
  auto* r = new vcl::TRadioButton(parent, name, caption);
  layout->addWidget(r);
  return r;
}

vcl::TEdit* CodeEdit(QWidget* parent, const std::string& name, int maxLength) {
  auto* e = new vcl::TEdit(parent, name);
  e->SetCharCase(vcl::ecUpperCase);
  e->SetMaxLength(maxLength);
  return e;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

void TFrameAlarmList::BuildDigitalPanel(QWidget* area) {
  using vcl::Bind;
  DigitalAlarmPanel = new vcl::TPanel(area, "DigitalAlarmPanel");
  auto* dl = new QVBoxLayout(DigitalAlarmPanel);
  PolarityBox = new vcl::TGroupBox(DigitalAlarmPanel, "PolarityBox");
  PolarityBox->setFlat(true);
  PolarityBox->setFixedHeight(93);
  auto* pl = new QVBoxLayout(PolarityBox);
  // Its label and three choices share the box's 93 pixels.
  pl->setContentsMargins(9, 4, 9, 4);
  pl->setSpacing(2);
  PolarityLabel = new vcl::TLabel(PolarityBox, "PolarityLabel", "The input is connected through a contact to ground:");
  pl->addWidget(PolarityLabel);
  PolarityClose = Radio(PolarityBox, pl, "PolarityClose", "");
  PolarityOpen = Radio(PolarityBox, pl, "PolarityOpen", "");
  PolarityBoth = Radio(PolarityBox, pl, "PolarityBoth", "");
  PolarityClose->OnClick = Bind(this, &TFrameAlarmList::PolarityCloseClick);
  PolarityOpen->OnClick = Bind(this, &TFrameAlarmList::PolarityOpenClick);
  PolarityBoth->OnClick = Bind(this, &TFrameAlarmList::PolarityBothClick);
  pl->addStretch(1);
  dl->addWidget(PolarityBox);

  auto box = [&](const std::string& name) {
    auto* b = new vcl::TGroupBox(DigitalAlarmPanel, name);
    b->setFlat(true);
    dl->addWidget(b, 1);
    return b;
  };
  auto scaleClick = [this](int scale, vcl::TRadioButton* button) {
    button->OnClick = [this, scale, button](vcl::TObject*) {
      if (!refreshing_ && button->Focused()) SetScale(scale);
    };
  };

  WdtBox = box("WdtBox");
  auto* wl = new QHBoxLayout(WdtBox);
  intervalTimerEdit = new vcl::TEdit(WdtBox, "intervalTimerEdit");
  wl->addWidget(new vcl::TLabel(WdtBox, "IntervalLabel", "Interval:", intervalTimerEdit));
  intervalTimerEdit->SetMaxLength(5);
  intervalTimerEdit->OnChange = Bind(this, &TFrameAlarmList::intervalTimerEditChange);
  wl->addWidget(intervalTimerEdit);
  mScaleS = Radio(WdtBox, wl, "mScaleS", "sec");
  mScaleM = Radio(WdtBox, wl, "mScaleM", "min");
  scaleClick(1, mScaleS);
  scaleClick(2, mScaleM);
  wl->addStretch(1);

  PulseWidthBox = box("PulseWidthBox");
  auto* pwl = new QHBoxLayout(PulseWidthBox);
  pwl->addWidget(new vcl::TLabel(PulseWidthBox, "PulseWidthLabel", "Time Scale:"));
  PwSecBtn = Radio(PulseWidthBox, pwl, "PwSecBtn", "sec");
  PwMinBtn = Radio(PulseWidthBox, pwl, "PwMinBtn", "min");
  scaleClick(1, PwSecBtn);
  scaleClick(2, PwMinBtn);
  pwl->addStretch(1);

  TotalizerBox = box("TotalizerBox");
  auto* tl = new QVBoxLayout(TotalizerBox);
  auto* scales = new QHBoxLayout;
  scales->addWidget(new vcl::TLabel(TotalizerBox, "TotalizerScaleLabel", "Units Scale:"));
  const char* scaleCaptions[5] = {"X X X X X .", "X X X X . Y", "X X X . Y Y", "X X . Y Y Y", "X . Y Y Y Y"};
  for (int i = 0; i < 5; ++i) {
    TotalizerScale[i] = Radio(TotalizerBox, scales, "TotalizerScale" + std::to_string(i), scaleCaptions[i]);
    scaleClick(i, TotalizerScale[i]);
  }
  tl->addLayout(scales);
  auto* units = new QHBoxLayout;
  auto unitsBox = [&](const std::string& name, int AlarmDbaseObject::*field) {
    auto* c = new vcl::TComboBox(TotalizerBox, name);
    c->OnChange = [this, c, field](vcl::TObject*) {
      if (refreshing_ || !c->Focused() || !DatabaseExists() || c->ItemIndex() < 0) return;
      Selected().*field = c->ItemIndex();
      StoreAndRedraw();
    };
    units->addWidget(c);
    return c;
  };
  EditUnits0 = unitsBox("EditUnits0", &AlarmDbaseObject::UnitPrefix);
  EditUnits1 = unitsBox("EditUnits1", &AlarmDbaseObject::Unit);
  EditUnits2 = unitsBox("EditUnits2", &AlarmDbaseObject::UnitPerTime);
  FillUnitsBoxes(EditUnits0, EditUnits1, EditUnits2);
  TotalizerDtmfEdit = CodeEdit(TotalizerBox, "TotalizerDtmfEdit", 7);
  units->addWidget(new vcl::TLabel(TotalizerBox, "TotalizerCodeLabel", "Reset Code:", TotalizerDtmfEdit));
  TotalizerDtmfEdit->OnEnter = Bind(this, &TFrameAlarmList::TotalizerDtmfEditEnter);
  TotalizerDtmfEdit->OnChange = Bind(this, &TFrameAlarmList::TotalizerDtmfEditChange);
  units->addWidget(TotalizerDtmfEdit);
  tl->addLayout(units);

  AccumulatorBox = box("AccumulatorBox");
  auto* al = new QHBoxLayout(AccumulatorBox);
  al->addWidget(new vcl::TLabel(AccumulatorBox, "AccumScaleLabel", "Time Scale:"));
  AccumSecBtn = Radio(AccumulatorBox, al, "AccumSecBtn", "seconds");
  AccumMinBtn = Radio(AccumulatorBox, al, "AccumMinBtn", "minutes");
  Accum10thBtn = Radio(AccumulatorBox, al, "Accum10thBtn", "1/10 hours");
  AccumHrBtn = Radio(AccumulatorBox, al, "AccumHrBtn", "hours");
  scaleClick(1, AccumSecBtn);
  scaleClick(2, AccumMinBtn);
  scaleClick(3, Accum10thBtn);
  scaleClick(4, AccumHrBtn);
  AccumDtmfEdit = CodeEdit(AccumulatorBox, "AccumDtmfEdit", 7);
  al->addWidget(new vcl::TLabel(AccumulatorBox, "AccumCodeLabel", "Reset Code:", AccumDtmfEdit));
  AccumDtmfEdit->OnEnter = Bind(this, &TFrameAlarmList::AccumDtmfEditEnter);
  AccumDtmfEdit->OnChange = Bind(this, &TFrameAlarmList::AccumDtmfEditChange);
  al->addWidget(AccumDtmfEdit);

  IntrusionBox = box("IntrusionBox");
  auto* il = new QHBoxLayout(IntrusionBox);
  EntryDelayEdit = new vcl::TEdit(IntrusionBox, "EntryDelayEdit");
  il->addWidget(new vcl::TLabel(IntrusionBox, "EntryDelayLabel", "Entry Delay:", EntryDelayEdit));
  EntryDelayEdit->SetMaxLength(5);
  EntryDelayEdit->OnChange = Bind(this, &TFrameAlarmList::EntryDelayEditChange);
  il->addWidget(EntryDelayEdit);
  il->addWidget(new vcl::TLabel(IntrusionBox, "EntryDelayUnit", "seconds"));
  IntruderDtmfEdit = CodeEdit(IntrusionBox, "IntruderDtmfEdit", 6);
  il->addWidget(new vcl::TLabel(IntrusionBox, "IntruderCodeLabel", "DTMF Code:", IntruderDtmfEdit));
  IntruderDtmfEdit->OnEnter = Bind(this, &TFrameAlarmList::IntruderDtmfEditEnter);
  IntruderDtmfEdit->OnChange = Bind(this, &TFrameAlarmList::IntruderDtmfEditChange);
  il->addWidget(IntruderDtmfEdit);
  il->addWidget(new vcl::TLabel(IntrusionBox, "ArmCodeLabel", "Arm Code:"));
  ArmCodeText = new vcl::TLabel(IntrusionBox, "ArmCodeText");
  il->addWidget(ArmCodeText);
  il->addWidget(new vcl::TLabel(IntrusionBox, "DisarmCodeLabel", "Disarm Code:"));
  DisarmCodeText = new vcl::TLabel(IntrusionBox, "DisarmCodeText");
  il->addWidget(DisarmCodeText);
  area->layout()->addWidget(DigitalAlarmPanel);
}

void TFrameAlarmList::BuildOtherPanels(QWidget* area) {
  using vcl::Bind;
  StateOnlyPanel = new vcl::TPanel(area, "StateOnlyPanel");
  auto* sl = new QVBoxLayout(StateOnlyPanel);
  sl->addWidget(new vcl::TLabel(StateOnlyPanel, "StateOnlyLabel", "The input is connected through a switch to ground:"));
  SpecialBtnPushbtn = Radio(StateOnlyPanel, sl, "SpecialBtnPushbtn", "");
  SpecialBtnToggle = Radio(StateOnlyPanel, sl, "SpecialBtnToggle", "");
  SpecialBtnPushbtn->OnClick = Bind(this, &TFrameAlarmList::SpecialBtnPushbtnClick);
  SpecialBtnToggle->OnClick = Bind(this, &TFrameAlarmList::SpecialBtnToggleClick);
  area->layout()->addWidget(StateOnlyPanel);

  StatusPanel = new vcl::TPanel(area, "StatusPanel");
  auto* stl = new QVBoxLayout(StatusPanel);
  stl->addWidget(new vcl::TLabel(StatusPanel, "StatusLabel", "Alarm on the following conditions:"));
  for (int bit = 0; bit < 8; ++bit) {
    auto* c = new vcl::TCheckBox(StatusPanel, kConditions[bit].name, kConditions[bit].caption);
    c->SetHint(kConditions[bit].hint);
    c->OnClick = [this, c, bit](vcl::TObject*) {
      if (refreshing_ || !c->Focused() || !DatabaseExists()) return;
      int& mask = Selected().HighRawLimit;
      mask = c->Checked() ? mask | (1 << bit) : mask & ~(1 << bit);
      StoreAndRedraw();
    };
    StatusCheckBox[bit] = c;
    stl->addWidget(c);
  }
  area->layout()->addWidget(StatusPanel);
}

void TFrameAlarmList::BuildAnalogPanel(QWidget* area) {
  using vcl::Bind;
  AnalogAlarmPanel = new vcl::TPanel(area, "AnalogAlarmPanel");
  auto* al = new QVBoxLayout(AnalogAlarmPanel);
  // The scale box keeps its own margins: the panel adds only its border.
  al->setContentsMargins(2, 2, 2, 2);
  AnalogSliderBox = new vcl::TPanel(AnalogAlarmPanel, "AnalogSliderBox");
  AnalogSliderBox->SetBevelOuter(vcl::bvNone);
  AnalogSliderBox->setMinimumSize(320, 250);
  al->addWidget(AnalogSliderBox, 1);
  QWidget* b = AnalogSliderBox;
  MaxLabel = new vcl::TLabel(b, "MaxLabel");
  MaxLabel->setGeometry(0, 12, 60, 16);
  MinLabel = new vcl::TLabel(b, "MinLabel");
  MinLabel->setGeometry(0, 222, 60, 16);
  UnitsLabel = new vcl::TLabel(b, "UnitsLabel");
  UnitsLabel->setGeometry(0, 115, 60, 16);
  AnalogTrackbar = new vcl::TTrackBar(b, "AnalogTrackbar", vcl::trVertical);
  AnalogTrackbar->setGeometry(62, 10, 30, 228);
  AnalogTrackbar->SetSliderVisible(false);
  AnalogTrackbar->setTickPosition(QSlider::TicksLeft);
  auto bar = [&](const std::string& name) {
    auto* s = new vcl::TShape(b, name);
    s->Brush().Color = vcl::clRed;
    s->Pen().Color = vcl::clRed;
    s->setGeometry(96, kHighBarTop, 8, 0);
    return s;
  };
  HiAlarm = bar("HiAlarm");
  LoAlarm = bar("LoAlarm");
  auto highlight = [&](const std::string& name, int top) {
    auto* s = new vcl::TShape(b, name);
    s->SetShape(vcl::stRoundRect);
    s->Brush().Color = vcl::clYellow;
    s->Pen().Color = vcl::clYellow;
    s->setGeometry(191, top - 3, 108, 28);  // behind the setpoint edit
    s->Hide();
    return s;
  };
  HiHighlight = highlight("HiHighlight", 30);
  LoHighlight = highlight("LoHighlight", 190);
  auto setpoint = [&](vcl::TCheckBox*& enable, vcl::TEdit*& edit, const std::string& box, const std::string& caption,
                      const std::string& name, int top) {
    enable = new vcl::TCheckBox(b, box, caption);
    enable->setGeometry(120, top, 70, 22);
    edit = new vcl::TEdit(b, name);
    edit->SetMaxLength(6);
    edit->Font().SetName("Courier New");
    edit->setGeometry(195, top, 100, 22);
    edit->SetAccessibleCaption(caption + " setpoint");
  };
  setpoint(HiEnable, SetpointHi, "HiEnable", "High", "SetpointHi", 30);
  setpoint(LoEnable, SetpointLo, "LoEnable", "Low", "SetpointLo", 190);
  HiEnable->OnClick = Bind(this, &TFrameAlarmList::HiEnableClick);
  LoEnable->OnClick = Bind(this, &TFrameAlarmList::LoEnableClick);
  SetpointHi->OnChange = Bind(this, &TFrameAlarmList::SetpointHiChange);
  SetpointLo->OnChange = Bind(this, &TFrameAlarmList::SetpointLoChange);
  SetpointHi->OnExit = Bind(this, &TFrameAlarmList::SetpointHiExit);
  SetpointLo->OnExit = Bind(this, &TFrameAlarmList::SetpointLoExit);
  SetpointHi->OnKeyUp = Bind(this, &TFrameAlarmList::SetpointHiKeyUp);
  SetpointLo->OnKeyUp = Bind(this, &TFrameAlarmList::SetpointLoKeyUp);
  area->layout()->addWidget(AnalogAlarmPanel);
}

// ---------------------------------------------------------------------------
// Which panels a point shows

void TFrameAlarmList::ShowTypePanels() {
  const AlarmDbaseObject& p = Selected();
  const GeneralDbaseObject& g = *General();
  const int n = SelectedInput + 1;
  const bool enabled = p.Enabled == 1;
  const int type = enabled ? p.Type : -1;
  const bool control = p.Type == PointType::PushButton || p.Type == PointType::ShiftToggle;
  const bool internal = SelectedInput >= 10;

  // Group list or enable box.
  group->Items().Clear();
  group->Items().Add("disabled");
  if (MainForm().GroupsInUse == 1) {
    EnableCheckBox->SetChecked(enabled);
    EnableCheckBox->SetVisible(!control);
    group->Hide();
  } else {
    for (int k = 0; k < MainForm().GroupsInUse && k < kGroupCount; ++k)
      group->Items().Add("using " + Group(k)->Name);
    group->SetItemIndex(enabled ? std::min(p.Group + 1, group->Items().Count() - 1) : 0);
    group->SetVisible(!control);
    EnableCheckBox->Hide();
  }
  GroupLabel->SetVisible(group->Visible() || EnableCheckBox->Visible());

  // Polarity texts.
  const PolarityTexts* texts = PolarityOf(p.Type);
  if (texts) {
    PolarityClose->SetCaption(texts->close);
    PolarityOpen->SetCaption(texts->open);
    PolarityBoth->SetCaption(texts->both);
    PolarityBoth->SetVisible(texts->both[0] != 0);
  }
  if (p.Polarity == 0) PolarityClose->SetChecked(true);
  else if (p.Polarity == 1) PolarityOpen->SetChecked(true);
  else if (p.Polarity == 2 && PolarityBoth->Visible()) PolarityBoth->SetChecked(true);

  // Push-button panel.
  if (g.AckInput == n) {
    SpecialBtnPushbtn->SetCaption("Acknoweldge alarms when the switch opens.");
    SpecialBtnPushbtn->Show();
    SpecialBtnToggle->Hide();
  } else if ((g.ShiftInput & 0x7F) == n) {
    SpecialBtnPushbtn->SetCaption("ADVANCE to the next shift when the switch opens.");
    SpecialBtnToggle->SetCaption("SELECT Shift 1 when open and Shift 2 when closed");
    SpecialBtnPushbtn->Show();
    SpecialBtnToggle->Show();
    SpecialBtnToggle->SetEnabled(g.ShiftCount > 1);
  } else {
    SpecialBtnPushbtn->Hide();
    SpecialBtnToggle->Hide();
  }
  if (p.Type == PointType::PushButton) SpecialBtnPushbtn->SetChecked(true);
  else if (p.Type == PointType::ShiftToggle && SpecialBtnToggle->Visible()) SpecialBtnToggle->SetChecked(true);

  // System alarm conditions.
  for (int bit = 0; bit < 8; ++bit) StatusCheckBox[bit]->SetChecked((p.HighRawLimit >> bit) & 1);

  // Visibility by type.
  const bool digital = texts && enabled;
  LatchedCheckBox->SetVisible(type == PointType::DigitalInput || type == PointType::Watchdog ||
                              type == PointType::Intrusion || type == PointType::VoltageInput ||
                              type == PointType::CurrentLoop || type == PointType::InternalStatus);
  DigitalAlarmPanel->SetVisible(digital);
  WdtBox->SetVisible(type == PointType::Watchdog);
  PulseWidthBox->SetVisible(type == PointType::IntervalTimer);
  TotalizerBox->SetVisible(type == PointType::Totalizer);
  AccumulatorBox->SetVisible(type == PointType::Accumulator);
  IntrusionBox->SetVisible(type == PointType::Intrusion);
  AnalogAlarmPanel->SetVisible(type == PointType::VoltageInput || type == PointType::CurrentLoop);
  StatusPanel->SetVisible(type == PointType::InternalStatus);
  StateOnlyPanel->SetVisible(type == PointType::PushButton || type == PointType::ShiftToggle);

  const bool anyPanel =
      DigitalAlarmPanel->Visible() || AnalogAlarmPanel->Visible() || StateOnlyPanel->Visible() || StatusPanel->Visible();
  BlankPanel->SetVisible(!anyPanel);
  ChangeSensorBtn->SetVisible(anyPanel);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{NewAlarmBtn, NewMonitorBtn, NewSensorBtn, NewAlarmText,
                                                                 NewMonitorText, NewSensorText})
    c->SetVisible(!internal);
  SensorType->SetEnabled(enabled && !internal);

  // The panels' controls from the point's fields.
  intervalTimerEdit->SetText(std::to_string(p.Period));
  mScaleS->SetChecked(p.Decimals == 1);
  mScaleM->SetChecked(p.Decimals == 2);
  PwSecBtn->SetChecked(p.Decimals == 1);
  PwMinBtn->SetChecked(p.Decimals == 2);
  for (int i = 0; i < 5; ++i) TotalizerScale[i]->SetChecked(p.Decimals == i);
  EditUnits0->SetItemIndex(p.UnitPrefix < EditUnits0->Items().Count() ? p.UnitPrefix : -1);
  EditUnits1->SetItemIndex(p.Unit < EditUnits1->Items().Count() ? p.Unit : -1);
  EditUnits2->SetItemIndex(p.UnitPerTime < EditUnits2->Items().Count() ? p.UnitPerTime : -1);
  TotalizerDtmfEdit->SetText(p.Code);
  AccumSecBtn->SetChecked(p.Decimals == 1);
  AccumMinBtn->SetChecked(p.Decimals == 2);
  Accum10thBtn->SetChecked(p.Decimals == 3);
  AccumHrBtn->SetChecked(p.Decimals == 4);
  AccumDtmfEdit->SetText(p.Code);
  EntryDelayEdit->SetText(std::to_string(p.Period));
  IntruderDtmfEdit->SetText(p.OffCode);
  ShowArmCodes(SelectedInput);
}

void TFrameAlarmList::ShowArmCodes(int point) {
  const AlarmDbaseObject* p = Point(point);
  const std::string code = p ? p->OffCode : std::string();
  ArmCodeText->SetCaption(code.empty() ? std::string() : code + "1");
  DisarmCodeText->SetCaption(code.empty() ? std::string() : code + "0");
}

// ---------------------------------------------------------------------------
// Digital settings

void TFrameAlarmList::SetPolarity(int polarity) {
  Selected().Polarity = polarity;
  EncodeSelected();
  ShowSelectedInput();
  FillRow(SelectedInput + 1);
}

void TFrameAlarmList::PolarityCloseClick(vcl::TObject*) {
  if (!refreshing_ && PolarityClose->Focused() && DatabaseExists()) SetPolarity(0);
}

void TFrameAlarmList::PolarityOpenClick(vcl::TObject*) {
  if (!refreshing_ && PolarityOpen->Focused() && DatabaseExists()) SetPolarity(1);
}

void TFrameAlarmList::PolarityBothClick(vcl::TObject*) {
  if (!refreshing_ && PolarityBoth->Focused() && DatabaseExists()) SetPolarity(2);
}

void TFrameAlarmList::SetScale(int scale) {
  if (!DatabaseExists()) return;
  Selected().Decimals = scale;
  StoreAndRedraw();
}

void TFrameAlarmList::TimerEditChange(vcl::TEdit* edit, int maximum) {
  if (refreshing_ || !edit->Focused() || !DatabaseExists()) return;
  const std::string text = edit->Text();
  if (text.empty()) return;
  if (CheckIntegerEdit(text, 0, maximum, true)) {
    edit->Font().SetColor(vcl::clWindowText);
    Selected().Period = std::stoi(text);
    StoreAndRedraw();
  } else {
    edit->Font().SetColor(vcl::clRed);
  }
  ShowSelectedInput();
}

void TFrameAlarmList::intervalTimerEditChange(vcl::TObject*) { TimerEditChange(intervalTimerEdit, 65535); }

void TFrameAlarmList::EntryDelayEditChange(vcl::TObject*) { TimerEditChange(EntryDelayEdit, 250); }

void TFrameAlarmList::DtmfEditEnter(vcl::TEdit* edit) {
  LastGoodCode = edit->Text();
  CodeCaret = int(LastGoodCode.size());
}

bool TFrameAlarmList::DtmfEditChange(vcl::TEdit* edit, std::string& field) {
  if (refreshing_ || !edit->Focused() || !DatabaseExists()) return false;
  const std::string text = edit->Text();
  if (text.empty()) {
    CodeCaret = edit->SelStart();
    LastGoodCode.clear();
    field.clear();
    StoreAndRedraw();
    return true;
  }
  if (CheckDtmfText(text, false)) {
    if (edit->SelStart() != 0) CodeCaret = edit->SelStart();
    LastGoodCode = text;
    field = text;
    StoreAndRedraw();
    return true;
  }
  vcl::Beep();
  // The first position (from 1) where the refused text differs, 0 when the
  // shorter is a start of the longer.
  const size_t shorter = std::min(text.size(), LastGoodCode.size());
  CodeCaret = 0;
  for (size_t i = 0; i < shorter; ++i)
    if (text[i] != LastGoodCode[i]) {
      CodeCaret = int(i) + 1;
      break;
    }
  refreshing_ = true;
  edit->SetText(LastGoodCode);
  refreshing_ = false;
  const int length = int(LastGoodCode.size());
  if (CodeCaret == 0) edit->SetSelStart(length);
  else edit->SetSelStart(length < CodeCaret ? CodeCaret : CodeCaret - 1);
  return false;
}

void TFrameAlarmList::TotalizerDtmfEditEnter(vcl::TObject*) { DtmfEditEnter(TotalizerDtmfEdit); }

void TFrameAlarmList::AccumDtmfEditEnter(vcl::TObject*) { DtmfEditEnter(AccumDtmfEdit); }

void TFrameAlarmList::IntruderDtmfEditEnter(vcl::TObject*) { DtmfEditEnter(IntruderDtmfEdit); }

void TFrameAlarmList::TotalizerDtmfEditChange(vcl::TObject*) {
  if (DatabaseExists()) DtmfEditChange(TotalizerDtmfEdit, Selected().Code);
}

void TFrameAlarmList::AccumDtmfEditChange(vcl::TObject*) {
  if (DatabaseExists()) DtmfEditChange(AccumDtmfEdit, Selected().Code);
}

void TFrameAlarmList::IntruderDtmfEditChange(vcl::TObject*) {
  if (DatabaseExists() && DtmfEditChange(IntruderDtmfEdit, Selected().OffCode)) ShowArmCodes(SelectedInput);
}

void TFrameAlarmList::SpecialBtnPushbtnClick(vcl::TObject*) {
  if (refreshing_ || !DatabaseExists() || Selected().Type == PointType::PushButton) return;
  Selected().Type = PointType::PushButton;
  EncodeSelected();
  General()->ShiftInput &= ~0x80;
  General()->Encode(&MainForm().Changed);
  ShowSelectedInput();
  FillRow(SelectedInput + 1);
}

void TFrameAlarmList::SpecialBtnToggleClick(vcl::TObject*) {
  if (refreshing_ || !DatabaseExists() || Selected().Type == PointType::ShiftToggle) return;
  Selected().Type = PointType::ShiftToggle;
  EncodeSelected();
  General()->ShiftInput |= 0x80;
  General()->Encode(&MainForm().Changed);
  ShowSelectedInput();
  FillRow(SelectedInput + 1);
}

// ---------------------------------------------------------------------------
// Analog panel

void TFrameAlarmList::ShowAnalogPanel() {
  if (!DatabaseExists()) return;
  const bool wasRefreshing = refreshing_;
  refreshing_ = true;
  const AlarmDbaseObject& p = Selected();
  MaxLabel->SetCaption(p.ScaledText(p.EngMax));
  MinLabel->SetCaption(p.ScaledText(p.EngMin));
  UnitsLabel->SetCaption(p.UnitsText());

  // A range beyond the scale's limits is shown on -200..200; the point keeps
  // its own range (showing a point never changes it).
  const int shownMin = p.EngMin < -kScaleLimit || p.EngMin > kScaleLimit ? kShownMin : p.EngMin;
  const int shownMax = p.EngMax < -kScaleLimit || p.EngMax > kScaleLimit ? kShownMax : p.EngMax;
  AnalogTrackbar->SetRange(shownMin, shownMax);
  const int64_t span = int64_t(shownMax) - shownMin;
  AnalogTrackbar->SetFrequency(span < 200 ? 10 : span < 1000 ? 50 : span < 2000 ? 100 : span < 10000 ? 500 : 1000);

  // Bars; an empty raw range has none.
  const int64_t rawSpan = int64_t(p.RawAtMax) - p.RawAtMin;
  auto within = [&](int level) { return p.RawAtMin <= level && level <= p.RawAtMax; };
  const int lowHeight = rawSpan > 0 && within(p.LowRawLimit)
                            ? int((int64_t(p.LowRawLimit) - p.RawAtMin) * kBarSpan / rawSpan) : 0;
  const int highHeight = rawSpan > 0 && within(p.HighRawLimit)
                             ? int((int64_t(p.RawAtMax) - p.HighRawLimit) * kBarSpan / rawSpan) : 0;
  LoAlarm->setGeometry(LoAlarm->Left(), kLowBarBottom - lowHeight, LoAlarm->Width(), lowHeight);
  HiAlarm->setGeometry(HiAlarm->Left(), kHighBarTop, HiAlarm->Width(), highHeight);
  // A bar without height shows no alarm region.
  LoAlarm->SetVisible(lowHeight > 0);
  HiAlarm->SetVisible(highHeight > 0);

  const bool lowOn = p.LowRawLimit > 0, highOn = p.HighRawLimit < AlarmDbaseObject::RawMax();
  SetpointLo->SetEnabled(lowOn);
  SetpointLo->SetColor(lowOn ? vcl::clWindow : vcl::clInactiveCaptionText);
  SetpointLo->SetText(lowOn ? p.ScaledText(p.LowLimit) : "off");
  LoEnable->SetChecked(lowOn);
  SetpointHi->SetEnabled(highOn);
  SetpointHi->SetColor(highOn ? vcl::clWindow : vcl::clInactiveCaptionText);
  SetpointHi->SetText(highOn ? p.ScaledText(p.HighLimit) : "off");
  HiEnable->SetChecked(highOn);
  LoHighlight->SetVisible(p.LowLimitHighlight && lowOn);
  HiHighlight->SetVisible(p.HighLimitHighlight && highOn);

  std::string hint = "Alarm High: off";
  if (highOn) {
    const int reset = int(std::trunc(float(p.HighRawReset - p.RawAtMin) * p.Factor + float(p.EngMin)));
    hint = "Alarm High: " + HintValue(p.HighLimit, p.Decimals) + " (Reset: " + HintValue(reset, p.Decimals) + ")";
  }
  hint += "\n";
  if (lowOn) {
    const int reset = int(std::trunc(float(p.LowRawReset - p.RawAtMin) * p.Factor + float(p.EngMin)));
    hint += "Alarm Low: " + HintValue(p.LowLimit, p.Decimals) + " (Reset: " + HintValue(reset, p.Decimals) + ")";
  } else {
    hint += "Alarm Low: off";
  }
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{LoAlarm, HiAlarm, AnalogTrackbar}) c->SetHint(hint);
  refreshing_ = wasRefreshing;
}

void TFrameAlarmList::SetpointsToRaw() {
  AlarmDbaseObject& p = Selected();
  if (p.LowRawLimit != AlarmDbaseObject::RawMin()) {
    p.LowRawLimit = p.ScaledToRaw(p.LowLimit);
    p.LowRawReset = p.LowRawLimit + p.HysteresisCounts;
  }
  if (p.HighRawLimit != AlarmDbaseObject::RawMax()) {
    p.HighRawLimit = p.ScaledToRaw(p.HighLimit);
    p.HighRawReset = p.HighRawLimit - p.HysteresisCounts;
  }
}

void TFrameAlarmList::LoEnableClick(vcl::TObject*) {
  if (refreshing_ || !LoEnable->Focused() || !DatabaseExists()) return;
  AlarmDbaseObject& p = Selected();
  if (LoEnable->Checked()) {
    const int r = p.ScaledToRaw(p.LowLimit);
    p.LowRawLimit = r > 0 ? r : 1;
    if (p.HighRawReset < p.LowRawLimit) p.LowRawLimit = p.HighRawReset - 1;
    p.LowRawReset = p.LowRawLimit + p.HysteresisCounts;
  } else {
    p.LowRawLimit = AlarmDbaseObject::RawMin();
    p.LowRawReset = 1;
  }
  EncodeSelected();
  ShowAnalogPanel();
  FillRow(SelectedInput + 1);
}

void TFrameAlarmList::HiEnableClick(vcl::TObject*) {
  if (refreshing_ || !HiEnable->Focused() || !DatabaseExists()) return;
  AlarmDbaseObject& p = Selected();
  if (HiEnable->Checked()) {
    const int r = p.ScaledToRaw(p.HighLimit);
    p.HighRawLimit = r < AlarmDbaseObject::RawMax() ? r : AlarmDbaseObject::RawMax() - 1;
    if (p.HighRawLimit < p.LowRawReset) p.HighRawLimit = p.LowRawReset + 1;
    p.HighRawReset = p.HighRawLimit - p.HysteresisCounts;
  } else {
    p.HighRawLimit = AlarmDbaseObject::RawMax();
    p.HighRawReset = AlarmDbaseObject::RawMax() - 1;
  }
  EncodeSelected();
  ShowAnalogPanel();
  FillRow(SelectedInput + 1);
}

void TFrameAlarmList::SetpointLoChange(vcl::TObject*) {
  if (refreshing_ || !SetpointLo->Focused() || !DatabaseExists()) return;
  AlarmDbaseObject& p = Selected();
  const int r = p.ScaledToRaw(p.ParseScaled(SetpointLo->Text()));
  EncodeSelected();
  SetpointLo->Font().SetColor(r > p.HighRawLimit || r < 0 ? vcl::clRed : vcl::clWindowText);
}

void TFrameAlarmList::SetpointHiChange(vcl::TObject*) {
  if (refreshing_ || !SetpointHi->Focused() || !DatabaseExists()) return;
  AlarmDbaseObject& p = Selected();
  const int r = p.ScaledToRaw(p.ParseScaled(SetpointHi->Text()));
  EncodeSelected();
  SetpointHi->Font().SetColor(r < p.LowRawLimit || r > AlarmDbaseObject::RawMax() ? vcl::clRed : vcl::clWindowText);
}

void TFrameAlarmList::SetpointExit(bool high) {
  if (refreshing_ || !DatabaseExists() || !AnalogAlarmPanel->Visible()) return;
  vcl::TEdit* edit = high ? SetpointHi : SetpointLo;
  if (!edit->Enabled()) return;
  AlarmDbaseObject& p = Selected();
  const int power = PowerOfTenInt(p.Decimals);
  double lower, upper;
  if (high) {
    lower = (LoEnable->Checked() ? p.LowLimit : p.EngMin) / power;
    upper = p.EngMaxReal;
  } else {
    lower = p.EngMinReal;
    upper = (HiEnable->Checked() ? p.HighLimit : p.EngMax) / power;
  }
  uint8_t& flag = high ? p.HighLimitHighlight : p.LowLimitHighlight;
  const std::string text = edit->Text();
  if (!CheckFloatEdit(text, lower, upper, true)) {
    flag = 1;
    return;
  }
  (high ? p.HighLimit : p.LowLimit) = p.ParseScaled(text);
  SetpointsToRaw();
  const bool otherOn = high ? LoEnable->Checked() : HiEnable->Checked();
  if (p.HighRawReset < p.LowRawLimit && otherOn) {
    flag = 1;
    (high ? HiHighlight : LoHighlight)->Show();
    platform::MessageBox("Setpoint Error", "Selection does not allow the input to be in a non-alarming state",
                         platform::MsgIcon::Error, platform::mbOK);
    ShowSelectedInput();
    edit->SetFocus();
    edit->SelectAll();
  } else {
    flag = 0;
    ShowSelectedInput();
  }
  StoreAndRedraw();
}

void TFrameAlarmList::SetpointLoExit(vcl::TObject*) { SetpointExit(false); }

void TFrameAlarmList::SetpointHiExit(vcl::TObject*) { SetpointExit(true); }

void TFrameAlarmList::SetpointHiKeyUp(vcl::TObject*, uint16_t& Key, vcl::TShiftState) {
  if (Key == kEnterKey && LoEnable->Checked()) SetpointLo->SetFocus();
}

void TFrameAlarmList::SetpointLoKeyUp(vcl::TObject*, uint16_t& Key, vcl::TShiftState) {
  if (Key == kEnterKey && HiEnable->Checked()) SetpointHi->SetFocus();
}

}  // namespace rb7
