#include "rb7/shell/Framegroup.h"

#include <QEvent>
#include <QFrame>
#include <QTextDocument>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/core/Formatting.h"
#include "platform/core/Text.h"
#include "platform/vcl/Beep.h"
#include "rb7/database/Database.h"
#include "rb7/database/Utilities.h"
#include "rb7/shell/CalloutRules.h"
#include "rb7/shell/Directoryline.h"
#include "rb7/shell/Frameshifts.h"

namespace rb7 {

std::string LineClipboard;

DirectoryDbaseObject& DirectoryClipboard() {
  static DirectoryDbaseObject clipboard;
  return clipboard;
}

namespace {

constexpr const char* kMemoryText = "There is not enough memory available in the directory for this new line";
constexpr int kEditorWidth = 276;
constexpr uint16_t kEnterKey = 13, kDeleteKey = 46;

// Kind box items and the command letters they stand for.
constexpr char kKinds[] = {'P', 'R', 'G', 'Y', 'W', 'X'};

int KindItem(char command) {
  for (int i = 0; i < 6; ++i)
    if (kKinds[i] == command) return i;
  return -1;
}

std::string SecondsText(int seconds) { return seconds == 0 ? std::string() : std::to_string(seconds); }

// An edit of up to three digits of seconds, as wide as they need with room
// for the caret.
vcl::TEdit* WaitEdit(QWidget* parent, const std::string& name) {
  auto* edit = new vcl::TEdit(parent, name);
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance("9999") + 12);
  return edit;
}

// Sets an edit's limit and text; with `full` the text may not grow.
void FillEdit(vcl::TEdit* edit, const std::string& text, int limit, bool full) {
  edit->SetMaxLength(limit);
  edit->SetText(text);
  if (full && !text.empty()) edit->SetMaxLength(limit ? std::min(limit, int(text.size())) : int(text.size()));
}

// One decimal, as a tone of a two-tone pager is shown.
std::string ToneText(const std::string& value) {
  double v = 0;
  if (!platform::TryStrToFloat(value, v)) return value;
  return platform::FloatToStrF(v, platform::FloatFormat::Fixed, 15, 1);
}

// The wait row of a line kind that waits for a response: "Then wait",
// the seconds edit and "seconds (max 999)", then "for a response." below
// them, as the editor panel is too narrow for one row. `prefix` names the
// row's labels ("Sms", "Radio").
vcl::TEdit* WaitRow(QWidget* parent, QVBoxLayout* layout, const std::string& prefix) {
  auto* row = new QHBoxLayout;
  vcl::TEdit* edit = WaitEdit(parent, "Dir" + prefix + "WaitEdit");
  row->addWidget(new vcl::TLabel(parent, prefix + "ThenWaitLabel", "Then wait", edit));
  row->addWidget(edit);
  row->addWidget(new vcl::TLabel(parent, prefix + "SecondsLabel", "seconds (max 999)"));
  row->addStretch(1);
  layout->addLayout(row);
  layout->addWidget(new vcl::TLabel(parent, prefix + "ResponseLabel", "for a response."));
  return edit;
}

// Keeps a one-column grid's column as wide as the grid shows.
class ColumnFillsGrid : public QObject {
 public:
  explicit ColumnFillsGrid(vcl::TStringGrid* grid) : QObject(grid), grid_(grid) {
    grid->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize) grid_->SetColWidths(0, grid_->viewport()->width());
    return false;
  }

