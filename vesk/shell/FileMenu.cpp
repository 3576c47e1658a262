// The main window's File menu: new, open and recent databases with the
// save-first question, the question at exit, the recent-file list, and the
// windows the menus open (alarm import and export, the summary).
#include <QFileInfo>

#include "platform/core/Prompt.h"
#include "platform/vcl/RecentFiles.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/Fileio.h"
#include "vesk/editors/Voiceeditor.h"
#include "vesk/shell/Dbaseexport.h"
#include "vesk/shell/Dbaseimport.h"
#include "vesk/shell/Framepointgrid.h"
#include "vesk/shell/Main.h"
#include "vesk/shell/Summary.h"
#include "vesk/unitcomm/Firmware.h"

namespace {

constexpr int kHistoryItems = 5;

bool IsFile(const std::string& name) { return QFileInfo(QString::fromStdString(name)).isFile(); }

std::string ChangedQuestion(const std::string& file, const char* ending) {
  std::string text = "The configuration has changed.\n\nDo you want to save the changes";
  if (!file.empty()) text += " to\n" + file;
  return text + ending;
}

}  // namespace

std::string TMainForm::HistoryFile(int n) const { return vcl::HistoryEntry(*MenuHistory[n - 1]); }

bool TMainForm::SaveFirst() {
  if (!Changed) return true;
  // Unsaved changes are offered a save also when the database has no name
  // yet; the save then asks for one.
  const int answer = platform::MessageBox("Confirm", ChangedQuestion(DatabaseFile, " first?"),
                                          platform::MsgIcon::Warning, platform::mbYesNoCancel);
  if (answer == platform::mrCancel) return false;
  if (answer == platform::mrNo) return true;
  if (!DatabaseFile.empty()) return WriteDatabaseFile(DatabaseFile);
  if (SaveUnder(true) != SaveDone) return false;
  AddToHistory(DatabaseFile);
  return true;
}

void TMainForm::MenuFileNewClick(vcl::TObject*) {
  if (!SaveFirst()) return;
  DatabaseFile.clear();
  SetCaptionFile("");
  PlcProtocol = 255;
  PlcModuleSlot = 255;
  DefaultDatabase();
  DecodeDatabase();
  RefreshViews();
}

void TMainForm::MenuFileOpenClick(vcl::TObject*) {
  if (!SaveFirst()) return;
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::Open;
  request.title = "Open";
  request.filter = "database files (*.dat)|*.dat|all files (*.*)|*.*";
  request.filterIndex = 1;
  request.defaultExt = "dat";
  request.initialDir = DatabasePath;
  std::optional<std::string> chosen = platform::Prompts().FileDialog(request);
  if (!chosen) return;
  const std::string name = *chosen;
  DatabaseFile = name;
  const size_t slash = name.find_last_of('/');
  DatabasePath = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  const bool loaded = ReadDatabaseFile(name);
  // A file that could not be read leaves the default database unnamed, so
  // that saving asks for a name instead of writing it over that file.
  if (!loaded) DatabaseFile.clear();
  SetCaptionFile(DatabaseFile);
  Changed = 0;
  AddToHistory(name);
  RefreshViews();
}

void TMainForm::MenuHistoryClick(vcl::TObject* Sender) {
  if (auto* item = dynamic_cast<vcl::TMenuItem*>(Sender)) OpenHistoryFile(item->Tag());
}

void TMainForm::OpenHistoryFile(int n) {
  if (n < 1 || n > kHistoryItems) return;
  // The name is taken before the save question: saving an unnamed database
  // there puts its new name at the top of the list and moves the items.
  const std::string name = HistoryFile(n);
  if (!SaveFirst()) return;
  if (!IsFile(name)) {
    platform::MessageBox("File Open", "Unable to find file \"" + name + "\"", platform::MsgIcon::Warning,
                         platform::mbOK);
    RemoveFromHistory(name);
    SetCaptionFile("");
    return;
  }
  DatabaseFile = name;
  const bool loaded = ReadDatabaseFile(name);
  if (!loaded) DatabaseFile.clear();  // as for Open
  SetCaptionFile(DatabaseFile);
  AddToHistory(name);
  RefreshViews();
}

void TMainForm::RemoveFromHistory(const std::string& name) { vcl::RemoveFromHistory(MenuHistory, name); }

void TMainForm::FormCloseQuery(vcl::TObject*, bool& CanClose) {
  CanClose = true;
  if (!Changed) return;
  const int answer = platform::MessageBox("Confirm", ChangedQuestion(DatabaseFile, " before exiting?"),
                                          platform::MsgIcon::Warning, platform::mbYesNoCancel);
  if (answer == platform::mrNo) return;
  if (answer == platform::mrCancel) {
    CanClose = false;
  } else if (!DatabaseFile.empty()) {
    // A save that failed keeps the window open with the changes.
    CanClose = WriteDatabaseFile(DatabaseFile);
  } else {
    // Cancelling the save dialog or the overwrite question keeps the
    // program open.
    CanClose = SaveUnder(true) == SaveDone && !Changed;
  }
}

// ---------------------------------------------------------------------------
// Windows opened from the menus

void TMainForm::ImportAlarmsClick(vcl::TObject*) {
  TImportForm* previous = ImportForm;
  ImportForm = new TImportForm(this);
  ImportForm->ShowModal();
  FramePointGrid->ShowPoints(0, 511);
  delete ImportForm;
  ImportForm = previous;
}

void TMainForm::ExportAlarmsClick(vcl::TObject*) {
  auto* form = new TExportForm(this);
  form->SettingsFileName = SettingsFile();
  form->ShowModal();
  delete form;
}

void TMainForm::MenuCreateSummaryClick(vcl::TObject*) {
  auto* form = new TSummaryForm(this);
  form->ErrorsOnly = 0;
  form->ShowModal();
  delete form;
}

void TMainForm::SummaryErrors::ShowErrors(const platform::Strings&) {
  // The form builds the same errors-only report when it is shown.
  TSummaryForm form(owner);
  form.ErrorsOnly = 1;
  form.ShowModal();
}

void TMainForm::MenuFileUpdateClick(vcl::TObject*) {
  if (!PgmForm) return;
  // The dialog is the global FlashDialog while it lives.
  auto dialog = std::make_unique<TFlashDialog>(this, *PgmForm);
  dialog->ExpandButton.Visible = FactoryFilePresent();
  dialog->ShowModal();
}

void TMainForm::SetUsbCheckInterval(int ms) { USBCheckTimer->SetInterval(ms); }

void TMainForm::MenuFileVoiceEditClick(vcl::TObject*) {
  auto editor = std::make_unique<TVoiceEditForm>(this);
  editor->VoicePhraseDir = VoicePhraseDir;
  editor->VoiceMsgDir = VoiceMsgDir;
  editor->PrepareFolders();
  editor->ShowModal();
  VoicePhraseDir = editor->VoicePhraseDir;
  VoiceMsgDir = editor->VoiceMsgDir;
}
