// The database file commands of the Rb7 main window with the scripted
// prompt service: the caption, Save and Save As with the ".DAT" rule and the
// overwrite question, the questions of close, New and Open, the recent
// files, and the sensor reference check.
#include "Rb7ShellFixture.h"
#include "rb7/database/SensorObject.h"

namespace {

using rb7::TMainForm;

constexpr const char* kPrefix = "   Vantrel Rb7 Database Editor - ";

class FileCommandsTest : public Rb7ShellTest {
 protected:
  void SetUp() override {
    Rb7ShellTest::SetUp();
    WriteSettings("[Files]\nDatabasePath=" + Path("data/") + "\n");
    QDir().mkpath(QString::fromStdString(Path("data")));
  }
  // The last file dialog the commands showed.
  platform::FileDialogRequest LastDialog() const {
    const auto dialogs = prompts.FileDialogs();
    return dialogs.empty() ? platform::FileDialogRequest{} : dialogs.back();
  }
  platform::MessageRequest LastMessage() const {
    const auto messages = prompts.Messages();
    return messages.empty() ? platform::MessageRequest{} : messages.back();
  }
};

TEST_F(FileCommandsTest, TheCaptionNamesTheFileAndMarksChanges) {
  TMainForm& f = Start();
  // Unnamed: the database carries the name of its site in the database folder.
  ChangeSite("North Well");
  EXPECT_EQ(f.DatabaseFile, Path("data/") + "North Well.dat");
  EXPECT_EQ(f.Caption(), kPrefix + Path("data/") + "North Well.dat *");
  // A site name cannot lead the name out of the database folder.
  ChangeSite("../../etc/passwd");
  EXPECT_EQ(platform::FilePathOf(f.DatabaseFile), Path("data/"));
  // A name of the user's choosing stays whatever the site is called.
  prompts.QueueFile(Path("data/Chosen"));
  f.MenuFileSaveAsClick(f.MenuFileSaveAs);
  EXPECT_EQ(f.Caption(), kPrefix + Path("data/Chosen.DAT"));
  ChangeSite("South Well");
  EXPECT_EQ(f.Caption(), kPrefix + Path("data/Chosen.DAT") + " *");
}

TEST_F(FileCommandsTest, SaveAsGivesTheNameTheExactDatExtension) {
  struct Case {
    const char *chosen, *written;
  } cases[] = {
      {"Pump", "Pump.DAT"},
      {"Pump.dat", "Pump.DAT"},
      {"Pump.DAT", "Pump.DAT"},
      {"Pump.txt", "Pump.DAT"},
      {"with.dot/Pump", "with.dot/Pump.DAT"},
  };
  TMainForm& f = Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    QDir().mkpath(QString::fromStdString(Path("data/with.dot")));
    QFile::remove(QString::fromStdString(Path(std::string("data/") + c.written)));
    ChangeSite(c.chosen);
    prompts.QueueFile(Path(std::string("data/") + c.chosen));
    f.MenuFileSaveAsClick(f.MenuFileSaveAs);
    const platform::FileDialogRequest dialog = LastDialog();
    EXPECT_EQ(dialog.filter, "database files (*.dat)|*.dat|all files (*.*)|*.*");
    EXPECT_EQ(dialog.filterIndex, 1);
    EXPECT_EQ(dialog.defaultExt, "dat");
    const std::string written = Path(std::string("data/") + c.written);
    EXPECT_TRUE(IsFile(written));
    EXPECT_EQ(f.DatabaseFile, written);
    EXPECT_EQ(f.DatabasePath, platform::FilePathOf(written));
    EXPECT_EQ(f.FileNamed, 1);
    EXPECT_EQ(f.Changed, 0);
    EXPECT_EQ(vcl::HistoryEntry(*f.MenuHistory[0]), written);
  }
  EXPECT_EQ(prompts.MessageCount(), 0u);  // every name was new
}

