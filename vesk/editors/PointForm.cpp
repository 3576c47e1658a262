#include "vesk/editors/PointForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "vesk/database/AlarmDbaseObject.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/Utilities.h"
#include "vesk/editors/SetpointPanel.h"

std::string PointCaption(int pointIndex, const std::string& kind) {
  return "[" + std::to_string(pointIndex / 16) + "-" + std::to_string(pointIndex % 16 + 1) + "]  " + kind;
}

// ---------------------------------------------------------------------------
// Edit helpers

namespace pointform {

void Colour(vcl::TControl* control, bool valid) {
  control->Font().SetColor(valid ? vcl::clWindowText : vcl::clRed);
}

void SelectIndex(vcl::TComboBox* box, int index) {
  box->SetItemIndex(index >= 0 && index < box->Items().Count() ? index : -1);
}

void FocusIfPossible(vcl::TControl* control) {
  if (control->CanFocus()) control->SetFocus();
}

bool StoreInteger(vcl::TEdit* edit, int min, int max, int32_t& field) {
  const bool valid = CheckIntegerEdit(edit->Text(), min, max, false);
  if (valid) field = platform::StrToInt(edit->Text());
  Colour(edit, valid);
  return valid;
}

bool IntegerAccepted(vcl::TEdit* edit, int min, int max) {
  if (CheckIntegerEdit(edit->Text(), min, max, true)) return true;
  FocusIfPossible(edit);
  return false;
}

bool NumberAccepted(vcl::TEdit* edit, double min, double max) {
  if (CheckFloatEdit(edit->Text(), min, max, true)) return true;
  FocusIfPossible(edit);
  return false;
}

bool AskYes(const std::string& caption, const std::string& text) {
  return platform::MessageBox(caption, text, platform::MsgIcon::Warning, platform::mbYesNo) == platform::mrYes;
}

vcl::TEdit* LabelledEdit(QWidget* parent, const std::string& name, int maxLength, vcl::TLabel*& label,
                         const std::string& labelName, const std::string& caption) {
  auto* e = new vcl::TEdit(parent, name);
  e->SetMaxLength(maxLength);
  label = new vcl::TLabel(parent, labelName, caption);
  label->SetFocusControl(e);
  return e;
}

vcl::TEdit* ValueEdit(QWidget* parent, const std::string& name) {
  auto* e = new vcl::TEdit(parent, name);
  e->SetMaxLength(6);
  e->Font().SetName("Courier New");
  return e;
}

vcl::TPanel* RadioPair(QWidget* parent, const std::string& panelName, vcl::TRadioButton*& first,
                       const std::string& firstName, const std::string& firstCaption, vcl::TRadioButton*& second,
                       const std::string& secondName, const std::string& secondCaption) {
  auto* panel = new vcl::TPanel(parent, panelName);
  panel->SetBevelOuter(vcl::bvNone);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  first = new vcl::TRadioButton(panel, firstName, firstCaption);
  second = new vcl::TRadioButton(panel, secondName, secondCaption);
  row->addWidget(first);
  row->addWidget(second);
  row->addStretch(1);
  return panel;
}

}  // namespace pointform

// ---------------------------------------------------------------------------
// Unit lists, scaling edits, comm-watch value

namespace {

const char* const MultiplierItems[] = {"NONE", "THOUSAND", "MILLION", "MILLI", "CENTI", "KILO", "MEGA", "GIGA"};
const char* const UnitItems[] = {"NONE",    "AMPS",   "BARRELS", "CUBIC FEET", "CUBIC METERS", "CUBIC YARDS",
                                 "DEGREES", "FEET",   "GALLONS", "GRAMS",      "INCHES",       "KPa",
                                 "LITERS",  "METERS", "POUNDS",  "PSI",        "RPM",          "VOLTS",
                                 "WATTS",   "PERCENT", "PARTS PER MILLION"};
const char* const RateItems[] = {"NONE", "PER DAY", "PER HOUR", "PER MINUTE", "PER SECOND"};

template <size_t N>
vcl::TComboBox* ItemList(QWidget* parent, const char* name, const char* const (&items)[N]) {
  auto* box = new vcl::TComboBox(parent, name);
  for (const char* item : items) box->Items().Add(item);
  return box;
}

}  // namespace

