#include "rb7/shell/Messageconverter.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "common/voice/VoiceText.h"
#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"
#include "rb7/shell/Rb6Messages.h"

namespace rb7 {

namespace {

constexpr const char* kNoNames = "Database Selected for Names: none - default names";

vcl::TLabel* Prompt(QWidget* parent, const std::string& name) {
  auto* label = new vcl::TLabel(parent, name, "<");
  label->Font().SetSize(16);
  label->Font().SetStyle(vcl::fsBold);
  QSizePolicy policy = label->sizePolicy();
  policy.setRetainSizeWhenHidden(true);  // a hidden prompt keeps its place
  label->setSizePolicy(policy);
  return label;
}

}  // namespace

TConvertForm::TConvertForm(QWidget* owner) : TForm(owner, "ConvertForm") {
  using vcl::Bind;
  SetCaption("Message File Converter");
  if (owner) setFont(owner->font());
  auto* grid = new QGridLayout(this);

  Button1 = new vcl::TButton(this, "Button1", "Select Rb6 Source Message File");
  Button1->SetHelpContext(936);
  SourceMessagePrompt = Prompt(this, "SourceMessagePrompt");
  SourceMessageText = new vcl::TLabel(this, "SourceMessageText", "Source Message File: not selected");
  grid->addWidget(Button1, 0, 0);
  grid->addWidget(SourceMessagePrompt, 0, 1);
  grid->addWidget(SourceMessageText, 1, 0, 1, 3);

  DriveComboBox1 = new vcl::TDriveComboBox(this, "DriveComboBox1");
  DriveComboBox1->SetAccessibleCaption("Drive");
  DirectoryListBox1 = new vcl::TDirectoryListBox(this, "DirectoryListBox1");
  DriveComboBox1->SetHelpContext(939);
  DirectoryListBox1->SetHelpContext(939);
  DirectoryListBox1->setMinimumHeight(160);
  DestinationPrompt = Prompt(this, "DestinationPrompt");
  DestinationFolderText = new vcl::TLabel(this, "DestinationFolderText", "Destination Folder: not selected");
  DestinationFolderText->SetFocusControl(DirectoryListBox1);
  grid->addWidget(DriveComboBox1, 2, 0);
  grid->addWidget(DirectoryListBox1, 3, 0);
  grid->addWidget(DestinationPrompt, 3, 1);
  grid->addWidget(DestinationFolderText, 4, 0, 1, 3);

  UseDatabase = new vcl::TCheckBox(this, "UseDatabase", "Use Names From a Database");
  UseDatabase->SetHelpContext(937);
  DatabaseNames = new vcl::TButton(this, "DatabaseNames", "Select a Rb6 Database for Names");
  DatabaseNames->SetHelpContext(938);
  DatabasePrompt = Prompt(this, "DatabasePrompt");
  SourceTagText = new vcl::TLabel(this, "SourceTagText", kNoNames);
  grid->addWidget(UseDatabase, 5, 0);
  grid->addWidget(DatabaseNames, 6, 0);
  grid->addWidget(DatabasePrompt, 6, 1);
  grid->addWidget(SourceTagText, 7, 0, 1, 3);

  auto* level = new QHBoxLayout;
  LevelEnable = new vcl::TCheckBox(this, "LevelEnable", "Adjust Audio Level");
  LevelEnable->SetChecked(true);
  LevelEnable->SetHelpContext(940);
  LevelSet = new vcl::TTrackBar(this, "LevelSet");
  LevelSet->SetRange(0, 100);
  LevelSet->SetPosition(100);
  LevelSet->SetFrequency(10);
  LevelSet->SetHelpContext(941);
  LevelPercentText = new vcl::TLabel(this, "LevelPercentText", "100%");
  level->addWidget(LevelEnable);
  level->addWidget(LevelSet, 1);
  level->addWidget(LevelPercentText);
  grid->addLayout(level, 8, 0, 1, 3);

  ConvertFile = new vcl::TButton(this, "ConvertFile", "Start Conversion");
  ConvertFile->SetEnabled(false);
  ConvertFile->SetHelpContext(942);
  ConvertPrompt = Prompt(this, "ConvertPrompt");
  grid->addWidget(ConvertFile, 9, 0);
  grid->addWidget(ConvertPrompt, 9, 1);
  StatusText = new vcl::TLabel(this, "StatusText");
  StatusText->Font().SetStyle(vcl::fsBold);
  grid->addWidget(StatusText, 10, 0, 1, 3);
  ConvertExit = new vcl::TButton(this, "ConvertExit", "Close");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ConvertExit);
  grid->addLayout(buttons, 11, 0, 1, 3);
  grid->setColumnStretch(2, 1);

