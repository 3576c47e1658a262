#include <QFileInfo>

#include "common/voice/MessageImage.h"
#include "platform/vcl/testing/LayoutCheck.h"
#include "tests/vesk/editors/VoiceEditorFixture.h"
#include "vesk/database/GeneralDbaseObject.h"

namespace {

using voicetest::ReadLe32;

uint16_t CountIn(const std::vector<uint8_t>& file, int entry) {
  return uint16_t(file[16 + 2 * size_t(entry)] << 8 | file[17 + 2 * size_t(entry)]);
}

std::vector<vcl::TButton*> FileButtons(TVoiceEditForm& f) {
  return {f.OpenMessageFile,    f.SaveMessageFile,    f.SaveAs,              f.LoadFromDbase, f.ImportWaveFile,
          f.ClearPhrase,        f.SendToPlayer,       f.LoadFromPlayer,      f.SavePhraseFile, f.LoadPhraseFile,
          f.OpenRecorderPhrase, f.SaveRecorderPhrase, f.ClearRecorderPhrase, f.InsertWaveFile};
}
std::vector<bool> EnabledStates(TVoiceEditForm& f) {
  std::vector<bool> out;
  for (vcl::TButton* b : FileButtons(f)) out.push_back(b->Enabled());
  return out;
}

TEST_F(VoiceEditorTest, NewEditorSavesTheEmptyFile) {
  TVoiceEditForm& f = Open();
  EXPECT_EQ(f.Caption(), "Voice Editor");
  EXPECT_EQ(f.SelectedEntry, TVoiceEditForm::SiteEntry);
  EXPECT_EQ(f.SitePhraseGrid->Cells(0, 1), "Site");
  EXPECT_EQ(f.GroupPhraseGrid->Cells(0, 8), "Group 8");
  EXPECT_EQ(f.AlarmPhraseGrid->Cells(0, 512), "31-16");
  EXPECT_EQ(f.AlarmPhraseGrid->Cells(2, 0), "Duration (sec)");
  EXPECT_EQ(f.SitePhraseGrid->Cells(2, 1), "0.000");

  prompts.QueueFile(dir.Path("msg/new.msg"));
  vcl::testing::Click(f.SaveMessageFile);
  const auto dialogs = prompts.FileDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].kind, platform::FileDialogKind::Save);
  EXPECT_EQ(dialogs[0].filter, "Voice Message files (*.msg)|*.msg");
  EXPECT_EQ(dialogs[0].defaultExt, "msg");
  EXPECT_EQ(dialogs[0].initialDir, dir.Path("msg/"));
  const std::vector<uint8_t> file = dir.Read(dir.Path("msg/new.msg"));
  ASSERT_EQ(file.size(), 2064u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 11), std::string("M7340MSG10\0", 11));
  EXPECT_EQ(f.MessageFileName->Caption(), "new.msg");
  EXPECT_EQ(f.MessageFilePath, dir.Path("msg/new.msg"));
  // A second save goes to the same file without asking.
  vcl::testing::Click(f.SaveMessageFile);
  EXPECT_EQ(prompts.FileDialogs().size(), 1u);
}

