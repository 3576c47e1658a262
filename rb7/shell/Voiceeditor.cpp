#include "rb7/shell/Voiceeditor.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "common/voice/Phrase.h"
#include "common/voice/VoiceText.h"
#include "common/voice/Wave.h"
#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"
#include "rb7/database/Database.h"
#include "rb7/shell/Messageconverter.h"

namespace rb7 {

namespace {

constexpr const char* kMessageFilter = "Voice Message files (*.msg)|*.msg";
constexpr int kRowHeight = 16;

vcl::TButton* CommandButton(QWidget* parent, const std::string& name, const std::string& caption, int help) {
  auto* b = new vcl::TButton(parent, name, caption);
  b->SetHelpContext(help);
  b->setAutoDefault(false);
  return b;
}

vcl::TButton* LockedOnlyButton(QWidget* parent, const std::string& name) {
  auto* b = new vcl::TButton(parent, name);
  b->SetVisible(false);
  return b;
}

int Ask(const std::string& caption, const std::string& text, platform::MsgIcon icon, unsigned buttons) {
  return platform::MessageBox(caption, text, icon, buttons);
}

void Inform(const std::string& text) {
  platform::MessageBox("Information", text, platform::MsgIcon::Information, platform::mbOK);
}

std::string IoLabel(int row) {
  if (row <= 10) return "Input " + std::to_string(row);
  if (row <= 12) return "Internal " + std::to_string(row);
  return "Output " + std::to_string(row - 12);
}

}  // namespace

TVoiceEditForm* VoiceEditForm = nullptr;

// ---- items of the database ----

int TVoiceEditForm::TabOfEntry(int entry) { return entry == kSiteMessage ? 0 : entry > kSiteMessage ? 1 : 2; }

int TVoiceEditForm::RowOfEntry(int entry) {
  if (entry == kSiteMessage) return 1;
  return entry > kSiteMessage ? entry - kSiteMessage : entry + 1;
}

int TVoiceEditForm::EntryOfRow(int tab, int row) {
  return tab == 0 ? kSiteMessage : tab == 1 ? kSiteMessage + row : row - 1;
}

std::string TVoiceEditForm::DatabaseName(int entry) {
  if (!DatabaseExists()) return {};
  if (entry == kSiteMessage) return voice::DatabaseNameText(General()->SiteName);
  if (entry > kSiteMessage) return voice::DatabaseNameText(Group(entry - kFirstGroupMessage)->Name);
  return voice::DatabaseNameText(Point(entry)->Name);
}

bool TVoiceEditForm::ItemEnabled(int entry) {
  if (entry == kSiteMessage) return true;
  if (!DatabaseExists()) return false;
  if (entry > kSiteMessage) return Group(entry - kFirstGroupMessage)->Enabled == 1;
  return Point(entry)->Enabled == 1;
}

// ---- creation ----

TVoiceEditForm::TVoiceEditForm(QWidget* owner) : TForm(owner, "VoiceEditForm") {
  SetCaption("Voice Editor");
  SetHelpContext(900);
  if (owner) setFont(owner->font());
  BuildControls();
  OnShow = vcl::Bind(this, &TVoiceEditForm::FormShow);
  OnCloseQuery = vcl::Bind(this, &TVoiceEditForm::FormCloseQuery);
  OnClose = vcl::Bind(this, &TVoiceEditForm::FormClose);
  OnHelp = vcl::Bind(this, &TVoiceEditForm::FormHelp);
  FormCreate();
}

TVoiceEditForm::~TVoiceEditForm() {
  DestroyVoiceEditor();
  if (VoiceEditForm == this) VoiceEditForm = nullptr;
}

void TVoiceEditForm::BuildControls() {
  using vcl::Bind;
  auto* outer = new QHBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog border
  auto* left = new QVBoxLayout;
  outer->addLayout(left, 1);

  auto* fileRow = new QHBoxLayout;
  MessageToolBar = new vcl::TToolBar(this, "MessageToolBar");
  OpenToolBtnMsg = new vcl::TToolButton(MessageToolBar, "OpenToolBtnMsg", "Open");
  OpenToolBtnMsg->SetHint("Open Message File");
  SaveToolBtnMsg = new vcl::TToolButton(MessageToolBar, "SaveToolBtnMsg", "Save");
  SaveToolBtnMsg->SetHint("Save Message File");
  fileRow->addWidget(MessageToolBar);
  auto* fileLabel = new vcl::TLabel(this, "FileLabel", "File:");
  MessageFileName = new vcl::TLabel(this, "MessageFileName");
  fileRow->addWidget(fileLabel);
  fileRow->addWidget(MessageFileName, 1);
  left->addLayout(fileRow);

  VoiceMessageFileBox = new vcl::TGroupBox(this, "VoiceMessageFileBox", "Voice Message File");
  auto* intro = new QVBoxLayout(VoiceMessageFileBox);
  vcl::TLabel** labels[] = {&HelpLabel1, &HelpLabel2, &HelpLabel3, &HelpLabel4, &HelpLabel5};
  for (int i = 0; i < 5; ++i) {
    *labels[i] = new vcl::TLabel(VoiceMessageFileBox, "HelpLabel" + std::to_string(i + 1));
    intro->addWidget(*labels[i]);
  }
  left->addWidget(VoiceMessageFileBox);

  VoicePhraseTab = new vcl::TTabControl(this, "VoicePhraseTab");
  VoicePhraseTab->Tabs().Add("Site");
  VoicePhraseTab->Tabs().Add("Groups");
  VoicePhraseTab->Tabs().Add("Inputs/Outputs");
  auto* gridLayout = new QVBoxLayout(VoicePhraseTab->Client());
  gridLayout->setContentsMargins(2, 2, 2, 2);
  auto grid = [&](const std::string& name, int cols, int rows, int help) {
    auto* g = new vcl::TStringGrid(VoicePhraseTab->Client(), name);
    g->SetColCount(cols);
    g->SetRowCount(rows);
    g->SetFixedRows(1);
    g->SetDefaultRowHeight(kRowHeight);
    for (int r = 0; r < rows; ++r) g->SetRowHeights(r, kRowHeight);
    g->SetColWidths(0, std::max(70, g->fontMetrics().horizontalAdvance("Internal 12") + 8));
    g->SetColWidths(1, 128);
    g->SetColWidths(2, std::max(75, g->fontMetrics().horizontalAdvance("Duration (sec)") + 8));
    g->SetScrollBars(vcl::sbNone);
    g->SetHelpContext(help);
    g->SetOptions(vcl::goFixedVertLine | vcl::goFixedHorzLine | vcl::goVertLine | vcl::goHorzLine);
    g->setMinimumHeight(kRowHeight * rows + 6);
    g->OnDrawCell = Bind(this, &TVoiceEditForm::PhraseGridDrawCell);
    g->OnSelectCell = Bind(this, &TVoiceEditForm::PhraseGridSelectCell);
    g->OnClick = Bind(this, &TVoiceEditForm::PhraseGridClick);
    gridLayout->addWidget(g);
    return g;
  };
  SitePhraseGrid = grid("SitePhraseGrid", 3, 2, 918);
  GroupPhraseGrid = grid("GroupPhraseGrid", 5, 7, 919);
  AlarmPhraseGrid = grid("AlarmPhraseGrid", 3, 17, 920);
  gridLayout->addStretch(1);
  left->addWidget(VoicePhraseTab);

  auto* phraseRow = new QHBoxLayout;
  PhraseToolBar = new vcl::TToolBar(this, "PhraseToolBar");
  OpenToolBtnPhr = new vcl::TToolButton(PhraseToolBar, "OpenToolBtnPhr", "Insert");
  OpenToolBtnPhr->SetHint("Insert Phrase File");
  SaveToolBtnPhr = new vcl::TToolButton(PhraseToolBar, "SaveToolBtnPhr", "Export");
  SaveToolBtnPhr->SetHint("Save Phrase File");
  ClearSelectedPhraseBtn = CommandButton(this, "ClearSelectedPhraseBtn", "Delete", 0);
  ClearSelectedPhraseBtn->SetHint("Delete selected Phrase from Message File");
  phraseRow->addWidget(PhraseToolBar);
  phraseRow->addWidget(ClearSelectedPhraseBtn);
  phraseRow->addStretch(1);
  left->addLayout(phraseRow);

  IndividualPhraseBox = new vcl::TGroupBox(this, "IndividualPhraseBox", "Individual Phrase");
  auto* individual = new QVBoxLayout(IndividualPhraseBox);
  PlayerBox = new vcl::TGroupBox(IndividualPhraseBox, "PlayerBox", "Player");
  auto* player = new QVBoxLayout(PlayerBox);
  auto labelRow = [&](const std::string& name, const std::string& caption, vcl::TLabel*& value,
                      const std::string& valueName) {
    auto* row = new QHBoxLayout;
    row->addWidget(new vcl::TLabel(PlayerBox, name, caption));
    value = new vcl::TLabel(PlayerBox, valueName);
    row->addWidget(value, 1);
    player->addLayout(row);
  };
  labelRow("PlayerDBNameLabel", "Database Name:", PlayerDBName, "PlayerDBName");
  labelRow("PhraseFileLabelLabel", "Phrase File:", PhraseFileLabel, "PhraseFileLabel");
  PlayerWindow = new platform::TWaveWindow(PlayerBox, "PlayerWindow");
  PlayerWindow->RecordBtn->SetVisible(false);  // the player only plays
  player->addWidget(PlayerWindow);
  individual->addWidget(PlayerBox);
  left->addWidget(IndividualPhraseBox);

  PhraseConflictCheckbox =
      new vcl::TCheckBox(this, "PhraseConflictCheckbox", "Highlight empty phrase files with enabled alarms");
  left->addWidget(PhraseConflictCheckbox);
  Button1 = CommandButton(this, "Button1", "Close", 0);
  Button1->SetModalResult(vcl::mrOk);
  auto* closeRow = new QHBoxLayout;
  closeRow->addStretch(1);
  closeRow->addWidget(Button1);
  left->addLayout(closeRow);

  // The commands beside the grids, in the keyboard's order.
  auto* right = new QVBoxLayout;
  outer->addLayout(right);
  OpenMessageFile = CommandButton(this, "OpenMessageFile", "Open", 922);
  SaveAs = CommandButton(this, "SaveAs", "Save As", 924);
  SaveMessageFile = CommandButton(this, "SaveMessageFile", "Save", 923);
  LoadPhraseFile = CommandButton(this, "LoadPhraseFile", "Import New Phrase", 903);
  SavePhraseFile = CommandButton(this, "SavePhraseFile", "Export Phrase", 905);
  ClearRecorderPhrase = CommandButton(this, "ClearRecorderPhrase", "Clear Phrase", 917);
  for (vcl::TButton* b :
       {OpenMessageFile, SaveAs, SaveMessageFile, LoadPhraseFile, SavePhraseFile, ClearRecorderPhrase})
    right->addWidget(b);
  PhraseNamesBox = new vcl::TGroupBox(this, "PhraseNamesBox", "Phrase Names (Database)");
  auto* names = new QVBoxLayout(PhraseNamesBox);
  LoadFromDbase = CommandButton(PhraseNamesBox, "LoadFromDbase", "Update All", 908);
  names->addWidget(LoadFromDbase);
  right->addWidget(PhraseNamesBox);
  Convert = CommandButton(this, "Convert", "Convert Rb6 Message File", 901);
  right->addWidget(Convert);
  right->addStretch(1);

  ImportWaveFile = LockedOnlyButton(this, "ImportWaveFile");
  ClearPhrase = LockedOnlyButton(this, "ClearPhrase");
  SendToPlayer = LockedOnlyButton(this, "SendToPlayer");
  LoadFromPlayer = LockedOnlyButton(this, "LoadFromPlayer");
  OpenRecorderPhrase = LockedOnlyButton(this, "OpenRecorderPhrase");
  SaveRecorderPhrase = LockedOnlyButton(this, "SaveRecorderPhrase");
  LoadWaveFile = LockedOnlyButton(this, "LoadWaveFile");
  fileLock_.SetControls({OpenMessageFile, SaveMessageFile, SaveAs, LoadFromDbase, ImportWaveFile, ClearPhrase,
                         SendToPlayer, LoadFromPlayer, SavePhraseFile, LoadPhraseFile, OpenRecorderPhrase,
                         SaveRecorderPhrase, ClearRecorderPhrase, LoadWaveFile});

  AlarmPopup = new vcl::TPopupMenu(this, "AlarmPopup");
  vcl::TMenuItem* items = AlarmPopup->Items();
  EditNameItem = new vcl::TMenuItem(items, "EditNameItem", "Edit Name");
  InsertDatabaseNameItem = new vcl::TMenuItem(items, "InsertDatabaseNameItem", "Insert Database Name");
  ImportFromFileItem = new vcl::TMenuItem(items, "ImportFromFileItem", "Import From File");
  ExportToFileItem = new vcl::TMenuItem(items, "ExportToFileItem", "Export To File");
  ClearItem = new vcl::TMenuItem(items, "ClearItem", "Clear");
  HelpItem = new vcl::TMenuItem(items, "HelpItem", "Help");
  for (vcl::TStringGrid* g : {SitePhraseGrid, GroupPhraseGrid, AlarmPhraseGrid}) g->SetPopupMenu(AlarmPopup);

  OpenToolBtnMsg->OnClick = Bind(this, &TVoiceEditForm::ImportMessageFileClick);
  SaveToolBtnMsg->OnClick = Bind(this, &TVoiceEditForm::MessageFileSaveAsDefaultClick);
  OpenToolBtnPhr->OnClick = Bind(this, &TVoiceEditForm::LoadPhraseFileClick);
  SaveToolBtnPhr->OnClick = Bind(this, &TVoiceEditForm::SavePhraseFileClick);
  ClearSelectedPhraseBtn->OnClick = Bind(this, &TVoiceEditForm::ClearRecorderPhraseClick);
  OpenMessageFile->OnClick = Bind(this, &TVoiceEditForm::OpenMessageFileClick);
  SaveAs->OnClick = Bind(this, &TVoiceEditForm::MessageFileSaveAs);
  SaveMessageFile->OnClick = Bind(this, &TVoiceEditForm::SaveMessageFileClick);
  LoadPhraseFile->OnClick = Bind(this, &TVoiceEditForm::LoadPhraseFileClick);
  SavePhraseFile->OnClick = Bind(this, &TVoiceEditForm::SavePhraseFileClick);
  ClearRecorderPhrase->OnClick = Bind(this, &TVoiceEditForm::ClearRecorderPhraseClick);
  LoadFromDbase->OnClick = Bind(this, &TVoiceEditForm::LoadFromDbaseClick);
  Convert->OnClick = Bind(this, &TVoiceEditForm::ConvertClick);
  PhraseConflictCheckbox->OnClick = Bind(this, &TVoiceEditForm::PhraseConflictCheckboxClick);
  VoicePhraseTab->OnChange = Bind(this, &TVoiceEditForm::VoicePhraseTabChange);
  AlarmPhraseGrid->OnMouseDown = Bind(this, &TVoiceEditForm::AlarmPhraseGridMouseDown);
  EditNameItem->OnClick = Bind(this, &TVoiceEditForm::NameEditControllerClick);
  InsertDatabaseNameItem->OnClick = Bind(this, &TVoiceEditForm::UpdateSelectedPhraseNameBtnClick);
  ImportFromFileItem->OnClick = Bind(this, &TVoiceEditForm::LoadPhraseFileClick);
  ExportToFileItem->OnClick = Bind(this, &TVoiceEditForm::SavePhraseFileClick);
  ClearItem->OnClick = Bind(this, &TVoiceEditForm::ClearRecorderPhraseClick);
  HelpItem->OnClick = Bind(this, &TVoiceEditForm::HelpClick);
}

void TVoiceEditForm::FormCreate() {
  ShownTab = 0;
  for (int& r : selectedRow_) r = 1;
  PlayerHasFile = EditorChanged = false;
  MessageFileName->SetCaption("");
  PlayerDBName->SetCaption("");
  FillGrids();
  PlayerWindow->NewRecording();
  SetRecordingFormat();
  PlayerWindow->SetActiveTimer(100);
  SelectedEntry = kSiteMessage;
  ClearSelectedPhraseBtn->SetEnabled(false);
  SaveToolBtnPhr->SetEnabled(false);
  PhraseConflictCheckbox->SetChecked(true);
  HelpLabel1->SetCaption("Create a .MSG file that contains all the individual phrases you");
  HelpLabel2->SetCaption("want your device to speak when making alarm announcements.");
  HelpLabel3->SetCaption("Individual phrases must be prerecorded as a .WAV file or");
  HelpLabel4->SetCaption("extracted from another unit as a .PHR file.");
  HelpLabel5->SetCaption("Once created, this file is to be transfered to the Rb7.");
}

void TVoiceEditForm::FillGrids() {
  SitePhraseGrid->SetVisible(true);
  GroupPhraseGrid->SetVisible(false);
  AlarmPhraseGrid->SetVisible(false);
  for (vcl::TStringGrid* g : {SitePhraseGrid, GroupPhraseGrid, AlarmPhraseGrid}) {
    g->SetCells(0, 0, g == AlarmPhraseGrid ? "Wiring" : "Item");
    g->SetCells(1, 0, "Database Name");
    g->SetCells(2, 0, "Duration (sec)");
  }
  SitePhraseGrid->SetCells(0, 1, "Site");
  SitePhraseGrid->SetCells(1, 1, DatabaseName(kSiteMessage));
  SitePhraseGrid->SetCells(2, 1, "0.000");
  Entries[kSiteMessage] = MessageEntry{};
  for (int g = 1; g <= 6; ++g) {
    const int entry = kSiteMessage + g;
    const bool enabled = ItemEnabled(entry);
    GroupPhraseGrid->SetCells(0, g, enabled ? "Group " + std::to_string(g) : "Disabled");
    GroupPhraseGrid->SetCells(1, g, enabled ? DatabaseName(entry) : "Disabled");
    GroupPhraseGrid->SetCells(2, g, "0.000");
    Entries[entry] = MessageEntry{0, "empty", 0};
  }
  for (int r = 1; r <= 16; ++r) {
    AlarmPhraseGrid->SetCells(0, r, IoLabel(r));
    AlarmPhraseGrid->SetCells(1, r, DatabaseName(r - 1));
    AlarmPhraseGrid->SetCells(2, r, "0.000");
    Entries[r - 1] = MessageEntry{0, "empty", 0};
  }
  for (vcl::TStringGrid* g : {SitePhraseGrid, GroupPhraseGrid, AlarmPhraseGrid}) g->SetRow(1);
}

void TVoiceEditForm::SetRecordingFormat() { PlayerWindow->SetRecordFormat(voice::kSampleRate); }

void TVoiceEditForm::DestroyVoiceEditor() {
  if (destroyed_) return;
  destroyed_ = true;
  PlayerWindow->CloseDevice();
}

// ---- showing and closing ----

void TVoiceEditForm::FormShow(vcl::TObject*) {
  ReadMessageFile(AssociatedFile);
  bool empty = true;
  for (const MessageEntry& e : Entries) empty = empty && e.BlockCount == 0 && e.Duration == 0;
  if (empty) {
    if (Ask("Warning", "Associated Voice Message File is empty.\nWould you like to import an existing one?",
            platform::MsgIcon::Warning, platform::mbYesNo) == platform::mrYes) {
      const std::optional<std::string> chosen =
          ChooseFile(platform::FileDialogKind::Open, kMessageFilter, "msg", MessageFolder);
      if (chosen && ReadMessageFile(*chosen) == ReadOutcome::Read) SaveAssociatedFile();
    } else {
      SaveAssociatedFile();
    }
  }
  TakeSnapshot();
  PhraseGridClickSendToPlayer();
}

void TVoiceEditForm::FormCloseQuery(vcl::TObject*, bool& CanClose) {
  if (EntriesChanged()) EditorChanged = true;
  CanClose = true;
  if (!EditorChanged) return;
  switch (Ask("Warning", "The Editor has changes.  Do you want to save them before exiting?",
              platform::MsgIcon::Warning, platform::mbYesNoCancel)) {
    case platform::mrYes:
      // A failed save keeps the dialog open with its changes.
      if (SaveAssociatedFile()) Inform("Save Complete.");
      else CanClose = false;
      break;
    case platform::mrNo: break;
    default: CanClose = false; break;
  }
}

void TVoiceEditForm::FormClose(vcl::TObject*, vcl::TCloseAction&) {
  NewMessageImage();
  std::remove(WorkFile("phrase.tmp").c_str());
}

bool TVoiceEditForm::FormHelp(uint16_t Command, int Data, bool& CallHelp) {
  return vcl::ShowHelpRequest(Command, Data, CallHelp);
}

void TVoiceEditForm::HelpClick(vcl::TObject*) { vcl::HelpService().ShowContext(900); }

// ---- what the file operations show ----

void TVoiceEditForm::LockFileButtons(bool lock) {
  if (lock) fileLock_.Lock();
  else fileLock_.Unlock();
}

void TVoiceEditForm::ShowEntryDuration(int entry) {
  GridOfTab(TabOfEntry(entry))->SetCells(2, RowOfEntry(entry), voice::DurationText(Entries[entry].BlockCount));
}

void TVoiceEditForm::MessageFileShown(const std::string& path) {
  MessageFileName->SetCaption(voice::FileNamePart(path));
  for (int e = 0; e < kMessageEntries; ++e) ShowEntryDuration(e);
}

void TVoiceEditForm::AssociatedFileShown() {
  SetCaption("Voice Editor - " + AssociatedFile);
  ColourNameCells();
}

void TVoiceEditForm::PhraseCommandsAvailable() {
  for (vcl::TButton* b : {SavePhraseFile, SendToPlayer, ClearPhrase}) fileLock_.SetEnabled(b, true);
}

// ---- grids and selection ----

vcl::TStringGrid* TVoiceEditForm::GridOfTab(int tab) const {
  return tab == 0 ? SitePhraseGrid : tab == 1 ? GroupPhraseGrid : AlarmPhraseGrid;
}

void TVoiceEditForm::VoicePhraseTabChange(vcl::TObject*) {
  ShownTab = VoicePhraseTab->TabIndex();
  // The tab control takes the help topic of the tab shown.
  static constexpr int TabHelpTopics[] = {918, 919, 920};
  VoicePhraseTab->SetHelpContext(TabHelpTopics[std::clamp(ShownTab, 0, 2)]);
  for (int t = 0; t < 3; ++t) GridOfTab(t)->SetVisible(t == ShownTab);
  vcl::TStringGrid* grid = GridOfTab(ShownTab);
  grid->SetCol(1);
  grid->SetFocus();
  SelectedEntry = EntryOfRow(ShownTab, ShownTab == 0 ? 1 : selectedRow_[ShownTab]);
  SetPhraseCommandStates();
  ColourNameCells();
  PhraseGridClickSendToPlayer();
}

void TVoiceEditForm::SelectRow(int tab, int row) {
  selectedRow_[tab] = row;
  SelectedEntry = EntryOfRow(tab, row);
  GridOfTab(tab)->viewport()->update();
  SetPhraseCommandStates();
}

void TVoiceEditForm::PhraseGridSelectCell(vcl::TObject* Sender, int, int ARow, bool&) {
  for (int t = 0; t < 3; ++t)
    if (Sender == GridOfTab(t) && ARow >= 1) SelectRow(t, ARow);
}

void TVoiceEditForm::PhraseGridClick(vcl::TObject*) { PhraseGridClickSendToPlayer(); }

void TVoiceEditForm::AlarmPhraseGridMouseDown(vcl::TObject*, vcl::TMouseButton Button, vcl::TShiftState, int X, int Y) {
  if (Button != vcl::mbRight) return;
  int col = -1, row = -1;
  AlarmPhraseGrid->MouseToCell(X, Y, col, row);
  if (row < 1 || row > 16) return;  // the title row selects nothing
  AlarmPhraseGrid->SetRow(row);
  SelectRow(2, row);
}

void TVoiceEditForm::SetPhraseCommandStates() {
  const bool hasPhrase = Entries[SelectedEntry].Duration != 0;
  ExportToFileItem->SetEnabled(hasPhrase);
  ClearItem->SetEnabled(hasPhrase);
  fileLock_.SetEnabled(SavePhraseFile, hasPhrase);
  EditNameItem->SetEnabled(true);
  ImportFromFileItem->SetEnabled(true);
  fileLock_.SetEnabled(LoadPhraseFile, true);
}

bool TVoiceEditForm::LacksPhrase(int entry) const {
  return GridOfTab(TabOfEntry(entry))->Cells(2, RowOfEntry(entry)) == "0.000";
}

void TVoiceEditForm::ColourNameCells() {
  for (int t = 0; t < 3; ++t) GridOfTab(t)->viewport()->update();
  const bool highlight = PhraseConflictCheckbox->Checked();
  const int e = SelectedEntry;
  const bool enabled = ItemEnabled(e);
  const std::string cell = GridOfTab(TabOfEntry(e))->Cells(1, RowOfEntry(e));
  PhraseFileLabel->Font().SetColor(highlight && enabled && LacksPhrase(e) ? vcl::clRed : vcl::clWindowText);
  PlayerDBName->Font().SetColor(highlight && enabled && cell != DatabaseName(e) ? vcl::clRed : vcl::clWindowText);
}

void TVoiceEditForm::PhraseGridDrawCell(vcl::TObject* Sender, int ACol, int ARow, const vcl::TRect& Rect,
                                        vcl::TGridDrawState State) {
  auto* grid = static_cast<vcl::TStringGrid*>(Sender);
  vcl::TCanvas* canvas = grid->Canvas();
  if (!canvas || (State & vcl::gdFixed) || ARow < 1 || ACol != 1 || !PhraseConflictCheckbox->Checked()) return;
  const int tab = grid == SitePhraseGrid ? 0 : grid == GroupPhraseGrid ? 1 : 2;
  const int entry = EntryOfRow(tab, ARow);
  const std::string text = grid->Cells(ACol, ARow);
  if (tab == 0 || ARow == grid->Row()) {
    canvas->Brush.Color = vcl::clHighlight;
    canvas->Font.SetColor(vcl::clWhite);
  } else if (ItemEnabled(entry) && (LacksPhrase(entry) || text != DatabaseName(entry))) {
    canvas->Brush.Color = vcl::clWhite;
    canvas->Font.SetColor(vcl::clRed);
  } else {
    return;
  }
  canvas->TextRect(Rect, Rect.Left + 2, Rect.Top, text);
}

void TVoiceEditForm::PhraseConflictCheckboxClick(vcl::TObject*) {
  ColourNameCells();
  PhraseGridClickSendToPlayer();
}

// ---- the player ----

void TVoiceEditForm::EmptyPlayer() {
  PlayerWindow->CloseDevice();
  PlayerHasFile = false;
  PlayerWindow->NewRecording();
  SetRecordingFormat();
}

void TVoiceEditForm::ShowInPlayer(const std::string& wavePath, const std::string& name) {
  std::vector<int16_t> samples;
  if (!voice::ReadWaveSamples(wavePath, samples)) {
    voice::ErrorBox("Error opening " + voice::FileNamePart(wavePath));
    return;
  }
  PhraseFileLabel->SetCaption(name);
  PlayerWindow->Open(std::move(samples), voice::kSampleRate, voice::FileNamePart(wavePath));
  PlayerHasFile = true;
}

void TVoiceEditForm::PhraseGridClickSendToPlayer() {
  const int e = SelectedEntry;
  if (Entries[e].BlockCount == 0) {
    PhraseFileLabel->SetCaption("Empty");
    PlayerDBName->SetCaption("");
    ClearSelectedPhraseBtn->SetEnabled(false);
    SaveToolBtnPhr->SetEnabled(false);
    EmptyPlayer();
  } else {
    ClearSelectedPhraseBtn->SetEnabled(true);
    SaveToolBtnPhr->SetEnabled(true);
    if (!ExportPhrase(true)) return;
    if (PlayerHasFile) {
      PlayerWindow->CloseDevice();
      PlayerHasFile = false;
    }
    const std::string wave = WorkFile("pcm.wav");
    const std::optional<std::string> name = voice::PhraseToWave(wave, WorkFile("ULAW.tmp"));
    if (!name) return;
    ShowInPlayer(wave, *name);
  }
  PlayerDBName->SetCaption(TabOfEntry(e) == 1 && !ItemEnabled(e) ? "Disabled" : DatabaseName(e));
  if (EntriesChanged()) MessageFileName->SetCaption(voice::FileNamePart(AssociatedFile) + "*");
  ColourNameCells();
  // The export and clear commands follow the phrase the entry now has.
  SetPhraseCommandStates();
}

// ---- message file commands ----

void TVoiceEditForm::ImportMessageFileClick(vcl::TObject*) {
  if (Ask("Information",
          "Importing an existing Voice Message File will overwrite the current file.\n\nDo you wish to continue?",
          platform::MsgIcon::Information, platform::mbYesNo) != platform::mrYes)
    return;
  const std::optional<std::string> chosen =
      ChooseFile(platform::FileDialogKind::Open, kMessageFilter, "msg", MessageFolder);
  if (!chosen) return;
  switch (ReadMessageFile(*chosen)) {
    case ReadOutcome::Read: break;
    // Nothing is written over the associated file unless a file was read.
    case ReadOutcome::NotMessageFile: voice::ErrorBox("The selected file is not a valid message file!"); return;
    case ReadOutcome::CannotOpen: voice::ErrorBox("Error opening " + voice::FileNamePart(*chosen)); return;
    case ReadOutcome::NoMemory: return;
  }
  if (!SaveAssociatedFile()) return;
  Inform("Import Complete.");
  PhraseGridClickSendToPlayer();
}

void TVoiceEditForm::MessageFileSaveAsDefaultClick(vcl::TObject*) {
  // A phrase replaced by one of the same length and name changes no entry
  // but is a change all the same.
  if (!EntriesChanged() && !EditorChanged) {
    Inform("No changes detected.");
    return;
  }
  if (SaveAssociatedFile()) Inform("Save Complete.");
}

void TVoiceEditForm::OpenMessageFileClick(vcl::TObject*) {
  if (EntriesChanged()) EditorChanged = true;
  if (EditorChanged &&
      Ask("Warning",
          "The Editor has changes.  Opening a new message file will overwrite them. Do you want to save any changes "
          "first?",
          platform::MsgIcon::Warning, platform::mbYesNo) == platform::mrYes)
    return;
  LockFileButtons(true);
  bool read = false;
  const std::optional<std::string> chosen =
      ChooseFile(platform::FileDialogKind::Open, kMessageFilter, "msg", MessageFolder);
  if (chosen) {
    bool takeNames = true;
    if (std::any_of(Entries.begin(), Entries.end(), [](const MessageEntry& e) { return !e.Name.empty(); })) {
      const int answer = Ask("Warning",
                             "The Editor has existing phrase names.  Do you want to replace them with the phrase names "
                             "in the file?",
                             platform::MsgIcon::Warning, platform::mbYesNoCancel);
      if (answer != platform::mrYes && answer != platform::mrNo) {
        LockFileButtons(false);
        return;
      }
      takeNames = answer == platform::mrYes;
    }
    MessageFolder = CurrentFolder;
    CurrentFile = *chosen;
    std::vector<uint8_t> file;
    const bool opened = platform::ReadWholeFile(*chosen, file);
    if (!opened) voice::ErrorBox("Error opening " + voice::FileNamePart(*chosen));
    if (opened) {
      if (file.empty()) {
        if (Ask("Warning", "The selected message file is empty.  Do you still want to open it?",
                platform::MsgIcon::Warning, platform::mbYesNo) != platform::mrYes) {
          LockFileButtons(false);
          return;
        }
        // An empty file opens as a message file without phrases.
        voice::MessageImage empty(voice::Rb7VoiceFile);
        file = empty.Bytes();
      }
      switch (LoadImage(std::move(file), takeNames)) {
        case LoadResult::Loaded: read = true; break;
        case LoadResult::NotMessageFile:
          voice::ErrorBox("The selected file is not a valid message file!");
          LockFileButtons(false);
          return;
        case LoadResult::NoMemory:
          voice::ErrorBox("Not enought memory available to open the message file!");
          LockFileButtons(false);
          return;
      }
    }
  }
  if (read) {
    // The changes are given up only once another file has been read.
    EditorChanged = false;
    for (int e = 0; e < kMessageEntries; ++e) ShowEntryDuration(e);
  }
  LockFileButtons(false);
  SaveToolBtnMsg->SetEnabled(true);
  if (read) MessageFileName->SetCaption(voice::FileNamePart(CurrentFile) + "*");
  SetCaption("Voice Editor - " + voice::FileNamePart(CurrentFile));
  if (read) TakeSnapshot();
  ColourNameCells();
  PhraseGridClickSendToPlayer();
}

void TVoiceEditForm::SaveMessageFileClick(vcl::TObject*) {
  if (CurrentFile.empty()) {
    const std::optional<std::string> chosen =
        ChooseFile(platform::FileDialogKind::Save, kMessageFilter, "msg", MessageFolder);
    if (!chosen) return;
    CurrentFile = *chosen;
  }
  WriteMessageFile(CurrentFile);
  MessageFileName->SetCaption(voice::FileNamePart(CurrentFile) + "*");
}

void TVoiceEditForm::MessageFileSaveAs(vcl::TObject*) {
  const std::optional<std::string> chosen = ChooseFile(platform::FileDialogKind::Save, kMessageFilter, "msg",
                                                       MessageFolder, voice::FileNamePart(CurrentFile));
  if (!chosen) {
    SaveAsCancelled = true;
    return;
  }
  SaveAsCancelled = false;
  if (WriteMessageFile(*chosen)) CurrentFile = *chosen;
}

// ---- phrase commands ----

void TVoiceEditForm::LoadPhraseFileClick(vcl::TObject*) {
  InsertPhrase(kChooseFile);
  PhraseGridClickSendToPlayer();
}

void TVoiceEditForm::SavePhraseFileClick(vcl::TObject*) { ExportPhrase(false); }

void TVoiceEditForm::ClearRecorderPhraseClick(vcl::TObject*) {
  if (Ask("Warning", "Delete Phrase from Message File?", platform::MsgIcon::Warning, platform::mbYesNo) !=
      platform::mrYes)
    return;
  EmptyPlayer();
  PhraseFileLabel->SetCaption("Empty");
  InsertPhrase(kRemove);
  Entries[SelectedEntry] = MessageEntry{};
  ClearRecorderPhrase->SetEnabled(false);
  ShowEntryDuration(SelectedEntry);
  PhraseGridClickSendToPlayer();
}

void TVoiceEditForm::LoadFromDbaseClick(vcl::TObject*) {
  const int answer = Ask("Information",
                         "All Names will be replaced with the ones from the current database.  Do you want to leave "
                         "the ones that are already there?",
                         platform::MsgIcon::Information, platform::mbYesNoCancel);
  if (answer != platform::mrYes && answer != platform::mrNo) return;
  const bool keep = answer == platform::mrYes;
  EditorChanged = true;
  for (int e = 0; e < kMessageEntries; ++e) {
    if (keep && !Entries[e].Name.empty()) continue;
    vcl::TStringGrid* grid = GridOfTab(TabOfEntry(e));
    grid->SetCells(1, RowOfEntry(e), DatabaseName(e));
    Entries[e].Name = grid->Cells(1, RowOfEntry(e));
  }
  PhraseGridClickSendToPlayer();
}

void TVoiceEditForm::UpdateSelectedPhraseNameBtnClick(vcl::TObject*) {
  vcl::TStringGrid* grid = GridOfTab(TabOfEntry(SelectedEntry));
  grid->SetCells(1, RowOfEntry(SelectedEntry), PlayerDBName->Caption());
  Entries[SelectedEntry].Name = grid->Cells(1, RowOfEntry(SelectedEntry)).substr(0, voice::kNameSize);
  PhraseGridClickSendToPlayer();
}

void TVoiceEditForm::NameEditControllerClick(vcl::TObject*) {
  // The grids allow no in-place editing: the name cell is selected only.
  vcl::TStringGrid* grid = GridOfTab(ShownTab);
  grid->SetRow(ShownTab == 0 ? 1 : selectedRow_[ShownTab]);
  grid->SetCol(1);
  grid->SetFocus();
}

void TVoiceEditForm::ConvertClick(vcl::TObject*) {
  TConvertForm converter(this);
  converter.ShowModal();
}

}  // namespace rb7
