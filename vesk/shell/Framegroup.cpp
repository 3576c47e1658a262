#include "vesk/shell/Framegroup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/core/Formatting.h"
#include "vesk/database/Utilities.h"
#include "vesk/shell/Framedirectory.h"
#include "vesk/shell/Main.h"

namespace {

constexpr int kHelpContext = TFrameGroup::PageHelpContext;

// Clears a flag when the handler that set it ends.
struct Busy {
  explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
  ~Busy() { flag_ = false; }
  bool& flag_;
};

// Number of shift lists a shift change mode shows when shifts are changed
// by hand: 1-8 shifts for the unit, or 9-16 for 1-8 shifts per group.
int ManualShifts(int mode) { return mode > 8 ? mode - 8 : mode; }

}  // namespace

TFrameGroup::TFrameGroup(QWidget* parent) : TFrame(parent, "FrameGroup") {
  SetHelpContext(kHelpContext);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  GroupPanel = new vcl::TGroupBox(this, "GroupPanel", "Group Properties");
  outer->addWidget(GroupPanel);
  auto* layout = new QVBoxLayout(GroupPanel);

  auto* nameRow = new QHBoxLayout;
  GroupNameLabel = new vcl::TLabel(GroupPanel, "GroupNameLabel", "Group &Name");
  GroupNameEdit = new vcl::TEdit(GroupPanel, "GroupNameEdit");
  GroupNameEdit->SetMaxLength(16);
  GroupNameEdit->setMaximumWidth(200);
  GroupNameLabel->SetFocusControl(GroupNameEdit);
  nameRow->addWidget(GroupNameLabel);
  nameRow->addWidget(GroupNameEdit);
  nameRow->addStretch(1);
  layout->addLayout(nameRow);

  auto* boxes = new QHBoxLayout;
  layout->addLayout(boxes);
  auto* leftColumn = new QVBoxLayout;
  boxes->addLayout(leftColumn);
  EnableGroupBox = new vcl::TGroupBox(GroupPanel, "EnableGroupBox", "Enable");
  auto* enable = new QVBoxLayout(EnableGroupBox);
  GroupEnableCheckBox = new vcl::TCheckBox(EnableGroupBox, "GroupEnableCheckBox", "This Group");
  enable->addWidget(GroupEnableCheckBox);
  leftColumn->addWidget(EnableGroupBox);
  GroupAutoAckCheckBox = new vcl::TCheckBox(GroupPanel, "GroupAutoAckCheckBox", "Auto Acknowledge");
  GroupAckReqCheckBox = new vcl::TCheckBox(GroupPanel, "GroupAckReqCheckBox", "Radio Port Acknowlege Request");
  leftColumn->addWidget(GroupAutoAckCheckBox);
  leftColumn->addWidget(GroupAckReqCheckBox);

  // Label, edit and unit label in a grid row.
  auto edit = [](vcl::TGroupBox* box, QGridLayout* grid, int row, const char* name, const char* label, const char* unit,
                 int maxLength) {
    auto* e = new vcl::TEdit(box, name);
    e->SetMaxLength(maxLength);
    e->setMaximumWidth(90);
    auto* l = new vcl::TLabel(box, std::string(name) + "Label", label);
    l->SetFocusControl(e);
    grid->addWidget(l, row, 0);
    grid->addWidget(e, row, 1);
    if (unit) grid->addWidget(new vcl::TLabel(box, std::string(name) + "UnitLabel", unit), row, 2);
    return std::pair{e, l};
  };
  TimersGroupBox = new vcl::TGroupBox(GroupPanel, "TimersGroupBox", "Timers");
  auto* timers = new QGridLayout(TimersGroupBox);
  GroupShortTimerEdit = edit(TimersGroupBox, timers, 0, "GroupShortTimerEdit", "Short Timer:", "Min.", 3).first;
  GroupShortCyclesEdit = edit(TimersGroupBox, timers, 1, "GroupShortCyclesEdit", "Short Cycles:", nullptr, 3).first;
  GroupLongTimerEdit = edit(TimersGroupBox, timers, 2, "GroupLongTimerEdit", "Long Timer:", "Min.", 3).first;
  leftColumn->addWidget(TimersGroupBox);

  CodesGroupBox = new vcl::TGroupBox(GroupPanel, "CodesGroupBox", "Control Codes:");
  auto* codes = new QGridLayout(CodesGroupBox);
  GroupAckCodeEdit = edit(CodesGroupBox, codes, 0, "GroupAckCodeEdit", "Acknowledge:", nullptr, 7).first;
  auto tempAck = edit(CodesGroupBox, codes, 1, "GroupTempAckCodeEdit", "Temp Ack:", nullptr, 7);
  GroupTempAckCodeEdit = tempAck.first;
  TempAckEditorLabel = tempAck.second;
  TempAckEditorLabel->SetName("TempAckEditorLabel");
  GroupInterCodeEdit = edit(CodesGroupBox, codes, 2, "GroupInterCodeEdit", "Interrogate:", nullptr, 7).first;
  for (vcl::TEdit* e : {GroupAckCodeEdit, GroupTempAckCodeEdit, GroupInterCodeEdit}) {
    e->SetCharCase(vcl::ecUpperCase);
    e->Font().SetName("Courier New");
  }
  GroupTempAckCodeEdit->SetReadOnly(true);
  leftColumn->addWidget(CodesGroupBox);
  leftColumn->addStretch(1);

  DirSelGroupBox = new vcl::TGroupBox(GroupPanel, "DirSelGroupBox", "Directory Selection");
  auto* shifts = new QGridLayout(DirSelGroupBox);
  for (int k = 0; k < table::MaxShifts; ++k) {
    const std::string n = std::to_string(k + 1);
    DirSelShift[k] = new vcl::TComboBox(DirSelGroupBox, "DirSelShift" + n, vcl::csDropDownList);
    for (int d = 1; d <= table::DirectoryCount; ++d) DirSelShift[k]->Items().Add("Dir " + std::to_string(d));
    DirSelShift[k]->SetDropDownCount(16);
    DirSelLabel[k] = new vcl::TLabel(DirSelGroupBox, "DirSelLabel" + n, "Shift " + n);
    DirSelLabel[k]->SetFocusControl(DirSelShift[k]);
    shifts->addWidget(DirSelLabel[k], k, 0);
    shifts->addWidget(DirSelShift[k], k, 1);
    DirSelShift[k]->OnChange = [this, k](vcl::TObject*) { DirSelShiftChange(k); };
    DirSelShift[k]->OnEnter = [this, k](vcl::TObject*) { DirSelShiftEnter(k); };
  }
  shifts->setRowStretch(table::MaxShifts, 1);
  boxes->addWidget(DirSelGroupBox, 0, Qt::AlignTop);
  boxes->addStretch(1);
  layout->addStretch(1);

  for (QWidget* w : GroupPanel->findChildren<QWidget*>())
    if (auto* c = dynamic_cast<vcl::TControl*>(w)) c->SetHelpContext(kHelpContext);
  GroupPanel->SetHelpContext(kHelpContext);

  GroupNameEdit->OnChange = GroupNameEdit->OnExit = vcl::Bind(this, &TFrameGroup::GroupNameEditChange);
  GroupEnableCheckBox->OnClick = vcl::Bind(this, &TFrameGroup::GroupEnableCheckBoxClick);
  GroupAutoAckCheckBox->OnClick = vcl::Bind(this, &TFrameGroup::GroupAutoAckCheckBoxClick);
  GroupAckReqCheckBox->OnClick = vcl::Bind(this, &TFrameGroup::GroupAckReqCheckBoxClick);
  GroupShortTimerEdit->OnChange = GroupShortTimerEdit->OnExit =
      vcl::Bind(this, &TFrameGroup::GroupShortTimerEditChange);
  GroupShortCyclesEdit->OnChange = GroupShortCyclesEdit->OnExit =
      vcl::Bind(this, &TFrameGroup::GroupShortCyclesEditChange);
  GroupLongTimerEdit->OnChange = GroupLongTimerEdit->OnExit = vcl::Bind(this, &TFrameGroup::GroupLongTimerEditChange);
  for (vcl::TEdit* e : {GroupAckCodeEdit, GroupTempAckCodeEdit, GroupInterCodeEdit})
    e->OnEnter = vcl::Bind(this, &TFrameGroup::GroupAckCodeEditEnter);
  GroupAckCodeEdit->OnChange = GroupAckCodeEdit->OnExit = vcl::Bind(this, &TFrameGroup::GroupAckCodeEditChange);
  GroupTempAckCodeEdit->OnChange = GroupTempAckCodeEdit->OnExit =
      vcl::Bind(this, &TFrameGroup::GroupTempAckCodeEditChange);
  GroupInterCodeEdit->OnChange = GroupInterCodeEdit->OnExit = vcl::Bind(this, &TFrameGroup::GroupInterCodeEditChange);
}

