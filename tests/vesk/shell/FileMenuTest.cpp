// The File menu: open and recent files, the save question before a database
// is replaced and at exit, and the windows the menus open. Scripted prompts
// answer every box and file dialog.
#include <QFile>

#include "ShellFixture.h"
#include "vesk/database/Fileio.h"
#include "vesk/shell/Dbaseexport.h"
#include "vesk/shell/Dbaseimport.h"
#include "vesk/shell/Summary.h"
#include "vesk/unitcomm/Firmware.h"

namespace {

class FileMenuTest : public ShellTest {
 protected:
  // A database file whose site name tells it apart.
  std::string MakeDatabase(const std::string& name, const std::string& site) {
    const std::string path = Path(name);
    table::General().SiteName = site;
    table::General().Encode(&form->Changed);
    EXPECT_TRUE(WriteDatabaseFile(path));
    return path;
  }
  std::string Site() const { return table::General().SiteName; }
  bool Exists(const std::string& path) const { return QFile::exists(QString::fromStdString(path)); }
};

TEST_F(FileMenuTest, OpenAndRecentFiles) {
  TMainForm& f = Start();
  const std::string a = MakeDatabase("a.DAT", "Site A"), b = MakeDatabase("b.DAT", "Site B"),
                    c = MakeDatabase("c.DAT", "Site C");
  f.Changed = 0;
  for (const std::string& file : {a, b, c}) {
    prompts.QueueFile(file);
    f.MenuFileOpenClick(f.MenuFileOpen);
  }
  auto dialogs = prompts.FileDialogs();
  ASSERT_EQ(dialogs.size(), 3u);
  EXPECT_EQ(dialogs[0].kind, platform::FileDialogKind::Open);
  EXPECT_EQ(dialogs[0].filter, "database files (*.dat)|*.dat|all files (*.*)|*.*");
  EXPECT_EQ(dialogs[0].filterIndex, 1);
  EXPECT_EQ(dialogs[0].defaultExt, "dat");
  EXPECT_EQ(f.Caption(), "Vantrel VESK Database Editor - " + c);
  EXPECT_EQ(f.DatabasePath, Path(""));
  EXPECT_EQ(Site(), "Site C");
  EXPECT_EQ(f.MenuHistory[0]->Caption(), "&1 " + c);
  EXPECT_EQ(f.MenuHistory[2]->Caption(), "&3 " + a);

  // Item 3 moves to the top.
  f.MenuHistory[2]->Click();
  EXPECT_EQ(Site(), "Site A");
  EXPECT_EQ(f.DatabaseFile, a);
  EXPECT_EQ(f.MenuHistory[0]->Caption(), "&1 " + a);
  EXPECT_EQ(f.MenuHistory[1]->Caption(), "&2 " + c);
  EXPECT_EQ(f.MenuHistory[2]->Caption(), "&3 " + b);

  // A recent file that is gone is reported and dropped; the open database
  // stays.
  QFile::remove(QString::fromStdString(c));
  f.MenuHistory[1]->Click();
  auto shown = prompts.Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "File Open");
  EXPECT_EQ(shown[0].text, "Unable to find file \"" + c + "\"");
  EXPECT_EQ(shown[0].icon, platform::MsgIcon::Warning);
  EXPECT_EQ(f.MenuHistory[1]->Caption(), "&2 " + b);
  EXPECT_EQ(f.MenuHistory[4]->Caption(), " ");
  EXPECT_EQ(f.DatabaseFile, a);
  EXPECT_EQ(Site(), "Site A");
  EXPECT_EQ(f.Caption(), "Vantrel VESK Database Editor - ");
  f.MenuFileClick(f.MenuFile);
  EXPECT_TRUE(f.MenuHistory[1]->Visible());
  EXPECT_FALSE(f.MenuHistory[2]->Visible());
}