void TUnitsLists::Build(QWidget* parent, QGridLayout* grid, int row, int span) {
  Units0 = ItemList(parent, "Units0", MultiplierItems);
  Units1 = ItemList(parent, "Units1", UnitItems);
  Units2 = ItemList(parent, "Units2", RateItems);
  UnitsLabel = new vcl::TLabel(parent, "UnitsLabel", "Units:");
  UnitsLabel->SetFocusControl(Units0);
  grid->addWidget(UnitsLabel, row, 0);
  grid->addWidget(Units0, row, 1, 1, span);
  grid->addWidget(Units1, row + 1, 1, 1, span);
  grid->addWidget(Units2, row + 2, 1, 1, span);
}

void TUnitsLists::Show(const AlarmDbaseObject& point) const {
  pointform::SelectIndex(Units0, point.UnitMultiplier);
  pointform::SelectIndex(Units1, point.UnitWord);
  pointform::SelectIndex(Units2, point.UnitRate);
}

void TUnitsLists::Store(AlarmDbaseObject& point) const {
  if (Units0->ItemIndex() >= 0) point.UnitMultiplier = Units0->ItemIndex();
  if (Units1->ItemIndex() >= 0) point.UnitWord = Units1->ItemIndex();
  if (Units2->ItemIndex() >= 0) point.UnitRate = Units2->ItemIndex();
}

void TUnitsLists::SetVisible(bool on) const {
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{UnitsLabel, Units0, Units1, Units2}) c->SetVisible(on);
}

void TScalingEdits::Build(QWidget* parent, QGridLayout* grid, const std::string& rawColumn) {
  using pointform::ValueEdit;
  grid->addWidget(new vcl::TLabel(parent, "InputCaption", rawColumn), 0, 1);
  grid->addWidget(new vcl::TLabel(parent, "ReportedCaption", "Reported"), 0, 2);
  RawLabel = new vcl::TLabel(parent, "RawLabel", "Value");
  grid->addWidget(RawLabel, 1, 1);
  grid->addWidget(new vcl::TLabel(parent, "ValueCaption", "Value"), 1, 2);
  binary_maximum_edit = ValueEdit(parent, "binary_maximum_edit");
  decimal_maximum_edit = ValueEdit(parent, "decimal_maximum_edit");
  binary_minimum_edit = ValueEdit(parent, "binary_minimum_edit");
  decimal_minimum_edit = ValueEdit(parent, "decimal_minimum_edit");
  auto* maxLabel = new vcl::TLabel(parent, "MaximumLabel", "Maximum:");
  maxLabel->SetFocusControl(binary_maximum_edit);
  auto* minLabel = new vcl::TLabel(parent, "MinimumLabel", "Minimum:");
  minLabel->SetFocusControl(binary_minimum_edit);
  grid->addWidget(maxLabel, 2, 0);
  grid->addWidget(binary_maximum_edit, 2, 1);
  grid->addWidget(decimal_maximum_edit, 2, 2);
  grid->addWidget(minLabel, 3, 0);
  grid->addWidget(binary_minimum_edit, 3, 1);
  grid->addWidget(decimal_minimum_edit, 3, 2);
}

void TCommWatchControls::Build(QWidget* parent, QGridLayout* grid, int row) {
  commwatch_edit = pointform::LabelledEdit(parent, "commwatch_edit", 5, commwatch_label, "commwatch_label", "Timeout:");
  commwatch_scale_label = new vcl::TLabel(parent, "commwatch_scale_label", "Scale:");
  vcl::TPanel* scale =
      pointform::RadioPair(parent, "CommWatchScalePanel", m_scale_s, "m_scale_s", "sec", m_scale_m, "m_scale_m", "min");
  grid->addWidget(commwatch_label, row, 0);
  grid->addWidget(commwatch_edit, row, 1);
  grid->addWidget(commwatch_scale_label, row + 1, 0);
  grid->addWidget(scale, row + 1, 1);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{commwatch_edit, m_scale_s, m_scale_m})
    c->SetHelpContext(345);
}

void TCommWatchControls::Show(const AlarmDbaseObject& point, int protocol) const {
  commwatch_edit->SetText(std::to_string(point.HighLimit));
  pointform::Colour(commwatch_edit, true);
  const bool counts = CountsPollFailures(protocol);
  commwatch_label->SetCaption(counts ? "Poll Fail Count:" : "Timeout:");
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{commwatch_scale_label, m_scale_s, m_scale_m})
    c->SetVisible(!counts);
}

TPointForm::TPointForm(QWidget* owner, const std::string& name, const std::string& kind, int helpTopic,
                       bool ownFont)
    : TForm(owner, name), kind_(kind), helpTopic_(helpTopic) {
  if (owner && !ownFont) setFont(owner->window()->font());
  SetKeyPreview(true);
  OnActivate = vcl::Bind(this, &TPointForm::FormActivate);
  OnKeyPress = vcl::Bind(this, &TPointForm::FormKeyPress);
  OnHelp = vcl::Bind(this, &TPointForm::FormHelp);
  // F1 on a control without a topic of its own shows the dialog's page.
  SetHelpContext(helpTopic);
}