 private:
  vcl::TStringGrid* grid_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TFrameGroup::TFrameGroup(QWidget* parent, CalloutHost* host) : TFrame(parent, "GroupView") {
  if (!host) {
    ownHost_ = std::make_unique<StandaloneCalloutHost>();
    host = ownHost_.get();
  }
  host_ = host;
  auto* layout = new QVBoxLayout(this);

  // ---- group half ----
  GroupTabControl = new vcl::TTabControl(this, "GroupTabControl");
  layout->addWidget(GroupTabControl);
  QWidget* g = GroupTabControl->Client();
  auto* gl = new QVBoxLayout(g);
  auto* nameRow = new QHBoxLayout;
  NameLabel = new vcl::TLabel(g, "NameLabel", "Name:");
  GroupNameEdit = new vcl::TEdit(g, "GroupNameEdit");
  GroupNameEdit->SetMaxLength(16);
  GroupNameEdit->Font().SetName("Courier New");
  NameLabel->SetFocusControl(GroupNameEdit);
  GroupEnableCheckBox = new vcl::TCheckBox(g, "GroupEnableCheckBox", "Enabled");
  nameRow->addWidget(NameLabel);
  nameRow->addWidget(GroupNameEdit);
  nameRow->addWidget(GroupEnableCheckBox);
  nameRow->addStretch(1);
  gl->addLayout(nameRow);
  AddGroupBtn = new vcl::TButton(g, "AddGroupBtn", "Add another Group");
  CreateGroupsText = new vcl::TMemo(g, "CreateGroupsText");
  CreateGroupsText->SetReadOnly(true);
  CreateGroupsText->SetText(
      "The alarms can be organized into groups where each group\nwill use seperate directories allowing callouts to "
      "different people.");
  // The borderless memo shows its two lines on the page's face, under the
  // button, which keeps the size it needs.
  CreateGroupsText->setFrameShape(QFrame::NoFrame);
  CreateGroupsText->viewport()->setAutoFillBackground(false);
  CreateGroupsText->setFixedHeight(
      3 * CreateGroupsText->fontMetrics().lineSpacing() + 2 * int(CreateGroupsText->document()->documentMargin()));
  gl->addWidget(AddGroupBtn, 0, Qt::AlignLeft);
  gl->addWidget(CreateGroupsText);

  ControlCodesPanel = new vcl::TPanel(g, "ControlCodesPanel");
  auto* codes = new QHBoxLayout(ControlCodesPanel);
  auto codeEdit = [&](const std::string& name) {
    auto* e = new vcl::TEdit(ControlCodesPanel, name);
    e->SetCharCase(vcl::ecUpperCase);
    e->SetMaxLength(7);
    return e;
  };
  GroupAckCodeEdit = codeEdit("GroupAckCodeEdit");
  codes->addWidget(new vcl::TLabel(ControlCodesPanel, "AckCodeLabel", "Acknowledge Code:", GroupAckCodeEdit));
  codes->addWidget(GroupAckCodeEdit);
  GroupTempAckLabel = new vcl::TLabel(ControlCodesPanel, "GroupTempAckLabel", "Temp Ack Code:");
  GroupTempAckEdit = codeEdit("GroupTempAckEdit");
  GroupTempAckEdit->SetEnabled(false);
  GroupTempAckLabel->SetFocusControl(GroupTempAckEdit);
  GroupTempAckTime = new vcl::TLabel(ControlCodesPanel, "GroupTempAckTime", "");
  codes->addWidget(GroupTempAckLabel);
  codes->addWidget(GroupTempAckEdit);
  codes->addWidget(GroupTempAckTime);
  GroupInterCodeEdit = codeEdit("GroupInterCodeEdit");
  codes->addWidget(new vcl::TLabel(ControlCodesPanel, "InterCodeLabel", "Interrogate Code:", GroupInterCodeEdit));
  codes->addWidget(GroupInterCodeEdit);
  codes->addStretch(1);
  gl->addWidget(ControlCodesPanel);

  CycleTimersPanel = new vcl::TPanel(g, "CycleTimersPanel");
  auto* timers = new QHBoxLayout(CycleTimersPanel);
  auto timerEdit = [&](const std::string& name) {
    auto* e = new vcl::TEdit(CycleTimersPanel, name);
    e->SetMaxLength(3);
    e->setFixedWidth(40);
    return e;
  };
  GroupShortTimerEdit = timerEdit("GroupShortTimerEdit");
  timers->addWidget(new vcl::TLabel(CycleTimersPanel, "RepeatLabel", "Repeat directory list every", GroupShortTimerEdit));
  timers->addWidget(GroupShortTimerEdit);
  timers->addWidget(new vcl::TLabel(CycleTimersPanel, "MinutesLabel", "minutes"));
  ForLabel = new vcl::TLabel(CycleTimersPanel, "ForLabel", "for");
  GroupShortCyclesEdit = timerEdit("GroupShortCyclesEdit");
  RepetitionsLabel = new vcl::TLabel(CycleTimersPanel, "RepetitionsLabel", "repetitions,");
  ThenRepeatLabel = new vcl::TLabel(CycleTimersPanel, "ThenRepeatLabel", "then repeat every");
  GroupLongTimerEdit = timerEdit("GroupLongTimerEdit");
  LongMinutesLabel = new vcl::TLabel(CycleTimersPanel, "LongMinutesLabel", "minutes");
  ForLabel->SetFocusControl(GroupShortCyclesEdit);
  ThenRepeatLabel->SetFocusControl(GroupLongTimerEdit);
  for (QWidget* w : std::initializer_list<QWidget*>{ForLabel, GroupShortCyclesEdit, RepetitionsLabel, ThenRepeatLabel,
                                                    GroupLongTimerEdit, LongMinutesLabel})
    timers->addWidget(w);
  AdvancedButton = new vcl::TButton(CycleTimersPanel, "AdvancedButton", "Advanced >>");
  timers->addWidget(AdvancedButton);
  timers->addStretch(1);
  gl->addWidget(CycleTimersPanel);
  gl->addStretch(1);  // the group half's rows stand at its top

  UpperSpacer = new vcl::TPanel(this, "UpperSpacer");
  UpperSpacer->setFixedHeight(8);
  UpperSpacer->SetBevelOuter(vcl::bvNone);
  layout->addWidget(UpperSpacer);

  // ---- directory half ----
  ShiftTabBox = new vcl::TTabControl(this, "ShiftTabBox");
  layout->addWidget(ShiftTabBox, 1);
  QWidget* s = ShiftTabBox->Client();
  auto* sl = new QVBoxLayout(s);
  auto* row = new QHBoxLayout;
  sl->addLayout(row, 1);

  DirGridPanel = new vcl::TPanel(s, "DirGridPanel");
  DirGridPanel->SetBevelOuter(vcl::bvNone);
  auto* gridLayout = new QVBoxLayout(DirGridPanel);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  DirGrid = new vcl::TStringGrid(DirGridPanel, "DirGrid");
  DirGrid->SetColCount(1);
  DirGrid->SetRowCount(DirectoryDbaseObject::kLineCount);
  DirGrid->SetFixedRows(0);
  DirGrid->SetDefaultRowHeight(16);
  DirGrid->SetOptions(vcl::goRowSelect | vcl::goHorzLine);
  DirGrid->SetScrollBars(vcl::sbVertical);
  DirGrid->SetDefaultDrawing(false);
  new ColumnFillsGrid(DirGrid);
  gridLayout->addWidget(DirGrid);
  row->addWidget(DirGridPanel, 1);

  DirSeperatorPanel1 = new vcl::TPanel(s, "DirSeperatorPanel1");
  DirSeperatorPanel1->SetBevelOuter(vcl::bvNone);
  DirSeperatorPanel1->setFixedWidth(8);
  row->addWidget(DirSeperatorPanel1);

  DirEditorPanel = new vcl::TPanel(s, "DirEditorPanel");
  DirEditorPanel->setFixedWidth(kEditorWidth);
  auto* el = new QVBoxLayout(DirEditorPanel);
  DirCommandBox = new vcl::TComboBox(DirEditorPanel, "DirCommandBox", vcl::csDropDownList);
  DirCommandBox->SetAccessibleCaption("Line kind");
  for (const char* k : {"PHONE", "RADIO", "TEXT MSG", "EMAIL", "WAIT", "AUTO ACK"}) DirCommandBox->Items().Add(k);
  el->addWidget(DirCommandBox);
  DirEditPanel = new vcl::TPanel(DirEditorPanel, "DirEditPanel");
  DirEditPanel->SetBevelOuter(vcl::bvNone);
  auto* ep = new QVBoxLayout(DirEditPanel);
  el->addWidget(DirEditPanel, 1);

  DirDialPanel = new vcl::TPanel(DirEditPanel, "DirDialPanel");
  DirDialPanel->SetBevelOuter(vcl::bvNone);
  auto* dl = new QVBoxLayout(DirDialPanel);
  DirDialEditLabel = new vcl::TLabel(DirDialPanel, "DirDialEditLabel", "Telephone number to call");
  DirDialEdit = new vcl::TEdit(DirDialPanel, "DirDialEdit");
  DirDialEdit->Font().SetName("Courier New");
  DirDialEditLabel->SetFocusControl(DirDialEdit);
  dl->addWidget(DirDialEditLabel);
  dl->addWidget(DirDialEdit);
  DirSmsWaitRow = new vcl::TPanel(DirDialPanel, "DirSmsWaitRow");
  DirSmsWaitRow->SetBevelOuter(vcl::bvNone);
  auto* sw = new QVBoxLayout(DirSmsWaitRow);
  sw->setContentsMargins(0, 0, 0, 0);
  DirSmsWaitEdit = WaitRow(DirSmsWaitRow, sw, "Sms");
  dl->addWidget(DirSmsWaitRow);
  dl->addStretch(1);
  ep->addWidget(DirDialPanel);

  DirRadioPanel = new vcl::TPanel(DirEditPanel, "DirRadioPanel");
  DirRadioPanel->SetBevelOuter(vcl::bvNone);
  auto* rl = new QVBoxLayout(DirRadioPanel);
  DirPagingComboBox = new vcl::TComboBox(DirRadioPanel, "DirPagingComboBox", vcl::csDropDownList);
  DirPagingComboBox->SetAccessibleCaption("Paging");
  for (const char* p :
       {"don't use paging tones", "transmit DTMF digits", "use Two-Tone paging", "use Five-Tone paging"})
    DirPagingComboBox->Items().Add(p);
  rl->addWidget(DirPagingComboBox);
  auto pagingRow = [&](vcl::TLabel*& text, vcl::TEdit*& edit, vcl::TLabel*& units, const std::string& suffix) {
    auto* r = new QHBoxLayout;
    text = new vcl::TLabel(DirRadioPanel, "DirPagingText" + suffix, "");
    edit = new vcl::TEdit(DirRadioPanel, "DirPagingEdit" + suffix);
    edit->SetCharCase(vcl::ecUpperCase);
    units = new vcl::TLabel(DirRadioPanel, "DirPagingUnits" + suffix, "Hz");
    text->SetFocusControl(edit);
    r->addWidget(text);
    r->addWidget(edit);
    r->addWidget(units);
    rl->addLayout(r);
  };
  pagingRow(DirPagingTextA, DirPagingEditA, DirPagingUnitsA, "A");
  pagingRow(DirPagingTextB, DirPagingEditB, DirPagingUnitsB, "B");
  DirAlertCheckBox = new vcl::TCheckBox(DirRadioPanel, "DirAlertCheckBox", "Send Alert Tones");
  DirAckReqCheckBox = new vcl::TCheckBox(DirRadioPanel, "DirAckReqCheckBox", "Use \"Enter Ack Code\" phrase");
  rl->addWidget(DirAlertCheckBox);
  rl->addWidget(DirAckReqCheckBox);
  DirRadioWaitEdit = WaitRow(DirRadioPanel, rl, "Radio");
  rl->addStretch(1);
  ep->addWidget(DirRadioPanel);

  DirWaitPanel = new vcl::TPanel(DirEditPanel, "DirWaitPanel");
  DirWaitPanel->SetBevelOuter(vcl::bvNone);
  auto* wl = new QHBoxLayout(DirWaitPanel);
  DirWaitEdit = WaitEdit(DirWaitPanel, "DirWaitEdit");
  wl->addWidget(DirWaitEdit);
  wl->addWidget(new vcl::TLabel(DirWaitPanel, "WaitSecondsLabel", "seconds (max 999)", DirWaitEdit));
  wl->addStretch(1);
  ep->addWidget(DirWaitPanel);
  ep->addStretch(1);

  DirAdvancedEditBtn = new vcl::TButton(DirEditorPanel, "DirAdvancedEditBtn", "Advanced Editor");
  el->addWidget(DirAdvancedEditBtn);
  row->addWidget(DirEditorPanel);

  FrameShiftsPanel = new vcl::TPanel(s, "FrameShiftsPanel");
  FrameShiftsPanel->SetBevelOuter(vcl::bvNone);
  auto* fl = new QVBoxLayout(FrameShiftsPanel);
  FrameShifts = new TFrameShifts(FrameShiftsPanel);
  fl->addWidget(FrameShifts);
  row->addWidget(FrameShiftsPanel, 1);
  FrameShiftsPanel->Hide();
  FrameShifts->ShowDirectory = [this] { ShowDirectory(); };
  FrameShifts->SelectShiftTab = [this](int i) { ShiftTabBox->SetTabIndex(i); };

  DirButtonPanel = new vcl::TPanel(s, "DirButtonPanel");
  DirButtonPanel->SetBevelOuter(vcl::bvNone);
  auto* bl = new QHBoxLayout(DirButtonPanel);
  auto button = [&](const std::string& name, const std::string& caption) {
    auto* b = new vcl::TButton(DirButtonPanel, name, caption);
    bl->addWidget(b);
    return b;
  };
  DirUpBtn = button("DirUpBtn", "Up");
  DirDownBtn = button("DirDownBtn", "Down");
  DirCutLineBtn = button("DirCutLineBtn", "Cut");
  DirCopyLineBtn = button("DirCopyLineBtn", "Copy");
  DirPasteLineBtn = button("DirPasteLineBtn", "Paste");
  DirDeleteLineBtn = button("DirDeleteLineBtn", "Delete");
  bl->addStretch(1);
  sl->addWidget(DirButtonPanel);

  DirPositionPanel = new vcl::TPanel(s, "DirPositionPanel");
  DirPositionPanel->SetBevelOuter(vcl::bvNone);
  auto* pl = new QHBoxLayout(DirPositionPanel);
  DirMemLabel = new vcl::TLabel(DirPositionPanel, "DirMemLabel", "Memory Used:");
  PercentFill = new vcl::TCGauge(DirPositionPanel, "PercentFill");
  PercentFill->SetMaxValue(callout::kGaugeMaximum);
  PercentFill->SetShowText(false);
  PercentFill->SetHint("Amount of memory reserved for this directory that is already used");
  PercentLabel = new vcl::TLabel(DirPositionPanel, "PercentLabel", "");
  pl->addWidget(DirMemLabel);
  pl->addWidget(PercentFill, 1);
  pl->addWidget(PercentLabel);
  sl->addWidget(DirPositionPanel);

  DirPopupMenu = new vcl::TPopupMenu(this, "DirPopupMenu");
  vcl::TMenuItem* items = DirPopupMenu->Items();
  MoveLineUp = new vcl::TMenuItem(items, "MoveLineUp", "Move Line Up");
  MoveLineDown = new vcl::TMenuItem(items, "MoveLineDown", "Move Line Down");
  new vcl::TMenuItem(items, "N1", "-");
  CutLine = new vcl::TMenuItem(items, "CutLine", "Cut Line", "Ctrl+X");
  CopyLine = new vcl::TMenuItem(items, "CopyLine", "Copy Line", "Ctrl+C");
  PasteLine = new vcl::TMenuItem(items, "PasteLine", "Paste Line", "Ctrl+V");
  DeleteLine = new vcl::TMenuItem(items, "DeleteLine", "Delete Line", "Ctrl+Del");
  new vcl::TMenuItem(items, "N2", "-");
  CopyDir = new vcl::TMenuItem(items, "CopyDir", "Copy Directory");
  PasteDir = new vcl::TMenuItem(items, "PasteDir", "Paste Directory");
  DirGrid->SetPopupMenu(DirPopupMenu);

  // ---- events ----
  GroupTabControl->OnChange = vcl::Bind(this, &TFrameGroup::GroupTabControlChange);
  GroupNameEdit->OnChange = vcl::Bind(this, &TFrameGroup::GroupNameEditChange);
  GroupNameEdit->OnKeyUp = vcl::Bind(this, &TFrameGroup::GroupNameEditKeyUp);
  GroupNameEdit->OnExit = vcl::Bind(this, &TFrameGroup::GroupNameEditExit);
  GroupEnableCheckBox->OnClick = vcl::Bind(this, &TFrameGroup::GroupEnableCheckBoxClick);
  AddGroupBtn->OnClick = vcl::Bind(this, &TFrameGroup::AddGroupBtnClick);
  for (vcl::TEdit* e : {GroupShortTimerEdit}) {
    e->OnChange = vcl::Bind(this, &TFrameGroup::GroupShortTimerEditChange);
    e->OnExit = vcl::Bind(this, &TFrameGroup::GroupShortTimerEditChange);
  }
  GroupShortCyclesEdit->OnChange = vcl::Bind(this, &TFrameGroup::GroupShortCyclesEditChange);
  GroupShortCyclesEdit->OnExit = vcl::Bind(this, &TFrameGroup::GroupShortCyclesEditChange);
  GroupLongTimerEdit->OnChange = vcl::Bind(this, &TFrameGroup::GroupLongTimerEditChange);
  GroupLongTimerEdit->OnExit = vcl::Bind(this, &TFrameGroup::GroupLongTimerEditChange);
  AdvancedButton->OnClick = vcl::Bind(this, &TFrameGroup::AdvancedButtonClick);
  GroupAckCodeEdit->OnChange = vcl::Bind(this, &TFrameGroup::GroupAckCodeEditChange);
  GroupTempAckEdit->OnChange = vcl::Bind(this, &TFrameGroup::GroupAckCodeEditChange);
  GroupInterCodeEdit->OnChange = vcl::Bind(this, &TFrameGroup::GroupInterCodeEditChange);
  DirAckReqCheckBox->OnClick = vcl::Bind(this, &TFrameGroup::DirAckReqCheckBoxClick);
  UpperSpacer->OnClick = vcl::Bind(this, &TFrameGroup::UpperSpacerClick);

  ShiftTabBox->OnChange = vcl::Bind(this, &TFrameGroup::ShiftTabBoxChange);
  DirGrid->OnClick = vcl::Bind(this, &TFrameGroup::DirGridClick);
  DirGrid->OnDrawCell = vcl::Bind(this, &TFrameGroup::DirGridDrawCell);
  DirGrid->OnKeyUp = vcl::Bind(this, &TFrameGroup::DirGridKeyUp);
  DirUpBtn->OnClick = vcl::Bind(this, &TFrameGroup::DirUpBtnClick);
  MoveLineUp->OnClick = vcl::Bind(this, &TFrameGroup::DirUpBtnClick);
  DirDownBtn->OnClick = vcl::Bind(this, &TFrameGroup::DirDownBtnClick);
  MoveLineDown->OnClick = vcl::Bind(this, &TFrameGroup::DirDownBtnClick);
  DirCutLineBtn->OnClick = vcl::Bind(this, &TFrameGroup::CutLineClick);
  CutLine->OnClick = vcl::Bind(this, &TFrameGroup::CutLineClick);
  DirCopyLineBtn->OnClick = vcl::Bind(this, &TFrameGroup::CopyLineClick);
  CopyLine->OnClick = vcl::Bind(this, &TFrameGroup::CopyLineClick);
  DirPasteLineBtn->OnClick = vcl::Bind(this, &TFrameGroup::PasteLineClick);
  PasteLine->OnClick = vcl::Bind(this, &TFrameGroup::PasteLineClick);
  DirDeleteLineBtn->OnClick = vcl::Bind(this, &TFrameGroup::DeleteLineClick);
  DeleteLine->OnClick = vcl::Bind(this, &TFrameGroup::DeleteLineClick);
  CopyDir->OnClick = vcl::Bind(this, &TFrameGroup::CopyDirClick);
  PasteDir->OnClick = vcl::Bind(this, &TFrameGroup::PasteDirClick);
  DirAdvancedEditBtn->OnClick = vcl::Bind(this, &TFrameGroup::DirAdvancedEditBtnClick);

  DirCommandBox->OnChange = vcl::Bind(this, &TFrameGroup::DirCommandBoxChange);
  DirCommandBox->OnExit = vcl::Bind(this, &TFrameGroup::DirCommandBoxExit);
  DirDialEdit->OnChange = vcl::Bind(this, &TFrameGroup::DirDialEditChange);
  DirDialEdit->OnExit = vcl::Bind(this, &TFrameGroup::DirDialEditExit);
  DirDialEdit->OnKeyUp = vcl::Bind(this, &TFrameGroup::DirDialEditKeyUp);
  DirWaitEdit->OnChange = vcl::Bind(this, &TFrameGroup::DirWaitEditChange);
  DirRadioWaitEdit->OnChange = vcl::Bind(this, &TFrameGroup::DirRadioWaitEditChange);
  DirSmsWaitEdit->OnChange = vcl::Bind(this, &TFrameGroup::DirSmsWaitEditChange);
  DirAlertCheckBox->OnClick = vcl::Bind(this, &TFrameGroup::DirAlertCheckBoxClick);
  DirPagingComboBox->OnChange = vcl::Bind(this, &TFrameGroup::DirPagingComboBoxChange);
  DirPagingEditA->OnChange = vcl::Bind(this, &TFrameGroup::DirPagingEditAChange);
  DirPagingEditA->OnEnter = vcl::Bind(this, &TFrameGroup::DirPagingEditAEnter);
  DirPagingEditA->OnExit = vcl::Bind(this, &TFrameGroup::DirPagingEditAExit);
  DirPagingEditB->OnChange = vcl::Bind(this, &TFrameGroup::DirPagingEditBChange);
  DirPagingEditB->OnEnter = vcl::Bind(this, &TFrameGroup::DirPagingEditBEnter);
  DirPagingEditB->OnExit = vcl::Bind(this, &TFrameGroup::DirPagingEditBExit);

  for (vcl::TPanel* p : {DirRadioPanel, DirWaitPanel}) p->Hide();
  DirCommandBox->SetEnabled(false);
}

TFrameGroup::~TFrameGroup() = default;

DirectoryDbaseObject& TFrameGroup::Dir() const { return *Directory(std::clamp(CurrentDirectory, 0, 15)); }

uint8_t* TFrameGroup::Changed() const { return &MainForm().Changed; }

// ---------------------------------------------------------------------------
// Group half

void TFrameGroup::ShowGroups() {
  if (!DatabaseExists()) return;
  refreshing_ = true;
  MainForm().GroupsInUse = host_->CountGroupsInUse();
  DirEditorPanel->setFixedWidth(kEditorWidth);
  // Inputs of groups no longer in use are moved when a group is switched
  // off (GroupEnableCheckBoxClick), never by showing the view.
  const int c = callout::GroupTabCount();
  int index = GroupTabControl->TabIndex();
  vcl::TStrings& tabs = GroupTabControl->Tabs();
  tabs.Clear();
  if (c == 1) {
    tabs.Add("Main Directory");
    tabs.Add("Create Groups");
    NameLabel->Hide();
    GroupNameEdit->Hide();
  } else {
    for (int k = 0; k < c; ++k) tabs.Add(Group(k)->Name);
    if (c < 4) tabs.Add("Add a Group");
  }
  callout::StoreGroupsInUseMask(Changed());
  // A tab that no longer exists: the last group's.
  if (index < 0) index = 0;
  if (index >= tabs.Count()) index = c - 1;
  GroupTabControl->SetTabIndex(index);
  index = GroupTabControl->TabIndex();
  const bool addPage = index == c;
  ControlCodesPanel->SetVisible(!addPage);
  CycleTimersPanel->SetVisible(!addPage);
  GroupEnableCheckBox->SetVisible(!addPage && c > 1);
  NameLabel->SetVisible(!addPage && c > 1);
  GroupNameEdit->SetVisible(!addPage && c > 1);
  AddGroupBtn->SetVisible(addPage);
  AddGroupBtn->SetCaption(c == 1 ? "Create Alarm Groups" : "Add another Group");
  CreateGroupsText->SetVisible(addPage && c == 1);

  CurrentGroup = index;
  GroupDbaseObject* group = Group(CurrentGroup);
  GroupNameEdit->SetText(platform::TrimRight(group->Name));
  DirAckReqCheckBox->SetChecked(group->AckRequest == 1);
  GroupShortTimerEdit->SetText(std::to_string(group->ShortTimer));
  GroupShortCyclesEdit->SetText(std::to_string(group->ShortCycles));
  GroupLongTimerEdit->SetText(std::to_string(group->LongTimer));
  const bool advanced = group->ShortTimer != group->LongTimer;
  AdvancedButton->SetCaption(advanced ? "<< Simple" : "Advanced >>");
  for (vcl::TControl* w : std::initializer_list<vcl::TControl*>{ForLabel, GroupShortCyclesEdit, RepetitionsLabel,
                                                                 ThenRepeatLabel, GroupLongTimerEdit,
                                                                 LongMinutesLabel})
    w->SetVisible(advanced);
  GroupAckCodeEdit->SetText(group->AckCode);
  ShowTempAck();
  GroupInterCodeEdit->SetText(group->InterrogateCode);
  if (CurrentGroup == 0) {
    GroupEnableCheckBox->SetChecked(true);
    GroupEnableCheckBox->SetEnabled(false);
  } else {
    GroupEnableCheckBox->SetEnabled(true);
    GroupEnableCheckBox->SetChecked(group->Enabled == 1);
  }
  refreshing_ = false;
  ShowDirectory();
  ShiftTabBox->SetVisible(GroupEnableCheckBox->Checked());
  DirPositionPanel->SetVisible(DirEditorPanel->Visible() && ShiftTabBox->Visible());
}

void TFrameGroup::ShowTempAck() {
  const int minutes = General() ? General()->TempAckMinutes : 0;
  const bool shown = minutes != 0;
  GroupTempAckLabel->SetVisible(shown);
  GroupTempAckEdit->SetVisible(shown);
  GroupTempAckTime->SetVisible(shown);
  if (!shown) return;
  GroupTempAckEdit->SetText(GroupAckCodeEdit->Text() + "#");
  GroupTempAckTime->SetCaption("(for " + std::to_string(minutes) + " minutes)");
}

void TFrameGroup::GroupTabControlChange(vcl::TObject*) {
  CurrentLine = 0;
  if (General() && ShiftTabBox->TabIndex() == General()->ShiftCount) ShiftTabBox->SetTabIndex(0);
  ShowGroups();
}

void TFrameGroup::GroupNameEditChange(vcl::TObject*) {
  if (refreshing_ || !DatabaseExists()) return;  // showing the name writes nothing back
  Group(CurrentGroup)->Name = GroupNameEdit->Text();
  Group(CurrentGroup)->Encode(Changed());
}

void TFrameGroup::GroupNameEditKeyUp(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState) {
  if (!DatabaseExists()) return;
  if (Key == kEnterKey) {
    GroupNameEditExit(Sender);
    return;
  }
  Group(CurrentGroup)->Name = GroupNameEdit->Text();
}

void TFrameGroup::GroupNameEditExit(vcl::TObject*) {
  if (!DatabaseExists()) return;
  Group(CurrentGroup)->Name = GroupNameEdit->Text();
  Group(CurrentGroup)->Encode(Changed());
}

void TFrameGroup::GroupEnableCheckBoxClick(vcl::TObject*) {
  if (refreshing_ || !DatabaseExists()) return;  // the refresh shows the stored state
  GroupDbaseObject* group = Group(CurrentGroup);
  group->Enabled = GroupEnableCheckBox->Checked() ? 1 : 0;
  group->Encode(Changed());
  callout::DropDisabledOutputGroups(Changed());
  callout::MoveInputsIntoGroupsInUse(host_->CountGroupsInUse(), Changed());
  ShowGroups();
}

void TFrameGroup::AddGroupBtnClick(vcl::TObject*) {
  if (!DatabaseExists()) return;
  for (int k = 1; k <= 3; ++k) {
    if (Group(k)->Enabled != 0) continue;
    Group(k)->Enabled = 1;
    Group(k)->Encode(Changed());
    break;
  }
  ShowGroups();
}

void TFrameGroup::TimerEditChange(vcl::TEdit* edit, int minimum, int maximum, int& field, int emptyValue) {
  const std::string text = edit->Text();
  GroupDbaseObject* group = Group(CurrentGroup);
  if (edit->Focused()) {
    if (text.empty()) {
      field = emptyValue;
    } else if (CheckIntegerEdit(text, minimum, maximum, true)) {
      field = platform::StrToInt(text);
      if (edit == GroupShortTimerEdit && !GroupLongTimerEdit->Visible()) group->LongTimer = field;
      if (edit == GroupLongTimerEdit) SavedLongTimer = field;
    } else {
      edit->SetFocus();
      return;
    }
    group->Encode(Changed());
    return;
  }
  if (!text.empty() || refreshing_) return;
  // Left empty.
  if (edit == GroupLongTimerEdit) {
    edit->SetText(GroupShortTimerEdit->Text());
    field = group->ShortTimer;
  } else {
    edit->SetText("2");
    field = 2;
  }
  group->Encode(Changed());
}

void TFrameGroup::GroupShortTimerEditChange(vcl::TObject*) {
  if (DatabaseExists()) TimerEditChange(GroupShortTimerEdit, 1, 250, Group(CurrentGroup)->ShortTimer, 2);
}

void TFrameGroup::GroupShortCyclesEditChange(vcl::TObject*) {
  if (DatabaseExists()) TimerEditChange(GroupShortCyclesEdit, 0, 9, Group(CurrentGroup)->ShortCycles, 2);
}

void TFrameGroup::GroupLongTimerEditChange(vcl::TObject*) {
  if (DatabaseExists()) TimerEditChange(GroupLongTimerEdit, 1, 250, Group(CurrentGroup)->LongTimer, 2);
}

void TFrameGroup::AdvancedButtonClick(vcl::TObject*) {
  if (!DatabaseExists()) return;
  GroupDbaseObject* group = Group(CurrentGroup);
  if (GroupLongTimerEdit->Visible()) {
    GroupLongTimerEdit->Hide();
    group->LongTimer = group->ShortTimer;
  } else {
    GroupLongTimerEdit->Show();
    group->LongTimer = callout::AdvancedLongTimer(group->ShortTimer, SavedLongTimer);
  }
  group->Encode(Changed());
  ShowGroups();
}

void TFrameGroup::CodeEditChange(vcl::TEdit* edit, bool ack) {
  if (refreshing_ || !edit->Focused() || !DatabaseExists()) return;
  GroupDbaseObject* group = Group(CurrentGroup);
  std::string& code = ack ? group->AckCode : group->InterrogateCode;
  if (!CheckDtmfText(edit->Text(), true)) {
    refreshing_ = true;
    edit->SetText(code);
    if (ack) ShowTempAck();
    refreshing_ = false;
    edit->SetFocus();
    edit->SetSelStart(9);
    return;
  }
  code = edit->Text();
  if (ack) ShowTempAck();
  group->Encode(Changed());
  if (group->AckCode == group->InterrogateCode) {
    platform::MessageBox("DTMF Code Edit", "Acknowledge and Interrogate codes are the same",
                         platform::MsgIcon::Information);
    edit->SetFocus();
  }
}

void TFrameGroup::GroupAckCodeEditChange(vcl::TObject*) { CodeEditChange(GroupAckCodeEdit, true); }

void TFrameGroup::GroupInterCodeEditChange(vcl::TObject*) { CodeEditChange(GroupInterCodeEdit, false); }

void TFrameGroup::DirAckReqCheckBoxClick(vcl::TObject*) {
  if (refreshing_ || !DatabaseExists()) return;
  Group(CurrentGroup)->AckRequest = DirAckReqCheckBox->Checked() ? 1 : 0;
  Group(CurrentGroup)->Encode(Changed());
}

void TFrameGroup::UpperSpacerClick(vcl::TObject*) { ShowGroups(); }

// ---------------------------------------------------------------------------
// Directory grid and lines

void TFrameGroup::ShowGauge() {
  const int position = callout::GaugePosition(Dir());
  PercentFill->SetProgress(std::min(position, callout::kGaugeMaximum));
  PercentLabel->SetCaption(std::to_string(position * 100 / callout::kGaugeMaximum) + "%");
  if (position >= callout::kGaugeMaximum)
    PercentFill->SetForeColor(vcl::clRed);
  else if (position > callout::kGaugeMaximum * 9 / 10)
    PercentFill->SetForeColor(vcl::clYellow);
  else
    PercentFill->SetForeColor(vcl::clLime);
}

void TFrameGroup::EnableLineAction(vcl::TButton* button, vcl::TMenuItem* item, bool on) {
  button->SetEnabled(on);
  item->SetEnabled(on);
}

void TFrameGroup::SetGridRow(int row) {
  if (row >= 0 && row < DirGrid->RowCount()) DirGrid->SetCells(0, row, callout::GridText(Dir(), row));
}

void TFrameGroup::SetLineButtons(bool kindBoxWasEnabled, int count) {
  DirectoryDbaseObject& d = Dir();
  if (!callout::DirectoryFull(d)) {
    const bool newLine = CurrentLine == count || kindBoxWasEnabled;
    for (auto [b, m] : {std::pair{DirCutLineBtn, CutLine}, {DirCopyLineBtn, CopyLine}, {DirDeleteLineBtn, DeleteLine}})
      EnableLineAction(b, m, !newLine);
    EnableLineAction(DirPasteLineBtn, PasteLine, !LineClipboard.empty());
  } else {
    for (auto [b, m] : {std::pair{DirCutLineBtn, CutLine}, {DirCopyLineBtn, CopyLine}, {DirDeleteLineBtn, DeleteLine}})
      EnableLineAction(b, m, true);
    EnableLineAction(DirPasteLineBtn, PasteLine, false);
  }
}

void TFrameGroup::SetUpDown(int count) {
  const std::string& line = Dir().Lines[std::clamp(CurrentLine, 0, DirectoryDbaseObject::kLineCount - 1)];
  EnableLineAction(DirUpBtn, MoveLineUp, !(CurrentLine == 0 || line.empty() || line == "P\n"));
  EnableLineAction(DirDownBtn, MoveLineDown, CurrentLine < count - 1);
  PasteDir->SetEnabled(DirectoryClipboard().LineCount() >= 1);
  DirCommandBox->SetEnabled(line == "P\n");
}

void TFrameGroup::ShowDirectory() {
  GeneralDbaseObject* general = General();
  if (!general) return;
  CurrentShift = std::max(ShiftTabBox->TabIndex(), 0);
  const int n = callout::ShiftTabCount(*general);
  vcl::TStrings& tabs = ShiftTabBox->Tabs();
  tabs.Clear();
  if (n == 1) {
    tabs.Add("Directory");
  } else {
    for (int s = 1; s <= n; ++s) tabs.Add("Shift " + std::to_string(s));
  }
  tabs.Add("Define Shifts");
  // A shift that no longer exists: "Define Shifts" stays in front.
  ShiftTabBox->SetTabIndex(std::min(CurrentShift, n));
  const bool kindBoxWasEnabled = DirCommandBox->Enabled();
  int count = Dir().LineCount();
  if (ShiftTabBox->TabIndex() == n) {
    for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{DirGridPanel, DirSeperatorPanel1, DirEditorPanel,
                                                                   DirPositionPanel, DirButtonPanel})
      c->Hide();
    FrameShiftsPanel->Show();
    FrameShifts->ShowShifts();
  } else {
    for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{DirGridPanel, DirSeperatorPanel1, DirEditorPanel,
                                                                   DirPositionPanel, DirButtonPanel})
      c->Show();
    FrameShiftsPanel->Hide();
    CurrentShift = ShiftTabBox->TabIndex();
    CurrentDirectory = callout::DirectoryIndex(CurrentGroup, CurrentShift);
    DirectoryDbaseObject& d = Dir();
    // The current line is kept within the list before it can become the
    // new-line placeholder, so no line is left behind a gap.
    CurrentLine = std::clamp(CurrentLine, 0, d.LineCount());
    if (CurrentLine >= DirectoryDbaseObject::kLineCount) CurrentLine = DirectoryDbaseObject::kLineCount - 1;
    d.ParseCommand(CurrentLine);
    count = d.LineCount();
    for (int r = 0; r < DirGrid->RowCount(); ++r) DirGrid->SetCells(0, r, "");
    for (int i = 0; i < count; ++i) SetGridRow(i);
    ShowGauge();
    SetLineButtons(kindBoxWasEnabled, count);
    DirGrid->SetRow(CurrentLine);
    d.ParseCommand(CurrentLine);
    ShowLineEditor();
  }
  SetUpDown(count);
}

