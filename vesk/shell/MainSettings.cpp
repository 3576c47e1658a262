// The main window's settings file (sections Files, Form, Ports, History and
// the factory defaults of the general record in Defaults), the window
// geometry kept in it, and saving the database under its name.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "platform/core/FileNames.h"
#include "platform/core/Prompt.h"
#include "platform/vcl/Placement.h"
#include "platform/vcl/RecentFiles.h"
#include "vesk/database/Fileio.h"
#include "vesk/database/GeneralDbaseObject.h"
#include "vesk/shell/Framep2_.h"
#include "vesk/shell/Main.h"

namespace {

// Every write of the file goes through here: a settings file that cannot be
// written is ignored (the editor works on with its values in memory).
template <class F>
void Quietly(F&& write) {
  try {
    write();
  } catch (const std::exception&) {
  }
}

bool FileExists(const std::string& name) { return QFileInfo(QString::fromStdString(name)).isFile(); }

}  // namespace

std::string TMainForm::SettingsFolder() { return vcl::SettingsFolder(MakerFolder, ModelFolder); }

std::string TMainForm::SettingsFile() { return SettingsFolder() + SettingsFileName; }

std::string TMainForm::SeedSettingsFile() {
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  return vcl::ProgramFolder() + program.toStdString() + ".INI";
}

void TMainForm::LoadSettings() {
  const std::string folder = SettingsFolder();
  const std::string file = SettingsFile();
  if (!FileExists(file)) {
    // First run: the maker's folder, then the product's; a settings file
    // shipped beside the program becomes the first settings file.
    vcl::ForceDirectories(vcl::SettingsBase() + MakerFolder + "/");
    vcl::ForceDirectories(folder);
    const std::string seed = SeedSettingsFile();
    if (FileExists(seed)) {
      QFile::remove(QString::fromStdString(file));
      QFile::copy(QString::fromStdString(seed), QString::fromStdString(file));
    }
  }

  // The file is read once for all keys.
  const vcl::TMemIniFile ini(file);
  DatabaseFile = ini.ReadString("Files", "DatabaseFile", "");
  VoicesFile = ini.ReadString("Files", "VoicesFile", "messages40.msg");
  DatabasePath = ini.ReadString("Files", "DatabasePath", folder);
  VoicesPath = ini.ReadString("Files", "VoicesPath", folder);
  VocabPath = ini.ReadString("Files", "VocabPath", vcl::ProgramFolder());
  EventLogPath = ini.ReadString("Files", "EventLogPath", folder);
  VoicePhraseDir = ini.ReadString("Files", "VoicePhraseDir", folder + "Voices/");
  VoiceMsgDir = ini.ReadString("Files", "VoiceMsgDir", folder + "Voices/");

  IniTop = ini.ReadInteger("Form", "Top", 0);
  IniLeft = ini.ReadInteger("Form", "Left", 0);
  IniHeight = ini.ReadInteger("Form", "Height", 672);
  IniWidth = ini.ReadInteger("Form", "Width", 840);
  IniWindowState = ini.ReadInteger("Form", "WindowState", 0);
  Wizard = ini.ReadInteger("Form", "Wizard", 1);
  AltAddr = ini.ReadInteger("Form", "AltAddr", 0);

  SerialPortNumber = ini.ReadInteger("Ports", "SerialPortNumber", 1);
  FwUpdatesPortNumber = ini.ReadInteger("Ports", "FwUpdatesPortNumber", 1);
  ModemPort = ini.ReadString("Ports", "ModemPort", "modem COM number");
  ModemInit = ini.ReadString("Ports", "ModemInit", "AT&F0");
  ModemPhoneNumber = ini.ReadString("Ports", "ModemPhoneNumber", "555-1212");
  InternetAddress = ini.ReadString("Ports", "InternetAddress", "000.000.000.000");

  vcl::ReadHistory(ini, MenuHistory);

  // The factory sign-in texts and codes of a new general record.
  using D = GeneralDefaultsSettings;
  GeneralDefaults.CellularUser = ini.ReadString(D::Section, D::CellularUserKey, GeneralDefaults.CellularUser);
  GeneralDefaults.CellularPassword =
      ini.ReadString(D::Section, D::CellularPasswordKey, GeneralDefaults.CellularPassword);
  GeneralDefaults.ShiftChangeCode = ini.ReadString(D::Section, D::ShiftChangeCodeKey, GeneralDefaults.ShiftChangeCode);
  GeneralDefaults.AutonomousAckCode =
      ini.ReadString(D::Section, D::AutonomousAckCodeKey, GeneralDefaults.AutonomousAckCode);
}

