#include "vesk/editors/Pointformreg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "vesk/database/AlarmDbaseObject.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"

namespace {

using namespace PointTypes;

// The function list's entries.
constexpr int AnalogItem = 0, TotalizerItem = 1, CommWatchItem = 2, DigitalItem = 3;

vcl::TPanel* Panel(QWidget* parent, const std::string& name) {
  auto* p = new vcl::TPanel(parent, name);
  p->SetBevelOuter(vcl::bvNone);
  return p;
}

}  // namespace

TPointFormReg::TPointFormReg(QWidget* owner) : TPointForm(owner, "PointFormReg", "PLC Integer Register", 808) {
  using vcl::Bind;
  auto* outer = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  outer->addLayout(columns);
  auto* left = new QVBoxLayout;
  columns->addLayout(left);
  left->addWidget(BuildCommonBox(this));
  type_box = new vcl::TComboBox(CommonBox, "type_box");
  for (const char* item : {"Analog", "Totalizer", "CommWatch", "Digital"}) type_box->Items().Add(item);
  type_label = new vcl::TLabel(CommonBox, "type_label", "Function:");
  AddCommonRow(type_label, type_box);

  // The analog, totalizer and comm-watch panels take one place; the units
  // follow below them.
  calibration_box = new vcl::TGroupBox(this, "calibration_box", "Input Calibration");
  auto* calibration = new QVBoxLayout(calibration_box);
  analog_panel = Panel(calibration_box, "analog_panel");
  auto* analog = new QGridLayout(analog_panel);
  TScalingEdits::Build(analog_panel, analog, "Register");
  SignedBinaryCheckBox = new vcl::TCheckBox(analog_panel, "SignedBinaryCheckBox", "Signed register values");
  SignedBinaryCheckBox->SetChecked(true);
  analog->addWidget(SignedBinaryCheckBox, 4, 0, 1, 3);
  calibration->addWidget(analog_panel);

  totalizer_panel = Panel(calibration_box, "totalizer_panel");
  auto* totalizer = new QGridLayout(totalizer_panel);
  timer_scale = new vcl::TComboBox(totalizer_panel, "timer_scale");
  for (const char* item : {"X X X X X .", "X X X X . Y", "X X X . Y Y", "X X . Y Y Y", "X . Y Y Y Y"})
    timer_scale->Items().Add(item);
  timer_scale_label = new vcl::TLabel(totalizer_panel, "timer_scale_label", "Decimal Point:");
  timer_scale_label->SetFocusControl(timer_scale);
  totalizer->addWidget(timer_scale_label, 0, 0);
  totalizer->addWidget(timer_scale, 0, 1);
  calibration->addWidget(totalizer_panel);

  commwatch_panel = Panel(calibration_box, "commwatch_panel");
  auto* watch = new QGridLayout(commwatch_panel);
  CommWatch.Build(commwatch_panel, watch, 0);
  calibration->addWidget(commwatch_panel);

  units_panel = Panel(calibration_box, "units_panel");
  auto* units = new QGridLayout(units_panel);
  Units.Build(units_panel, units, 0);
  calibration->addWidget(units_panel);
  calibration->addStretch(1);
  left->addWidget(calibration_box, 1);

  SetpointPanelStyle style;
  style.MessageCaption = "Setpoint Edit";
  style.StoreTypedRange = false;
  style.ColourUnchangedExit = true;
  style.RederiveUsedLimitsOnly = true;
  Setpoints = BuildSetpointPanel(style, decimal_maximum_edit, decimal_minimum_edit);
  columns->addWidget(Setpoints, 1);
  AddButtons(outer);

  UseAlarmHelpTopics();
  type_box->SetHelpContext(306);
  for (vcl::TControl* c : All()) c->SetHelpContext(330);
  SignedBinaryCheckBox->SetHelpContext(330);
  timer_scale->SetHelpContext(321);
  for (vcl::TControl* c : {Units.Units0, Units.Units1, Units.Units2}) c->SetHelpContext(322);

  OnShow = Bind(this, &TPointFormReg::FormShow);
  OkBtn->OnClick = Bind(this, &TPointFormReg::OkBtnClick);
  type_box->OnChange = Bind(this, &TPointFormReg::type_boxChange);
  for (vcl::TComboBox* u : {Units.Units0, Units.Units1, Units.Units2})
    u->OnChange = Bind(this, &TPointFormReg::UnitsChange);
  for (vcl::TEdit* e : All()) e->OnExit = Bind(this, &TPointFormReg::CalibrateEditExit);
  SignedBinaryCheckBox->OnClick = Bind(this, &TPointFormReg::SignedBinaryCheckBoxClick);
  timer_scale->OnExit = Bind(this, &TPointFormReg::timer_scaleExit);
  CommWatch.commwatch_edit->OnExit = Bind(this, &TPointFormReg::commwatch_editExit);
  CommWatch.m_scale_s->OnClick = Bind(this, &TPointFormReg::m_scaleClick);
  CommWatch.m_scale_m->OnClick = Bind(this, &TPointFormReg::m_scaleClick);
}