void TFrameGroup::DirGridDrawCell(vcl::TObject*, int ACol, int ARow, const vcl::TRect& Rect, vcl::TGridDrawState) {
  vcl::TCanvas* canvas = DirGrid->Canvas();
  if (!canvas) return;
  const std::string text = DirGrid->Cells(ACol, ARow);
  const bool faulty = text.find(" (* ") != std::string::npos;
  if (ARow == CurrentLine) {
    canvas->Brush.Color = vcl::RGB(224, 224, 255);
    canvas->Font.SetColor(faulty ? vcl::RGB(153, 0, 51) : vcl::clWindowText);
  } else {
    canvas->Brush.Color = vcl::clWindow;
    canvas->Font.SetColor(faulty ? vcl::RGB(255, 0, 0) : vcl::clWindowText);
  }
  canvas->FillRect(Rect);
  canvas->TextOut(Rect.Left, Rect.Top, text);
}

void TFrameGroup::DirGridClick(vcl::TObject*) {
  if (!DatabaseExists()) return;
  DirectoryDbaseObject& d = Dir();
  callout::RemoveTrailingPlaceholder(d);
  CurrentLine = DirGrid->Row();
  const int count = d.LineCount();
  if (CurrentLine < count) {
    DirCommandBox->SetEnabled(DirectoryDbaseObject::IsNewLinePlaceholder(d.Lines[CurrentLine]));
  } else {
    CurrentLine = callout::GaugeRed(d) ? count - 1 : count;
    if (CurrentLine >= 2 && DirectoryDbaseObject::IsNewLinePlaceholder(d.Lines[CurrentLine - 1])) CurrentLine = count - 1;
    CurrentLine = std::clamp(CurrentLine, 0, DirectoryDbaseObject::kLineCount - 1);
    DirCommandBox->SetEnabled(true);
  }
  const bool cut = CurrentLine != count;
  EnableLineAction(DirCutLineBtn, CutLine, cut);
  EnableLineAction(DirDeleteLineBtn, DeleteLine, cut);
  d.ParseCommand(CurrentLine);
  ShowDirectory();
}