TEST_F(VoiceEditorTest, PhrasesPutIntoEntriesAreSavedAndReadBack) {
  TVoiceEditForm& f = Open();
  InsertPhrase(PhraseFile("phr/gate.phr", "Main gate", 3));
  EXPECT_EQ(prompts.FileDialogs().back().filter, "Individual Phrase files (*.phr)|*.phr");
  EXPECT_EQ(f.SitePhraseGrid->Cells(1, 1), "Main gate");
  EXPECT_EQ(f.SitePhraseGrid->Cells(2, 1), "0.125");
  EXPECT_TRUE(f.EditorChanged);
  SelectEntry(TVoiceEditForm::FirstGroupEntry + 1);
  InsertPhrase(PhraseFile("phr/ops.phr", "Operators", 2, 0x40));
  EXPECT_EQ(f.GroupPhraseGrid->Cells(1, 2), "Operators");
  SelectEntry(17);
  InsertPhrase(PhraseFile("phr/p.phr", "Point 1-2", 18, 0x60));
  EXPECT_EQ(f.AlarmPhraseGrid->Cells(1, 18), "Point 1-2");
  EXPECT_EQ(f.AlarmPhraseGrid->Cells(2, 18), "1.063");
  // A name typed for an entry goes into its message's name block.
  f.Entries[17].Name = "Renamed point";

  prompts.QueueFile(dir.Path("msg/site.msg"));
  vcl::testing::Click(f.SaveAs);
  EXPECT_FALSE(f.EditorChanged);
  EXPECT_FALSE(f.HasChanges());
  const std::vector<uint8_t> file = dir.Read(dir.Path("msg/site.msg"));
  // The messages in entry order: point 17, the site, group 2; then fill.
  const size_t used = 2064 + 512 * (18 + 3 + 2);
  ASSERT_EQ(file.size(), used + 1024 - (used - 16) % 1024);
  EXPECT_EQ(CountIn(file, 17), 18);
  EXPECT_EQ(CountIn(file, 512), 3);
  EXPECT_EQ(CountIn(file, 514), 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[2064])), "Renamed point");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[2064 + 512 * 18])), "Main gate");
  EXPECT_EQ(file[2064 + 512 * 18 + 512], 0x21);
  EXPECT_EQ(file[used], 0xFF);

  // Read by a new editor: the same entries.
  form.reset();
  TVoiceEditForm& g = Open();
  prompts.QueueFile(dir.Path("msg/site.msg"));
  vcl::testing::Click(g.OpenMessageFile);
  EXPECT_EQ(g.MessageFileName->Caption(), "site.msg");
  EXPECT_EQ(g.Entries[17].Name, "Renamed point");
  EXPECT_EQ(g.Entries[17].BlockCount, 18);
  EXPECT_EQ(g.Entries[514].Name, "Operators");
  EXPECT_EQ(g.SitePhraseGrid->Cells(1, 1), "Main gate");
  EXPECT_EQ(g.GroupPhraseGrid->Cells(2, 2), "0.063");
  EXPECT_EQ(g.Image.Size(), file.size());
  EXPECT_FALSE(g.EditorChanged);
  EXPECT_FALSE(g.HasChanges());
}

TEST_F(VoiceEditorTest, PuttingAndErasingKeepTheOtherMessages) {
  TVoiceEditForm& f = Open();
  SelectEntry(0);
  InsertPhrase(PhraseFile("phr/a.phr", "A", 3));
  SelectEntry(TVoiceEditForm::SiteEntry);
  InsertPhrase(PhraseFile("phr/site.phr", "Site", 2, 0x70));
  SelectEntry(20);
  InsertPhrase(PhraseFile("phr/five.phr", "Five", 2));
  EXPECT_EQ(f.Image.Offset(20), 2064u + 1536);
  EXPECT_EQ(f.Image.StoredName(TVoiceEditForm::SiteEntry), "Site");
  EXPECT_EQ(f.Image.Offset(TVoiceEditForm::SiteEntry), 2064u + 1536 + 1024);

  // A phrase file that is not whole blocks puts its whole blocks; one shorter
  // than a block puts none but names the entry.
  std::vector<uint8_t> odd(700, 0x33);
  std::memcpy(odd.data(), "Odd\0", 4);
  InsertPhrase(dir.Write("phr/odd.phr", odd));
  EXPECT_EQ(f.Entries[20].BlockCount, 1);
  std::vector<uint8_t> tiny(100, 0);
  std::memcpy(tiny.data(), "Tiny", 4);
  InsertPhrase(dir.Write("phr/tiny.phr", tiny));
  EXPECT_EQ(f.Entries[20].BlockCount, 0);
  EXPECT_EQ(f.Entries[20].Name, "Tiny");
  EXPECT_EQ(f.AlarmPhraseGrid->Cells(1, 21), "Tiny");

  // An empty file is put only when the user says so.
  const std::string empty = dir.Write("phr/empty.phr", {});
  prompts.QueueAnswer(platform::mrNo);
  InsertPhrase(empty);
  EXPECT_EQ(LastText(), "The selected phrase file is empty.  Do you still want to open it?");
  EXPECT_EQ(f.Entries[20].Name, "Tiny");
  prompts.QueueAnswer(platform::mrYes);
  InsertPhrase(empty);
  EXPECT_EQ(f.Entries[20].Name, "");

  SelectEntry(0);
  vcl::testing::Click(f.ClearPhrase);
  EXPECT_EQ(f.Entries[0].BlockCount, 0);
  EXPECT_EQ(f.Entries[0].Name, "");
  EXPECT_EQ(f.AlarmPhraseGrid->Cells(2, 1), "0.000");
  EXPECT_EQ(f.Image.Size(), 2064u + 1024);
  EXPECT_EQ(f.Image.StoredName(TVoiceEditForm::SiteEntry), "Site");

  // Extracting writes the entry's blocks with its current name.
  SelectEntry(TVoiceEditForm::SiteEntry);
  f.Entries[TVoiceEditForm::SiteEntry].Name = "Renamed";
  prompts.QueueFile(dir.Path("out/site.phr"));
  QDir().mkpath(QString::fromStdString(dir.Path("out")));
  vcl::testing::Click(f.SavePhraseFile);
  const std::vector<uint8_t> out = dir.Read(dir.Path("out/site.phr"));
  ASSERT_EQ(out.size(), 1024u);
  EXPECT_EQ(out[600], 0x71);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data())), "Renamed");
  EXPECT_EQ(f.VoicePhraseDir, dir.Path("out/"));
}

