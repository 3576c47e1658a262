#include "vesk/editors/PointForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/core/Formatting.h"
#include "vesk/database/AlarmDbaseObject.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/Utilities.h"

std::string PointCaption(int pointIndex, const std::string& kind) {
  return "[" + std::to_string(pointIndex / 16) + "-" + std::to_string(pointIndex % 16 + 1) + "]  " + kind;
}

TPointForm::TPointForm(QWidget* owner, const std::string& name, const std::string& kind, int helpTopic,
                       bool ownFont)
    : TForm(owner, name), kind_(kind), helpTopic_(helpTopic) {
  if (owner && !ownFont) setFont(owner->window()->font());
  SetKeyPreview(true);
  OnActivate = vcl::Bind(this, &TPointForm::FormActivate);
  OnKeyPress = vcl::Bind(this, &TPointForm::FormKeyPress);
  OnHelp = vcl::Bind(this, &TPointForm::FormHelp);
}

AlarmDbaseObject& TPointForm::Point() { return *EditAlarm; }

vcl::TGroupBox* TPointForm::BuildCommonBox(QWidget* parent) {
  using vcl::Bind;
  CommonBox = new vcl::TGroupBox(parent, "CommonBox");
  commonRows_ = new QGridLayout(CommonBox);
  commonRows_->setColumnStretch(1, 1);

  tag = new vcl::TEdit(CommonBox, "tag");
  tag->SetMaxLength(16);
  tag->setMinimumWidth(tag->fontMetrics().averageCharWidth() * 20);
  tag_label = new vcl::TLabel(CommonBox, "tag_label", "Alarm Name:");
  AddCommonRow(tag_label, tag);

  group = new vcl::TComboBox(CommonBox, "group");
  group->Items().Add("disabled");
  for (int g = 1; g <= 8; ++g) group->Items().Add(std::to_string(g));
  group_label = new vcl::TLabel(CommonBox, "group_label", "Using Group:");
  AddCommonRow(group_label, group);

  tx_dtmf = new vcl::TEdit(CommonBox, "tx_dtmf");
  tx_dtmf->SetMaxLength(7);
  tx_dtmf->SetCharCase(vcl::ecUpperCase);
  tx_dtmf_label = new vcl::TLabel(CommonBox, "tx_dtmf_label", "DTMF Tx Code:");
  AddCommonRow(tx_dtmf_label, tx_dtmf);

  latching = new vcl::TCheckBox(CommonBox, "latching", "Latching");
  latching_label = new vcl::TLabel(CommonBox, "latching_label", "Alarm Format:");
  AddCommonRow(latching_label, latching);

  tag->OnEnter = Bind(this, &TPointForm::tagEnter);
  tag->OnExit = Bind(this, &TPointForm::tagExit);
  group->OnExit = Bind(this, &TPointForm::groupExit);
  tx_dtmf->OnChange = Bind(this, &TPointForm::tx_dtmfChange);
  tx_dtmf->OnExit = Bind(this, &TPointForm::tx_dtmfExit);
  latching->OnClick = Bind(this, &TPointForm::latchingClick);
  return CommonBox;
}

void TPointForm::AddCommonRow(vcl::TLabel* label, QWidget* control) {
  const int row = commonRows_->rowCount();
  if (auto* c = dynamic_cast<vcl::TControl*>(control)) label->SetFocusControl(c);
  commonRows_->addWidget(label, row, 0);
  commonRows_->addWidget(control, row, 1);
}

void TPointForm::AddButtons(QBoxLayout* layout) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  OkBtn = new vcl::TButton(this, "OkBtn", "OK");
  OkBtn->SetModalResult(vcl::mrOk);
  CancelBtn = new vcl::TButton(this, "CancelBtn", "Cancel");
  CancelBtn->SetModalResult(vcl::mrCancel);
  CancelBtn->SetCancel(true);
  HelpBtn = new vcl::TButton(this, "HelpBtn", "&Help");
  for (vcl::TButton* b : {OkBtn, CancelBtn, HelpBtn}) row->addWidget(b);
  layout->addLayout(row);
  HelpBtn->OnClick = vcl::Bind(this, &TPointForm::HelpBtnClick);
}

void TPointForm::ShowCommon(bool latchingWhenNonzero) {
  const AlarmDbaseObject& p = Point();
  tag->SetText(platform::TrimRight(p.Name));
  const int item = p.GroupEnable != 0 ? p.Group + 1 : 0;
  group->SetItemIndex(item >= 0 && item < group->Items().Count() ? item : -1);
  tx_dtmf->SetText(p.TxCode);
  latching->SetChecked(latchingWhenNonzero ? p.Latching != 0 : p.Latching == 1);
}

