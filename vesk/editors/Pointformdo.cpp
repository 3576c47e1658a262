#include "vesk/editors/Pointformdo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "vesk/database/AlarmDbaseObject.h"
#include "vesk/database/PointTypes.h"
#include "vesk/editors/PointDialogs.h"

namespace {

using namespace PointTypes;

// Automatic relay functions (RelayFunctionCode); the list shows Disabled
// first, then the codes 0-3.
constexpr int FunctionDisabled = 255, FunctionAcknowledged = 2, FunctionError = 3;
// Output types (type_box items).
constexpr int OnOffItem = 0, TimedItem = 1;
// Power-up actions (powerup_box items, the point's Latching).
constexpr int ResetItem = 1;

}  // namespace

TPointFormDO::TPointFormDO(QWidget* owner) : TPointForm(owner, "PointFormDO", "Relay Output", 812) {
  using vcl::Bind;
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  outer->addLayout(top);
  top->addWidget(BuildCommonBox(this, false), 1);
  tag_label->SetCaption("Output Name:");
  tag->Font().SetName("Courier New");
  group_label->SetName("GroupLabel");

  type_box = new vcl::TComboBox(CommonBox, "type_box");
  type_box->Items().Add("On/Off");
  type_box->Items().Add("Timed");
  type_label = new vcl::TLabel(CommonBox, "type_label", "Output Type:");
  AddCommonRow(type_label, type_box);
  powerup_box = new vcl::TComboBox(CommonBox, "powerup_box");
  powerup_box->Items().Add("No Change");
  powerup_box->Items().Add("Reset");
  powerup_label = new vcl::TLabel(CommonBox, "powerup_label", "Action on Power-Up:");
  AddCommonRow(powerup_label, powerup_box);

  // The control codes and the relay operation take the same place: one of
  // them is shown.
  auto* right = new QVBoxLayout;
  top->addLayout(right, 1);
  right->addWidget(BuildControlCodesBox(this));
  control_box = new vcl::TGroupBox(this, "control_box", "Relay Operation");
  auto* operation = new QGridLayout(control_box);
  RelayFunction = new vcl::TComboBox(control_box, "RelayFunction");
  for (const char* item : {"Disabled", "New Alarm Exists", "Any Alarm Exists", "Alarms Acknowledged", "Error Condition"})
    RelayFunction->Items().Add(item);
  RelayFunction->SetHelpContext(351);
  operation->addWidget(RelayFunction, 0, 0, 1, 2);
  for (int g = 0; g < 8; ++g) {
    RelayGroup[g] = new vcl::TCheckBox(control_box, "RelayGroup" + std::to_string(g + 1), "Group " + std::to_string(g + 1));
    RelayGroup[g]->SetHelpContext(351);
    operation->addWidget(RelayGroup[g], 1 + g % 4, g / 4);
  }
  right->addWidget(control_box);

  timer_box = new vcl::TGroupBox(this, "timer_box", "Intervals");
  auto* intervals = new QGridLayout(timer_box);
  timer_edit = pointform::LabelledEdit(timer_box, "timer_edit", 5, timer_label, "timer_label", "On Timer:");
  vcl::TPanel* scale =
      pointform::RadioPair(timer_box, "TimerScalePanel", m_scale_s, "m_scale_s", "sec", m_scale_min, "m_scale_min", "min");
  m_scale_min->SetChecked(true);
  intervals->addWidget(timer_label, 0, 0);
  intervals->addWidget(timer_edit, 0, 1);
  intervals->addWidget(scale, 0, 2);
  right->addWidget(timer_box);
  right->addStretch(1);
  AddButtons(outer);

  tag->SetHelpContext(302);
  group->SetHelpContext(303);
  type_box->SetHelpContext(347);
  powerup_box->SetHelpContext(348);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{timer_edit, m_scale_s, m_scale_min})
    c->SetHelpContext(353);

  OnShow = Bind(this, &TPointFormDO::FormShow);
  OkBtn->OnClick = Bind(this, &TPointFormDO::OkBtnClick);
  type_box->OnChange = Bind(this, &TPointFormDO::type_boxChange);
  powerup_box->OnExit = Bind(this, &TPointFormDO::powerup_boxExit);
  timer_edit->OnExit = Bind(this, &TPointFormDO::timer_editExit);
  m_scale_s->OnExit = Bind(this, &TPointFormDO::m_scale_sExit);
  m_scale_min->OnExit = Bind(this, &TPointFormDO::m_scale_sExit);
  RelayFunction->OnChange = Bind(this, &TPointFormDO::RelayFunctionChange);
  for (vcl::TCheckBox* b : RelayGroup) b->OnExit = Bind(this, &TPointFormDO::RelayGroupClick);
}

int TPointFormDO::HelpTopic() const { return Point().PointType == AutoRelay ? 813 : 812; }

void TPointFormDO::StoreResults(PointDialogSetup& setup) const {
  setup.RelayFunctionCode = RelayFunctionCode;
  setup.RelayGroupMask = RelayGroupMask;
}