AlarmDbaseObject& TPointForm::Point() { return *EditAlarm; }

vcl::TGroupBox* TPointForm::BuildCommonBox(QWidget* parent, bool codeAndFormat) {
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

  tag->OnEnter = Bind(this, &TPointForm::tagEnter);
  tag->OnExit = Bind(this, &TPointForm::tagExit);
  group->OnExit = Bind(this, &TPointForm::groupExit);
  if (!codeAndFormat) return CommonBox;

  tx_dtmf = CodeEdit(CommonBox, "tx_dtmf");
  tx_dtmf_label = new vcl::TLabel(CommonBox, "tx_dtmf_label", "DTMF Tx Code:");
  AddCommonRow(tx_dtmf_label, tx_dtmf);

  latching = new vcl::TCheckBox(CommonBox, "latching", "Latching");
  latching_label = new vcl::TLabel(CommonBox, "latching_label", "Alarm Format:");
  AddCommonRow(latching_label, latching);

  tx_dtmf->OnChange = Bind(this, &TPointForm::tx_dtmfChange);
  tx_dtmf->OnExit = Bind(this, &TPointForm::tx_dtmfExit);
  latching->OnClick = Bind(this, &TPointForm::latchingClick);
  return CommonBox;
}

vcl::TGroupBox* TPointForm::BuildControlCodesBox(QWidget* parent) {
  using vcl::Bind;
  dtmf_box = new vcl::TGroupBox(parent, "dtmf_box", "Control Codes");
  auto* grid = new QGridLayout(dtmf_box);
  dtmf_on = CodeEdit(dtmf_box, "dtmf_on");
  dtmf_on_label = new vcl::TLabel(dtmf_box, "dtmf_on_label", "On Code:");
  dtmf_on_label->SetFocusControl(dtmf_on);
  dtmf_off = CodeEdit(dtmf_box, "dtmf_off");
  dtmf_off_label = new vcl::TLabel(dtmf_box, "dtmf_off_label", "Off Code:");
  dtmf_off_label->SetFocusControl(dtmf_off);
  grid->addWidget(dtmf_on_label, 0, 0);
  grid->addWidget(dtmf_on, 0, 1);
  grid->addWidget(dtmf_off_label, 1, 0);
  grid->addWidget(dtmf_off, 1, 1);
  grid->setColumnStretch(1, 1);
  for (vcl::TEdit* e : {dtmf_on, dtmf_off}) e->SetHelpContext(350);
  dtmf_on->OnChange = Bind(this, &TPointForm::dtmf_onChange);
  dtmf_on->OnExit = Bind(this, &TPointForm::dtmf_onExit);
  dtmf_off->OnChange = Bind(this, &TPointForm::dtmf_offChange);
  dtmf_off->OnExit = Bind(this, &TPointForm::dtmf_offExit);
  return dtmf_box;
}

void TPointForm::UseAlarmHelpTopics() {
  tag->SetHelpContext(301);
  group->SetHelpContext(303);
  tx_dtmf->SetHelpContext(304);
  if (polarity_box) polarity_box->SetHelpContext(308);
  latching->SetHelpContext(313);
}

TSetpointPanel* TPointForm::BuildSetpointPanel(const SetpointPanelStyle& style, vcl::TEdit* reportedMaximum,
                                               vcl::TEdit* reportedMinimum) {
  auto* panel = new TSetpointPanel(this, Point(), style);
  panel->SetReportedEdits(reportedMaximum, reportedMinimum);
  panel->SetSharedControls({tx_dtmf, tx_dtmf_label, latching, latching_label});
  return panel;
}

void TPointForm::AddPolarityRow(const std::string& caption) {
  polarity_box = new vcl::TComboBox(CommonBox, "polarity_box");
  polarity_label = new vcl::TLabel(CommonBox, "polarity_label", caption);
  AddCommonRow(polarity_label, polarity_box);
  polarity_box->OnChange = vcl::Bind(this, &TPointForm::BitLevelChange);
}

void TPointForm::ShowBitLevel() {
  polarity_box->Items().Clear();
  polarity_box->Items().Add("0");
  polarity_box->Items().Add("1");
  polarity_box->SetItemIndex(Point().Polarity != 0 ? 0 : 1);
}