TEST_F(FileMenuTest, UnsavedChangesAreOfferedASaveBeforeNewAlsoWithoutAName) {
  TMainForm& f = Start();
  const std::string named = MakeDatabase("named.DAT", "Named");
  struct Case {
    bool hasName;
    int answer;
    std::optional<std::string> chosen;  // the save dialog's answer, unnamed only
    bool proceeds, saved;
  } cases[] = {
      {true, platform::mrYes, std::nullopt, true, true},
      {true, platform::mrNo, std::nullopt, true, false},
      {true, platform::mrCancel, std::nullopt, false, false},
      {false, platform::mrYes, Path("fresh"), true, true},
      {false, platform::mrYes, std::nullopt, false, false},  // the save dialog cancelled
      {false, platform::mrNo, std::nullopt, true, false},
  };
  for (const auto& c : cases) {
    QFile::remove(QString::fromStdString(named));
    QFile::remove(QString::fromStdString(Path("fresh.DAT")));
    f.DatabaseFile = c.hasName ? named : "";
    table::General().SiteName = "Edited";
    table::General().Encode(&f.Changed);
    f.Changed = 1;
    prompts.Clear();
    prompts.QueueAnswer(c.answer);
    if (c.chosen) prompts.QueueFile(*c.chosen);
    f.MenuFileNewClick(f.MenuFileNew);
    auto shown = prompts.Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Confirm");
    EXPECT_EQ(shown[0].buttons, unsigned(platform::mbYesNoCancel));
    EXPECT_EQ(shown[0].text, c.hasName ? "The configuration has changed.\n\nDo you want to save the changes to\n" +
                                             named + " first?"
                                       : "The configuration has changed.\n\nDo you want to save the changes first?");
    EXPECT_EQ(Site() != "Edited", c.proceeds) << c.hasName << c.answer;
    EXPECT_EQ(Exists(c.hasName ? named : Path("fresh.DAT")), c.saved) << c.hasName << c.answer;
    if (c.proceeds) {
      EXPECT_EQ(f.DatabaseFile, "");
      EXPECT_EQ(f.Caption(), "Vantrel VESK Database Editor - ");
    }
  }
}

TEST_F(FileMenuTest, TheQuestionAtExit) {
  struct Case {
    bool hasName;
    int answer;
    std::optional<std::string> chosen;
    int overwrite;  // answer to "exists - overwrite?", 0: not asked
    bool closes, saved;
  } cases[] = {
      {true, platform::mrNo, std::nullopt, 0, true, false},
      {true, platform::mrCancel, std::nullopt, 0, false, false},
      {true, platform::mrYes, std::nullopt, 0, true, true},
      {false, platform::mrYes, Path("new"), 0, true, true},
      {false, platform::mrYes, std::nullopt, 0, false, false},
      // Refusing to overwrite keeps the program open with its changes.
      {false, platform::mrYes, Path("taken"), platform::mrCancel, false, false},
      {false, platform::mrYes, Path("taken"), platform::mrOk, true, true},
  };
  for (const auto& c : cases) {
    TMainForm& f = Start();
    const std::string named = Path("named.DAT"), taken = Path("taken.DAT");
    QFile::remove(QString::fromStdString(named));
    QFile::remove(QString::fromStdString(Path("new.DAT")));
    WriteFile(taken, "taken");
    f.DatabaseFile = c.hasName ? named : "";
    f.Changed = 1;
    prompts.Clear();
    prompts.QueueAnswer(c.answer);
    if (c.chosen) prompts.QueueFile(*c.chosen);
    if (c.overwrite) prompts.QueueAnswer(c.overwrite);
    f.Close();
    auto shown = prompts.Messages();
    ASSERT_GE(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.hasName ? "The configuration has changed.\n\nDo you want to save the changes to\n" +
                                             named + " before exiting?"
                                       : "The configuration has changed.\n\nDo you want to save the changes before exiting?");
    EXPECT_EQ(f.isVisible(), !c.closes) << c.hasName << " " << c.answer << " " << c.overwrite;
    const std::string written = c.hasName ? named : (c.chosen ? *c.chosen + ".DAT" : std::string());
    if (!written.empty()) {
      EXPECT_EQ(Exists(written) && ReadFile(written) != "taken", c.saved) << written;
    }
    f.Changed = 0;
    Quit();
  }
}

