// The voice message editor: its controls, the grids of the three tabs, the
// enabling of the phrase actions, the availability of the alarm rows, names
// from the database, closing and help. The file and phrase operations are in
// VoiceFiles.cpp, the player's in VoicePlayer.cpp.
#include "vesk/editors/Voiceeditor.h"

#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "common/voice/Phrase.h"
#include "common/voice/VoiceText.h"
#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"
#include "vesk/editors/Messageconverter.h"

bool ShowPhraseAvailability = false;

namespace {

constexpr int kRowHeight = 16;
constexpr int kVisibleAlarmRows = 16;
const vcl::TColor kUnavailable = vcl::RGB(160, 160, 164);

vcl::TButton* Button(QWidget* parent, const std::string& name, const std::string& caption, int help) {
  auto* b = new vcl::TButton(parent, name, caption);
  b->SetHelpContext(help);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TVoiceEditForm::TVoiceEditForm(QWidget* owner) : TForm(owner, "VoiceEditForm") {
  SetCaption("Voice Editor");
  SetHelpContext(900);
  if (owner) setFont(owner->font());
  BuildControls();
  OnCloseQuery = vcl::Bind(this, &TVoiceEditForm::FormCloseQuery);
  OnHelp = vcl::Bind(this, &TVoiceEditForm::FormHelp);
  FormCreate();
}

TVoiceEditForm::~TVoiceEditForm() { DestroyVoiceEditor(); }

void TVoiceEditForm::BuildControls() {
  using vcl::Bind;
  auto* outer = new QHBoxLayout(this);

  // ---- left: the message file, the player and the availability box ----
  auto* left = new QVBoxLayout;
  outer->addLayout(left);
  MessageFileBox = new vcl::TGroupBox(this, "MessageFileBox", "Message File");
  auto* fileLayout = new QVBoxLayout(MessageFileBox);
  MessageFileName = new vcl::TLabel(MessageFileBox, "MessageFileName");
  fileLayout->addWidget(MessageFileName);
  auto* fileButtons = new QHBoxLayout;
  OpenMessageFile = Button(MessageFileBox, "OpenMessageFile", "Open", 922);
  SaveMessageFile = Button(MessageFileBox, "SaveMessageFile", "Save", 923);
  SaveAs = Button(MessageFileBox, "SaveAs", "Save As", 924);
  for (vcl::TButton* b : {OpenMessageFile, SaveMessageFile, SaveAs}) fileButtons->addWidget(b);
  fileLayout->addLayout(fileButtons);
  Convert = Button(MessageFileBox, "Convert", "Convert Legacy File", 901);
  fileLayout->addWidget(Convert);
  left->addWidget(MessageFileBox);

  PlayerBox = new vcl::TGroupBox(this, "PlayerBox", "Player");
  auto* playerLayout = new QVBoxLayout(PlayerBox);
  auto* fileRow = new QHBoxLayout;
  auto* fileLabel = new vcl::TLabel(PlayerBox, "PlayerFileLabel", "File:");
  fileLabel->SetHelpContext(909);
  PlayerFileText = new vcl::TLabel(PlayerBox, "PlayerFileText");
  PlayerFileText->SetHelpContext(909);
  fileRow->addWidget(fileLabel);
  fileRow->addWidget(PlayerFileText, 1);
  playerLayout->addLayout(fileRow);
  auto* nameRow = new QHBoxLayout;
  auto* nameLabel = new vcl::TLabel(PlayerBox, "PlayerNameLabel", "Embedded Name:");
  PlayerNameEdit = new vcl::TEdit(PlayerBox, "PlayerNameEdit");
  PlayerNameEdit->SetMaxLength(16);
  PlayerNameEdit->SetHelpContext(910);
  nameLabel->SetFocusControl(PlayerNameEdit);
  nameRow->addWidget(nameLabel);
  nameRow->addWidget(PlayerNameEdit, 1);
  playerLayout->addLayout(nameRow);
  auto* playerButtons = new QHBoxLayout;
  ImportWaveFile = Button(PlayerBox, "ImportWaveFile", "Open Wave", 915);
  OpenRecorderPhrase = Button(PlayerBox, "OpenRecorderPhrase", "Open Phrase", 914);
  SaveRecorderPhrase = Button(PlayerBox, "SaveRecorderPhrase", "Save", 916);
  ClearRecorderPhrase = Button(PlayerBox, "ClearRecorderPhrase", "Clear", 917);
  for (vcl::TButton* b : {ImportWaveFile, OpenRecorderPhrase, SaveRecorderPhrase, ClearRecorderPhrase})
    playerButtons->addWidget(b);
  playerLayout->addLayout(playerButtons);
  Player = new platform::TWaveWindow(PlayerBox, "Player");
  playerLayout->addWidget(Player);
  left->addWidget(PlayerBox);
  PhraseAvailability =
      new vcl::TCheckBox(this, "PhraseAvailability", "Show phrase availability according to the database");
  left->addWidget(PhraseAvailability);
  left->addStretch(1);

  // ---- middle: the tabs and their grids ----
  VoicePhraseTab = new vcl::TTabControl(this, "VoicePhraseTab");
  VoicePhraseTab->Tabs().Add("Site");
  VoicePhraseTab->Tabs().Add("Groups");
  VoicePhraseTab->Tabs().Add("Alarms");
  auto* gridLayout = new QVBoxLayout(VoicePhraseTab->Client());
  gridLayout->setContentsMargins(2, 2, 2, 2);
  auto grid = [&](const std::string& name, int rows, int help) {
    auto* g = new vcl::TStringGrid(VoicePhraseTab->Client(), name);
    g->SetColCount(3);
    g->SetRowCount(rows);
    g->SetFixedRows(1);
    g->SetDefaultRowHeight(kRowHeight);
    for (int r = 0; r < rows; ++r) g->SetRowHeights(r, kRowHeight);
    g->SetColWidths(1, 128);
    g->SetColWidths(2, 75);
    g->SetHelpContext(help);
    g->SetOptions(vcl::goFixedVertLine | vcl::goFixedHorzLine | vcl::goVertLine | vcl::goHorzLine);
    g->OnDrawCell = Bind(this, &TVoiceEditForm::PhraseGridDrawCell);
    g->OnSetEditText = Bind(this, &TVoiceEditForm::PhraseGridSetEditText);
    gridLayout->addWidget(g);
    return g;
  };
  SitePhraseGrid = grid("SitePhraseGrid", 2, 918);
  GroupPhraseGrid = grid("GroupPhraseGrid", 9, 919);
  AlarmPhraseGrid = grid("AlarmPhraseGrid", AlarmRows, 920);
  SitePhraseGrid->SetColWidths(0, 70);
  GroupPhraseGrid->SetColWidths(0, 70);
  AlarmPhraseGrid->SetColWidths(0, 40);
  SitePhraseGrid->SetScrollBars(vcl::sbNone);
  GroupPhraseGrid->SetScrollBars(vcl::sbNone);
  // The site and group grids are as high as their rows; the duration
  // column is wide enough for its heading.
  SitePhraseGrid->setFixedHeight(kRowHeight * 2 + 4);
  GroupPhraseGrid->setFixedHeight(kRowHeight * 9 + 4);
  for (vcl::TStringGrid* g : {SitePhraseGrid, GroupPhraseGrid, AlarmPhraseGrid})
    g->SetColWidths(2, std::max(75, g->fontMetrics().horizontalAdvance("Duration (sec)") + 8));
  AlarmPhraseGrid->SetScrollBars(vcl::sbVertical);
  AlarmPhraseGrid->setMinimumHeight(kRowHeight * (kVisibleAlarmRows + 1) + 4);
  gridLayout->addStretch(1);
  outer->addWidget(VoicePhraseTab);

  // ---- right: the phrase actions, names, help and close ----
  auto* right = new QVBoxLayout;
  outer->addLayout(right);
  IndividualPhraseBox = new vcl::TGroupBox(this, "IndividualPhraseBox", "Individual Phrase");
  auto* phraseLayout = new QVBoxLayout(IndividualPhraseBox);
  LoadPhraseFile = Button(IndividualPhraseBox, "LoadPhraseFile", "Insert From Phrase File", 903);
  InsertWaveFile = Button(IndividualPhraseBox, "InsertWaveFile", "Insert From Wave File", 902);
  LoadFromPlayer = Button(IndividualPhraseBox, "LoadFromPlayer", "Insert From Player", 904);
  SavePhraseFile = Button(IndividualPhraseBox, "SavePhraseFile", "Extract To Phrase File", 905);
  SendToPlayer = Button(IndividualPhraseBox, "SendToPlayer", "Extract To Player", 906);
  ClearPhrase = Button(IndividualPhraseBox, "ClearPhrase", "Erase", 907);
  for (vcl::TButton* b : {LoadPhraseFile, InsertWaveFile, LoadFromPlayer, SavePhraseFile, SendToPlayer, ClearPhrase})
    phraseLayout->addWidget(b);
  right->addWidget(IndividualPhraseBox);
  NamesOnlyBox = new vcl::TGroupBox(this, "NamesOnlyBox", "Names Only");
  auto* namesLayout = new QVBoxLayout(NamesOnlyBox);
  LoadFromDbase = Button(NamesOnlyBox, "LoadFromDbase", "Insert From Database", 908);
  namesLayout->addWidget(LoadFromDbase);
  right->addWidget(NamesOnlyBox);
  right->addStretch(1);
  HelpBtn = Button(this, "HelpBtn", "&Help", 900);
  CloseBtn = Button(this, "CloseBtn", "Close", 0);
  CloseBtn->SetModalResult(vcl::mrOk);
  right->addWidget(HelpBtn);
  right->addWidget(CloseBtn);
  NameEditController = new vcl::TButton(this, "NameEditController");
  NameEditController->SetVisible(false);

  // ---- the grids' pop-up menu ----
  PhrasePopupMenu = new vcl::TPopupMenu(this, "PhrasePopupMenu");
  vcl::TMenuItem* items = PhrasePopupMenu->Items();
  EditNameItem = new vcl::TMenuItem(items, "EditNameItem", "Edit Name");
  InsertFromFileItem = new vcl::TMenuItem(items, "InsertFromFileItem", "Insert From File");
  ExtractToFileItem = new vcl::TMenuItem(items, "ExtractToFileItem", "Extract To File");
  InsertFromPlayerItem = new vcl::TMenuItem(items, "InsertFromPlayerItem", "Insert From Player");
  ExtractToPlayerItem = new vcl::TMenuItem(items, "ExtractToPlayerItem", "Extract To Player");
  InsertNamesItem = new vcl::TMenuItem(items, "InsertNamesItem", "Insert Names");
  ClearItem = new vcl::TMenuItem(items, "ClearItem", "Clear");
  HelpItem = new vcl::TMenuItem(items, "HelpItem", "Help");
  for (vcl::TStringGrid* g : {SitePhraseGrid, GroupPhraseGrid, AlarmPhraseGrid}) g->SetPopupMenu(PhrasePopupMenu);

  // The buttons that every file and phrase operation turns off while it runs.
  fileLock_.SetControls({OpenMessageFile, SaveMessageFile, SaveAs, LoadFromDbase, ImportWaveFile, ClearPhrase,
                         SendToPlayer, LoadFromPlayer, SavePhraseFile, LoadPhraseFile, OpenRecorderPhrase,
                         SaveRecorderPhrase, ClearRecorderPhrase, InsertWaveFile});

  OpenMessageFile->OnClick = Bind(this, &TVoiceEditForm::OpenMessageFileClick);
  SaveMessageFile->OnClick = Bind(this, &TVoiceEditForm::SaveMessageFileClick);
  SaveAs->OnClick = Bind(this, &TVoiceEditForm::MessageFileSaveAs);
  Convert->OnClick = Bind(this, &TVoiceEditForm::ConvertClick);
  ImportWaveFile->OnClick = Bind(this, &TVoiceEditForm::ImportWaveFileClick);
  OpenRecorderPhrase->OnClick = Bind(this, &TVoiceEditForm::OpenRecorderPhraseClick);
  SaveRecorderPhrase->OnClick = Bind(this, &TVoiceEditForm::SaveRecorderPhraseClick);
  ClearRecorderPhrase->OnClick = Bind(this, &TVoiceEditForm::ClearRecorderPhraseClick);
  PhraseAvailability->OnClick = Bind(this, &TVoiceEditForm::PhraseAvailabilityClick);
  VoicePhraseTab->OnChange = Bind(this, &TVoiceEditForm::VoicePhraseTabChange);
  LoadPhraseFile->OnClick = Bind(this, &TVoiceEditForm::LoadPhraseFileClick);
  InsertWaveFile->OnClick = Bind(this, &TVoiceEditForm::InsertWaveFileClick);
  LoadFromPlayer->OnClick = Bind(this, &TVoiceEditForm::LoadFromPlayerClick);
  SavePhraseFile->OnClick = Bind(this, &TVoiceEditForm::SavePhraseFileClick);
  SendToPlayer->OnClick = Bind(this, &TVoiceEditForm::SendToPlayerClick);
  ClearPhrase->OnClick = Bind(this, &TVoiceEditForm::ClearPhraseClick);
  LoadFromDbase->OnClick = Bind(this, &TVoiceEditForm::LoadFromDbaseClick);
  HelpBtn->OnClick = Bind(this, &TVoiceEditForm::HelpBtnClick);
  NameEditController->OnClick = Bind(this, &TVoiceEditForm::NameEditControllerClick);
  EditNameItem->OnClick = Bind(this, &TVoiceEditForm::NameEditControllerClick);
  InsertFromFileItem->OnClick = Bind(this, &TVoiceEditForm::LoadPhraseFileClick);
  ExtractToFileItem->OnClick = Bind(this, &TVoiceEditForm::SavePhraseFileClick);
  InsertFromPlayerItem->OnClick = Bind(this, &TVoiceEditForm::LoadFromPlayerClick);
  ExtractToPlayerItem->OnClick = Bind(this, &TVoiceEditForm::SendToPlayerClick);
  InsertNamesItem->OnClick = Bind(this, &TVoiceEditForm::LoadFromDbaseClick);
  SitePhraseGrid->OnClick = Bind(this, &TVoiceEditForm::SitePhraseGridClick);
  SitePhraseGrid->OnSelectCell = Bind(this, &TVoiceEditForm::SitePhraseGridSelectCell);
  GroupPhraseGrid->OnSelectCell = Bind(this, &TVoiceEditForm::GroupPhraseGridSelectCell);
  AlarmPhraseGrid->OnSelectCell = Bind(this, &TVoiceEditForm::AlarmPhraseGridSelectCell);
  AlarmPhraseGrid->OnTopLeftChanged = Bind(this, &TVoiceEditForm::AlarmPhraseGridTopLeftChanged);
  AlarmPhraseGrid->OnMouseDown = Bind(this, &TVoiceEditForm::AlarmPhraseGridMouseDown);
}

void TVoiceEditForm::FormCreate() {
  CurrentTab = 0;
  for (int& r : selectedRow_) r = 1;
  PlayerOpen = false;
  EditorChanged = false;
  PlayerFileText->SetCaption("");
  MessageFileName->SetCaption("");
  InitGrids();
  // The player: a new empty recording in the unit's format, followed every
  // 100 ms.
  Player->NewRecording();
  SetRecordFormat();
  Player->SetActiveTimer(100);
  SelectedEntry = SiteEntry;
  TakeSnapshot();
  for (vcl::TStringGrid* g : {SitePhraseGrid, GroupPhraseGrid, AlarmPhraseGrid})
    g->SetOptions(g->Options() & ~vcl::goEditing);
  PhraseAvailability->SetChecked(ShowPhraseAvailability);
  UpdatePhraseAvailability();
  UpdateActions();
}

void TVoiceEditForm::DestroyVoiceEditor() {
  if (destroyed_) return;
  destroyed_ = true;
  Player->CloseDevice();
}

// ---- snapshot ----

bool TVoiceEditForm::HasChanges() const {
  for (int e = 0; e < EntryCount; ++e)
    if (Entries[e].Name != SavedNames[e] || Entries[e].BlockCount != SavedCounts[e]) return true;
  return false;
}

void TVoiceEditForm::TakeSnapshot() {
  for (int e = 0; e < EntryCount; ++e) {
    SavedNames[e] = Entries[e].Name;
    SavedCounts[e] = Entries[e].BlockCount;
  }
}

std::string TVoiceEditForm::WorkFile(const std::string& name) const {
  return work_.path().toStdString() + "/" + name;
}

// ---- folders and the empty image ----

void TVoiceEditForm::PrepareFolders() {
  for (std::string* folder : {&VoiceMsgDir, &VoicePhraseDir}) {
    if (!folder->empty() && QDir(QString::fromStdString(*folder)).exists()) continue;
    *folder = QDir::currentPath().toStdString() + "/voices/";
    QDir().mkpath(QString::fromStdString(*folder));
  }
  NewMessageImage();
}

void TVoiceEditForm::NewMessageImage() {
  Image.Clear();
  for (MessageEntry& e : Entries) e = MessageEntry{};
  RefreshGrids();
}

// ---- grids ----

void TVoiceEditForm::InitGrids() {
  SitePhraseGrid->SetVisible(true);
  GroupPhraseGrid->SetVisible(false);
  AlarmPhraseGrid->SetVisible(false);
  VoicePhraseTab->setFixedWidth(TabWidth(280));
  SitePhraseGrid->SetCells(0, 0, "");
  SitePhraseGrid->SetCells(0, 1, "Site");
  GroupPhraseGrid->SetCells(0, 0, "Group");
  for (int g = 1; g <= 8; ++g) GroupPhraseGrid->SetCells(0, g, "Group " + std::to_string(g));
  AlarmPhraseGrid->SetCells(0, 0, "Num");
  for (int p = 0; p < 512; ++p) AlarmPhraseGrid->SetCells(0, p + 1, PointLabel(p));
  for (vcl::TStringGrid* g : {SitePhraseGrid, GroupPhraseGrid, AlarmPhraseGrid}) {
    g->SetCells(1, 0, "Name");
    g->SetCells(2, 0, "Duration (sec)");
  }
  for (MessageEntry& e : Entries) e = MessageEntry{};
  RefreshGrids();
  for (vcl::TStringGrid* g : {SitePhraseGrid, GroupPhraseGrid, AlarmPhraseGrid}) g->SetRow(1);
}

int TVoiceEditForm::RowOfEntry(int entry) {
  if (entry == SiteEntry) return 1;
  if (entry > SiteEntry) return entry - SiteEntry;
  return entry + 1;
}

void TVoiceEditForm::ShowEntry(int entry) {
  vcl::TStringGrid* grid = entry == SiteEntry ? SitePhraseGrid : entry > SiteEntry ? GroupPhraseGrid : AlarmPhraseGrid;
  if (entry >= FirstGroupEntry + 8) return;  // the autonomous message has no row
  const int row = RowOfEntry(entry);
  grid->SetCells(1, row, Entries[entry].Name);
  grid->SetCells(2, row, platform::FloatToStrF(Entries[entry].Duration, platform::FloatFormat::Fixed, 15, 3));
}

void TVoiceEditForm::RefreshGrids() {
  for (int e = 0; e < EntryCount; ++e) ShowEntry(e);
}

int TVoiceEditForm::TabWidth(int width) const {
  // Wider by what the duration column needs beyond its 75 pixels.
  return width + AlarmPhraseGrid->ColWidths(2) - 75;
}

vcl::TStringGrid* TVoiceEditForm::ShownGrid() const {
  return CurrentTab == 0 ? SitePhraseGrid : CurrentTab == 1 ? GroupPhraseGrid : AlarmPhraseGrid;
}

void TVoiceEditForm::VoicePhraseTabChange(vcl::TObject*) {
  CurrentTab = VoicePhraseTab->TabIndex();
  ShowPhraseGrid();
}

void TVoiceEditForm::ShowPhraseGrid() {
  // The tab control takes the help topic of the tab shown.
  static constexpr int TabHelpTopics[] = {918, 919, 920};
  VoicePhraseTab->SetHelpContext(TabHelpTopics[std::clamp(CurrentTab, 0, 2)]);
  for (vcl::TStringGrid* g : {SitePhraseGrid, GroupPhraseGrid, AlarmPhraseGrid}) {
    g->SetOptions(g->Options() & ~vcl::goEditing);
    g->SetVisible(g == ShownGrid());
  }
  vcl::TStringGrid* grid = ShownGrid();
  grid->SetFocus();
  grid->SetCol(1);
  switch (CurrentTab) {
    case 0:
      SelectedEntry = SiteEntry;
      VoicePhraseTab->setFixedWidth(TabWidth(280));
      break;
    case 1:
      SelectedEntry = SiteEntry + selectedRow_[1];
      VoicePhraseTab->setFixedWidth(TabWidth(280));
      break;
    default:
      SelectedEntry = selectedRow_[2] - 1;
      VoicePhraseTab->setFixedWidth(TabWidth(268));
      alarmTopRow_ = AlarmPhraseGrid->TopRow();
      break;
  }
  UpdateActions();
}

void TVoiceEditForm::UpdateActions() {
  if (CurrentTab == 2) UpdateAlarmActions();
  else SetPhraseActions(Entries[SelectedEntry].Duration != 0, true);
}

void TVoiceEditForm::SelectRow(int tab, int row) {
  selectedRow_[tab] = row;
  SelectedEntry = tab == 0 ? SiteEntry : tab == 1 ? SiteEntry + row : row - 1;
}

void TVoiceEditForm::SelectCell(int tab, int ACol, int ARow) {
  vcl::TStringGrid* g = tab == 0 ? SitePhraseGrid : tab == 1 ? GroupPhraseGrid : AlarmPhraseGrid;
  // The in-place editor only for names, and in the alarm grid only in rows
  // that are available.
  const bool editable = ACol == 1 && (tab != 2 || PhraseAvailable[ARow]);
  g->SetOptions(editable ? g->Options() | vcl::goEditing : g->Options() & ~vcl::goEditing);
  SelectRow(tab, ARow);
  g->viewport()->update();
  UpdateActions();
}

void TVoiceEditForm::SitePhraseGridSelectCell(vcl::TObject*, int ACol, int ARow, bool&) { SelectCell(0, ACol, ARow); }

void TVoiceEditForm::GroupPhraseGridSelectCell(vcl::TObject*, int ACol, int ARow, bool&) { SelectCell(1, ACol, ARow); }

void TVoiceEditForm::AlarmPhraseGridSelectCell(vcl::TObject*, int ACol, int ARow, bool&) { SelectCell(2, ACol, ARow); }

void TVoiceEditForm::SitePhraseGridClick(vcl::TObject*) { SelectRow(CurrentTab, selectedRow_[CurrentTab]); }

void TVoiceEditForm::PhraseGridSetEditText(vcl::TObject* Sender, int ACol, int ARow, const std::string& Value) {
  if (ACol != 1 || ARow < 1) return;
  const int entry = Sender == SitePhraseGrid ? SiteEntry : Sender == GroupPhraseGrid ? SiteEntry + ARow : ARow - 1;
  Entries[entry].Name = Value.substr(0, voice::kNameSize);
}

void TVoiceEditForm::NameEditControllerClick(vcl::TObject*) {
  vcl::TStringGrid* grid = ShownGrid();
  const int row = CurrentTab == 0 ? 1 : selectedRow_[CurrentTab];
  if (CurrentTab == 2 && !PhraseAvailable[row]) return;
  grid->SetFocus();
  grid->SetRow(row);
  grid->SetCol(1);
  grid->SetOptions(grid->Options() | vcl::goEditing);
  grid->SetEditorMode(true);
}

void TVoiceEditForm::PhraseGridDrawCell(vcl::TObject* Sender, int ACol, int ARow, const vcl::TRect& Rect,
                                        vcl::TGridDrawState State) {
  auto* grid = static_cast<vcl::TStringGrid*>(Sender);
  vcl::TCanvas* canvas = grid->Canvas();
  if (!canvas || (State & vcl::gdFixed) || ARow < 1) return;
  const std::string text = grid->Cells(ACol, ARow);
  if (grid == AlarmPhraseGrid && !PhraseAvailable[ARow]) {
    canvas->Brush.Color = kUnavailable;
    canvas->Font.SetColor(vcl::clBlack);
    canvas->TextRect(Rect, Rect.Left + 2, Rect.Top, text);
  } else if (ARow == grid->Row() && !grid->EditorMode()) {
    canvas->Brush.Color = vcl::clHighlight;
    canvas->Font.SetColor(vcl::clWhite);
    canvas->TextRect(Rect, Rect.Left + 2, Rect.Top, text);
  }
}

// ---- the phrase actions ----

void TVoiceEditForm::SetPhraseActions(bool extract, bool insert) {
  // While an operation has the file buttons off, the state they get back
  // changes instead.
  auto set = [&](vcl::TButton* b, bool on) { fileLock_.SetEnabled(b, on); };
  for (vcl::TButton* b : {SavePhraseFile, SendToPlayer, ClearPhrase}) set(b, extract);
  for (vcl::TMenuItem* m : {ExtractToFileItem, ExtractToPlayerItem, ClearItem}) m->SetEnabled(extract);
  for (vcl::TButton* b : {LoadPhraseFile, InsertWaveFile, LoadFromPlayer}) set(b, insert);
  for (vcl::TMenuItem* m : {InsertFromFileItem, InsertFromPlayerItem, EditNameItem}) m->SetEnabled(insert);
}

void TVoiceEditForm::UpdateAlarmActions() {
  const int row = selectedRow_[2];
  const int top = AlarmPhraseGrid->TopRow();
  if (row >= top && row < top + kVisibleAlarmRows && PhraseAvailable[row])
    SetPhraseActions(Entries[row - 1].Duration != 0, true);
  else
    SetPhraseActions(false, false);
}

void TVoiceEditForm::AlarmPhraseGridTopLeftChanged(vcl::TObject*) {
  int top = AlarmPhraseGrid->TopRow();
  // A page scroll moves one block of 16 rows.
  if (!movingTop_ && std::abs(top - alarmTopRow_) == kVisibleAlarmRows - 1) {
    movingTop_ = true;
    AlarmPhraseGrid->SetTopRow(top + (top > alarmTopRow_ ? 1 : -1));
    movingTop_ = false;
    top = AlarmPhraseGrid->TopRow();
  }
  alarmTopRow_ = top;
  UpdateAlarmActions();
}

void TVoiceEditForm::AlarmPhraseGridMouseDown(vcl::TObject*, vcl::TMouseButton Button, vcl::TShiftState, int X, int Y) {
  if (Button != vcl::mbRight) return;
  int col = -1, row = -1;
  AlarmPhraseGrid->MouseToCell(X, Y, col, row);
  if (row >= 1 && row < AlarmRows) {
    AlarmPhraseGrid->SetRow(row);
    SelectRow(2, row);
  }
  UpdateAlarmActions();
}

void TVoiceEditForm::EnableFileButtons(bool on) {
  if (on) fileLock_.Unlock();
  else fileLock_.Lock();
}

// ---- availability by the database's modules ----

void TVoiceEditForm::PhraseAvailabilityClick(vcl::TObject*) {
  ShowPhraseAvailability = PhraseAvailability->Checked();
  UpdatePhraseAvailability();
}

void TVoiceEditForm::UpdatePhraseAvailability() {
  const bool database = ObjectTable[ObjectIndex::FirstModule] != nullptr;
  if (!ShowPhraseAvailability) {
    for (int r = 0; r < AlarmRows; ++r) PhraseAvailable[r] = r < 6 || r > 16;
  } else {
    bool plc = false;
    for (int s = 0; s < table::SlotCount && database; ++s) {
      const int type = table::Module(s).ModuleType;
      plc = plc || type == 128 || type == 129;
    }
    for (bool& a : PhraseAvailable) a = plc;
    PhraseAvailable[0] = true;
    for (int j = 0; j < table::SlotCount; ++j) {
      const int type = database ? int(table::Module(j).ModuleType) : 0;
      int available = -1;  // rows of the block available; -1: all as the rest
      if (type == 16) available = 5;
      else if ((type >= 32 && type <= 40) || type == 48) available = 12;
      else if (type == 64 || type == 80 || type == 96 || type == 112 || type == 128 || type == 129) available = 16;
      if (available < 0) continue;
      for (int k = 0; k < 16; ++k) PhraseAvailable[16 * j + 1 + k] = k < available;
    }
  }
  AlarmPhraseGrid->viewport()->update();
  if (CurrentTab == 2) UpdateAlarmActions();
}

// ---- names from the database ----

void TVoiceEditForm::LoadFromDbaseClick(vcl::TObject*) {
  const int answer = platform::MessageBox(
      "Information",
      "All Names will be replaced with the ones from the current database.  Do you want to leave the ones that are "
      "already there?",
      platform::MsgIcon::Information, platform::mbYesNoCancel);
  if (answer == platform::mrCancel) return;
  const bool keep = answer == platform::mrYes;
  EditorChanged = true;
  if (!ObjectTable[ObjectIndex::General]) return;
  auto name = [&](int entry, const std::string& text) {
    if (keep && !Entries[entry].Name.empty()) return;
    Entries[entry].Name = voice::DatabaseNameText(text);
    ShowEntry(entry);
  };
  name(SiteEntry, table::General().SiteName);
  for (int g = 0; g < 8; ++g) name(FirstGroupEntry + g, table::Group(g).Name);
  for (int p = 0; p < 512; ++p) name(p, table::Point(p).Name);
}

// ---- the converter, closing, help ----

void TVoiceEditForm::ConvertClick(vcl::TObject*) {
  TConvertForm converter(this);
  converter.ShowModal();
}

void TVoiceEditForm::FormCloseQuery(vcl::TObject*, bool& CanClose) {
  if (HasChanges()) EditorChanged = true;
  if (EditorChanged && platform::MessageBox("Warning", "The Editor has changes.  Do you want to save them before exiting?",
                                            platform::MsgIcon::Warning, platform::mbYesNo) == platform::mrYes) {
    MessageFileSaveAs(this);
    // A cancelled or failed save keeps the editor open with its changes.
    if (SaveAsCancelled || EditorChanged) {
      CanClose = false;
      return;
    }
  }
  CanClose = true;
}

bool TVoiceEditForm::FormHelp(uint16_t Command, int Data, bool& CallHelp) {
  return vcl::ShowHelpRequest(Command, Data, CallHelp);
}

void TVoiceEditForm::HelpBtnClick(vcl::TObject*) { vcl::HelpService().ShowContext(900); }
