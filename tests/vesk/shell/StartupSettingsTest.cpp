// Start-up and shut-down of the main window with its settings file: first
// run, damaged and valid files, the database the settings name, the window
// geometry and the recent files written back at exit.
#include <QGuiApplication>
#include <QScreen>
#include <sys/inotify.h>
#include <unistd.h>

#include "ShellFixture.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/Fileio.h"

namespace {

using vcl::testing::Find;

class StartupTest : public ShellTest {
 protected:
  void TearDown() override {
    ShellTest::TearDown();
    GeneralDefaults = GeneralDefaultsSettings{};
  }

  // A database file with a D1 in slot 5, written without a window.
  std::string SavedDatabase(const std::string& name) {
    CreateDatabase();
    DefaultDatabase();
    DecodeDatabase();
    table::Module(5).SetModuleType(ModuleTypes::D1);
    table::General().ModuleList[5] = ModuleTypes::D1;
    uint8_t local = 0;
    table::General().Encode(&local);
    const std::string file = Path(name);
    EXPECT_TRUE(WriteDatabaseFile(file));
    DestroyDatabase();
    return file;
  }
};

TEST_F(StartupTest, FirstRunCreatesTheFoldersAndUsesEveryDefault) {
  TMainForm& f = Start();
  const std::string folder = TMainForm::SettingsFolder();
  EXPECT_EQ(folder, Path("config") + "/Tolvane Engineering Ltd/M7340/");
  EXPECT_TRUE(QDir(QString::fromStdString(folder)).exists());
  EXPECT_EQ(prompts.MessageCount(), 0u);

  EXPECT_EQ(f.DatabaseFile, "");
  EXPECT_EQ(f.VoicesFile, "messages40.msg");
  EXPECT_EQ(f.DatabasePath, folder);
  EXPECT_EQ(f.VoicesPath, folder);
  EXPECT_EQ(f.VocabPath, Path("program") + "/");
  EXPECT_EQ(f.EventLogPath, folder);
  EXPECT_EQ(f.VoicePhraseDir, folder + "Voices/");
  EXPECT_EQ(f.VoiceMsgDir, folder + "Voices/");
  EXPECT_EQ(f.IniTop, 0);
  EXPECT_EQ(f.IniHeight, 672);
  EXPECT_EQ(f.IniWidth, 840);
  EXPECT_EQ(f.Wizard, 1);
  EXPECT_EQ(f.AltAddr, 0);
  EXPECT_EQ(f.SerialPortNumber, 1);
  EXPECT_EQ(f.FwUpdatesPortNumber, 1);
  EXPECT_EQ(f.ModemPort, "modem COM number");
  EXPECT_EQ(f.ModemInit, "AT&F0");
  EXPECT_EQ(f.ModemPhoneNumber, "555-1212");
  EXPECT_EQ(f.InternetAddress, "000.000.000.000");
  EXPECT_EQ(f.ModemDialEdit->Text(), "555-1212");
  EXPECT_EQ(f.InternetAddressEdit->Text(), "000.000.000.000");
  EXPECT_EQ(f.MenuHistory[0]->Caption(), "&1 ");

  // The default database, unnamed, its main module selected.
  EXPECT_EQ(f.Caption(), "Vantrel VESK Database Editor - ");
  EXPECT_EQ(table::Module(0).ModuleType, ModuleTypes::M1);
  EXPECT_TRUE(f.ModuleBtn[0]->Visible());
  EXPECT_TRUE(f.ModuleBtn[0]->Down());
  EXPECT_FALSE(f.ModuleBtn[1]->Visible());
  EXPECT_TRUE(f.HardwarePanel->Visible());
  EXPECT_EQ(f.ModulePropertiesGroupBox->Caption(), "Module Properties:  M7340-M1 (address=0)");
  EXPECT_EQ(MainForm, static_cast<EditorState*>(&f));
  ASSERT_NE(PgmForm, nullptr);
  EXPECT_EQ(PgmForm->LogList()->Count(), 0);

  Quit();
  EXPECT_EQ(PgmForm, nullptr);
  EXPECT_EQ(ObjectTable[ObjectIndex::General], nullptr);
  EXPECT_EQ(MainForm, &StandaloneEditorState());
  // Written at exit; an empty DatabaseFile is not.
  EXPECT_EQ(Setting("Files", "DatabaseFile"), "<absent>");
  EXPECT_EQ(Setting("Files", "VoicesFile"), "messages40.msg");
  EXPECT_EQ(Setting("Files", "VoiceMsgDir"), folder + "Voices/");
  EXPECT_EQ(Setting("Form", "Wizard"), "1");
  EXPECT_EQ(Setting("Ports", "ModemInit"), "AT&F0");
  EXPECT_EQ(Setting("Ports", "InternetAddress"), "000.000.000.000");
  EXPECT_EQ(Setting("History", "File1"), "");
}

TEST_F(StartupTest, ASettingsFileBesideTheProgramBecomesTheFirstSettingsFile) {
  WriteFile(TMainForm::SeedSettingsFile(), "[Ports]\nModemPhoneNumber=555-9876\nSerialPortNumber=501\n");
  TMainForm& f = Start();
  EXPECT_EQ(f.ModemPhoneNumber, "555-9876");
  EXPECT_EQ(f.SerialPortNumber, 501);
  EXPECT_EQ(Setting("Ports", "ModemPhoneNumber"), "555-9876");
}

// The settings file as it is found at start-up, and what the window shows.
struct StartCase {
  const char* name;
  bool writeSettings;
  std::string settings;       // "@db" stands for the path of a saved database
  const char* databaseFile;   // file the settings name, below the temporary folder ("" none)
  bool saveDatabase;          // that file is a valid saved database
  std::string badBytes;       // otherwise its content (when not empty)
  const char* message;        // the "File Read" text expected, "" none
  bool named;                 // the caption and DatabaseFile carry the name
};

TEST_F(StartupTest, StartsWithMissingDamagedAndValidSettings) {
  const StartCase cases[] = {
      {"missing settings file", false, "", "", false, "", "", false},
      {"damaged settings file", true,
       std::string("\x01\xff") + '\0' + "[Form\nTop=12abc\n=5\nWidth=\n[Ports\nModemInit\n", "", false, "", "",
       false},
      {"names a missing database", true, "[Files]\nDatabaseFile=@db\n", "gone.dat", false, "",
       "A default database will be used.", false},
      {"names a damaged database", true, "[Files]\nDatabaseFile=@db\n", "short.dat", false, "M7340DAT11",
       "File is not the correct size. A default database will be used.", false},
      {"valid", true, "[Files]\nDatabaseFile=@db\n[Form]\nWizard=0\nAltAddr=1\n", "site.DAT", true, "", "", true},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(QString::fromStdString(Path("config"))).removeRecursively();
    prompts.Clear();
    std::string db;
    if (*c.databaseFile) {
      db = c.saveDatabase ? SavedDatabase(c.databaseFile) : Path(c.databaseFile);
      if (!c.badBytes.empty()) WriteFile(db, c.badBytes);
    }
    if (c.writeSettings) {
      std::string text = c.settings;
      if (size_t at = text.find("@db"); at != std::string::npos) text.replace(at, 3, db);
      WriteSettings(text);
    }

    TMainForm& f = Start();
    if (*c.message) {
      ASSERT_EQ(prompts.MessageCount(), 1u);
      EXPECT_EQ(prompts.Messages()[0].caption, "File Read");
      EXPECT_NE(prompts.Messages()[0].text.find(c.message), std::string::npos) << prompts.Messages()[0].text;
    } else {
      EXPECT_EQ(prompts.MessageCount(), 0u);
    }
    EXPECT_EQ(f.Caption(), std::string("Vantrel VESK Database Editor - ") + (c.named ? db : ""));
    EXPECT_EQ(f.DatabaseFile, c.named ? db : "");
    // A file the editor tried to read leaves the database unchanged.
    if (*c.databaseFile) {
      EXPECT_EQ(f.Changed, 0);
    }
    EXPECT_EQ(f.IniTop, 0);
    EXPECT_EQ(f.IniWidth, 840);
    // A valid file shows its modules; otherwise the default database.
    EXPECT_EQ(f.ModuleBtn[1]->Visible(), c.named);
    if (c.named) {
      EXPECT_EQ(f.ModuleBtn[1]->Caption(), "(5)  M7340-D1  ");
      EXPECT_EQ(f.Wizard, 0);
      EXPECT_EQ(f.AltAddr, 1);
    }
    Quit();
    // The name of an unreadable file stays in the settings as it was.
    if (*c.databaseFile) {
      EXPECT_EQ(Setting("Files", "DatabaseFile"), db);
    }
  }
}

TEST_F(StartupTest, AfterAFailedLoadSavingAsksForANameAndLeavesTheFileAlone) {
  const std::string bad = Path("broken.dat");
  WriteFile(bad, "not a database");
  WriteSettings("[Files]\nDatabaseFile=" + bad + "\n");
  TMainForm& f = Start();
  ASSERT_EQ(prompts.MessageCount(), 1u);
  prompts.QueueFile(std::nullopt);  // the user cancels the save dialog
  f.MenuFileSaveClick(&f);
  ASSERT_EQ(prompts.FileDialogs().size(), 1u);
  EXPECT_EQ(prompts.FileDialogs()[0].kind, platform::FileDialogKind::Save);
  EXPECT_EQ(ReadFile(bad), "not a database");
}

TEST_F(StartupTest, TheDefaultsSectionFillsTheFactoryCodesOfANewGeneralRecord) {
  WriteSettings("[Defaults]\nShiftChangeCode=911\nCellularUser=field\n");
  Start();
  EXPECT_EQ(GeneralDefaults.ShiftChangeCode, "911");
  EXPECT_EQ(GeneralDefaults.CellularUser, "field");
  EXPECT_EQ(GeneralDefaults.CellularPassword, GeneralDefaultsSettings{}.CellularPassword);
  EXPECT_EQ(table::General().ShiftChangeCode, "911");
  EXPECT_EQ(table::General().CellUser, "field");
}

TEST_F(StartupTest, ASettingsRootThatCannotBeWrittenGivesTheDefaultsAndAQuietExit) {
  WriteFile(Path("blocked"), "a file where the settings folder should be");
  vcl::SetSettingsBase(Path("blocked"));
  TMainForm& f = Start();
  EXPECT_EQ(f.ModemInit, "AT&F0");
  f.SetBounds(10, 10, 600, 400);
  vcl::testing::ProcessEvents();
  f.Changed = 0;  // no save question: what is under test is the settings write
  EXPECT_NO_THROW(Quit());
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

TEST_F(StartupTest, EmptyConnectionTextsAtExitLeaveTheirKeysAsTheyWere) {
  WriteSettings("[Ports]\nModemInit=ATZ\nInternetAddress=10.0.0.7\nModemPort=/dev/ttyS3\n");
  TMainForm& f = Start();
  f.ModemInit.clear();
  f.InternetAddress.clear();
  f.ModemPort = "/dev/ttyS4";
  Quit();
  EXPECT_EQ(Setting("Ports", "ModemInit"), "ATZ");
  EXPECT_EQ(Setting("Ports", "InternetAddress"), "10.0.0.7");
  EXPECT_EQ(Setting("Ports", "ModemPort"), "/dev/ttyS4");
}

// ---------------------------------------------------------------------------
// Window geometry

TEST_F(StartupTest, TheWindowIsPlacedFromTheSettings) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  struct Case {
    const char* name;
    std::string settings;
    QRect expected;
  } cases[] = {
      {"stored placement", "[Form]\nTop=30\nLeft=40\nHeight=650\nWidth=900\n", QRect(40, 30, 900, 650)},
      {"left beyond the screen", "[Form]\nTop=30\nLeft=" + std::to_string(screen.width() - 99) +
                                     "\nHeight=650\nWidth=900\n",
       QRect(20, 30, 900, 650)},
      {"minimised opens normal", "[Form]\nTop=5\nLeft=6\nHeight=620\nWidth=820\nWindowState=1\n",
       QRect(6, 5, 820, 620)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(c.settings);
    TMainForm& f = Start();
    EXPECT_EQ(f.WindowState(), vcl::wsNormal);
    EXPECT_EQ(f.geometry(), c.expected);
    Quit();
  }
}

// A window saved taller than the screen (as one that grew by itself was)
// opens fitted to the screen, its width kept.
TEST_F(StartupTest, ASavedSizeLargerThanTheScreenIsFittedToIt) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  WriteSettings("[Form]\nTop=0\nLeft=0\nHeight=1325\nWidth=1239\n");
  TMainForm& f = Start();
  EXPECT_TRUE(screen.contains(f.frameGeometry())) << f.frameGeometry().height();
  EXPECT_EQ(f.width(), 1239);
  EXPECT_GE(f.height(), screen.height() - 40);
}

TEST_F(StartupTest, GeometryIsWrittenOnResizeAndAtExitButNotWhileMaximised) {
  TMainForm& f = Start();
  f.SetBounds(40, 30, 900, 650);
  vcl::testing::ProcessEvents();
  // Every resize writes the placement at once.
  EXPECT_EQ(Setting("Form", "Left"), "40");
  EXPECT_EQ(Setting("Form", "Width"), "900");

  f.SetWindowState(vcl::wsMaximized);
  vcl::testing::ProcessEvents();
  ASSERT_EQ(f.WindowState(), vcl::wsMaximized);
  EXPECT_EQ(Setting("Form", "WindowState"), "2");
  Quit();
  // Closing while maximised keeps the last normal placement.
  EXPECT_EQ(Setting("Form", "WindowState"), "2");
  EXPECT_EQ(Setting("Form", "Top"), "30");
  EXPECT_EQ(Setting("Form", "Left"), "40");
  EXPECT_EQ(Setting("Form", "Height"), "650");
  EXPECT_EQ(Setting("Form", "Width"), "900");

  // The next start opens maximised; restoring brings the stored placement back.
  TMainForm& g = Start();
  EXPECT_EQ(g.WindowState(), vcl::wsMaximized);
  g.SetWindowState(vcl::wsNormal);
  vcl::testing::ProcessEvents();
  EXPECT_EQ(g.geometry(), QRect(40, 30, 900, 650));
  EXPECT_EQ(Setting("Form", "WindowState"), "0");
  Quit();
  EXPECT_EQ(Setting("Form", "WindowState"), "0");
  EXPECT_EQ(Setting("Form", "Width"), "900");
}

// ---------------------------------------------------------------------------
// Recent files

TEST_F(StartupTest, RecentFilesAreWrittenAtExitAndReadBack) {
  TMainForm& f = Start();
  f.AddToHistory("/data/one.DAT");
  f.AddToHistory("/data/two.DAT");
  Quit();
  EXPECT_EQ(Setting("History", "File1"), "/data/two.DAT");
  EXPECT_EQ(Setting("History", "File2"), "/data/one.DAT");
  EXPECT_EQ(Setting("History", "File3"), "");

  TMainForm& g = Start();
  EXPECT_EQ(g.MenuHistory[0]->Caption(), "&1 /data/two.DAT");
  EXPECT_EQ(g.MenuHistory[1]->Caption(), "&2 /data/one.DAT");
  EXPECT_EQ(g.MenuHistory[2]->Caption(), "&3 ");
  // Opening the File menu shows only the items that name a file.
  g.MenuFileClick(g.MenuFile);
  EXPECT_TRUE(g.MenuHistory[1]->Visible());
  EXPECT_FALSE(g.MenuHistory[2]->Visible());
}

TEST_F(StartupTest, AFileAlreadyInTheListMovesToTheTopAndASixthDropsTheOldest) {
  TMainForm& f = Start();
  for (const char* n : {"e", "d", "c", "b", "a"}) f.AddToHistory(n);  // a b c d e
  f.AddToHistory("c");                                              // c a b d e
  std::string items;
  for (vcl::TMenuItem* m : f.MenuHistory) items += m->Caption().substr(3);
  EXPECT_EQ(items, "cabde");
  f.AddToHistory("f");  // f c a b d
  items.clear();
  for (vcl::TMenuItem* m : f.MenuHistory) items += m->Caption().substr(3);
  EXPECT_EQ(items, "fcabd");
  EXPECT_EQ(f.MenuHistory[4]->Caption(), "&5 d");
}


// Counts the times a file in a folder is replaced (a safe write renames its
// temporary over the file) or written in place.
class FileWrites {
 public:
  FileWrites(const std::string& folder, std::string name) : name_(std::move(name)) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
  }
  ~FileWrites() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Watching() const { return fd_ >= 0; }
  int Count() {
    alignas(inotify_event) char buf[4096];
    for (;;) {
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      for (char* p = buf; p < buf + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        if (e->len && name_ == e->name) ++count_;
        p += sizeof(inotify_event) + e->len;
      }
    }
    return count_;
  }

 private:
  std::string name_;
  int fd_ = -1;
  int count_ = 0;
};

// The settings file is written once per batch of changes: once when the
// first showing places the window, once at exit, and not at all by a run
// that changes nothing.
TEST_F(StartupTest, TheSettingsFileIsWrittenOncePerChangeBatch) {
  WriteSettings("[Ports]\nModemPhoneNumber=555-9876\n");
  FileWrites writes(TMainForm::SettingsFolder(), TMainForm::SettingsFileName);
  ASSERT_TRUE(writes.Watching());
  Start();
  const int atStart = writes.Count();
  EXPECT_LE(atStart, 1);
  Quit();
  EXPECT_EQ(writes.Count() - atStart, 1);
  EXPECT_EQ(Setting("Ports", "ModemPhoneNumber"), "555-9876");
  EXPECT_EQ(Setting("Form", "Wizard"), "1");

  // A second run finds every value as it leaves it.
  const int before = writes.Count();
  Start();
  Quit();
  EXPECT_EQ(writes.Count(), before);
  EXPECT_EQ(QDir(QString::fromStdString(TMainForm::SettingsFolder())).entryList(QDir::Files).size(), 1);
}

}  // namespace