void TFrameGroup::DirGridKeyUp(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState) {
  if (Key == kDeleteKey) DeleteLineClick(Sender);
}

void TFrameGroup::DirDialEditKeyUp(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState) {
  if (Key != kEnterKey || !DatabaseExists()) return;
  if (CurrentLine < Dir().LineCount()) ++CurrentLine;
  DirGrid->SetRow(std::min(CurrentLine, DirGrid->RowCount() - 1));
  DirGridClick(Sender);
}

void TFrameGroup::ShiftTabBoxChange(vcl::TObject*) {
  CurrentLine = 0;
  DirCommandBox->SetEnabled(false);
  ShowDirectory();
}

void TFrameGroup::DirAdvancedEditBtnClick(vcl::TObject*) {
  if (!DatabaseExists()) return;
  DirectoryDbaseObject& d = Dir();
  d.ParseCommand(CurrentLine);
  {
    TDirectoryLine dialog(this, *host_);
    const std::string& line = d.Lines[CurrentLine];
    dialog.LineText = line.empty() ? "\n" : line;
    dialog.RadioWait = std::to_string(d.WaitSeconds);
    if (dialog.ShowModal() == platform::mrOk) {
      if (!callout::ReplacementFits(d, CurrentLine, dialog.LineText)) {
        platform::MessageBox("Directory Edit", kMemoryText, platform::MsgIcon::Error);
      } else {
        d.Lines[CurrentLine] = dialog.LineText;
        ShowDirectory();
        d.Encode(Changed());
      }
    }
  }
  d.ParseCommand(CurrentLine);
  ShowLineEditor();
}