TEST_F(VoiceEditorTest, WaveFileInsertsANamelessPhraseAndLeavesNoWorkFileBesideIt) {
  TVoiceEditForm& f = Open();
  QDir().mkpath(QString::fromStdString(dir.Path("waves")));
  voicetest::WaveSpec w;
  w.samples.assign(1000, 1000);
  const std::string wav = dir.Write("waves/hello.wav", voicetest::MakeWave(w));
  f.Entries[TVoiceEditForm::SiteEntry].Name = "Old name";
  prompts.QueueFile(wav);
  vcl::testing::Click(f.InsertWaveFile);
  EXPECT_EQ(prompts.FileDialogs().back().filter, "Individual wave files (*.wav)|*wav");
  EXPECT_EQ(f.Entries[TVoiceEditForm::SiteEntry].BlockCount, 3);  // the name block and 1000 samples
  EXPECT_EQ(f.SitePhraseGrid->Cells(1, 1), "");
  EXPECT_EQ(f.SitePhraseGrid->Cells(2, 1), "0.125");
  EXPECT_EQ(f.VoicePhraseDir, dir.Path("waves/"));
  EXPECT_EQ(QDir(QString::fromStdString(dir.Path("waves"))).entryList(QDir::Files), QStringList{"hello.wav"});
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(f.WorkFile("phrase.tmp"))));

  // A refused file leaves every button as it was, and the buttons were off
  // while its dialog was up.
  SelectEntry(3);
  const std::vector<bool> before = EnabledStates(f);
  std::vector<bool> during;
  prompts.probe = [&] { during = EnabledStates(f); };
  w.rate = 11025;
  prompts.QueueFile(dir.Write("waves/fast.wav", voicetest::MakeWave(w)));
  vcl::testing::Click(f.InsertWaveFile);
  EXPECT_EQ(LastText(), "The sample rate is 11025, it should be 8000 per second!");
  EXPECT_EQ(during, std::vector<bool>(14, false));
  EXPECT_EQ(EnabledStates(f), before);
  EXPECT_EQ(f.Entries[3].BlockCount, 0);
  EXPECT_TRUE(f.EditorChanged);
}

