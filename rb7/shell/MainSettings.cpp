// The main window's settings file "Rb7.ini" (sections Files, Form, Ports,
// Directory and History): read once at the first showing, written once at
// the window's destruction, and the window placement taken from it.
#include <exception>

#include "platform/vcl/Placement.h"
#include "platform/vcl/RecentFiles.h"
#include "rb7/database/FileIo.h"
#include "rb7/shell/Connectframe.h"
#include "rb7/shell/Main.h"

namespace rb7 {
namespace {

// The command letters proposed for a new phone and a new radio line when
// the file has none: "PV" and "RNV".
constexpr uint8_t kPhoneDefaults[10] = {'P', 'V'};
constexpr uint8_t kRadioDefaults[10] = {'R', 'N', 'V'};

std::string Key(const char* stem, int n) { return stem + std::to_string(n); }

}  // namespace

std::string TMainForm::SettingsFile() {
  return vcl::SettingsFolder(MakerFolder, ModelFolder) + SettingsFileName;
}

void TMainForm::ReadSettings() {
  // The folder of the settings file is the sensor library's too: one
  // settings base moves both.
  const std::string folder = vcl::SettingsFolder(MakerFolder, ModelFolder);
  SetSettingsRoot(folder);
  vcl::ForceDirectories(vcl::SettingsBase() + MakerFolder + "/");
  vcl::ForceDirectories(folder);
  ProgramFolder = vcl::ProgramFolder();

  // The file is read once for all keys; a missing file, section or key
  // gives the default.
  const vcl::TMemIniFile ini(SettingsFile());
  DatabaseFile = ini.ReadString("Files", "DatabaseFile", "");
  VoicesFile = ini.ReadString("Files", "VoicesFile", "messages52.msg");
  DatabasePath = ini.ReadString("Files", "DatabasePath", ProgramFolder);
  VoicesPath = ini.ReadString("Files", "VoicesPath", ProgramFolder);
  VocabPath = ini.ReadString("Files", "VocabPath", ProgramFolder);
  EventLogPath = ini.ReadString("Files", "EventLogPath", ProgramFolder);
  VoicePhraseDir = ini.ReadString("Files", "VoicePhraseDir", ProgramFolder + "Voices/");
  VoiceMsgDir = ini.ReadString("Files", "VoiceMsgDir", ProgramFolder + "Voices/");

  SavedWindowState = ini.ReadInteger("Form", "WindowState", 0);
  SavedTop = ini.ReadInteger("Form", "Top", 0);
  SavedLeft = ini.ReadInteger("Form", "Left", 0);
  SavedHeight = ini.ReadInteger("Form", "Height", 590);
  SavedWidth = ini.ReadInteger("Form", "Width", 790);
  DialogTop = ini.ReadInteger("Form", "DialogTop", 0);
  DialogLeft = ini.ReadInteger("Form", "DialogLeft", 0);
  StartupSplash = ini.ReadInteger("Form", "StartupSplash", 0);
  FeatureSplash = ini.ReadInteger("Form", "FeatureSplash", 1);

  SerialPortNumber = ini.ReadInteger("Ports", "SerialPortNumber", 0);
  UsingUsb = ini.ReadInteger("Ports", "UsingUsb", 1);
  ConnectViewFrame->ModemPort = ini.ReadString("Ports", "ModemPort", "modem COM number");
  ConnectViewFrame->ModemInit = ini.ReadString("Ports", "ModemInit", "AT&F0");
  ConnectViewFrame->ModemPhoneNumber = ini.ReadString("Ports", "ModemPhoneNumber", "555-0123");
  ConnectViewFrame->InternetAddress = ini.ReadString("Ports", "InternetAddress", "000.000.000.000");

  // One character code per key, kept as a byte.
  for (int i = 0; i < 10; ++i) {
    PhoneDefaults[i] = uint8_t(ini.ReadInteger("Directory", Key("phone", i), kPhoneDefaults[i]));
    RadioDefaults[i] = uint8_t(ini.ReadInteger("Directory", Key("radio", i), kRadioDefaults[i]));
  }

  vcl::ReadHistory(ini, MenuHistory);
}

void TMainForm::WriteSettings() {
  try {
    vcl::TMemIniFile ini(SettingsFile());
    auto text = [&ini](const char* section, const char* key, const std::string& value) {
      if (!value.empty()) ini.WriteString(section, key, value);
    };
    // Only a name of the user's choosing is the database of the next start.
    if (FileNamed) text("Files", "DatabaseFile", DatabaseFile);
    text("Files", "VoicesFile", VoicesFile);
    text("Files", "DatabasePath", DatabasePath);
    text("Files", "VoicesPath", VoicesPath);
    text("Files", "VocabPath", VocabPath);
    text("Files", "EventLogPath", EventLogPath);
    text("Files", "VoicePhraseDir", VoicePhraseDir);
    text("Files", "VoiceMsgDir", VoiceMsgDir);
    vcl::WriteWindowPlacement(ini, *this);
    ini.WriteInteger("Form", "DialogTop", DialogTop);
    ini.WriteInteger("Form", "DialogLeft", DialogLeft);
    ini.WriteInteger("Form", "StartupSplash", StartupSplash);
    ini.WriteInteger("Form", "FeatureSplash", FeatureSplash);
    ini.WriteInteger("Ports", "SerialPortNumber", SerialPortNumber);
    ini.WriteInteger("Ports", "UsingUsb", UsingUsb);
    text("Ports", "ModemPort", ConnectViewFrame->ModemPort);
    text("Ports", "ModemInit", ConnectViewFrame->ModemInit);
    text("Ports", "ModemPhoneNumber", ConnectViewFrame->ModemPhoneNumber);
    text("Ports", "InternetAddress", ConnectViewFrame->InternetAddress);
    for (int i = 0; i < 10; ++i) ini.WriteInteger("Directory", Key("phone", i), PhoneDefaults[i]);
    for (int i = 0; i < 10; ++i) ini.WriteInteger("Directory", Key("radio", i), RadioDefaults[i]);
    vcl::WriteHistory(ini, MenuHistory);
    ini.UpdateFile();
  } catch (const std::exception&) {
    // A settings file that cannot be written is passed over: the editor is
    // closing and its values were in memory only.
  }
}

void TMainForm::PlaceWindow() {
  vcl::PlaceSavedWindow(*this, SavedWindowState, SavedLeft, SavedTop, SavedWidth, SavedHeight);
}

void TMainForm::MenuFileClick(vcl::TObject*) {
  // Changed and the caption are up to date when a file command is chosen.
  PrepareDatabase();
  vcl::ShowHistoryItems(MenuHistory);
}

void TMainForm::AddToHistory(const std::string& file) { vcl::AddToHistory(MenuHistory, file); }

void TMainForm::RemoveFromHistory(const std::string& file) { vcl::RemoveFromHistory(MenuHistory, file); }

}  // namespace rb7