void TMainForm::FormResize(vcl::TObject*) {
  // Until the first showing has read the settings there is nothing to keep.
  if (!shown_ || destroyed_) return;
  if (TFrameP2* p2 = FrameP2.Built()) p2->SetBlockGridWidths();
  // One batch: the file is written once, and only when the placement changed.
  Quietly([this] {
    vcl::TMemIniFile ini(SettingsFile());
    if (WindowState() == vcl::wsMaximized) {
      ini.WriteInteger("Form", "WindowState", 2);
      ini.UpdateFile();
      return;
    }
    IniWindowState = ini.ReadInteger("Form", "WindowState", 0);
    if (IniWindowState == 2) {
      // Restored from maximised: back to the last normal placement.
      ini.WriteInteger("Form", "WindowState", WindowState());
      ini.UpdateFile();
      SetBounds(ini.ReadInteger("Form", "Left", 0), ini.ReadInteger("Form", "Top", 0),
                ini.ReadInteger("Form", "Width", 800), ini.ReadInteger("Form", "Height", 600));
      return;
    }
    const QRect g = geometry();
    ini.WriteInteger("Form", "Top", g.y());
    ini.WriteInteger("Form", "Left", g.x());
    ini.WriteInteger("Form", "Height", g.height());
    ini.WriteInteger("Form", "Width", g.width());
    ini.UpdateFile();
  });
}

void TMainForm::WriteSettingsAtExit() {
  // One batch: every key of the exit, written to the file at once.
  Quietly([this] {
    vcl::TMemIniFile ini(SettingsFile());
    auto text = [&ini](const char* section, const char* key, const std::string& value) {
      if (!value.empty()) ini.WriteString(section, key, value);
    };
    text("Files", "DatabaseFile", DatabaseFile);
    text("Files", "VoicesFile", VoicesFile);
    text("Files", "DatabasePath", DatabasePath);
    text("Files", "VoicesPath", VoicesPath);
    text("Files", "VocabPath", VocabPath);
    text("Files", "EventLogPath", EventLogPath);
    text("Files", "VoicePhraseDir", VoicePhraseDir);
    text("Files", "VoiceMsgDir", VoiceMsgDir);
    vcl::WriteWindowPlacement(ini, *this);
    ini.WriteInteger("Form", "Wizard", Wizard);
    ini.WriteInteger("Form", "AltAddr", AltAddr);
    ini.WriteInteger("Ports", "SerialPortNumber", SerialPortNumber);
    ini.WriteInteger("Ports", "FwUpdatesPortNumber", FwUpdatesPortNumber);
    text("Ports", "ModemPort", ModemPort);
    text("Ports", "ModemInit", ModemInit);
    text("Ports", "ModemPhoneNumber", ModemPhoneNumber);
    text("Ports", "InternetAddress", InternetAddress);
    vcl::WriteHistory(ini, MenuHistory);
    ini.UpdateFile();
  });
}

// ---------------------------------------------------------------------------
// File menu: the recent-file items and saving

void TMainForm::MenuFileClick(vcl::TObject*) { vcl::ShowHistoryItems(MenuHistory); }

void TMainForm::AddToHistory(const std::string& name) { vcl::AddToHistory(MenuHistory, name); }

void TMainForm::MenuFileSaveClick(vcl::TObject*) {
  if (!DatabaseFile.empty()) {
    WriteDatabaseFile(DatabaseFile);
    return;
  }
  SaveUnder(false);
}

void TMainForm::MenuFileSaveAsClick(vcl::TObject*) {
  if (SaveUnder(true) == SaveDone) AddToHistory(DatabaseFile);
}

TMainForm::SaveOutcome TMainForm::SaveUnder(bool asNewName) {
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::Save;
  request.title = asNewName ? "Save As" : "Save";
  request.filter = "database files (*.dat)|*.dat|all files (*.*)|*.*";
  request.initialDir = DatabasePath;
  request.defaultExt = "dat";
  request.overwritePrompt = false;  // asked below
  std::optional<std::string> chosen = platform::Prompts().FileDialog(request);
  if (!chosen) return SaveCancelled;
  std::string name = *chosen;
  // Database files carry the extension ".DAT".
  name = platform::WithExactExtension(name, ".DAT");
  if (FileExists(name) &&
      platform::MessageBox("Save As...", name + " exists - overwrite?", platform::MsgIcon::Warning,
                           platform::mbOKCancel) != platform::mrOk)
    return SaveOverwriteRefused;
  DatabaseFile = name;
  DatabasePath = platform::FilePathOf(name);
  SetCaptionFile(DatabaseFile);
  // A write that failed (the writer reports it) ends the command like a
  // cancelled dialog, so that nothing goes on to drop the unsaved changes.
  if (!WriteDatabaseFile(DatabaseFile)) return SaveCancelled;
  return SaveDone;
}