int TPointFormReg::HelpTopic() const {
  switch (Point().PointType) {
    case PlcTotalizer: return 810;
    case PlcRegisterWatch: return 809;
    default: return 808;
  }
}

void TPointFormReg::FormShow(vcl::TObject*) { ShowPoint(); }

void TPointFormReg::ShowPoint() {
  AlarmDbaseObject& p = Point();
  Setpoints->CacheRawRange();
  // Both alarms start enabled: one that was off takes its setpoint again
  // (the box's behaviour runs when its state changes).
  Setpoints->LoEnable->SetChecked(true);
  Setpoints->HiEnable->SetChecked(true);

  ShowCommon(false);
  pointform::SelectIndex(timer_scale, p.Decimals);
  Units.Show(p);
  (p.Decimals == 1 ? CommWatch.m_scale_s : CommWatch.m_scale_m)->SetChecked(true);
  binary_minimum_edit->SetText(std::to_string(p.RawLow));
  binary_maximum_edit->SetText(std::to_string(p.RawHigh));
  for (vcl::TEdit* e : All()) pointform::Colour(e, true);
  Setpoints->FillHysteresis();

  const int type = p.PointType;
  const bool analog = type == PlcRegister, totalizer = type == PlcTotalizer, watch = type == PlcRegisterWatch;
  type_box->SetItemIndex(totalizer ? TotalizerItem : watch ? CommWatchItem : AnalogItem);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{latching, latching_label, tx_dtmf, tx_dtmf_label})
    c->SetVisible(!totalizer);
  calibration_box->SetCaption(watch ? "Communications Watch" : "Input Calibration");
  Setpoints->SetVisible(analog);
  analog_panel->SetVisible(analog);
  units_panel->SetVisible(analog || totalizer);
  totalizer_panel->SetVisible(totalizer);
  commwatch_panel->SetVisible(watch);
  if (watch) CommWatch.Show(p, table::Block(PointIndex / 16).Protocol);
  Setpoints->OrderChecksApply = analog;
  Setpoints->RefreshSetpoints();
  if (analog) {
    // Clearing the box for an unsigned register processes the scaling as
    // on leaving its edits.
    SignedBinaryCheckBox->SetChecked(p.Polarity != 0);
  }

  Setpoints->SetupSetpointAxis();
  Setpoints->ShowEnables();
  Setpoints->MarkSetpointConflicts();
}

void TPointFormReg::type_boxChange(vcl::TObject*) {
  AlarmDbaseObject& p = Point();
  const int item = type_box->ItemIndex();
  if (item == DigitalItem) {
    platform::MessageBox("Block Type Change",
                         "All 16 alarms in this block must be the same type (Analog or Digital).\n"
                         "Change the block type using the [Block Addresses] tab on the P1 or P2 module",
                         platform::MsgIcon::Error);
  } else if (item == AnalogItem) {
    p.PointType = PlcRegister;
  } else if (item == TotalizerItem || item == CommWatchItem) {
    // Counters and comm watches read the register unsigned.
    p.PointType = item == TotalizerItem ? PlcTotalizer : PlcRegisterWatch;
    p.RawLow = 0;
    p.RawHigh = 65535;
    p.Polarity = 0;
    p.UpdateScaling();
  }
  // The list always shows the point's function.
  ShowPoint();
}

void TPointFormReg::UnitsChange(vcl::TObject*) { Units.Store(Point()); }