void TFrameGroup::CopyLineClick(vcl::TObject*) {
  if (DatabaseExists()) LineClipboard = Dir().Lines[CurrentLine];
}

void TFrameGroup::CutLineClick(vcl::TObject* Sender) {
  CopyLineClick(Sender);
  DeleteLineClick(Sender);
}

void TFrameGroup::PasteLineClick(vcl::TObject*) {
  if (LineClipboard.empty() || !DatabaseExists()) return;
  if (!callout::PasteLine(Dir(), CurrentLine, LineClipboard)) {
    platform::MessageBox("Directory Edit", kMemoryText, platform::MsgIcon::Error);
    return;
  }
  ShowDirectory();
  Dir().Encode(Changed());
}

void TFrameGroup::DeleteLineClick(vcl::TObject*) {
  if (!DatabaseExists()) return;
  callout::DeleteLine(Dir(), CurrentLine);
  ShowDirectory();
  Dir().Encode(Changed());
}

void TFrameGroup::DirUpBtnClick(vcl::TObject*) {
  if (!DatabaseExists() || !callout::MoveLineUp(Dir(), CurrentLine)) return;
  --CurrentLine;
  DirGrid->SetRow(CurrentLine);
  ShowDirectory();
}

void TFrameGroup::DirDownBtnClick(vcl::TObject*) {
  if (!DatabaseExists() || !callout::MoveLineDown(Dir(), CurrentLine)) return;
  ++CurrentLine;
  DirGrid->SetRow(CurrentLine);
  ShowDirectory();
}