bool TPointForm::DtmfCodeAccepted() {
  if (CheckDtmfText(tx_dtmf->Text(), true)) return true;
  tx_dtmf->SetFocus();
  return false;
}

void TPointForm::FormActivate(vcl::TObject*) {
  if (!kind_.empty()) SetCaption(PointCaption(PointIndex, kind_));
}

void TPointForm::tagEnter(vcl::TObject*) { tag->SelectAll(); }

void TPointForm::tagExit(vcl::TObject*) { Point().Name = tag->Text(); }

void TPointForm::groupExit(vcl::TObject*) {
  const int item = group->ItemIndex();
  AlarmDbaseObject& p = Point();
  if (item == 0) {
    p.GroupEnable = 0;
  } else if (item > 0) {
    p.GroupEnable = 1;
    p.Group = item - 1;
  }
}

void TPointForm::tx_dtmfChange(vcl::TObject*) {
  if (!tx_dtmf->Focused()) return;
  AlarmDbaseObject& p = Point();
  if (CheckDtmfText(tx_dtmf->Text(), true)) {
    p.TxCode = tx_dtmf->Text();
    return;
  }
  // The refused character goes: the stored code comes back with the caret
  // at its end.
  tx_dtmf->SetText(p.TxCode);
  tx_dtmf->SetFocus();
  tx_dtmf->SetSelStart(int(tx_dtmf->Text().size()));
}

void TPointForm::tx_dtmfExit(vcl::TObject*) {
  const std::string text = platform::UpperCase(platform::Trim(tx_dtmf->Text()));
  // Rewriting the text is no typing: its change handler stores nothing.
  if (text != tx_dtmf->Text()) {
    auto onChange = std::move(tx_dtmf->OnChange);
    tx_dtmf->OnChange = nullptr;
    tx_dtmf->SetText(text);
    tx_dtmf->OnChange = std::move(onChange);
  }
  if (CheckDtmfText(text, false)) {
    Point().TxCode = text;
    tx_dtmf->Font().SetColor(vcl::clWindowText);
  } else {
    tx_dtmf->Font().SetColor(vcl::clRed);
  }
}

void TPointForm::latchingClick(vcl::TObject*) {
  if (!latching->Focused()) return;
  Point().Latching = latching->Checked() ? 1 : 0;
}

void TPointForm::FormKeyPress(vcl::TObject*, char& Key) {
  if (Key != 13) return;
  Key = 0;
  if (OkBtn) OkBtn->SetFocus();
}

void TPointForm::HelpBtnClick(vcl::TObject*) { vcl::HelpService().ShowContext(HelpTopic()); }