TEST_F(VoiceEditorTest, OpenAsksAboutChangesAndClearsTheFlagOnlyOnceAFileIsRead) {
  TVoiceEditForm& f = Open();
  InsertPhrase(PhraseFile("phr/x.phr", "X", 2));
  const std::string other = dir.Write("msg/other.msg", voice::MessageImage(voice::VeskVoiceFile).FileBytes());

  prompts.QueueAnswer(platform::mrYes);  // save first: nothing is opened
  const size_t dialogs = prompts.FileDialogs().size();
  vcl::testing::Click(f.OpenMessageFile);
  EXPECT_EQ(LastText(),
            "The Editor has changes. Opening a new message file will overwrite them. Do you want to save any changes "
            "first?");
  EXPECT_EQ(prompts.FileDialogs().size(), dialogs);
  EXPECT_TRUE(f.EditorChanged);

  prompts.QueueAnswer(platform::mrNo);
  prompts.QueueFile(std::nullopt);  // and then the dialog is cancelled
  vcl::testing::Click(f.OpenMessageFile);
  EXPECT_EQ(prompts.FileDialogs().size(), dialogs + 1);
  EXPECT_TRUE(f.EditorChanged);
  EXPECT_EQ(f.Entries[TVoiceEditForm::SiteEntry].Name, "X");

  prompts.QueueAnswer(platform::mrNo);
  prompts.QueueFile(other);
  prompts.QueueAnswer(platform::mrYes);  // take the names of the file
  vcl::testing::Click(f.OpenMessageFile);
  EXPECT_EQ(LastText(), "The Editor has existing phrase names.  Do you want to replace them with the phrase names in "
                        "the file?");
  EXPECT_FALSE(f.EditorChanged);
  EXPECT_EQ(f.Entries[TVoiceEditForm::SiteEntry].BlockCount, 0);
  EXPECT_EQ(f.MessageFilePath, other);
  EXPECT_EQ(f.VoiceMsgDir, dir.Path("msg/"));
}

TEST_F(VoiceEditorTest, NamesCanBeKeptWhenAFileIsOpened) {
  voice::MessageImage image(voice::VeskVoiceFile);
  std::vector<uint8_t> phrase(1024, 0x44);
  std::memcpy(phrase.data(), "From file\0", 10);
  ASSERT_EQ(image.Put(0, phrase.data(), 2), voice::MessageImage::EditResult::Done);
  const std::string path = dir.Write("msg/names.msg", image.FileBytes());

  TVoiceEditForm& f = Open();
  f.Entries[0].Name = "Editor 0";
  f.Entries[1].Name = "Editor 1";
  prompts.QueueAnswer(platform::mrNo);  // no save first
  prompts.QueueFile(path);
  prompts.QueueAnswer(platform::mrNo);  // keep the editor's names
  vcl::testing::Click(f.OpenMessageFile);
  EXPECT_EQ(f.Entries[0].Name, "Editor 0");
  EXPECT_EQ(f.Entries[0].BlockCount, 2);
  EXPECT_EQ(f.Entries[1].Name, "");  // no message in the file: no name
  EXPECT_EQ(f.AlarmPhraseGrid->Cells(1, 1), "Editor 0");

  f.Entries[3].Name = "Changed";
  prompts.QueueAnswer(platform::mrNo);
  prompts.QueueFile(path);
  prompts.QueueAnswer(platform::mrCancel);
  vcl::testing::Click(f.OpenMessageFile);
  EXPECT_EQ(f.Entries[3].Name, "Changed");
  EXPECT_EQ(f.Entries[0].Name, "Editor 0");
}