TEST_F(FileCommandsTest, SaveWritesANamedDatabaseAndAsksANameForAnUnnamedOne) {
  TMainForm& f = Start();
  ChangeSite("Lift Station");
  // Unnamed: Save proposes the site-derived name in the database folder.
  prompts.QueueFile(std::nullopt);
  f.MenuFileSaveClick(f.MenuFileSave);
  EXPECT_EQ(LastDialog().fileName, Path("data/Lift Station.dat"));
  EXPECT_EQ(LastDialog().initialDir, Path("data/"));
  EXPECT_FALSE(IsFile(Path("data/Lift Station.dat")));
  EXPECT_EQ(f.Changed, 1);

  prompts.QueueFile(Path("data/Lift Station.dat"));
  f.MenuFileSaveClick(f.MenuFileSave);
  const std::string file = Path("data/Lift Station.DAT");
  ASSERT_TRUE(IsFile(file));
  EXPECT_EQ(f.Caption(), kPrefix + file);

  // Named: Save writes without a dialog.
  const size_t dialogs = prompts.FileDialogs().size();
  ChangeSite("Lift Station 2");
  f.MenuFileSaveClick(f.MenuFileSave);
  EXPECT_EQ(prompts.FileDialogs().size(), dialogs);
  EXPECT_EQ(f.Changed, 0);
  EXPECT_EQ(f.Caption(), kPrefix + file);
  const std::string before = ReadFile(file);
  ChangeSite("Lift Station 3");
  f.MenuFileSaveClick(f.MenuFileSave);
  EXPECT_NE(ReadFile(file), before);
}

TEST_F(FileCommandsTest, ClosingAChangedUnnamedDatabaseAsksForANameAndAnOverwriteLeavesItOpen) {
  const std::string existing = SavedDatabase("data/North Well.DAT", "Someone else");
  const std::string original = ReadFile(existing);
  TMainForm& f = Start();
  ChangeSite("North Well");
  // Yes, then the existing file, then Cancel at the overwrite question.
  prompts.QueueAnswer(platform::mrYes);
  prompts.QueueFile(existing);
  prompts.QueueAnswer(platform::mrCancel);
  bool canClose = true;
  f.FormCloseQuery(&f, canClose);
  EXPECT_FALSE(canClose);
  ASSERT_EQ(prompts.MessageCount(), 2u);
  EXPECT_EQ(prompts.Messages()[0].caption, "Confirm");
  EXPECT_EQ(prompts.Messages()[0].text, "Do you want to save the changes you made to North Well.dat?");
  EXPECT_EQ(prompts.Messages()[0].buttons, unsigned(platform::mbYesNoCancel));
  // The site-derived name is proposed, never written without the dialog.
  EXPECT_EQ(LastDialog().fileName, Path("data/North Well.dat"));
  EXPECT_EQ(prompts.Messages()[1].caption, "Save As...");
  EXPECT_EQ(prompts.Messages()[1].text, existing + " exists - overwrite?");
  EXPECT_EQ(ReadFile(existing), original);
  EXPECT_EQ(f.Changed, 1);

  // Cancel at the question keeps the window too; No closes without a write.
  prompts.QueueAnswer(platform::mrCancel);
  f.FormCloseQuery(&f, canClose);
  EXPECT_FALSE(canClose);
  prompts.QueueAnswer(platform::mrNo);
  f.FormCloseQuery(&f, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_EQ(ReadFile(existing), original);

  // Yes with OK at the overwrite question writes it and remembers it.
  prompts.QueueAnswer(platform::mrYes);
  prompts.QueueFile(existing);
  prompts.QueueAnswer(platform::mrOk);
  Quit();
  EXPECT_NE(ReadFile(existing), original);
  EXPECT_EQ(Setting("Files", "DatabaseFile"), existing);
  EXPECT_EQ(Setting("History", "File1"), existing);
}

TEST_F(FileCommandsTest, ClosingAChangedNamedDatabaseWritesItOnYes) {
  const std::string file = SavedDatabase("data/Pump.DAT", "Pump");
  WriteSettings("[Files]\nDatabaseFile=" + file + "\n");
  EXPECT_EQ(Start().FileNamed, 1);
  ChangeSite("Pump 2");
  prompts.QueueAnswer(platform::mrYes);
  Quit();
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, "Do you want to save the changes you made to Pump.DAT?");
  EXPECT_TRUE(prompts.FileDialogs().empty());
  TMainForm& again = Start();
  EXPECT_EQ(rb7::General()->SiteName, "Pump 2");
  EXPECT_EQ(again.Changed, 0);
}