void TPointFormDO::ShowControlsFor(int pointType) {
  const bool automatic = pointType == AutoRelay;
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{dtmf_box, group, group_label}) c->SetVisible(!automatic);
  control_box->SetVisible(automatic);
}

void TPointFormDO::ShowTimer(int defaultTime, bool defaultSeconds) {
  AlarmDbaseObject& p = Point();
  timer_box->SetVisible(true);
  type_box->SetItemIndex(TimedItem);
  if (p.OnDebounce == 0) {
    p.OnDebounce = defaultTime;
    if (defaultSeconds) p.Decimals = 1;
  }
  timer_edit->SetText(std::to_string(p.OnDebounce));
  pointform::Colour(timer_edit, true);
  if (p.Decimals == 1) m_scale_s->SetChecked(true);
}

void TPointFormDO::ShowRelayGroups() {
  const bool groups = RelayFunctionCode != FunctionError && RelayFunctionCode != FunctionDisabled;
  for (vcl::TCheckBox* b : RelayGroup) b->SetVisible(groups);
}

void TPointFormDO::FormShow(vcl::TObject*) {
  AlarmDbaseObject& p = Point();
  if (p.PointType == AutoRelay) {
    // An automatic relay always resets at power-up.
    type_box->SetEnabled(false);
    powerup_box->SetEnabled(false);
    p.Latching = 1;
    powerup_box->SetItemIndex(ResetItem);
    ShowControlsFor(AutoRelay);
    pointform::SelectIndex(RelayFunction, RelayFunctionCode == FunctionDisabled ? 0 : RelayFunctionCode + 1);
    for (int g = 0; g < 8; ++g) RelayGroup[g]->SetChecked((RelayGroupMask >> g) & 1);
    ShowRelayGroups();
    if (RelayFunctionCode == FunctionAcknowledged) {
      // Acknowledging pulses the relay for its on timer.
      ShowTimer(1, false);
    } else {
      timer_box->SetVisible(false);
      type_box->SetItemIndex(OnOffItem);
    }
  } else {
    type_box->SetEnabled(true);
    powerup_box->SetEnabled(true);
    dtmf_box->SetVisible(true);
    if (p.Decimals == 1) m_scale_s->SetChecked(true);
    dtmf_on->SetText(p.TxCode);
    dtmf_off->SetText(p.OffCode);
    if (p.OnDebounce != 0) {
      ShowTimer(p.OnDebounce, false);
    } else {
      type_box->SetItemIndex(OnOffItem);
      timer_box->SetVisible(false);
    }
    pointform::SelectIndex(powerup_box, p.Latching);
  }
  ShowCommon(false);
  SetActiveControl(tag);
}

void TPointFormDO::type_boxChange(vcl::TObject*) {
  if (type_box->ItemIndex() == TimedItem) {
    ShowTimer(10, true);
  } else if (type_box->ItemIndex() == OnOffItem) {
    timer_box->SetVisible(false);
  }
}

void TPointFormDO::powerup_boxExit(vcl::TObject*) {
  if (powerup_box->ItemIndex() >= 0) Point().Latching = powerup_box->ItemIndex();
}

void TPointFormDO::timer_editExit(vcl::TObject*) { pointform::StoreInteger(timer_edit, 1, 65535, Point().OnDebounce); }

void TPointFormDO::m_scale_sExit(vcl::TObject*) { Point().Decimals = m_scale_s->Checked() ? 1 : 2; }

void TPointFormDO::RelayFunctionChange(vcl::TObject*) {
  const int item = RelayFunction->ItemIndex();
  if (item < 0) return;
  RelayFunctionCode = item == 0 ? FunctionDisabled : item - 1;
  if (RelayFunctionCode == FunctionAcknowledged) {
    ShowTimer(2, false);
  } else {
    timer_box->SetVisible(false);
    type_box->SetItemIndex(OnOffItem);
  }
  ShowRelayGroups();
}

void TPointFormDO::RelayGroupClick(vcl::TObject*) {
  int mask = 0;
  for (int g = 0; g < 8; ++g)
    if (RelayGroup[g]->Checked()) mask |= 1 << g;
  RelayGroupMask = mask;
}

void TPointFormDO::OkBtnClick(vcl::TObject*) {
  AlarmDbaseObject& p = Point();
  // An on/off output stores no timer.
  if (!timer_box->Visible()) p.OnDebounce = 0;
  SetModalResult(vcl::mrNone);
  const bool timed = timer_box->Visible();
  if (p.PointType == AutoRelay) {
    if (RelayFunctionCode == FunctionAcknowledged && !pointform::IntegerAccepted(timer_edit, 1, 65535)) return;
  } else {
    if (!ControlCodesAccepted()) return;
    if (timed && !pointform::IntegerAccepted(timer_edit, 1, 65535)) return;
    // A timed output switches off by itself: it needs no off code.
    if (!ControlCodesConfirmed(!timed)) return;
  }
  SetModalResult(vcl::mrOk);
}