void TFrameGroup::CopyDirClick(vcl::TObject*) {
  if (DatabaseExists()) DirectoryClipboard().CopyFrom(Dir());
}

void TFrameGroup::PasteDirClick(vcl::TObject*) {
  if (!DatabaseExists()) return;
  Dir().CopyFrom(DirectoryClipboard());
  ShowDirectory();
  Dir().Encode(Changed());
}

// ---------------------------------------------------------------------------
// Quick line editor

bool TFrameGroup::StoreWorkLine(bool rewriteRow) {
  DirectoryDbaseObject& d = Dir();
  // A telephone, radio or wait line in a form the quick editor does not
  // show (its panel is hidden) is left to the line dialog: rebuilding it
  // would drop what the editor does not hold.
  if (d.Irregular && (d.Command == 'P' || d.Command == 'R' || d.Command == 'W')) return false;
  d.BuildCommand();
  if (!callout::QuickEditFits(d, CurrentLine, d.WorkLine)) {
    d.ParseCommand(CurrentLine);  // the stored line's fields come back
    return false;
  }
  d.Lines[CurrentLine] = d.WorkLine;
  if (rewriteRow) SetGridRow(CurrentLine);
  d.ParseCommand(CurrentLine);
  return true;
}

void TFrameGroup::LimitGrowth(vcl::TEdit* edit, bool full) {
  if (full && !edit->Text().empty()) edit->SetMaxLength(int(edit->Text().size()));
}

