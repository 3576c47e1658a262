// The database file commands of the main window (New, Open, Save, Save As,
// a recent file, the question at close), the window caption, the sensor
// reference check, the voice file of the database and the commands that
// open the voice editor and the summary.
//
// A database that has no name of the user's choosing (FileNamed clear: it
// carries the name of its site) is never written without asking: saving it
// always goes through the save dialog, with the site-derived name proposed,
// and an existing file is overwritten only when the user confirms.
#include <memory>

#include "platform/core/FileNames.h"
#include "platform/core/Prompt.h"
#include "platform/vcl/RecentFiles.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "rb7/database/GeneralDbaseObject.h"
#include "rb7/database/SensorObject.h"
#include "rb7/shell/Framealarmlist.h"
#include "rb7/shell/Main.h"
#include "rb7/shell/Summary.h"
#include "rb7/shell/Voiceeditor.h"

namespace rb7 {
namespace {

constexpr int kHistoryItems = 5;
constexpr int kFirstUserSensor = 25;

int Ask(const std::string& text) {
  return platform::MessageBox("Confirm", text, platform::MsgIcon::Warning, platform::mbYesNoCancel);
}

// The built-in sensor of an input's type, for input n (1-10).
int BuiltInSensor(const AlarmDbaseObject& point, int n) {
  switch (point.Type) {
    case PointType::DigitalInput: return 1;
    case PointType::Watchdog: return 2;
    case PointType::IntervalTimer: return 3;
    case PointType::Totalizer: return 4;
    case PointType::Accumulator: return 5;
    case PointType::Intrusion: return 6;
    case PointType::VoltageInput: return point.Record[63] == 'X' ? 7 : 8;  // 'X': the 0-5 V range
    case PointType::CurrentLoop: return 9;
    case PointType::PushButton: {
      const GeneralDbaseObject* general = General();
      if (general && n == general->AckInput) return 10;
      if (general && n == (general->ShiftInput & 0x7F)) return 11;
      return 1;
    }
    default: return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Caption

void TMainForm::UpdateCaption() {
  NameDatabaseAfterSite(*this);
  SetCaption(CaptionText(*this));
}

// ---------------------------------------------------------------------------
// Saving

void TMainForm::PrepareDatabaseDialog(PgmFileDialog& dialog) {
  dialog.Request.filter = "database files (*.dat)|*.dat|all files (*.*)|*.*";
  dialog.Request.filterIndex = 1;
  dialog.Request.defaultExt = "dat";
  dialog.Request.initialDir = DatabasePath;
}

std::string TMainForm::ProposedName() const {
  if (NamedByUser()) return DatabaseFile;
  const GeneralDbaseObject* general = General();
  return general ? SiteDatabaseFileName(DatabasePath, general->SiteName) : DatabaseFile;
}

bool TMainForm::SaveUnderChosenName(const std::string& proposal) {
  PrepareDatabaseDialog(SaveFileDialog);
  SaveFileDialog.Request.fileName = proposal;
  const std::optional<std::string> chosen = SaveFileDialog.Execute();
  if (!chosen) return false;
  const std::string name = platform::WithExactExtension(*chosen, ".DAT");
  if (platform::IsFile(name) &&
      platform::MessageBox("Save As...", name + " exists - overwrite?", platform::MsgIcon::Warning,
                           platform::mbOKCancel) != platform::mrOk)
    return false;
  DatabaseFile = name;
  DatabasePath = platform::FilePathOf(name);
  // A write that failed (the writer reports it) keeps the changes and ends
  // the command, so nothing goes on to drop them.
  const bool written = WriteDatabaseFile(name);
  if (written) {
    FileNamed = 1;
    AddToHistory(name);
  }
  SetCaption(CaptionText(*this));
  return written;
}

bool TMainForm::SaveChangesFirst(bool askWithoutName, const std::string& ending) {
  if (!Changed) return true;
  // Open replaces a changed database that has no file name without asking.
  if (DatabaseFile.empty() && !askWithoutName) return true;
  std::string text = "The configuration has changed.\n\nDo you want to save the changes";
  if (!DatabaseFile.empty()) text += " to\n" + DatabaseFile;
  text += ending;
  const int answer = Ask(text);
  if (answer == platform::mrCancel) return false;
  if (answer == platform::mrNo) return true;
  // A database without a name of the user's choosing asks for one; a save
  // the user cancelled, or one that failed, stops the command, so that
  // nothing replaces changes that were not saved.
  if (NamedByUser()) return WriteDatabaseFile(DatabaseFile);
  return SaveUnderChosenName(ProposedName());
}

void TMainForm::MenuFileSaveClick(vcl::TObject*) {
  if (AlarmListView->isVisible()) AlarmListView->AlarmGrid->SetFocus();
  PrepareDatabase();
  if (!NamedByUser()) {
    SaveUnderChosenName(ProposedName());
    return;
  }
  WriteDatabaseFile(DatabaseFile);
  SetCaption(CaptionText(*this));
  AddToHistory(DatabaseFile);
}

void TMainForm::MenuFileSaveAsClick(vcl::TObject*) {
  if (AlarmListView->isVisible()) AlarmListView->AlarmGrid->SetFocus();
  PrepareDatabase();
  // The dialog proposes the name it showed last.
  SaveUnderChosenName(SaveFileDialog.FileName);
}

void TMainForm::FormCloseQuery(vcl::TObject*, bool& CanClose) {
  CanClose = true;
  if (!Changed) return;
  const std::string text =
      DatabaseFile.empty() ? std::string("Do you want to save the changes you made?")
                           : "Do you want to save the changes you made to " + platform::FileNameOf(DatabaseFile) + "?";
  const int answer = Ask(text);
  if (answer == platform::mrNo) return;
  if (answer == platform::mrCancel) {
    CanClose = false;
  } else if (NamedByUser()) {
    // A save that failed keeps the window open with the changes.
    CanClose = WriteDatabaseFile(DatabaseFile);
  } else {
    CanClose = SaveUnderChosenName(ProposedName());
  }
}

void TMainForm::MenuFileExitClick(vcl::TObject*) { Close(); }

// ---------------------------------------------------------------------------
// New, Open and the recent files

void TMainForm::MenuFileNewClick(vcl::TObject*) {
  PrepareDatabase();
  if (!SaveChangesFirst(true)) return;
  DatabaseFile.clear();
  SetCaption(CaptionPrefix);
  // The default database clears Changed and names itself after its site.
  DefaultDatabase();
  ResetViews();
}

bool TMainForm::LoadChosenFile(const std::string& file, const std::string& failedCaption) {
  DatabaseFile = file;
  const bool loaded = ReadDatabaseFile(file);
  // The reader sets FileNamed on success. A file that could not be read
  // leaves the default database, named after its site, so that a later
  // save asks for a name instead of writing over the file that failed.
  if (loaded) SetCaption(CaptionText(*this));
  else SetCaption(failedCaption);
  return loaded;
}

void TMainForm::MenuFileOpenClick(vcl::TObject*) {
  if (!SaveChangesFirst(false)) return;
  PrepareDatabaseDialog(OpenFileDialog);
  const std::optional<std::string> chosen = OpenFileDialog.Execute();
  if (!chosen) return;
  DatabasePath = platform::FilePathOf(*chosen);
  LoadChosenFile(*chosen, " Vantrel Rb7 Database Editor - ");
  Changed = 0;
  AddToHistory(*chosen);
  CheckSensorReferences();
  ResetViews();
}

void TMainForm::MenuHistoryClick(vcl::TObject* Sender) {
  if (auto* item = dynamic_cast<vcl::TMenuItem*>(Sender)) OpenHistoryFile(item->Tag());
}

void TMainForm::OpenHistoryFile(int n) {
  if (n < 1 || n > kHistoryItems) return;
  // The entry is taken before the question: saving under a new name there
  // puts that name first in the list and moves the entries.
  const std::string entry = vcl::HistoryEntry(*MenuHistory[n - 1]);
  if (!SaveChangesFirst(false)) return;
  if (!platform::IsFile(entry)) {
    platform::MessageBox("File Open", "Unable to find file \"" + entry + "\"", platform::MsgIcon::Warning,
                         platform::mbOK);
    RemoveFromHistory(entry);
    SetCaption(CaptionPrefix);
    return;
  }
  LoadChosenFile(entry, std::string(CaptionPrefix) + (Changed ? " *" : ""));
  AddToHistory(entry);
  CheckSensorReferences();
  ResetViews();
}

// ---------------------------------------------------------------------------
// Sensor references

void TMainForm::CheckSensorReferences() {
  for (int n = 1; n <= 10; ++n) {
    AlarmDbaseObject* point = Point(n - 1);
    if (!point || point->SensorIndex < kFirstUserSensor) continue;
    const SensorObject* sensor = SensorAt(point->SensorIndex);
    if (sensor && point->MatchesSensor(*sensor)) continue;
    platform::MessageBox("Sensor not found",
                         "The sensor assigned to input " + std::to_string(n) +
                             " no longer exists.  This sensor reference will be removed.",
                         platform::MsgIcon::Warning, platform::mbOK);
    // Not encoded here: the next encode stores it and marks the change.
    point->SensorIndex = BuiltInSensor(*point, n);
    AlarmListView->FillRow(n);
  }
}

// ---------------------------------------------------------------------------
// The voice file, the voice editor and the summary

bool TMainForm::FindVoiceFile() {
  if (DatabaseFile.empty() || !platform::IsFile(DatabaseFile)) return false;
  if (VoiceEditForm) return rb7::FindVoiceFile(*VoiceEditForm, DatabaseFile, VoiceFileName);
  VoiceFileName = VoiceFileOfDatabase(DatabaseFile);
  return true;
}

void TMainForm::MenuFileVoiceEditClick(vcl::TObject*) {
  VoiceEditorOpen = 1;
  {
    auto editor = std::make_unique<TVoiceEditForm>(this);
    VoiceEditForm = editor.get();
    editor->PhraseFolder = VoicePhraseDir;
    editor->MessageFolder = VoiceMsgDir;
    editor->PrepareFolders();
    if (FindVoiceFile())
      editor->ShowModal();
    else
      platform::MessageBox("Voice Editor", "No .DAT file detected. Please save your database before continuing.",
                           platform::MsgIcon::Warning, platform::mbOK);
    VoicePhraseDir = editor->PhraseFolder;
    VoiceMsgDir = editor->MessageFolder;
  }
  VoiceEditorOpen = 0;
}

void TMainForm::MenuCreateSummaryClick(vcl::TObject*) {
  auto form = std::make_unique<TSummaryForm>(this);
  SummaryForm = form.get();
  form->ErrorsOnly = 0;
  form->ShowModal();
}

// The form builds its own report when it becomes active.
void TMainForm::SummaryErrors::ShowErrors(const std::vector<ReportLine>&) {
  auto form = std::make_unique<TSummaryForm>(owner);
  SummaryForm = form.get();
  form->ErrorsOnly = 1;
  form->ShowModal();
}

}  // namespace rb7