TEST_F(FileCommandsTest, AWriteThatFailsKeepsTheChangesAndTheWindow) {
  const std::string file = SavedDatabase("gone/Pump.DAT", "Pump");
  WriteSettings("[Files]\nDatabaseFile=" + file + "\n");
  TMainForm& f = Start();
  ChangeSite("Pump 2");
  QDir(QString::fromStdString(Path("gone"))).removeRecursively();
  // The question before New: Yes, the write fails, New stops.
  prompts.QueueAnswer(platform::mrYes);
  f.MenuFileNewClick(f.MenuFileNew);
  EXPECT_EQ(LastMessage().caption, "File Write");
  EXPECT_EQ(rb7::General()->SiteName, "Pump 2");
  EXPECT_EQ(f.Changed, 1);
  // Close: Yes, the write fails, the window stays.
  prompts.QueueAnswer(platform::mrYes);
  bool canClose = true;
  f.FormCloseQuery(&f, canClose);
  EXPECT_FALSE(canClose);
  // A chosen name in a folder that does not exist fails the same way.
  prompts.QueueFile(Path("missing/Other"));
  f.MenuFileSaveAsClick(f.MenuFileSaveAs);
  EXPECT_EQ(LastMessage().caption, "File Write");
  EXPECT_EQ(f.Changed, 1);
  EXPECT_EQ(f.Caption().substr(f.Caption().size() - 2), " *");
  EXPECT_NE(vcl::HistoryEntry(*f.MenuHistory[0]), Path("missing/Other.DAT"));
}

TEST_F(FileCommandsTest, NewAsksForANameBeforeTheDefaultDatabaseReplacesUnsavedChanges) {
  TMainForm& f = Start();
  ChangeSite("Old Site");
  // Yes, then the dialog is cancelled: New stops with the changes.
  prompts.QueueAnswer(platform::mrYes);
  prompts.QueueFile(std::nullopt);
  f.MenuFileNewClick(f.MenuFileNew);
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text,
            "The configuration has changed.\n\nDo you want to save the changes to\n" + Path("data/Old Site.dat") +
                " first?");
  EXPECT_EQ(rb7::General()->SiteName, "Old Site");
  EXPECT_EQ(f.Changed, 1);

  // Yes with a name: saved, then the default database.
  prompts.QueueAnswer(platform::mrYes);
  prompts.QueueFile(Path("data/Old Site"));
  f.MenuFileNewClick(f.MenuFileNew);
  EXPECT_TRUE(IsFile(Path("data/Old Site.DAT")));
  EXPECT_NE(rb7::General()->SiteName, "Old Site");
  EXPECT_EQ(f.Changed, 0);
  EXPECT_EQ(f.FileNamed, 0);
  EXPECT_EQ(f.DatabaseFile, rb7::SiteDatabaseFileName(Path("data/"), rb7::General()->SiteName));
  EXPECT_EQ(f.Caption(), kPrefix + f.DatabaseFile);
  EXPECT_TRUE(f.AlarmListView->isVisible());

  // No: the changes go.
  ChangeSite("Dropped");
  prompts.QueueAnswer(platform::mrNo);
  f.MenuFileNewClick(f.MenuFileNew);
  EXPECT_NE(rb7::General()->SiteName, "Dropped");
  EXPECT_FALSE(IsFile(Path("data/Dropped.dat")));
}