GroupDbaseObject& TFrameGroup::Group() const { return table::Group(GroupIndex); }

void TFrameGroup::Encode() { Group().Encode(&MainForm->Changed); }

void TFrameGroup::ShowGroup(int g) {
  Loaded = false;
  GroupIndex = std::clamp(g, 0, table::GroupCount - 1);
  GroupPanel->Show();
  GroupPanel->SetCaption("Group Properties:  Group " + std::to_string(GroupIndex + 1));
  const GroupDbaseObject& group = Group();
  const GeneralDbaseObject& general = table::General();
  GroupNameEdit->SetText(platform::TrimRight(group.Name));
  GroupEnableCheckBox->SetChecked(group.Enabled == 1);
  GroupAutoAckCheckBox->SetChecked(group.AutoAck == 1);
  GroupAckReqCheckBox->SetChecked(group.AckRequest == 1);
  GroupShortTimerEdit->SetText(std::to_string(group.ShortTimer));
  GroupShortCyclesEdit->SetText(std::to_string(group.ShortCycles));
  GroupLongTimerEdit->SetText(std::to_string(group.LongTimer));
  GroupAckCodeEdit->SetText(group.AckCode);
  GroupTempAckCodeEdit->SetText(group.TempAckCode);
  GroupInterCodeEdit->SetText(group.InterrogateCode);

  // The temporary acknowledge code exists only while temporary acknowledge is in use.
  GroupTempAckCodeEdit->SetReadOnly(true);
  const bool tempAck = general.TempAckMinutes != 0;
  GroupTempAckCodeEdit->SetVisible(tempAck);
  TempAckEditorLabel->SetVisible(tempAck);
  ShowTempAckState();

  // Automatic shift changes show the shifts that have days; manual ones the
  // shifts in use.
  const int mode = general.ShiftChangeMode;
  for (int k = 0; k < table::MaxShifts; ++k) {
    const bool shown = mode == 0 ? k < 4 && general.ShiftDays[k] != 0 : k < ManualShifts(mode);
    DirSelShift[k]->SetVisible(shown);
    DirSelLabel[k]->SetVisible(shown);
    DirSelShift[k]->SetItemIndex(group.ShiftDirectory[k]);
  }
  DirSelShiftEnter(0);
  Loaded = true;
}