// A recent file chosen with unsaved changes to an unnamed database: saving
// them first puts the new name at the top of the list, and the file opened
// is still the one the user chose.
TEST_F(FileMenuTest, ARecentFileOpenedAfterSavingAnUnnamedDatabaseIsTheOneChosen) {
  TMainForm& f = Start();
  const std::string a = MakeDatabase("a.DAT", "Site A"), b = MakeDatabase("b.DAT", "Site B");
  f.AddToHistory(a);
  f.AddToHistory(b);  // 1 b, 2 a
  f.DatabaseFile.clear();
  table::General().SiteName = "Unsaved";
  table::General().Encode(&f.Changed);
  f.Changed = 1;
  prompts.Clear();
  prompts.QueueAnswer(platform::mrYes);
  prompts.QueueFile(Path("fresh"));
  f.MenuHistory[1]->Click();
  EXPECT_TRUE(Exists(Path("fresh.DAT")));
  EXPECT_EQ(f.DatabaseFile, a);
  EXPECT_EQ(Site(), "Site A");
}

// A save that fails (the name is taken by a folder) is reported by the
// writer; the command that asked for it stops and the changes stay.
TEST_F(FileMenuTest, ASaveThatFailsKeepsTheChangesAndStopsTheCommand) {
  const std::string blocked = Path("blocked.DAT");
  QDir().mkpath(QString::fromStdString(blocked));
  struct Case {
    const char* name;
    bool hasName;  // the database is named blocked.DAT; otherwise the save dialog chooses it
    int command;   // 0 New, 1 recent file 1, 2 Exit
  } cases[] = {
      {"New, named", true, 0},       {"New, unnamed", false, 0},   {"recent, named", true, 1},
      {"recent, unnamed", false, 1}, {"Exit, named", true, 2},      {"Exit, unnamed", false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMainForm& f = Start();
    const std::string other = MakeDatabase("other.DAT", "Other");
    f.AddToHistory(other);
    f.DatabaseFile = c.hasName ? blocked : "";
    table::General().SiteName = "Unsaved";
    table::General().Encode(&f.Changed);
    f.Changed = 1;
    prompts.Clear();
    prompts.QueueAnswer(platform::mrYes);
    if (!c.hasName) prompts.QueueFile(blocked);
    if (c.command == 0) f.MenuFileNewClick(f.MenuFileNew);
    else if (c.command == 1) f.MenuHistory[0]->Click();
    else f.Close();
    auto shown = prompts.Messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].caption, "File Write");
    EXPECT_EQ(Site(), "Unsaved");
    EXPECT_EQ(f.Changed, 1);
    EXPECT_TRUE(f.isVisible());
    f.Changed = 0;
    Quit();
  }
}

// A file that cannot be read gives the default database without its name,
// so that Save asks for one instead of writing over that file.
TEST_F(FileMenuTest, AfterAFileFailsToOpenSavingAsksForANameAndLeavesTheFileAlone) {
  TMainForm& f = Start();
  const std::string bad = Path("broken.DAT");
  WriteFile(bad, "not a database");
  for (bool recent : {false, true}) {
    SCOPED_TRACE(recent ? "recent file" : "open dialog");
    f.Changed = 0;
    prompts.Clear();
    if (recent) {
      f.AddToHistory(bad);
      f.MenuHistory[0]->Click();
    } else {
      prompts.QueueFile(bad);
      f.MenuFileOpenClick(f.MenuFileOpen);
    }
    ASSERT_EQ(prompts.MessageCount(), 1u);
    EXPECT_EQ(prompts.Messages()[0].caption, "File Read");
    EXPECT_EQ(f.Caption(), "Vantrel VESK Database Editor - ");
    EXPECT_EQ(f.HistoryFile(1), bad);
    prompts.QueueFile(std::nullopt);  // the user cancels the save dialog
    f.MenuFileSaveClick(f.MenuFileSave);
    ASSERT_EQ(prompts.FileDialogs().size(), recent ? 1u : 2u);
    EXPECT_EQ(prompts.FileDialogs().back().kind, platform::FileDialogKind::Save);
    EXPECT_EQ(ReadFile(bad), "not a database");
  }
}