  // The database and start prompts appear once source and folder are chosen.
  DatabasePrompt->SetVisible(false);
  ConvertPrompt->SetVisible(false);

  Timer1 = new vcl::TTimer(this, "Timer1");
  Timer1->SetInterval(250);

  Button1->OnClick = Bind(this, &TConvertForm::Button1Click);
  DirectoryListBox1->OnChange = Bind(this, &TConvertForm::DirectoryListBox1Change);
  DirectoryListBox1->OnDblClick = Bind(this, &TConvertForm::DirectoryListBox1Click);
  UseDatabase->OnClick = Bind(this, &TConvertForm::UseDatabaseClick);
  DatabaseNames->OnClick = Bind(this, &TConvertForm::DatabaseNamesClick);
  LevelEnable->OnClick = Bind(this, &TConvertForm::LevelEnableClick);
  LevelSet->OnChange = Bind(this, &TConvertForm::LevelSetChange);
  ConvertFile->OnClick = Bind(this, &TConvertForm::ConvertFileClick);
  ConvertExit->OnClick = Bind(this, &TConvertForm::ConvertExitClick);
  Timer1->OnTimer = Bind(this, &TConvertForm::Timer1Timer);
  OnActivate = Bind(this, &TConvertForm::FormActivate);
  OnClose = Bind(this, &TConvertForm::FormClose);
  OnHelp = Bind(this, &TConvertForm::FormHelp);
  FormCreate();
}

void TConvertForm::FormCreate() {
  DriveComboBox1->SetDirList(DirectoryListBox1);
  NamesLoaded = DestinationChosen = SourceChosen = ConversionDone = false;
  LevelPercentText->SetCaption(std::to_string(LevelSet->Position()) + "%");
  LevelEnabled = LevelEnable->Checked();
  FlashCount = 0;
  UpdatePrompts();
  ShowDestination();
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

void TConvertForm::ConvertExitClick(vcl::TObject*) { Close(); }

void TConvertForm::Button1Click(vcl::TObject*) {
  const std::optional<std::string> chosen =
      voice::ChooseFile(platform::FileDialogKind::Open, "Voice Message files (*.msg)|*.msg", "msg");
  if (!chosen) return;
  SourceFile = *chosen;
  SourceMessageText->SetCaption("Source Message File: " + SourceFile);
  SourceChosen = true;
  PromptCount = 0;
}

void TConvertForm::ShowDestination() {
  DestinationFolderText->SetCaption("Destination Folder: " + DirectoryListBox1->Directory());
  DestinationChosen = true;
}

void TConvertForm::DirectoryListBox1Change(vcl::TObject*) { ShowDestination(); }

void TConvertForm::DirectoryListBox1Click(vcl::TObject*) { ShowDestination(); }

void TConvertForm::UseDatabaseClick(vcl::TObject*) {
  SourceTagText->SetCaption(NamesLoaded ? "Database Selected for Names: " + NamesFile : kNoNames);
  if (UseDatabase->Checked()) {
    DatabaseNamesClick(this);
    UseNames = true;
  } else {
    UseNames = false;
  }
}

void TConvertForm::DatabaseNamesClick(vcl::TObject*) {
  const std::optional<std::string> chosen =
      voice::ChooseFile(platform::FileDialogKind::Open, "Database files (*.dat)|*.dat", "dat");
  if (!chosen) return;
  NamesFile = *chosen;
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(NamesFile, bytes) || bytes.size() != kRb6DatabaseSize) {
    voice::ErrorBox("The file conversion type is not a Rb6 database!");
    return;
  }
  NamesImage = std::move(bytes);
  SourceTagText->SetCaption("Database Selected for Names: " + NamesFile);
  NamesLoaded = true;
}

void TConvertForm::LevelSetChange(vcl::TObject*) {
  LevelPercentText->SetCaption(std::to_string(LevelSet->Position()) + "%");
}