void TFrameGroup::ShowLineEditor() {
  if (!DatabaseExists()) return;
  DirectoryDbaseObject& d = Dir();
  refreshing_ = true;
  ShowGauge();
  const bool full = callout::GaugeRed(d);
  DirCommandBox->SetItemIndex(KindItem(d.Command));
  auto show = [&](vcl::TPanel* panel) {
    for (vcl::TPanel* p : {DirDialPanel, DirRadioPanel, DirWaitPanel}) p->SetVisible(p == panel);
  };
  auto emptyAll = [&] {
    for (vcl::TEdit* e : {DirDialEdit, DirWaitEdit, DirRadioWaitEdit, DirSmsWaitEdit}) FillEdit(e, "", 0, false);
    DirAlertCheckBox->SetChecked(false);
  };
  switch (d.Command) {
    case 'P':
      show(d.Irregular ? nullptr : DirDialPanel);
      FillEdit(DirDialEdit, d.Destination, 0, full);
      DirDialEditLabel->SetCaption("Telephone number to call");
      DirSmsWaitRow->Hide();
      break;
    case 'G':
      show(DirDialPanel);
      FillEdit(DirDialEdit, d.Destination, 0, full);
      DirDialEditLabel->SetCaption("Telephone number to call");
      DirSmsWaitRow->Show();
      FillEdit(DirSmsWaitEdit, SecondsText(d.WaitSeconds), 0, full);
      FillEdit(DirRadioWaitEdit, DirRadioWaitEdit->Text(), 0, full);
      break;
    case 'R': {
      show(d.Irregular ? nullptr : DirRadioPanel);
      DirAlertCheckBox->SetChecked(d.Alert != 0);
      const char sig = d.Signalling;
      DirPagingComboBox->SetItemIndex(sig == 'Q' ? 1 : sig == 'T' ? 2 : sig == 'F' ? 3 : 0);
      const bool a = !d.Irregular && sig != 0, b = !d.Irregular && (sig == 'T' || sig == 'F');
      FillEdit(DirPagingEditA, !a ? "" : sig == 'T' ? ToneText(d.PagingA) : d.PagingA,
               sig == 'Q' ? 7 : sig == 'T' ? 6 : sig == 'F' ? 1 : 0, full);
      FillEdit(DirPagingEditB, !b ? "" : sig == 'T' ? ToneText(d.PagingB) : d.PagingB,
               sig == 'Q' ? 6 : sig == 'T' ? 6 : sig == 'F' ? 8 : 0, full);
      DirPagingTextA->SetCaption(sig == 'Q' ? "Pager ID" : sig == 'T' ? "Tone A" : sig == 'F' ? "Group" : "");
      DirPagingTextB->SetCaption(sig == 'T' ? "Tone B" : sig == 'F' ? "Pager ID" : "");
      for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{DirPagingTextA, DirPagingEditA})
        c->SetVisible(a);
      for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{DirPagingTextB, DirPagingEditB})
        c->SetVisible(b);
      DirPagingUnitsA->SetVisible(a && sig == 'T');
      DirPagingUnitsB->SetVisible(b && sig == 'T');
      DirPagingComboBox->SetVisible(!d.Irregular);
      FillEdit(DirRadioWaitEdit, SecondsText(d.WaitSeconds), 0, full);
      break;
    }
    case 'W':
      show(d.Irregular ? nullptr : DirWaitPanel);
      FillEdit(DirWaitEdit, SecondsText(d.WaitSeconds), 0, full);
      break;
    case 'X':
      show(nullptr);
      emptyAll();
      DirPagingComboBox->SetItemIndex(-1);
      break;
    case 'Y':
      show(DirDialPanel);
      FillEdit(DirDialEdit, d.Destination, 0, false);
      DirDialEditLabel->SetCaption("Recipient's address");
      DirSmsWaitRow->Hide();
      break;
    default:
      show(DirDialPanel);
      emptyAll();
      DirDialEditLabel->SetCaption("");
      DirPagingComboBox->SetItemIndex(0);
      DirSmsWaitRow->Hide();
      break;
  }
  refreshing_ = false;
}

