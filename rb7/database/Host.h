// What the database needs of the editor's main window and General view,
// without any widget: the main window's members that the records read and
// write, the caption refresh, and two calls into the General view. The shell's
// main window derives from Host; tests install a RecordingHost.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rb7 {

class Host {
 public:
  virtual ~Host() = default;

  // Main-window members used by the database (read and written in place).
  uint8_t Changed = 0;        // the configuration differs from the last one loaded, defaulted or saved
  uint8_t FileNamed = 0;      // the database has a file name of the user's choosing
  std::string DatabaseFile;   // path of the open database file; empty for none
  std::string DatabasePath;   // folder of databases named after their site
  std::string ProgramFolder;  // folder of the program (seed sensor library)
  int GroupsInUse = 1;        // highest enabled group among 2-6, else 1

  // Refreshes the window caption; first names the database after its site
  // while FileNamed is clear (NameDatabaseAfterSite).
  virtual void UpdateCaption() = 0;
  // General view: takes the mail account of the general record into the
  // view's remembered account.
  virtual void LoadEmailAccount() = 0;
  // General view: the carrier code character of a carrier preset.
  virtual char WirelessCarrierCode(int preset) = 0;
};

// The host in use. Without an installed host a silent one is used, so the
// records work on their own.
Host& MainForm();
// Installs a host (nullptr restores the silent one); the caller keeps it alive.
void SetHost(Host* host);

// The caption text: "   Vantrel Rb7 Database Editor - ", the file, and " *"
// while the configuration is changed.
std::string CaptionText(const Host& host);

// The file name of a database named after its site: DatabasePath followed by
// the site name and ".dat". The site name is made a plain file name first:
// path separators, drive colons, reserved and control characters become "_",
// and leading dots become "_", so the name can never leave DatabasePath.
std::string SiteDatabaseFileName(const std::string& databasePath, const std::string& siteName);

// While FileNamed is clear: DatabaseFile = SiteDatabaseFileName of the
// general record's site name (when the database exists).
void NameDatabaseAfterSite(Host& host);

// The carrier code of each preset as the General view gives it: "0" for 1,
// "3" for 2, "4" for 5, "1" for 6, "2" for every other index.
char StandardCarrierCode(int preset);

// A host for tests: keeps the members, names the database after its site and
// records every caption and call.
class RecordingHost : public Host {
 public:
  void UpdateCaption() override;
  void LoadEmailAccount() override { ++LoadEmailAccountCalls; }
  char WirelessCarrierCode(int preset) override {
    CarrierCodeRequests.push_back(preset);
    return StandardCarrierCode(preset);
  }

  std::vector<std::string> Captions;  // every caption set, in order
  int UpdateCaptionCalls = 0;
  int LoadEmailAccountCalls = 0;
  std::vector<int> CarrierCodeRequests;
};

// Installs a RecordingHost for the lifetime of the object.
class ScopedRecordingHost : public RecordingHost {
 public:
  ScopedRecordingHost() { SetHost(this); }
  ~ScopedRecordingHost() override { SetHost(nullptr); }
};

}  // namespace rb7