void TConvertForm::LevelEnableClick(vcl::TObject*) { LevelEnabled = LevelEnable->Checked(); }

// ---- prompts ----

void TConvertForm::ShowPrompts(bool source, bool destination, bool database, bool start) {
  SourceMessagePrompt->SetVisible(source);
  DestinationPrompt->SetVisible(destination);
  DatabasePrompt->SetVisible(database);
  ConvertPrompt->SetVisible(start);
}

void TConvertForm::UpdatePrompts() {
  if (!SourceChosen) {
    StatusText->SetCaption("Select a message file to extract the phrases from.");
    SourceMessagePrompt->SetVisible(true);
    DestinationPrompt->SetVisible(false);
    return;
  }
  if (!DestinationChosen) {
    StatusText->SetCaption("Select a folder for the output phrases.");
    SourceMessagePrompt->SetVisible(false);
    DestinationPrompt->SetVisible(true);
    PromptCount = 0;
    return;
  }
  DestinationPrompt->SetVisible(false);
  if (NamesLoaded) {
    StatusText->SetCaption(ConversionDone ? "Conversion Done." : "Ready to convert.");
    ShowPrompts(false, false, false, !ConversionDone);
  } else if (!ConversionDone) {
    const bool first = PromptCount < 4;
    StatusText->SetCaption(first ? "Select phrase names from a database."
                                 : "Or use default names and start conversion.");
    ShowPrompts(false, false, first, !first);
    PromptCount = (PromptCount + 1) % 8;
  } else {
    StatusText->SetCaption("Conversion Done.");
    ShowPrompts(false, false, false, false);
  }
}

void TConvertForm::Timer1Timer(vcl::TObject*) {
  ConvertFile->SetEnabled(DestinationChosen && SourceChosen);
  if (FlashCount == 1 || FlashCount == 3) {
    const vcl::TColor colour = FlashCount == 1 ? vcl::clRed : vcl::clBlack;
    for (vcl::TLabel* p : {SourceMessagePrompt, DestinationPrompt, DatabasePrompt, ConvertPrompt})
      p->Font().SetColor(colour);
    UpdatePrompts();
    StatusText->Font().SetColor(vcl::clBlack);
  }
  FlashCount = FlashCount == 3 ? 0 : FlashCount + 1;
}

// ---- the conversion ----

void TConvertForm::ConvertFileClick(vcl::TObject*) {
  DestinationFolder = DirectoryListBox1->Directory();
  if (DestinationFolder.empty() || DestinationFolder.back() != '/') DestinationFolder += '/';
  if (!voice::ConfirmConversion(DestinationFolder, UseNames, NamesLoaded)) return;
  std::vector<uint8_t> source;
  if (!platform::ReadWholeFile(SourceFile, source)) {
    voice::ErrorBox("Error opening " + voice::FileNamePart(SourceFile));
    return;
  }
  bool overflow = false;
  const std::vector<voice::LegacyMessage> messages = ReadRb6Messages(source, overflow);
  // Every conversion decodes from the same start, so converting a file
  // twice gives the same phrases.
  voice::OkiAdpcmDecoder decoder;
  voice::UniqueNames taken;
  for (const voice::LegacyMessage& m : messages) {
    const Rb6PhraseName name = UseNames ? Rb6DatabaseName(NamesImage, m.number) : DefaultRb6Name(m.number);
    // Two messages of one name get two files instead of one replacing the other.
    const std::string file = taken.Take(voice::SafeFileName(name.file, DefaultRb6Name(m.number).file));
    const std::vector<uint8_t> phrase = Rb6Phrase(decoder, m, name.embedded, LevelEnabled ? LevelSet->Position() : -1);
    if (!platform::WriteFileAtomically(DestinationFolder + file + ".phr", phrase)) {
      voice::ErrorBox("Error opening " + file + ".phr");
      return;
    }
  }
  if (overflow) {
    voice::ErrorBox("Buffer overflow - a phrase length is too long.");
    return;
  }
  StatusText->SetCaption("Conversion done.");
  ConversionDone = true;
  DatabasePrompt->SetVisible(false);
  ConvertPrompt->SetVisible(false);
}

}  // namespace rb7