TEST_F(FileCommandsTest, OpenLoadsTheFileAndAFileThatCannotBeReadIsNeverWrittenOver) {
  const std::string good = SavedDatabase("other/Good.DAT", "Good Site");
  const std::string bad = Path("other/Bad.DAT");
  WriteFile(bad, "no database here");
  TMainForm& f = Start();

  prompts.QueueFile(good);
  f.MenuFileOpenClick(f.MenuFileOpen);
  EXPECT_EQ(LastDialog().initialDir, Path("data/"));
  EXPECT_EQ(LastDialog().filter, "database files (*.dat)|*.dat|all files (*.*)|*.*");
  EXPECT_EQ(prompts.MessageCount(), 0u);  // nothing had changed
  EXPECT_EQ(rb7::General()->SiteName, "Good Site");
  EXPECT_EQ(f.DatabaseFile, good);
  EXPECT_EQ(f.DatabasePath, Path("other/"));
  EXPECT_EQ(f.FileNamed, 1);
  EXPECT_EQ(f.Caption(), kPrefix + good);
  EXPECT_EQ(vcl::HistoryEntry(*f.MenuHistory[0]), good);

  // A changed database is offered a save first; Cancel stops the Open.
  ChangeSite("Good Site 2");
  prompts.QueueAnswer(platform::mrCancel);
  const size_t dialogs = prompts.FileDialogs().size();
  f.MenuFileOpenClick(f.MenuFileOpen);
  EXPECT_EQ(LastMessage().text,
            "The configuration has changed.\n\nDo you want to save the changes to\n" + good + " first?");
  EXPECT_EQ(prompts.FileDialogs().size(), dialogs);
  EXPECT_EQ(rb7::General()->SiteName, "Good Site 2");

  // No, then a file that cannot be read: reported, and not taken as the
  // database's name.
  prompts.QueueAnswer(platform::mrNo);
  prompts.QueueFile(bad);
  f.MenuFileOpenClick(f.MenuFileOpen);
  EXPECT_EQ(LastMessage().caption, "File Read");
  EXPECT_EQ(f.Caption(), " Vantrel Rb7 Database Editor - ");
  EXPECT_EQ(f.Changed, 0);
  EXPECT_NE(f.DatabaseFile, bad);
  EXPECT_EQ(vcl::HistoryEntry(*f.MenuHistory[0]), bad);
  // Saving asks for a name; the unreadable file stays as it was.
  ChangeSite("Recovered");
  prompts.QueueFile(std::nullopt);
  f.MenuFileSaveClick(f.MenuFileSave);
  EXPECT_EQ(LastDialog().fileName, Path("other/Recovered.dat"));
  EXPECT_EQ(ReadFile(bad), "no database here");
}

TEST_F(FileCommandsTest, RecentFilesOpenMoveUpAndAMissingOneLeavesTheList) {
  const std::string a = SavedDatabase("data/A.DAT", "A");
  const std::string b = SavedDatabase("data/B.DAT", "B");
  const std::string c = SavedDatabase("data/C.DAT", "C");
  TMainForm& f = Start();
  for (const std::string& file : {a, b, c}) {
    prompts.QueueFile(file);
    f.MenuFileOpenClick(f.MenuFileOpen);
  }
  prompts.QueueFile(a);
  f.MenuFileOpenClick(f.MenuFileOpen);
  auto entries = [&f] {
    std::vector<std::string> out;
    for (vcl::TMenuItem* item : f.MenuHistory) out.push_back(vcl::HistoryEntry(*item));
    return out;
  };
  EXPECT_EQ(entries(), (std::vector<std::string>{a, c, b, "", ""}));

  // Item 3 (B) opens it and moves it first; the database path stays.
  f.DatabasePath = Path("elsewhere/");
  f.MenuHistory[2]->Click();
  EXPECT_EQ(rb7::General()->SiteName, "B");
  EXPECT_EQ(f.DatabaseFile, b);
  EXPECT_EQ(f.Caption(), kPrefix + b);
  EXPECT_EQ(f.DatabasePath, Path("elsewhere/"));
  EXPECT_EQ(entries(), (std::vector<std::string>{b, a, c, "", ""}));

  // A deleted file is reported and leaves the list; the database stays.
  QFile::remove(QString::fromStdString(a));
  f.MenuHistory[1]->Click();
  EXPECT_EQ(LastMessage().caption, "File Open");
  EXPECT_EQ(LastMessage().text, "Unable to find file \"" + a + "\"");
  EXPECT_EQ(entries(), (std::vector<std::string>{b, c, "", "", ""}));
  EXPECT_EQ(f.DatabaseFile, b);
  EXPECT_EQ(rb7::General()->SiteName, "B");
  EXPECT_EQ(f.Caption(), kPrefix);
  f.MenuFileClick(f.MenuFile);
  EXPECT_TRUE(f.MenuHistory[1]->Visible());
  EXPECT_FALSE(f.MenuHistory[2]->Visible());

  Quit();
  EXPECT_EQ(Setting("History", "File1"), b);
  EXPECT_EQ(Setting("History", "File2"), c);
  EXPECT_EQ(Setting("History", "File3"), "");
}