bool TPointForm::FormHelp(uint16_t Command, int Data, bool& CallHelp) {
  if (Command == vcl::HELP_CONTEXT || Command == vcl::HELP_CONTEXTPOPUP) {
    vcl::HelpService().ShowContext(Data);
    CallHelp = false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Debounce group

TDebounceGroup::TDebounceGroup(AlarmDbaseObject& point, QWidget* box, QGridLayout* grid, int firstRow,
                               const std::string& offEqualsOn)
    : point_(point) {
  using vcl::Bind;
  debounce_edit = new vcl::TEdit(box, "debounce_edit");
  debounce_edit->SetMaxLength(5);
  debounce_label = new vcl::TLabel(box, "debounce_label", "On Time:");
  debounce_label->SetFocusControl(debounce_edit);
  debounce_off_edit = new vcl::TEdit(box, "debounce_off_edit");
  debounce_off_edit->SetMaxLength(5);
  debounce_off_label = new vcl::TLabel(box, "debounce_off_label", "Off Time:");
  debounce_off_label->SetFocusControl(debounce_off_edit);
  time_scale_label = new vcl::TLabel(box, "time_scale_label", "Time Scale:");
  // The two scale buttons sit on a panel of their own, so that they form a
  // group apart from any other radio button of the dialog.
  auto* scale = new vcl::TPanel(box, "TimeScalePanel");
  scale->SetBevelOuter(vcl::bvNone);
  auto* scaleRow = new QHBoxLayout(scale);
  scaleRow->setContentsMargins(0, 0, 0, 0);
  s_scale_ms = new vcl::TRadioButton(scale, "s_scale_ms", "msec");
  s_scale_s = new vcl::TRadioButton(scale, "s_scale_s", "sec");
  scaleRow->addWidget(s_scale_ms);
  scaleRow->addWidget(s_scale_s);
  DebounceCheckBox = new vcl::TCheckBox(box, "DebounceCheckBox", offEqualsOn);

  grid->addWidget(debounce_label, firstRow, 0);
  grid->addWidget(debounce_edit, firstRow, 1);
  grid->addWidget(debounce_off_label, firstRow + 1, 0);
  grid->addWidget(debounce_off_edit, firstRow + 1, 1);
  grid->addWidget(DebounceCheckBox, firstRow + 1, 2);
  grid->addWidget(time_scale_label, firstRow + 2, 0);
  grid->addWidget(scale, firstRow + 2, 1, 1, 2);

  debounce_edit->OnExit = Bind(this, &TDebounceGroup::debounce_editExit);
  debounce_off_edit->OnExit = Bind(this, &TDebounceGroup::debounce_editExit);
  s_scale_ms->OnClick = Bind(this, &TDebounceGroup::debounce_editExit);
  s_scale_s->OnClick = Bind(this, &TDebounceGroup::debounce_editExit);
  DebounceCheckBox->OnClick = Bind(this, &TDebounceGroup::DebounceCheckBoxClick);
}

void TDebounceGroup::Show() {
  const bool seconds = point_.DebounceInSeconds != 0;
  Multiplier = seconds ? 1 : 10;
  debounce_edit->SetText(std::to_string(point_.OnDebounce * Multiplier));
  debounce_off_edit->SetText(std::to_string(point_.OffDebounce * Multiplier));
  (seconds ? s_scale_s : s_scale_ms)->SetChecked(true);
  const bool same = point_.OffDebounce == point_.OnDebounce;
  DebounceCheckBox->SetChecked(same);
  debounce_off_edit->SetEnabled(!same);
  for (vcl::TEdit* e : {debounce_edit, debounce_off_edit}) e->Font().SetColor(vcl::clWindowText);
}

void TDebounceGroup::AdjustOffEqualsOn() {
  if (!DebounceCheckBox->Checked()) return;
  int on = 0, off = 0;
  const bool onNumber = platform::TryStrToInt(debounce_edit->Text(), on);
  const bool offNumber = platform::TryStrToInt(debounce_off_edit->Text(), off);
  if (s_scale_ms->Checked() && offNumber && off < 10 && onNumber && on < 10) {
    // Below 10 ms both: the off time becomes the shortest one, 10 ms.
    debounce_off_edit->SetText("10");
    point_.OffDebounce = 1;
    return;
  }
  debounce_off_edit->SetText(debounce_edit->Text());
  point_.OffDebounce = point_.OnDebounce;
}

void TDebounceGroup::debounce_editExit(vcl::TObject* Sender) {
  // A scale button set by code stores nothing; one the user clicked does.
  if (auto* b = dynamic_cast<vcl::TRadioButton*>(Sender); b && !b->Focused()) return;
  const bool seconds = s_scale_s->Checked();
  point_.DebounceInSeconds = seconds ? 1 : 0;
  Multiplier = seconds ? 1 : 10;
  AdjustOffEqualsOn();
  const bool onValid = CheckIntegerEdit(debounce_edit->Text(), Multiplier, 65535, false);
  const bool offValid = CheckIntegerEdit(debounce_off_edit->Text(), Multiplier, 65535, false);
  debounce_edit->Font().SetColor(onValid ? vcl::clWindowText : vcl::clRed);
  debounce_off_edit->Font().SetColor(offValid ? vcl::clWindowText : vcl::clRed);
  if (onValid && offValid) {
    const int on = platform::StrToInt(debounce_edit->Text());
    const int off = DebounceCheckBox->Checked() ? on : platform::StrToInt(debounce_off_edit->Text());
    if (seconds) {
      point_.OnDebounce = on;
      point_.OffDebounce = off;
    } else {
      point_.OnDebounce = on / 10;
      point_.OffDebounce = off / 10;
      debounce_edit->SetText(std::to_string(point_.OnDebounce * 10));
      debounce_off_edit->SetText(std::to_string(point_.OffDebounce * 10));
    }
  }
  if (DebounceCheckBox->Checked()) debounce_off_edit->SetText(debounce_edit->Text());
}

void TDebounceGroup::DebounceCheckBoxClick(vcl::TObject*) {
  if (!DebounceCheckBox->Focused()) return;
  AdjustOffEqualsOn();
  debounce_off_edit->SetEnabled(!DebounceCheckBox->Checked());
}

bool TDebounceGroup::Accepted() {
  for (vcl::TEdit* e : {debounce_edit, debounce_off_edit}) {
    if (!CheckIntegerEdit(e->Text(), Multiplier, 65535, true)) {
      e->SetFocus();
      return false;
    }
  }
  return true;
}