TEST_F(VoiceEditorTest, RefusedFilesChangeNothingAndCorruptEntriesAreNeverMoved) {
  TVoiceEditForm& f = Open();
  InsertPhrase(PhraseFile("phr/s.phr", "Site", 2));
  f.MessageFilePath = dir.Path("msg/current.msg");
  std::vector<uint8_t> bad = voice::MessageImage(voice::VeskVoiceFile).FileBytes();
  bad[10] = ' ';
  prompts.QueueAnswer(platform::mrNo);  // the changes question
  prompts.QueueFile(dir.Write("msg/bad.msg", bad));
  prompts.QueueAnswer(platform::mrYes);  // the names question
  vcl::testing::Click(f.OpenMessageFile);
  EXPECT_EQ(LastText(), "The selected file is not a valid message file!");
  EXPECT_EQ(f.Entries[TVoiceEditForm::SiteEntry].Name, "Site");
  EXPECT_EQ(f.Image.Count(TVoiceEditForm::SiteEntry), 2);
  EXPECT_EQ(f.MessageFilePath, dir.Path("msg/current.msg"));

  // Counts that run past the end of the file.
  voice::MessageImage image(voice::VeskVoiceFile);
  std::vector<uint8_t> phrase(1024, 0x50);
  std::memcpy(phrase.data(), "Zero\0", 5);
  image.Put(0, phrase.data(), 2);
  std::memcpy(phrase.data(), "Cut\0", 4);
  image.Put(1, phrase.data(), 2);
  std::vector<uint8_t> cut = image.Bytes();
  // The end taken off by erase: a shrinking resize() made GCC, in the
  // AddressSanitizer build, warn of the growing branch it cannot rule out.
  cut.erase(cut.end() - 700, cut.end());
  prompts.QueueAnswer(platform::mrNo);
  prompts.QueueFile(dir.Write("msg/cut.msg", cut));
  prompts.QueueAnswer(platform::mrYes);
  vcl::testing::Click(f.OpenMessageFile);
  EXPECT_EQ(LastText(), "This file may have corrupt sections!");
  EXPECT_EQ(f.Entries[0].Name, "Zero");
  EXPECT_EQ(f.Entries[1].Name, "");
  EXPECT_EQ(f.Entries[1].BlockCount, 2);
  EXPECT_EQ(f.Image.Size(), cut.size());

  const std::vector<uint8_t> before = f.Image.Bytes();
  for (int entry : {1, TVoiceEditForm::SiteEntry}) {
    SelectEntry(entry);
    prompts.Clear();
    vcl::testing::Click(f.ClearPhrase);
    if (entry == 1) {
      EXPECT_EQ(LastText(), "Cannot perform this operation - Corrupt message file error!");
    }
    InsertPhrase(PhraseFile("phr/new.phr", "New", 1));
    EXPECT_EQ(LastText(), "Cannot perform this operation - Corrupt message file error!");
    EXPECT_EQ(f.Image.Bytes(), before);
  }
  SelectEntry(1);
  prompts.QueueFile(dir.Path("phr/out.phr"));
  vcl::testing::Click(f.SavePhraseFile);
  EXPECT_EQ(LastText(), "Cannot perform this operation - Corrupt message file error!");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.Path("phr/out.phr"))));
  // The entry before the cut still takes a new phrase.
  SelectEntry(0);
  InsertPhrase(PhraseFile("phr/one.phr", "One", 1));
  EXPECT_EQ(f.Entries[0].BlockCount, 1);
  EXPECT_EQ(f.Image.Size(), cut.size() - 512);
}

TEST_F(VoiceEditorTest, AlarmRowsAreAvailableByTheModulesOfTheDatabase) {
  for (int s = 0; s < table::SlotCount; ++s) table::Module(s).ModuleType = 0;
  table::Module(0).ModuleType = 16;  // M1
  table::Module(1).ModuleType = 48;  // T1
  TVoiceEditForm& f = Open();
  // Off: only points 5-15 of block 0 are not available.
  for (int r = 1; r <= 512; ++r) ASSERT_EQ(f.PhraseAvailable[r], r < 6 || r > 16) << r;

  vcl::testing::Click(f.PhraseAvailability);
  EXPECT_TRUE(ShowPhraseAvailability);
  for (int r = 1; r <= 512; ++r) {
    const bool expected = (r >= 1 && r <= 5) || (r >= 17 && r <= 28);
    ASSERT_EQ(f.PhraseAvailable[r], expected) << r;
  }
  // An entry in a grey row takes nothing.
  SelectEntry(30);
  EXPECT_FALSE(f.LoadPhraseFile->Enabled());
  EXPECT_FALSE(f.InsertFromFileItem->Enabled());
  SelectEntry(20);
  EXPECT_TRUE(f.LoadPhraseFile->Enabled());

  // A PLC gateway makes the blocks of empty slots and blocks 16-31 available.
  table::Module(3).ModuleType = 129;
  f.UpdatePhraseAvailability();
  EXPECT_TRUE(f.PhraseAvailable[16 * 2 + 1]);  // empty slot 2
  EXPECT_TRUE(f.PhraseAvailable[16 * 20 + 5]);
  EXPECT_TRUE(f.PhraseAvailable[16 * 3 + 16]);
  EXPECT_FALSE(f.PhraseAvailable[6]);
  EXPECT_FALSE(f.PhraseAvailable[29]);

  // The choice outlives the dialog.
  form.reset();
  TVoiceEditForm& g = Open();
  EXPECT_TRUE(g.PhraseAvailability->Checked());
  EXPECT_TRUE(g.PhraseAvailable[16 * 20 + 5]);
}