void TPointForm::BitLevelChange(vcl::TObject*) {
  const int item = polarity_box->ItemIndex();
  if (item >= 0) Point().Polarity = item == 0 ? 1 : 0;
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
  pointform::SelectIndex(group, p.GroupEnable != 0 ? p.Group + 1 : 0);
  if (tx_dtmf) tx_dtmf->SetText(p.TxCode);
  if (latching) latching->SetChecked(latchingWhenNonzero ? p.Latching != 0 : p.Latching == 1);
}

namespace {
bool CodeAccepted(vcl::TEdit* edit) {
  if (CheckDtmfText(edit->Text(), true)) return true;
  pointform::FocusIfPossible(edit);
  return false;
}
}  // namespace

bool TPointForm::DtmfCodeAccepted() { return CodeAccepted(tx_dtmf); }

bool TPointForm::ControlCodesAccepted() { return CodeAccepted(dtmf_on) && CodeAccepted(dtmf_off); }

bool TPointForm::ControlCodesConfirmed(bool askOffEmpty) {
  const AlarmDbaseObject& p = Point();
  if (p.GroupEnable != 1) return true;
  const struct {
    bool asked;
    const char* text;
    vcl::TEdit* focus;
  } questions[] = {
      {p.TxCode.empty(), "On Code is empty.\nDo you want to change it?", dtmf_on},
      {!p.TxCode.empty() && p.TxCode == p.OffCode, "On Code and Off Code are the same.\nDo you want to change one?",
       dtmf_on},
      {askOffEmpty && p.OffCode.empty(), "Off Code is empty.\nDo you want to change it?", dtmf_off},
  };
  for (const auto& q : questions) {
    if (!q.asked || !pointform::AskYes("Timer Edit", q.text)) continue;
    pointform::FocusIfPossible(q.focus);
    return false;
  }
  return true;
}

vcl::TEdit* TPointForm::CodeEdit(QWidget* parent, const std::string& name) {
  auto* e = new vcl::TEdit(parent, name);
  e->SetMaxLength(7);
  e->SetCharCase(vcl::ecUpperCase);
  return e;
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

void TPointForm::CodeEditChange(vcl::TEdit* edit, std::string& code) {
  if (!edit->Focused()) return;
  if (CheckDtmfText(edit->Text(), true)) {
    code = edit->Text();
    return;
  }
  // The refused character goes: the stored code comes back with the caret
  // at its end.
  edit->SetText(code);
  edit->SetFocus();
  edit->SetSelStart(int(edit->Text().size()));
}

void TPointForm::CodeEditExit(vcl::TEdit* edit, std::string& code) {
  std::string text = edit->Text();
  if (TrimCodeOnExit) {
    text = platform::UpperCase(platform::Trim(text));
    // Rewriting the text is no typing: its change handler stores nothing.
    if (text != edit->Text()) {
      auto onChange = std::move(edit->OnChange);
      edit->OnChange = nullptr;
      edit->SetText(text);
      edit->OnChange = std::move(onChange);
    }
  }
  const bool valid = CheckDtmfText(text, false);
  if (valid) code = text;
  pointform::Colour(edit, valid);
}

void TPointForm::tx_dtmfChange(vcl::TObject*) { CodeEditChange(tx_dtmf, Point().TxCode); }
void TPointForm::tx_dtmfExit(vcl::TObject*) { CodeEditExit(tx_dtmf, Point().TxCode); }
void TPointForm::dtmf_onChange(vcl::TObject*) { CodeEditChange(dtmf_on, Point().TxCode); }
void TPointForm::dtmf_onExit(vcl::TObject*) { CodeEditExit(dtmf_on, Point().TxCode); }
void TPointForm::dtmf_offChange(vcl::TObject*) { CodeEditChange(dtmf_off, Point().OffCode); }
void TPointForm::dtmf_offExit(vcl::TObject*) { CodeEditExit(dtmf_off, Point().OffCode); }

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
  using pointform::LabelledEdit;
  debounce_edit = LabelledEdit(box, "debounce_edit", 5, debounce_label, "debounce_label", "On Time:");
  debounce_off_edit = LabelledEdit(box, "debounce_off_edit", 5, debounce_off_label, "debounce_off_label", "Off Time:");
  time_scale_label = new vcl::TLabel(box, "time_scale_label", "Time Scale:");
  vcl::TPanel* scale =
      pointform::RadioPair(box, "TimeScalePanel", s_scale_ms, "s_scale_ms", "msec", s_scale_s, "s_scale_s", "sec");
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