void TPointFormReg::CalibrateEditExit(vcl::TObject*) {
  AlarmDbaseObject& p = Point();
  // The register values must lie in the register's value range (the
  // panel's cache, not the point's scaling pair).
  const int valueMin = Setpoints->RawLow, valueMax = Setpoints->RawHigh;
  pointform::StoreInteger(binary_maximum_edit, valueMin, valueMax, p.RawHigh);
  pointform::StoreInteger(binary_minimum_edit, valueMin, valueMax, p.RawLow);
  Setpoints->TakeReportedRange();
  for (vcl::TEdit* e : All())
    if (e->Font().Color() != vcl::clWindowText) return;
  Setpoints->ApplyReportedRange();
}

void TPointFormReg::SignedBinaryCheckBoxClick(vcl::TObject*) {
  AlarmDbaseObject& p = Point();
  if (p.PointType != PlcRegister) return;
  // Limits not in use stay not in use at the new ends of the range.
  const bool lowUnused = p.LowLimit == Setpoints->RawLow;
  const bool highUnused = p.HighLimit == Setpoints->RawHigh;
  p.Polarity = SignedBinaryCheckBox->Checked() ? 1 : 0;
  Setpoints->CacheRawRange();
  if (lowUnused) {
    p.LowLimit = Setpoints->RawLow;
    p.LowReset = Setpoints->RawLow + 1;
  }
  if (highUnused) {
    p.HighLimit = Setpoints->RawHigh;
    p.HighReset = Setpoints->RawHigh - 1;
  }
  CalibrateEditExit(SignedBinaryCheckBox);
}

void TPointFormReg::timer_scaleExit(vcl::TObject*) {
  if (timer_scale->ItemIndex() >= 0) Point().Decimals = timer_scale->ItemIndex();
}

void TPointFormReg::commwatch_editExit(vcl::TObject*) {
  pointform::StoreInteger(CommWatch.commwatch_edit, 1, 65535, Point().HighLimit);
}

void TPointFormReg::m_scaleClick(vcl::TObject* Sender) {
  // A button checked by code (when the controls are filled) stores
  // nothing: the field (Decimals) is also an analog register's decimals.
  auto* b = dynamic_cast<vcl::TRadioButton*>(Sender);
  if (!b || !b->Focused()) return;
  Point().Decimals = CommWatch.m_scale_s->Checked() ? 1 : 2;
}

void TPointFormReg::OkBtnClick(vcl::TObject*) {
  AlarmDbaseObject& p = Point();
  Setpoints->CacheRawRange();
  const int valueMin = Setpoints->RawLow, valueMax = Setpoints->RawHigh;
  // The register range as the edits hold it, where they hold valid values.
  int registerMin = p.RawLow, registerMax = p.RawHigh;
  if (CheckIntegerEdit(binary_minimum_edit->Text(), valueMin, valueMax, false))
    registerMin = platform::StrToInt(binary_minimum_edit->Text());
  if (CheckIntegerEdit(binary_maximum_edit->Text(), valueMin, valueMax, false))
    registerMax = platform::StrToInt(binary_maximum_edit->Text());
  Setpoints->ApplyDisabledLimits();
  SetModalResult(vcl::mrNone);

  using pointform::IntegerAccepted;
  if (!DtmfCodeAccepted()) return;
  if (!Setpoints->SetpointsAccepted()) return;
  if (!IntegerAccepted(binary_minimum_edit, valueMin, valueMax) ||
      !IntegerAccepted(binary_maximum_edit, valueMin, valueMax))
    return;
  if (!Setpoints->ReportedRangeAccepted()) return;
  if (p.PointType == PlcRegisterWatch && !CommWatchAllowed) {
    platform::MessageBox("Function Error", "Only one alarm of this type is allowed per block.",
                         platform::MsgIcon::Error);
    pointform::FocusIfPossible(type_box);
    return;
  }
  if (p.PointType == PlcRegister && registerMin >= registerMax) {
    platform::MessageBox("Range Error", "Binary range error\nMaximum must be greater than Minimum.",
                         platform::MsgIcon::Error);
    pointform::FocusIfPossible(Setpoints->SetpointLo);
    return;
  }
  if (!Setpoints->OrderAccepted()) return;
  SetModalResult(vcl::mrOk);
}