void TFrameGroup::ShowTempAckState() {
  TempAckInStep = Group().TempAckCodeIsDefault();
  GroupTempAckCodeEdit->Font().SetColor(TempAckInStep ? vcl::clBtnShadow : vcl::clWindowText);
}

void TFrameGroup::SwitchDirectoryPage(int directory) {
  if (!MainWindow || !MainWindow->FrameDirectory || !table::IsDirectoryIndex(directory)) return;
  TFrameDirectory* page = MainWindow->FrameDirectory;
  page->SelectedDirComboBox->SetItemIndex(directory);
  page->SelectedDirComboBoxChange(page->SelectedDirComboBox);
}

// ---------------------------------------------------------------------------
// Name and switches

void TFrameGroup::GroupNameEditChange(vcl::TObject*) {
  if (!Loaded) return;
  Group().Name = GroupNameEdit->Text();
  Encode();
}

void TFrameGroup::GroupEnableCheckBoxClick(vcl::TObject*) {
  if (!Loaded) return;
  Group().Enabled = GroupEnableCheckBox->Checked() ? 1 : 0;
  Encode();
}

void TFrameGroup::GroupAutoAckCheckBoxClick(vcl::TObject*) {
  if (!Loaded) return;
  Group().AutoAck = GroupAutoAckCheckBox->Checked() ? 1 : 0;
  Encode();
}