TEST_F(FileCommandsTest, AnInputWhoseUserSensorIsGoneFallsBackToTheBuiltInSensorOfItsType) {
  TMainForm& f = Start();
  rb7::SensorObject* sensor = rb7::SensorAt(30);
  ASSERT_NE(sensor, nullptr);
  rb7::AlarmDbaseObject* input3 = rb7::Point(2);
  struct Case {
    int type;
    char range;       // record byte 63
    int ack, shift;   // the general record's acknowledge and shift inputs
    int builtIn;
  } cases[] = {
      {rb7::PointType::DigitalInput, 0, 10, 0, 1},  {rb7::PointType::Watchdog, 0, 10, 0, 2},
      {rb7::PointType::IntervalTimer, 0, 10, 0, 3}, {rb7::PointType::Totalizer, 0, 10, 0, 4},
      {rb7::PointType::Accumulator, 0, 10, 0, 5},   {rb7::PointType::Intrusion, 0, 10, 0, 6},
      {rb7::PointType::VoltageInput, 'X', 10, 0, 7}, {rb7::PointType::VoltageInput, 'V', 10, 0, 8},
      {rb7::PointType::CurrentLoop, 0, 10, 0, 9},   {rb7::PointType::PushButton, 0, 3, 0, 10},
      {rb7::PointType::PushButton, 0, 10, 0x83, 11}, {rb7::PointType::PushButton, 0, 10, 4, 1},
      {rb7::PointType::ManualRelay, 0, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const size_t before = prompts.MessageCount();
    input3->Type = c.type;
    input3->Record[63] = uint8_t(c.range);
    rb7::General()->AckInput = c.ack;
    rb7::General()->ShiftInput = c.shift;
    input3->SensorIndex = 30;
    sensor->PointType = c.type + 1;  // edited in the library since
    f.CheckSensorReferences();
    ASSERT_EQ(prompts.MessageCount(), before + 1);
    EXPECT_EQ(LastMessage().caption, "Sensor not found");
    EXPECT_EQ(LastMessage().text,
              "The sensor assigned to input 3 no longer exists.  This sensor reference will be removed.");
    EXPECT_EQ(input3->SensorIndex, c.builtIn);
  }
  // A user sensor that still matches, and a built-in one, are left alone.
  input3->Type = rb7::PointType::DigitalInput;
  sensor->PointType = rb7::PointType::DigitalInput;
  input3->SensorIndex = sensor->Index;
  input3->DebounceOn = sensor->AlarmDelay;
  input3->DebounceOff = sensor->NormalDelay;
  const size_t before = prompts.MessageCount();
  f.CheckSensorReferences();
  EXPECT_EQ(prompts.MessageCount(), before);
  EXPECT_EQ(input3->SensorIndex, sensor->Index);
}

}  // namespace
