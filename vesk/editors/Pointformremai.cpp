#include "vesk/editors/Pointformremai.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/core/Formatting.h"
#include "vesk/database/AlarmDbaseObject.h"
#include "vesk/database/PointTypes.h"

namespace {

using namespace PointTypes;

// What each type shows: the caption's kind, the physical unit and the full
// scale of the physical value (raw counts run from 0 to 65535; a signal
// strength is shown as it is counted).
const struct RemoteAnalogType {
  int type;
  const char* kind;
  const char* unit;
  double fullScale;
  bool reportedEditable;
} Types[] = {
    {RemoteAnalog, "Remote Analog Input", "Volts", 5, true},
    {RemotePower, "Remote Power Input", "Volts", 30, false},
    {RemoteRssi, "Remote Signal Strength", "Signal", 65535, false},
};

const RemoteAnalogType& TypeOf(int pointType) {
  for (const auto& t : Types)
    if (t.type == pointType) return t;
  return Types[0];
}

}  // namespace

TPointFormRemAI::TPointFormRemAI(QWidget* owner, int pointIndex, int pointType)
    : TPointForm(owner, "PointFormRemAI", TypeOf(pointType).kind, 806, true), DialogPointType(pointType) {
  using vcl::Bind;
  PointIndex = pointIndex;
  auto* outer = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  outer->addLayout(columns);
  auto* left = new QVBoxLayout;
  columns->addLayout(left);
  left->addWidget(BuildCommonBox(this));

  ScalingBox = new vcl::TGroupBox(this, "ScalingBox", "Input Scaling");
  auto* scaling = new QGridLayout(ScalingBox);
  TScalingEdits::Build(ScalingBox, scaling, "Input");
  // The input column shows the fixed raw range, -128.00 for a signal
  // strength: no length limit.
  for (vcl::TEdit* e : {binary_maximum_edit, binary_minimum_edit}) e->SetMaxLength(0);
  Units.Build(ScalingBox, scaling, 4, 2);
  scaling->setRowStretch(7, 1);
  left->addWidget(ScalingBox, 1);

  Setpoints = BuildSetpointPanel(SetpointPanelStyle{}, decimal_maximum_edit, decimal_minimum_edit);
  columns->addWidget(Setpoints, 1);
  AddButtons(outer);

  UseAlarmHelpTopics();
  for (vcl::TControl* c : All()) c->SetHelpContext(330);
  for (vcl::TControl* c : {Units.Units0, Units.Units1, Units.Units2}) c->SetHelpContext(322);

  OnActivate = Bind(this, &TPointFormRemAI::FormActivate);
  OkBtn->OnClick = Bind(this, &TPointFormRemAI::OkBtnClick);
  for (vcl::TComboBox* u : {Units.Units0, Units.Units1, Units.Units2})
    u->OnChange = Bind(this, &TPointFormRemAI::UnitsChange);
  for (vcl::TEdit* e : {decimal_maximum_edit, decimal_minimum_edit})
    e->OnExit = Bind(this, &TPointFormRemAI::CalibrateEditExit);
}

double TPointFormRemAI::PhysicalValue(int raw) const { return raw * TypeOf(DialogPointType).fullScale / 65535; }

int TPointFormRemAI::HelpTopic() const { return (Point().InputKind & 0x0F) == 11 ? 807 : 806; }

void TPointFormRemAI::FormActivate(vcl::TObject* Sender) {
  TPointForm::FormActivate(Sender);
  // The dialog becomes active again after each message box it shows: its
  // controls are filled once, so that the user's entries (an alarm
  // switched off) stay as they are.
  if (filled_) return;
  filled_ = true;
  ShowPoint();
}

void TPointFormRemAI::ShowPoint() {
  AlarmDbaseObject& p = Point();
  const RemoteAnalogType& t = TypeOf(DialogPointType);
  RawLabel->SetCaption(t.unit);
  for (vcl::TEdit* e : {decimal_maximum_edit, decimal_minimum_edit}) e->SetEnabled(t.reportedEditable);
  binary_minimum_edit->SetText(platform::FormatFloat("#0.00", PhysicalValue(p.RawLow)));
  binary_maximum_edit->SetText(platform::FormatFloat("#0.00", PhysicalValue(p.RawHigh)));

  Setpoints->CacheRawRange();
  Setpoints->LoEnable->SetChecked(true);
  Setpoints->HiEnable->SetChecked(true);
  ShowCommon(false);
  for (vcl::TEdit* e : {binary_maximum_edit, binary_minimum_edit}) e->SetEnabled(false);
  for (vcl::TComboBox* u : {Units.Units0, Units.Units1, Units.Units2}) u->SetEnabled(true);
  Units.Show(p);
  Setpoints->FillHysteresis();
  Setpoints->RefreshSetpoints();
  Setpoints->SetupSetpointAxis();
  Setpoints->ShowEnables();
  Setpoints->MarkSetpointConflicts();
}

void TPointFormRemAI::UnitsChange(vcl::TObject*) { Units.Store(Point()); }

void TPointFormRemAI::CalibrateEditExit(vcl::TObject*) {
  if (Setpoints->TakeReportedRange()) Setpoints->ApplyReportedRange();
}

void TPointFormRemAI::OkBtnClick(vcl::TObject*) {
  Setpoints->ApplyDisabledLimits();
  SetModalResult(vcl::mrNone);
  if (!DtmfCodeAccepted()) return;
  if (!Setpoints->ReportedRangeAccepted()) return;
  if (!Setpoints->RangesDistinct(binary_maximum_edit)) return;
  if (!Setpoints->SetpointsAccepted()) return;
  if (!Setpoints->OrderAccepted()) return;
  SetModalResult(vcl::mrOk);
}
