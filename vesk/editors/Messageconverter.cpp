#include "vesk/editors/Messageconverter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/voice/Phrase.h"
#include "common/voice/VoiceText.h"
#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"

namespace {

constexpr const char* kNoDatabase = "Database Selected for Names: none - default names";

vcl::TLabel* Prompt(QWidget* parent, const std::string& name) {
  auto* label = new vcl::TLabel(parent, name, "<");
  label->Font().SetSize(16);
  label->Font().SetStyle(vcl::fsBold);
  // A hidden prompt keeps its place, so the form does not jump.
  QSizePolicy policy = label->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  label->setSizePolicy(policy);
  return label;
}

// An open dialog for one kind of file.

}  // namespace

TConvertForm::TConvertForm(QWidget* owner) : TForm(owner, "ConvertForm") {
  using vcl::Bind;
  SetCaption("Message File Converter");
  SetHelpContext(934);
  if (owner) setFont(owner->font());
  auto* grid = new QGridLayout(this);

  FileTypeGroup = new vcl::TRadioGroup(this, "FileType", "File Type");
  FileTypeGroup->Items().Add("ZTQ (M7344)");
  FileTypeGroup->Items().Add("ZTW (M7356)");
  FileTypeGroup->SetItemIndex(0);
  FileTypeGroup->SetHelpContext(935);
  FileTypePrompt = Prompt(this, "FileTypePrompt");
  grid->addWidget(FileTypeGroup, 0, 0);
  grid->addWidget(FileTypePrompt, 0, 1);

  Button1 = new vcl::TButton(this, "Button1", "Select Source Message File");
  Button1->SetHelpContext(936);
  SourceMessagePrompt = Prompt(this, "SourceMessagePrompt");
  SourceMessageText = new vcl::TLabel(this, "SourceMessageText", "Source Message File: not selected");
  grid->addWidget(Button1, 1, 0);
  grid->addWidget(SourceMessagePrompt, 1, 1);
  grid->addWidget(SourceMessageText, 2, 0, 1, 3);

  DestinationLabel = new vcl::TLabel(this, "DestinationLabel", "Destination Folder:");
  DriveComboBox1 = new vcl::TDriveComboBox(this, "DriveComboBox1");
  DirectoryListBox1 = new vcl::TDirectoryListBox(this, "DirectoryListBox1");
  DriveComboBox1->SetDirList(DirectoryListBox1);
  DriveComboBox1->SetHelpContext(939);
  DriveComboBox1->SetAccessibleCaption("Destination drive");
  DirectoryListBox1->SetHelpContext(939);
  DirectoryListBox1->setMinimumHeight(160);
  DestinationLabel->SetFocusControl(DirectoryListBox1);
  DestinationPrompt = Prompt(this, "DestinationPrompt");
  DestinationFolderText = new vcl::TLabel(this, "DestinationFolderText", "Destination Folder: not selected");
  grid->addWidget(DestinationLabel, 3, 0);
  grid->addWidget(DriveComboBox1, 4, 0);
  grid->addWidget(DirectoryListBox1, 5, 0);
  grid->addWidget(DestinationPrompt, 5, 1);
  grid->addWidget(DestinationFolderText, 6, 0, 1, 3);

  UseDatabase = new vcl::TCheckBox(this, "UseDatabase", "Use Names From a Database");
  UseDatabase->SetHelpContext(937);
  DatabaseNames = new vcl::TButton(this, "DatabaseNames", "Select a Database for Names");
  DatabaseNames->SetHelpContext(938);
  DatabasePrompt = Prompt(this, "DatabasePrompt");
  SourceTagText = new vcl::TLabel(this, "SourceTagText", kNoDatabase);
  grid->addWidget(UseDatabase, 7, 0);
  grid->addWidget(DatabaseNames, 8, 0);
  grid->addWidget(DatabasePrompt, 8, 1);
  grid->addWidget(SourceTagText, 9, 0, 1, 3);

  LevelGroup = new vcl::TGroupBox(this, "LevelGroup", "Audio Level Setting");
  auto* level = new QHBoxLayout(LevelGroup);
  LevelEnable = new vcl::TCheckBox(LevelGroup, "LevelEnable", "Adjust Audio Level");
  LevelEnable->SetChecked(true);
  LevelEnable->SetHelpContext(940);
  LevelSet = new vcl::TTrackBar(LevelGroup, "LevelSet");
  LevelSet->SetRange(0, 100);
  LevelSet->SetPosition(100);
  LevelSet->SetFrequency(10);
  LevelSet->SetHelpContext(941);
  LevelPercentText = new vcl::TLabel(LevelGroup, "LevelPercentText", "100%");
  level->addWidget(LevelEnable);
  level->addWidget(LevelSet, 1);
  level->addWidget(LevelPercentText);
  grid->addWidget(LevelGroup, 10, 0, 1, 3);

  ConvertFile = new vcl::TButton(this, "ConvertFile", "Start Conversion");
  ConvertFile->SetEnabled(false);
  ConvertFile->SetHelpContext(942);
  ConvertPrompt = Prompt(this, "ConvertPrompt");
  grid->addWidget(ConvertFile, 11, 0);
  grid->addWidget(ConvertPrompt, 11, 1);
  StatusText = new vcl::TLabel(this, "StatusText");
  StatusText->Font().SetStyle(vcl::fsBold);
  StatusText->setMinimumHeight(2 * StatusText->fontMetrics().height() + 4);
  grid->addWidget(StatusText, 12, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  ConvertExit = new vcl::TButton(this, "ConvertExit", "Close");
  HelpBtn = new vcl::TButton(this, "HelpBtn", "&Help");
  buttons->addStretch(1);
  buttons->addWidget(ConvertExit);
  buttons->addWidget(HelpBtn);
  grid->addLayout(buttons, 13, 0, 1, 3);
  grid->setColumnStretch(2, 1);

  Timer1 = new vcl::TTimer(this, "Timer1");
  Timer1->SetInterval(250);

  FileTypeGroup->OnClick = Bind(this, &TConvertForm::FileTypeClick);
  Button1->OnClick = Bind(this, &TConvertForm::Button1Click);
  UseDatabase->OnClick = Bind(this, &TConvertForm::UseDatabaseClick);
  DatabaseNames->OnClick = Bind(this, &TConvertForm::DatabaseNamesClick);
  DirectoryListBox1->OnChange = Bind(this, &TConvertForm::DirectoryListBox1Click);
  LevelEnable->OnClick = Bind(this, &TConvertForm::LevelEnableClick);
  LevelSet->OnChange = Bind(this, &TConvertForm::LevelSetChange);
  ConvertFile->OnClick = Bind(this, &TConvertForm::ConvertFileClick);
  ConvertExit->OnClick = Bind(this, &TConvertForm::ConvertExitClick);
  HelpBtn->OnClick = Bind(this, &TConvertForm::HelpBtnClick);
  Timer1->OnTimer = Bind(this, &TConvertForm::Timer1Timer);
  OnActivate = Bind(this, &TConvertForm::FormActivate);
  OnClose = Bind(this, &TConvertForm::FormClose);
  OnHelp = Bind(this, &TConvertForm::FormHelp);
  FormCreate();
}

void TConvertForm::FormCreate() {
  DatabaseSelected = FolderSelected = SourceSelected = TypeSelected = ConversionDone = false;
  LevelPercentText->SetCaption(std::to_string(LevelSet->Position()) + "%");
  LevelAdjust = LevelEnable->Checked();
  TickCount = 0;
  UpdateGuidance();
}

void TConvertForm::FormActivate(vcl::TObject*) { ConversionDone = false; }

void TConvertForm::FormClose(vcl::TObject*, vcl::TCloseAction&) {
  if (!ConversionDone) return;
  StatusText->SetCaption("Ready to convert.");
  DatabasePrompt->SetVisible(false);
  ConvertPrompt->SetVisible(false);
}

bool TConvertForm::FormHelp(uint16_t Command, int Data, bool& CallHelp) {
  return vcl::ShowHelpRequest(Command, Data, CallHelp);
}

void TConvertForm::HelpBtnClick(vcl::TObject*) { vcl::HelpService().ShowContext(934); }

void TConvertForm::ConvertExitClick(vcl::TObject*) { Close(); }

// ---- the user's steps ----

void TConvertForm::FileTypeClick(vcl::TObject*) {
  FileType = FileTypeGroup->ItemIndex();
  TypeSelected = true;
}

void TConvertForm::Button1Click(vcl::TObject*) {
  const std::optional<std::string> chosen =
      voice::ChooseFile(platform::FileDialogKind::Open, "Voice Message files (*.msg)|*.msg", "msg");
  if (!chosen) return;
  SourcePath = *chosen;
  SourceMessageText->SetCaption("Source Message File: " + SourcePath);
  SourceSelected = TypeSelected = true;
  GuidanceStep = 0;
}

void TConvertForm::DirectoryListBox1Click(vcl::TObject*) {
  DestinationFolderText->SetCaption("Destination Folder: " + DirectoryListBox1->Directory());
  FolderSelected = true;
}

void TConvertForm::UseDatabaseClick(vcl::TObject*) {
  SourceTagText->SetCaption(DatabaseSelected ? "Database Selected for Names: " + DatabasePath : kNoDatabase);
  if (UseDatabase->Checked()) {
    DatabaseNamesClick(this);
    UseDatabaseNames = true;
  } else {
    UseDatabaseNames = false;
  }
}

void TConvertForm::DatabaseNamesClick(vcl::TObject*) {
  const std::optional<std::string> chosen =
      voice::ChooseFile(platform::FileDialogKind::Open, "Database files (*.dat)|*.dat", "dat");
  if (!chosen) return;
  DatabasePath = *chosen;
  const auto kind = voice::LegacyKind(FileType);
  std::vector<uint8_t> bytes;
  const bool read = platform::ReadWholeFile(DatabasePath, bytes);
  if (!read || bytes.size() != voice::LegacyDatabaseSize(kind)) {
    voice::ErrorBox(kind == voice::LegacyKind::Ztq
                        ? "The file conversion type is set for ZTQ but this is not an ZTQ database!"
                        : "The file conversion type is set for ZTW but this is not an ZTW database!");
    return;
  }
  DatabaseBytes = std::move(bytes);
  SourceTagText->SetCaption("Database Selected for Names: " + DatabasePath);
  DatabaseSelected = true;
}

void TConvertForm::LevelSetChange(vcl::TObject*) {
  LevelPercentText->SetCaption(std::to_string(LevelSet->Position()) + "%");
}

void TConvertForm::LevelEnableClick(vcl::TObject*) { LevelAdjust = LevelEnable->Checked(); }

// ---- guidance ----

void TConvertForm::ShowPrompts(bool type, bool source, bool folder, bool database, bool start) {
  FileTypePrompt->SetVisible(type);
  SourceMessagePrompt->SetVisible(source);
  DestinationPrompt->SetVisible(folder);
  DatabasePrompt->SetVisible(database);
  ConvertPrompt->SetVisible(start);
}

void TConvertForm::UpdateGuidance() {
  const bool first = GuidanceStep < 4;
  bool alternating = false;
  if (!TypeSelected) {
    StatusText->SetCaption(first ? "Select the correct message file type."
                                 : "If the file type is correct,\nselect a message file to extract the phrases from.");
    ShowPrompts(first, !first, false, false, false);
    alternating = true;
  } else if (!SourceSelected) {
    StatusText->SetCaption("Select a message file to extract the phrases from.");
    ShowPrompts(false, true, false, false, false);
  } else if (!FolderSelected) {
    StatusText->SetCaption("Select a folder for the output phrases.");
    ShowPrompts(false, false, true, false, false);
  } else if (DatabaseSelected) {
    StatusText->SetCaption(ConversionDone ? "Conversion Done." : "Ready to convert.");
    ShowPrompts(false, false, false, false, !ConversionDone);
  } else if (!ConversionDone) {
    StatusText->SetCaption(first ? "Select phrase names from a database." : "Or use default names and start conversion.");
    ShowPrompts(false, false, false, first, !first);
    alternating = true;
  } else {
    StatusText->SetCaption("Conversion Done.");
    ShowPrompts(false, false, false, false, false);
  }
  if (alternating && ++GuidanceStep == 8) GuidanceStep = 0;
}

void TConvertForm::Timer1Timer(vcl::TObject*) {
  ConvertFile->SetEnabled(FolderSelected && SourceSelected);
  if (TickCount == 1 || TickCount == 3) {
    promptColor_ = TickCount == 1 ? vcl::clRed : vcl::clBlack;
    UpdateGuidance();
    StatusText->Font().SetColor(vcl::clBlack);
    for (vcl::TLabel* p : {FileTypePrompt, SourceMessagePrompt, DestinationPrompt, DatabasePrompt, ConvertPrompt})
      p->Font().SetColor(promptColor_);
  }
  TickCount = TickCount == 3 ? 0 : TickCount + 1;
}

// ---- the conversion ----

void TConvertForm::Refuse(const std::string& text) {
  voice::ErrorBox(text);
  SourceSelected = TypeSelected = DatabaseSelected = false;
  DatabasePrompt->SetVisible(false);
}

bool TConvertForm::WritePhrase(const std::string& folder, const voice::LegacyMessage& message,
                               voice::UniqueNames& names) {
  const auto kind = voice::LegacyKind(FileType);
  const voice::MessageKind m = voice::KindOfMessage(kind, message.number);
  const std::string defaultName = voice::DefaultFileName(m);
  std::string fileName = defaultName, embedded = voice::DefaultEmbeddedName(m);
  if (UseDatabaseNames) {
    const std::string name = voice::LegacyDatabaseName(kind, DatabaseBytes, m);
    fileName = embedded = name.empty() ? defaultName : name;
  }
  // The name becomes a file inside the folder; a second message of the same
  // name gets a name of its own instead of replacing the first one's file.
  fileName = names.Take(voice::SafeFileName(fileName, defaultName));

  Decoder.StartMessage();
  std::vector<int32_t> samples;
  const bool ztq = kind == voice::LegacyKind::Ztq;
  voice::DecodeAdpcm(Decoder, message.adpcm.data(), message.adpcm.size(), ztq, samples);
  const int level = LevelAdjust ? LevelSet->Position() : -1;
  const std::vector<uint8_t> mulaw =
      ztq ? voice::FinishZtqPhrase(samples, level) : voice::FinishZtwPhrase(std::move(samples), level);
  const std::string path = folder + fileName + ".phr";
  if (!platform::WriteFileAtomically(path, voice::BuildPhrase(embedded, 0x00, mulaw))) {
    voice::ErrorBox("Error opening " + fileName + ".phr");
    return false;
  }
  return true;
}

void TConvertForm::ConvertFileClick(vcl::TObject*) {
  std::string folder = DirectoryListBox1->Directory();
  if (folder.empty() || folder.back() != '/') folder += '/';
  if (!voice::ConfirmConversion(folder, UseDatabaseNames, DatabaseSelected)) return;
  std::vector<uint8_t> source;
  if (!platform::ReadWholeFile(SourcePath, source)) {
    voice::ErrorBox("Error opening " + voice::FileNamePart(SourcePath));
    return;
  }
  const auto kind = voice::LegacyKind(FileType);
  const bool ffs = voice::HasThreeFFs(source);
  if (kind == voice::LegacyKind::Ztw && !ffs) return Refuse("The selected file is not an ZTW message file.");
  if (kind == voice::LegacyKind::Ztq && ffs) return Refuse("The selected file is not an ZTQ message file.");

  bool overflow = false;
  const std::vector<voice::LegacyMessage> messages =
      kind == voice::LegacyKind::Ztq ? voice::ReadZtqMessages(source, overflow) : voice::ReadZtwMessages(source, overflow);
  voice::UniqueNames names;
  for (const voice::LegacyMessage& message : messages)
    if (!WritePhrase(folder, message, names)) return;
  if (overflow) {
    voice::ErrorBox("Buffer overflow - a phrase length is too long.");
    return;
  }
  StatusText->SetCaption("Conversion done.");
  ConversionDone = true;
  DatabasePrompt->SetVisible(false);
  ConvertPrompt->SetVisible(false);
}