TEST_F(VoiceEditorTest, ActionsFollowTheSelectedEntrysMessage) {
  TVoiceEditForm& f = Open();
  EXPECT_FALSE(f.SavePhraseFile->Enabled());
  EXPECT_TRUE(f.LoadPhraseFile->Enabled());
  // A message of one block (its name only) lasts 0 seconds: nothing to take out.
  InsertPhrase(PhraseFile("phr/one.phr", "Only a name", 1));
  EXPECT_EQ(f.SitePhraseGrid->Cells(2, 1), "0.000");
  for (vcl::TButton* b : {f.SavePhraseFile, f.SendToPlayer, f.ClearPhrase}) EXPECT_FALSE(b->Enabled());
  EXPECT_FALSE(f.ExtractToFileItem->Enabled());
  InsertPhrase(PhraseFile("phr/two.phr", "Two", 2));
  for (vcl::TButton* b : {f.SavePhraseFile, f.SendToPlayer, f.ClearPhrase}) EXPECT_TRUE(b->Enabled());
  EXPECT_TRUE(f.ClearItem->Enabled());
  SelectEntry(TVoiceEditForm::FirstGroupEntry);
  EXPECT_FALSE(f.ClearPhrase->Enabled());
  // Alarm rows scrolled out of the 16 rows in view have no actions.
  SelectEntry(40);
  f.AlarmPhraseGrid->SetTopRow(100);
  EXPECT_FALSE(f.LoadPhraseFile->Enabled());
}

TEST_F(VoiceEditorTest, NamesFromTheDatabaseFillTheEntries) {
  table::General().SiteName = "North pump station";
  table::Group(1).Name = "Operators       ";
  table::Point(0).Name = "Pump 1          ";
  table::Point(1).Name = "Pump 2          ";
  TVoiceEditForm& f = Open();
  f.Entries[1].Name = "Mine";
  f.Entries[521].Name = "Autonomous";

  prompts.QueueAnswer(platform::mrCancel);
  vcl::testing::Click(f.LoadFromDbase);
  EXPECT_EQ(prompts.Messages().back().icon, platform::MsgIcon::Information);
  EXPECT_EQ(f.Entries[0].Name, "");
  EXPECT_FALSE(f.EditorChanged);

  prompts.QueueAnswer(platform::mrYes);  // leave the names that are there
  vcl::testing::Click(f.LoadFromDbase);
  EXPECT_TRUE(f.EditorChanged);
  EXPECT_EQ(f.Entries[0].Name, "Pump 1");
  EXPECT_EQ(f.Entries[1].Name, "Mine");
  EXPECT_EQ(f.Entries[TVoiceEditForm::SiteEntry].Name, "North pump stati");
  EXPECT_EQ(f.Entries[TVoiceEditForm::FirstGroupEntry + 1].Name, "Operators");
  EXPECT_EQ(f.GroupPhraseGrid->Cells(1, 2), "Operators");
  EXPECT_EQ(f.AlarmPhraseGrid->Cells(1, 1), "Pump 1");

  prompts.QueueAnswer(platform::mrNo);  // replace them all
  f.InsertNamesItem->Click();
  EXPECT_EQ(f.Entries[1].Name, "Pump 2");
  EXPECT_EQ(f.Entries[521].Name, "Autonomous");
}

