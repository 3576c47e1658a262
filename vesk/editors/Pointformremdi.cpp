#include "vesk/editors/Pointformremdi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/core/Formatting.h"
#include "vesk/database/AlarmDbaseObject.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/Utilities.h"

namespace {

using namespace PointTypes;

// What each type shows besides the name and the group.
const struct RemoteDigitalType {
  int type;
  const char* kind;      // the caption after the point label
  const char* function;  // the one entry of the function list
  bool code, level, format, timer;
} Types[] = {
    {RemoteDigital, "Remote Input (DI)", "Digital Input", true, true, true, false},
    {RemoteSite, "Remote Site", "Remote Site", true, false, false, false},
    {RemoteOutput, "Remote Output (DO)", "Digital Output", false, false, false, false},
    {RemoteComm, "Remote Communications", "Comm Timer", true, false, true, true},
};

const RemoteDigitalType& TypeOf(int pointType) {
  for (const auto& t : Types)
    if (t.type == pointType) return t;
  return Types[0];
}

}  // namespace

TPointFormRemDI::TPointFormRemDI(QWidget* owner, int pointIndex, int pointType)
    : TPointForm(owner, "PointFormRemDI", TypeOf(pointType).kind, 814, true), DialogPointType(pointType) {
  using vcl::Bind;
  PointIndex = pointIndex;
  // The code is kept as typed when its edit is left.
  TrimCodeOnExit = false;
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(BuildCommonBox(this));
  type_box = new vcl::TComboBox(CommonBox, "type_box");
  type_box->SetEnabled(false);
  type_label = new vcl::TLabel(CommonBox, "type_label", "Function:");
  AddCommonRow(type_label, type_box);
  AddPolarityRow("Alarm when:");

  interval_box = new vcl::TGroupBox(this, "interval_box", "Communications Timer");
  auto* interval = new QHBoxLayout(interval_box);
  commwatch_edit =
      pointform::LabelledEdit(interval_box, "commwatch_edit", 5, commwatch_label, "commwatch_label", "Timeout:");
  minutes_label = new vcl::TLabel(interval_box, "minutes_label", "minutes");
  interval->addWidget(commwatch_label);
  interval->addWidget(commwatch_edit);
  interval->addWidget(minutes_label);
  interval->addStretch(1);
  outer->addWidget(interval_box);
  // The layout carries the control codes too; these points never show them.
  outer->addWidget(BuildControlCodesBox(this));
  dtmf_box->SetVisible(false);
  AddButtons(outer);

  UseAlarmHelpTopics();
  type_box->SetHelpContext(306);
  commwatch_edit->SetHelpContext(345);

  OnActivate = Bind(this, &TPointFormRemDI::FormActivate);
  OkBtn->OnClick = Bind(this, &TPointFormRemDI::OkBtnClick);
  commwatch_edit->OnChange = Bind(this, &TPointFormRemDI::commwatch_editChange);
  commwatch_edit->OnExit = Bind(this, &TPointFormRemDI::commwatch_editExit);
}

void TPointFormRemDI::FormActivate(vcl::TObject* Sender) {
  TPointForm::FormActivate(Sender);
  // The dialog becomes active again after each message box it shows: its
  // controls are filled once, so that the focus and the entries stay where
  // the user left them.
  if (filled_) return;
  filled_ = true;
  ShowPoint();
}

void TPointFormRemDI::ShowPoint() {
  const RemoteDigitalType& t = TypeOf(DialogPointType);
  type_box->Items().Clear();
  type_box->Items().Add(t.function);
  type_box->SetItemIndex(0);
  interval_box->SetVisible(t.timer);
  dtmf_box->SetVisible(false);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{polarity_box, polarity_label}) c->SetVisible(t.level);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{latching, latching_label}) c->SetVisible(t.format);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{tx_dtmf, tx_dtmf_label}) c->SetVisible(t.code);

  ShowCommon(true);
  ShowBitLevel();
  commwatch_edit->SetText(std::to_string(Point().HighLimit));
  tag->SetFocus();
}

void TPointFormRemDI::commwatch_editChange(vcl::TObject*) {
  pointform::Colour(commwatch_edit, CheckIntegerEdit(commwatch_edit->Text(), 1, 65535, false));
}

void TPointFormRemDI::commwatch_editExit(vcl::TObject*) {
  const bool valid = CheckIntegerEdit(commwatch_edit->Text(), 1, 65535, true);
  if (valid) Point().HighLimit = platform::StrToInt(commwatch_edit->Text());
  pointform::Colour(commwatch_edit, valid);
}

void TPointFormRemDI::OkBtnClick(vcl::TObject*) {
  // Every value was tested as its control was left.
  SetModalResult(vcl::mrOk);
}