TEST_F(FileMenuTest, TheMenusOpenTheSummaryAndTheAlarmDialogs) {
  TMainForm& f = Start();
  std::vector<std::string> names;
  int errorsOnly = -1;
  bool modules = false;
  auto record = [&](vcl::TForm& w) {
    names.push_back(w.objectName().toStdString());
    if (auto* s = dynamic_cast<TSummaryForm*>(&w)) {
      errorsOnly = s->ErrorsOnly;
      modules = s->SummaryMemo->Lines().IndexOf("CONFIGURED HARDWARE MODULES") >= 0;
    }
    if (auto* e = dynamic_cast<TExportForm*>(&w)) {
      EXPECT_EQ(e->SettingsFileName, TMainForm::SettingsFile());
    }
    w.SetModalResult(platform::mrCancel);
  };
  for (int i = 0; i < 3; ++i) modal.Queue(record);
  f.MenuCreateSummary->Click();
  EXPECT_EQ(errorsOnly, 0);
  EXPECT_TRUE(modules);
  f.ExportAlarms->Click();
  f.ImportAlarms->Click();
  EXPECT_EQ(names, (std::vector<std::string>{"SummaryForm", "ExportForm", "ImportForm"}));

  // Before a download the engine shows the errors-only summary.
  modal.Queue(record);
  ASSERT_NE(PgmForm->SummaryView(), nullptr);
  PgmForm->SummaryView()->ShowErrors(platform::Strings());
  EXPECT_EQ(errorsOnly, 1);
  EXPECT_FALSE(modules);
  EXPECT_EQ(modal.Unanswered(), 0);
}

}  // namespace

namespace {

// The firmware updater: its expand button shows only with the factory table
// file in the program folder, and the table goes back there when it closes.
TEST_F(FileMenuTest, TheFirmwareUpdaterShowsItsFactoryButtonOnlyWithTheFactoryFile) {
  TMainForm& f = Start();
  struct Seen {
    std::string caption;
    bool expand = false;
    bool global = false;
  };
  auto open = [&] {
    Seen seen;
    modal.Queue([&seen](vcl::TForm& dialog) {
      seen.caption = dialog.Caption();
      seen.global = FlashDialog == &dialog;
      if (auto* expand = dialog.findChild<vcl::TButton*>("ExpandButton")) seen.expand = expand->Visible();
      if (auto* close = dialog.findChild<vcl::TButton*>("CancelBtn")) close->Click();
    });
    f.MenuFileUpdate->Click();
    EXPECT_EQ(FlashDialog, nullptr);  // freed once closed
    return seen;
  };
  Seen without = open();
  EXPECT_EQ(without.caption, "Firmware Updater");
  EXPECT_TRUE(without.global);
  EXPECT_FALSE(without.expand);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("program/serial40.cfg"))));

  WriteFile(Path("program/serial40.cfg"), std::string(1852, '\0'));
  Seen with = open();
  EXPECT_TRUE(with.expand);
  // Written back whole, with the fixed models filled in.
  const std::string table = ReadFile(Path("program/serial40.cfg"));
  ASSERT_EQ(table.size(), 1852u);
  EXPECT_EQ(table.substr(0, 4), std::string("CPU\0", 4));
  EXPECT_EQ(modal.Unanswered(), 0);
}

}  // namespace