void TFrameGroup::DirCommandBoxChange(vcl::TObject*) {
  if (!DirCommandBox->Enabled() || !DatabaseExists()) return;
  DirectoryDbaseObject& d = Dir();
  const int item = DirCommandBox->ItemIndex();
  d.Command = item >= 0 && item < 6 ? kKinds[item] : 'P';
  StoreWorkLine(true);
  ShowLineEditor();
  const char k = d.Command;
  EnableLineAction(DirUpBtn, MoveLineUp, !(k == 'P' || k == 'G' || k == 'X'));
}

void TFrameGroup::DirCommandBoxExit(vcl::TObject*) {
  if (!DatabaseExists()) return;
  DirectoryDbaseObject& d = Dir();
  if ((d.Command == 'P' || d.Command == 'G') && d.Destination.empty() && CurrentLine == d.LineCount() - 1)
    d.Lines[CurrentLine] = std::string(1, d.Command) + "\n";
}

void TFrameGroup::DirDialEditChange(vcl::TObject*) {
  if (refreshing_ || !DirDialEdit->Focused() || !DatabaseExists()) return;
  DirectoryDbaseObject& d = Dir();
  const std::string text = DirDialEdit->Text();
  switch (callout::CheckNumberInput(text, DirCommandBox->ItemIndex() == 3)) {
    case callout::NumberInput::Store:
      d.Destination = text;
      break;
    case callout::NumberInput::Refuse911:
      platform::MessageBox("Directory Edit", lines::Refuse911Text, platform::MsgIcon::Warning);
      d.Destination.clear();
      break;
    case callout::NumberInput::Refuse:
      break;
  }
  StoreWorkLine(true);
  ShowLineEditor();
}

void TFrameGroup::DirDialEditExit(vcl::TObject*) {
  if (!DirDialEdit->Text().empty() || !DatabaseExists()) return;
  SetGridRow(CurrentLine);
  Dir().ParseCommand(CurrentLine);
  ShowLineEditor();
}

void TFrameGroup::WaitEditChange(vcl::TEdit* edit) {
  if (refreshing_ || !edit->Focused() || !DatabaseExists()) return;
  if (auto seconds = callout::WaitInput(edit->Text())) Dir().WaitSeconds = *seconds;
  StoreWorkLine(true);
  ShowLineEditor();
}

void TFrameGroup::DirWaitEditChange(vcl::TObject*) { WaitEditChange(DirWaitEdit); }
void TFrameGroup::DirRadioWaitEditChange(vcl::TObject*) { WaitEditChange(DirRadioWaitEdit); }
void TFrameGroup::DirSmsWaitEditChange(vcl::TObject*) { WaitEditChange(DirSmsWaitEdit); }

void TFrameGroup::DirAlertCheckBoxClick(vcl::TObject*) {
  if (refreshing_ || !DirAlertCheckBox->Focused() || !DatabaseExists()) return;
  Dir().Alert = DirAlertCheckBox->Checked() ? 1 : 0;
  StoreWorkLine(true);
  ShowLineEditor();
}

void TFrameGroup::DirPagingComboBoxChange(vcl::TObject*) {
  if (refreshing_ || !DatabaseExists()) return;
  const int item = DirPagingComboBox->ItemIndex();
  Dir().Signalling = item == 1 ? 'Q' : item == 2 ? 'T' : item == 3 ? 'F' : 0;
  StoreWorkLine(false);
  ShowLineEditor();
}

void TFrameGroup::DirPagingEditAEnter(vcl::TObject*) {
  PagingTextBefore = DirPagingEditA->Text();
  PagingCaret = int(PagingTextBefore.size());
}

void TFrameGroup::DirPagingEditBEnter(vcl::TObject*) {
  PagingTextBefore = DirPagingEditB->Text();
  PagingCaret = int(PagingTextBefore.size());
}

void TFrameGroup::RefusePagingKey(vcl::TEdit* edit, bool atFirstDifference) {
  vcl::Beep();
  const std::string refused = edit->Text();
  refreshing_ = true;
  edit->SetText(PagingTextBefore);
  refreshing_ = false;
  edit->SetSelStart(atFirstDifference ? callout::FirstDifference(PagingTextBefore, refused) : PagingCaret);
}

void TFrameGroup::DirPagingEditAChange(vcl::TObject*) {
  if (refreshing_ || !DatabaseExists()) return;
  DirectoryDbaseObject& d = Dir();
  if (DirPagingEditA->Focused()) {
    const callout::PagingInput in = callout::PagingAInput(d.Signalling, DirPagingEditA->Text());
    if (in.refused) {
      RefusePagingKey(DirPagingEditA, d.Signalling != 'T' && d.Signalling != 'F');
      return;
    }
    if (in.value) d.PagingA = *in.value;
    PagingTextBefore = DirPagingEditA->Text();
    if (DirPagingEditA->SelStart() != 0) PagingCaret = DirPagingEditA->SelStart();
  }
  StoreWorkLine(true);
}

void TFrameGroup::DirPagingEditBChange(vcl::TObject*) {
  if (refreshing_ || !DatabaseExists()) return;
  DirectoryDbaseObject& d = Dir();
  if (DirPagingEditB->Focused()) {
    const std::string text = DirPagingEditB->Text();
    const callout::PagingInput in =
        callout::PagingBInput(d.Signalling, text, PagingTextBefore, DirPagingEditB->SelStart());
    if (in.refused) {
      const bool nonDigit = d.Signalling == 'F' && text.find_first_not_of("0123456789") != std::string::npos;
      RefusePagingKey(DirPagingEditB, nonDigit);
      return;
    }
    if (in.value) d.PagingB = *in.value;
    if (in.shown) {
      refreshing_ = true;
      DirPagingEditB->SetText(*in.shown);
      refreshing_ = false;
      DirPagingEditB->SetSelStart(in.caret);
    }
    PagingTextBefore = DirPagingEditB->Text();
    if (DirPagingEditB->SelStart() != 0) PagingCaret = DirPagingEditB->SelStart();
  }
  StoreWorkLine(true);
}

void TFrameGroup::DirPagingEditAExit(vcl::TObject*) {
  if (!DatabaseExists()) return;
  const DirectoryDbaseObject& d = Dir();
  refreshing_ = true;
  DirPagingEditA->SetText(d.Signalling == 'T' ? ToneText(d.PagingA) : d.PagingA);
  refreshing_ = false;
}

void TFrameGroup::DirPagingEditBExit(vcl::TObject*) {
  if (!DatabaseExists()) return;
  const DirectoryDbaseObject& d = Dir();
  refreshing_ = true;
  DirPagingEditB->SetText(d.Signalling == 'T' ? ToneText(d.PagingB) : d.PagingB);
  refreshing_ = false;
}

}  // namespace rb7