void TFrameGroup::GroupAckReqCheckBoxClick(vcl::TObject*) {
  if (!Loaded) return;
  Group().AckRequest = GroupAckReqCheckBox->Checked() ? 1 : 0;
  Encode();
}

// ---------------------------------------------------------------------------
// Timers

void TFrameGroup::TimerChanged(vcl::TEdit* edit, int min, int max, int& field, bool& busy) {
  if (!Loaded || busy) return;
  Busy guard(busy);
  std::string text = edit->Text();
  if (CheckIntegerEdit(text, min, max, true)) {
    field = platform::StrToInt(text);
    Encode();
    return;
  }
  if (!text.empty()) text.pop_back();
  edit->SetText(text);
  edit->SetFocus();
  edit->SetSelStart(int(text.size()));
}

void TFrameGroup::GroupShortTimerEditChange(vcl::TObject*) {
  TimerChanged(GroupShortTimerEdit, 1, 255, Group().ShortTimer, shortTimerBusy_);
}

void TFrameGroup::GroupShortCyclesEditChange(vcl::TObject*) {
  TimerChanged(GroupShortCyclesEdit, 0, 9, Group().ShortCycles, shortCyclesBusy_);
}

void TFrameGroup::GroupLongTimerEditChange(vcl::TObject*) {
  TimerChanged(GroupLongTimerEdit, 1, 255, Group().LongTimer, longTimerBusy_);
}

// ---------------------------------------------------------------------------
// Codes

void TFrameGroup::GroupAckCodeEditEnter(vcl::TObject*) { ShowTempAckState(); }

void TFrameGroup::CodeChanged(vcl::TEdit* edit, std::string& field, bool followTempAck) {
  if (!Loaded || codeBusy_) return;
  Busy guard(codeBusy_);
  GroupDbaseObject& group = Group();
  if (!CheckDtmfText(edit->Text(), true)) {
    edit->SetText(field);
    edit->SetFocus();
    edit->SetSelStart(int(field.size()));
    return;
  }
  field = edit->Text();
  if (followTempAck && TempAckInStep) {
    group.TempAckCode = group.AckCode + "#";
    GroupTempAckCodeEdit->SetText(group.TempAckCode);
  }
  Encode();
  if (group.AckCode == group.InterrogateCode) {
    platform::MessageBox("DTMF Code Edit", "Acknowledge and Interrogate codes are the same",
                         platform::MsgIcon::Information, platform::mbOK);
    edit->SetFocus();
  }
}

void TFrameGroup::GroupAckCodeEditChange(vcl::TObject*) { CodeChanged(GroupAckCodeEdit, Group().AckCode, true); }

// The temporary acknowledge code is never typed: it follows the acknowledge
// code while in step and otherwise keeps its stored value.
void TFrameGroup::GroupTempAckCodeEditChange(vcl::TObject*) {}

void TFrameGroup::GroupInterCodeEditChange(vcl::TObject*) {
  CodeChanged(GroupInterCodeEdit, Group().InterrogateCode, false);
}

// ---------------------------------------------------------------------------
// Shift directories

void TFrameGroup::DirSelShiftChange(int k) {
  const int d = DirSelShift[k]->ItemIndex();
  if (d < 0) return;
  Group().ShiftDirectory[k] = d;
  Encode();
  SwitchDirectoryPage(d);
}

void TFrameGroup::DirSelShiftEnter(int k) { SwitchDirectoryPage(DirSelShift[k]->ItemIndex()); }