TEST_F(VoiceEditorTest, NameTypedInTheGridIsCutToSixteenCharacters) {
  TVoiceEditForm& f = Open();
  SelectEntry(TVoiceEditForm::FirstGroupEntry + 2);
  f.EditNameItem->Click();
  ASSERT_TRUE(f.GroupPhraseGrid->EditorMode());
  vcl::testing::TypeText("Twenty characters xx");
  EXPECT_EQ(f.Entries[TVoiceEditForm::FirstGroupEntry + 2].Name, "Twenty character");
  EXPECT_TRUE(f.HasChanges());
  // Column 0 is not editable.
  f.GroupPhraseGrid->SetCol(0);
  EXPECT_FALSE(f.GroupPhraseGrid->Options() & vcl::goEditing);
}

TEST_F(VoiceEditorTest, ClosingWithChangesOffersASaveAndStaysOpenUntilItIsDone) {
  TVoiceEditForm& f = Open();
  const QString work = QFileInfo(QString::fromStdString(f.WorkFile("x"))).absolutePath();
  InsertPhrase(PhraseFile("phr/s.phr", "S", 2));

  prompts.QueueAnswer(platform::mrYes);
  prompts.QueueFile(std::nullopt);  // Save As cancelled
  f.Close();
  EXPECT_EQ(prompts.Messages().back().text, "The Editor has changes.  Do you want to save them before exiting?");
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.SaveAsCancelled);

  prompts.QueueAnswer(platform::mrYes);
  prompts.QueueFile(dir.Path("nowhere/x.msg"));  // cannot be written
  f.Close();
  EXPECT_EQ(LastText(), "Error opening x.msg");
  EXPECT_TRUE(f.isVisible());

  prompts.QueueAnswer(platform::mrYes);
  prompts.QueueFile(dir.Path("msg/kept.msg"));
  f.Close();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(dir.Read(dir.Path("msg/kept.msg")).size(), 2064u + 1024);

  // The work folder goes with the dialog.
  EXPECT_TRUE(QDir(work).exists());
  form.reset();
  EXPECT_FALSE(QDir(work).exists());
}

TEST_F(VoiceEditorTest, HelpAndClosingWithoutSaving) {
  TVoiceEditForm& f = Open();
  vcl::testing::Click(f.HelpBtn);
  f.VoicePhraseTab->SetTabIndex(2);
  f.VoicePhraseTabChange(f.VoicePhraseTab);
  EXPECT_EQ(f.VoicePhraseTab->HelpContext(), 920);
  EXPECT_EQ(f.InsertWaveFile->HelpContext(), 902);
  EXPECT_EQ(help.Topics(), std::vector<int>{900});

  InsertPhrase(PhraseFile("phr/s.phr", "S", 2));
  prompts.QueueAnswer(platform::mrNo);
  f.Close();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(prompts.FileDialogs().size(), 1u);  // only the phrase file's
}

TEST_F(VoiceEditorTest, FoldersThatAreMissingBecomeVoicesInTheCurrentFolder) {
  const QString cwd = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(dir.Path("")));
  TVoiceEditForm f(nullptr);
  f.VoiceMsgDir = dir.Path("msg/");
  f.VoicePhraseDir = dir.Path("gone/");
  f.PrepareFolders();
  QDir::setCurrent(cwd);
  EXPECT_EQ(f.VoiceMsgDir, dir.Path("msg/"));
  EXPECT_EQ(QFileInfo(QString::fromStdString(f.VoicePhraseDir)).canonicalFilePath(),
            QFileInfo(QString::fromStdString(dir.Path("voices"))).canonicalFilePath());
  EXPECT_TRUE(QDir(QString::fromStdString(dir.Path("voices"))).exists());
  EXPECT_EQ(f.Image.Size(), 2064u);
}

TEST_F(VoiceEditorTest, Screenshot) {
  TVoiceEditForm& f = Open();
  InsertPhrase(PhraseFile("phr/gate.phr", "Main gate", 33));
  SelectEntry(TVoiceEditForm::FirstGroupEntry);
  SelectEntry(16);
  InsertPhrase(PhraseFile("phr/p.phr", "Tank level", 20));
  f.PlayerNameEdit->SetText("Tank level");
  vcl::testing::ProcessEvents();
  ASSERT_TRUE(vcl::testing::SavePicture(f, QString(SCREENSHOT_DIR) + "/voice-editor.png"));
}

}  // namespace
