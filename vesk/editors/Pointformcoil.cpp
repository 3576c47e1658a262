#include "vesk/editors/Pointformcoil.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/core/Prompt.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"

namespace {

using namespace PointTypes;

// The function list's entries.
constexpr int DigitalItem = 0, CommWatchItem = 1, CoilItem = 2, AnalogItem = 3;

}  // namespace

TPointFormCoil::TPointFormCoil(QWidget* owner) : TPointForm(owner, "PointFormCoil", "", 814) {
  using vcl::Bind;
  // The two codes are kept as typed when their edits are left.
  TrimCodeOnExit = false;
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  outer->addLayout(top);
  top->addWidget(BuildCommonBox(this), 1);
  tag->Font().SetName("Courier New");
  type_box = new vcl::TComboBox(CommonBox, "type_box");
  for (const char* item : {"Digital Input", "CommWatch", "Coil Output", "Analog"}) type_box->Items().Add(item);
  type_label = new vcl::TLabel(CommonBox, "type_label", "Function:");
  AddCommonRow(type_label, type_box);
  AddPolarityRow("Alarm when:");

  auto* right = new QVBoxLayout;
  top->addLayout(right, 1);
  right->addWidget(BuildControlCodesBox(this));
  calibration_box = new vcl::TGroupBox(this, "calibration_box", "Communications Watch");
  auto* watch = new QGridLayout(calibration_box);
  CommWatch.Build(calibration_box, watch, 0);
  right->addWidget(calibration_box);
  right->addStretch(1);
  AddButtons(outer);

  UseAlarmHelpTopics();
  type_box->SetHelpContext(306);

  OnShow = Bind(this, &TPointFormCoil::FormShow);
  OkBtn->OnClick = Bind(this, &TPointFormCoil::OkBtnClick);
  type_box->OnChange = Bind(this, &TPointFormCoil::type_boxChange);
  CommWatch.commwatch_edit->OnExit = Bind(this, &TPointFormCoil::commwatch_editExit);
  CommWatch.m_scale_s->OnExit = Bind(this, &TPointFormCoil::m_scale_sExit);
  CommWatch.m_scale_m->OnExit = Bind(this, &TPointFormCoil::m_scale_sExit);
}

int TPointFormCoil::HelpTopic() const {
  switch (type_box->ItemIndex()) {
    case CommWatchItem: return 816;
    case CoilItem: return 815;
    default: return 814;
  }
}

void TPointFormCoil::FormShow(vcl::TObject*) { ShowPoint(); }

void TPointFormCoil::ShowPoint() {
  const AlarmDbaseObject& p = Point();
  ShowCommon(false);
  dtmf_on->SetText(p.TxCode);
  dtmf_off->SetText(p.OffCode);
  (p.Decimals == 1 ? CommWatch.m_scale_s : CommWatch.m_scale_m)->SetChecked(true);

  const bool coil = p.PointType == PlcBit && p.KindFlag == 1;
  const bool watch = p.PointType == PlcBitWatch;
  type_box->SetItemIndex(coil ? CoilItem : watch ? CommWatchItem : DigitalItem);
  calibration_box->SetVisible(watch);
  dtmf_box->SetVisible(coil);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{latching, latching_label}) c->SetVisible(!coil);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{polarity_box, polarity_label})
    c->SetVisible(!coil && !watch);
  if (watch) CommWatch.Show(p, table::Block(PointIndex / 16).Protocol);
  ShowBitLevel();
}

void TPointFormCoil::type_boxChange(vcl::TObject*) {
  AlarmDbaseObject& p = Point();
  switch (type_box->ItemIndex()) {
    case DigitalItem:
      p.PointType = PlcBit;
      p.KindFlag = 0;
      break;
    case CommWatchItem:
      p.PointType = PlcBitWatch;
      p.KindFlag = 0;
      break;
    case CoilItem:
      if (table::Block(PointIndex / 16).Kind == BlockKinds::BitArray) {
        platform::MessageBox("Function Change",
                             "Coils accessed through a bit array cannot be configured as an output.\n"
                             "To allow DTMF control, change the block type using the [Block Addresses] tab on the "
                             "P1 or P2 module\n",
                             platform::MsgIcon::Error);
        p.KindFlag = 0;
      } else {
        p.PointType = PlcBit;
        p.KindFlag = 1;
      }
      break;
    case AnalogItem:
      platform::MessageBox("Block Type Change",
                           "All 16 alarms in this block must be the same type (Analog or Digital).\n"
                           "Change the block type using the [Block Addresses] tab on the P1 or P2 module\n",
                           platform::MsgIcon::Error);
      p.KindFlag = 0;
      break;
    default:
      return;
  }
  // The list always shows the point's actual function.
  ShowPoint();
}

void TPointFormCoil::m_scale_sExit(vcl::TObject*) { Point().Decimals = CommWatch.m_scale_s->Checked() ? 1 : 2; }

void TPointFormCoil::commwatch_editExit(vcl::TObject*) {
  pointform::StoreInteger(CommWatch.commwatch_edit, 1, 65535, Point().HighLimit);
}

void TPointFormCoil::OkBtnClick(vcl::TObject*) {
  const AlarmDbaseObject& p = Point();
  SetModalResult(vcl::mrNone);
  if (p.PointType == PlcBitWatch) {
    if (!CommWatchAllowed) {
      platform::MessageBox("Function Error", "Only one alarm of this type is allowed per block.",
                           platform::MsgIcon::Error);
      pointform::FocusIfPossible(type_box);
      return;
    }
    if (!DtmfCodeAccepted() || !pointform::IntegerAccepted(CommWatch.commwatch_edit, 1, 65535)) return;
  } else if (p.PointType == PlcBit && p.KindFlag == 1) {
    if (!ControlCodesAccepted() || !ControlCodesConfirmed(true)) return;
  } else {
    if (!DtmfCodeAccepted()) return;
  }
  SetModalResult(vcl::mrOk);
}
