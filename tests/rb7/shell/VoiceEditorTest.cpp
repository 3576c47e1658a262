#include <QDir>
#include <gtest/gtest.h>
#include <memory>

#include "common/voice/MuLaw.h"
#include "common/voice/Phrase.h"
#include "platform/audio/Audio.h"
#include "platform/core/Prompt.h"
#include "platform/vcl/testing/VclTesting.h"
#include "rb7/database/Database.h"
#include "rb7/shell/Voiceeditor.h"
#include "tests/common/voice/VoiceTestFiles.h"

namespace {

using rb7::TVoiceEditForm;

uint16_t CountIn(const std::vector<uint8_t>& file, int entry) {
  return uint16_t(file[16 + 2 * size_t(entry)] << 8 | file[17 + 2 * size_t(entry)]);
}

// Scripted prompts that run a probe whenever a file dialog opens.
class ProbingPrompts : public platform::ScopedScriptedPrompts {
 public:
  std::optional<std::string> FileDialog(const platform::FileDialogRequest& request) override {
    if (probe) probe();
    return ScriptedPrompts::FileDialog(request);
  }
  std::function<void()> probe;
};

class Rb7VoiceEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rb7::CreateDatabase();
    rb7::DefaultDatabase();
    rb7::General()->SiteName = "North Plant";
    rb7::Group(0)->Name = "Operators";
    rb7::Group(0)->Enabled = 1;
    rb7::Group(1)->Name = "Night crew";
    rb7::Group(1)->Enabled = 0;
    rb7::Point(0)->Name = "Pump 1";
    rb7::Point(0)->Enabled = 1;
    rb7::Point(3)->Name = "Door";
    rb7::Point(3)->Enabled = 1;
    QDir().mkpath(QString::fromStdString(dir.Path("voices")));
  }
  void TearDown() override {
    form.reset();
    rb7::DestroyDatabase();
  }

  // The editor as the main window opens it for a database file, shown.
  TVoiceEditForm& Open(const std::string& database = "Site.DAT") {
    form = std::make_unique<TVoiceEditForm>(nullptr);
    form->PhraseFolder = form->MessageFolder = dir.Path("voices");
    form->PrepareFolders();
    std::string voiceFile;
    EXPECT_TRUE(rb7::FindVoiceFile(*form, dir.Write(database, {1}), voiceFile));
    vcl::testing::ShowForm(*form);
    return *form;
  }
  std::string PhraseFile(const std::string& file, const std::string& name, size_t blocks, uint8_t fill = 0x20) {
    std::vector<uint8_t> bytes(blocks * 512, 0xFF);
    for (size_t i = 512; i < bytes.size(); ++i) bytes[i] = uint8_t(fill + i / 512);
    std::fill(bytes.begin(), bytes.begin() + 16, 0);
    std::copy(name.begin(), name.end(), bytes.begin());
    return dir.Write(file, bytes);
  }
  void Select(int entry) {
    const int tab = TVoiceEditForm::TabOfEntry(entry);
    form->VoicePhraseTab->SetTabIndex(tab);
    form->VoicePhraseTabChange(form->VoicePhraseTab);
    bool can = true;
    vcl::TStringGrid* grid = form->GridOfTab(tab);
    grid->SetRow(TVoiceEditForm::RowOfEntry(entry));
    form->PhraseGridSelectCell(grid, 1, TVoiceEditForm::RowOfEntry(entry), can);
    form->PhraseGridClick(grid);
    ASSERT_EQ(form->SelectedEntry, entry);
  }
  void Insert(int entry, const std::string& path) {
    Select(entry);
    prompts.QueueFile(path);
    vcl::testing::Click(form->LoadPhraseFile);
  }
  std::string LastText() const { return prompts.Messages().empty() ? "" : prompts.Messages().back().text; }

  ProbingPrompts prompts;
  vcl::testing::ModalResponder modal;
  platform::ScopedNullAudio audio;
  vcl::ScopedRecordingHelp help;
  voicetest::Folder dir;
  std::unique_ptr<TVoiceEditForm> form;
};

TEST_F(Rb7VoiceEditorTest, EditorOfANewDatabaseCreatesTheEmptyFileAndOffersAnImport) {
  // As the main window's command opens it.
  TVoiceEditForm editor(nullptr);
  editor.PhraseFolder = dir.Path("gone");
  editor.MessageFolder = dir.Path("voices");
  editor.PrepareFolders();
  EXPECT_EQ(editor.MessageFolder, dir.Path("voices"));
  EXPECT_EQ(editor.PhraseFolder, QDir::currentPath().toStdString() + "/voices");  // one that is not there
  std::string voiceFileName;
  ASSERT_TRUE(rb7::FindVoiceFile(editor, dir.Write("Site.DAT", {1}), voiceFileName));
  EXPECT_EQ(voiceFileName, dir.Path("Site.msg"));
  EXPECT_EQ(dir.Read(dir.Path("Site.msg")).size(), 1040u);
  modal.Queue([&](vcl::TForm&) {
    EXPECT_EQ(editor.Caption(), "Voice Editor - " + dir.Path("Site.msg"));
    EXPECT_EQ(editor.SitePhraseGrid->Cells(1, 1), "North Plant");
    EXPECT_EQ(editor.GroupPhraseGrid->Cells(0, 1), "Group 1");
    EXPECT_EQ(editor.GroupPhraseGrid->Cells(1, 2), "Disabled");
    EXPECT_EQ(editor.AlarmPhraseGrid->Cells(0, 11), "Internal 11");
    EXPECT_EQ(editor.AlarmPhraseGrid->Cells(0, 13), "Output 1");
    EXPECT_EQ(editor.AlarmPhraseGrid->Cells(1, 4), "Door");
    EXPECT_EQ(editor.PhraseFileLabel->Caption(), "Empty");
    EXPECT_EQ(editor.HelpLabel5->Caption(), "Once created, this file is to be transfered to the Rb7.");
    vcl::testing::Click(editor.Button1);
  });
  prompts.QueueAnswer(platform::mrNo);  // no import: the empty file is written
  EXPECT_EQ(editor.ShowModal(), vcl::mrOk);
  ASSERT_FALSE(prompts.Messages().empty());
  EXPECT_EQ(prompts.Messages()[0].text,
            "Associated Voice Message File is empty.\nWould you like to import an existing one?");
  EXPECT_EQ(prompts.Messages().size(), 1u);  // closed without changes
  EXPECT_EQ(dir.Read(dir.Path("Site.msg")).size(), 1040u);
}

TEST_F(Rb7VoiceEditorTest, PhrasesPutInArePlayedSavedAndSentAsTheyAre) {
  prompts.QueueAnswer(platform::mrNo);
  TVoiceEditForm& f = Open();
  Insert(rb7::kSiteMessage, PhraseFile("site.phr", "Plant north", 3));
  EXPECT_EQ(f.SitePhraseGrid->Cells(2, 1), "0.125");
  EXPECT_EQ(f.PhraseFileLabel->Caption(), "Plant north");
  EXPECT_TRUE(f.PlayerHasFile);
  EXPECT_EQ(f.PlayerWindow->Samples().size(), 1024u);
  EXPECT_EQ(f.PlayerWindow->Samples()[0], voice::DecodeMuLaw(0x21));
  EXPECT_EQ(f.MessageFileName->Caption(), "Site.msg*");
  EXPECT_TRUE(f.SaveToolBtnPhr->Enabled());
  EXPECT_TRUE(f.SavePhraseFile->Enabled());
  vcl::testing::Click(f.PlayerWindow->PlayBtn);
  EXPECT_EQ(audio.LastPlayed().size(), 1024u);

  Insert(3, PhraseFile("door.phr", "Door", 2, 0x40));
  EXPECT_EQ(f.AlarmPhraseGrid->Cells(2, 4), "0.063");
  vcl::testing::Click(f.SaveToolBtnMsg);
  EXPECT_EQ(LastText(), "Save Complete.");
  const std::vector<uint8_t> file = dir.Read(dir.Path("Site.msg"));
  // What the transfer engine sends: the magic, then whole 1024-byte blocks.
  ASSERT_EQ((file.size() - 16) % 1024, 0u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 11), std::string("M7352MSG10\0", 11));
  EXPECT_EQ(CountIn(file, 3), 2);
  EXPECT_EQ(CountIn(file, 16), 3);
  EXPECT_EQ(std::string(file.begin() + 1040, file.begin() + 1045), std::string("Door\0", 5));
  vcl::testing::Click(f.SaveToolBtnMsg);
  EXPECT_EQ(LastText(), "No changes detected.");
}

TEST_F(Rb7VoiceEditorTest, DeletingAPhraseMovesTheLaterOnesDownAndEmptiesThePlayer) {
  prompts.QueueAnswer(platform::mrNo);
  TVoiceEditForm& f = Open();
  Insert(0, PhraseFile("a.phr", "Pump", 4));
  Insert(rb7::kSiteMessage, PhraseFile("s.phr", "Site", 2, 0x70));
  const std::vector<uint8_t> before = f.MessageImage.Bytes();
  Select(0);
  prompts.QueueAnswer(platform::mrYes);
  vcl::testing::Click(f.ClearSelectedPhraseBtn);
  EXPECT_EQ(prompts.Messages().back().text, "Delete Phrase from Message File?");
  EXPECT_EQ(f.PhraseFileLabel->Caption(), "Empty");
  EXPECT_FALSE(f.PlayerHasFile);
  EXPECT_EQ(f.AlarmPhraseGrid->Cells(2, 1), "0.000");
  ASSERT_EQ(f.ImageSize(), before.size() - 4 * 512);
  EXPECT_TRUE(std::equal(before.begin() + 1040 + 2048, before.end(), f.MessageImage.Bytes().begin() + 1040));
  EXPECT_FALSE(f.ClearSelectedPhraseBtn->Enabled());
  // The name cell of an enabled input without its phrase is drawn red.
  EXPECT_EQ(f.PhraseFileLabel->Font().Color(), vcl::clRed);
}

TEST_F(Rb7VoiceEditorTest, ImportOfAFileWithoutTheMagicWritesNothing) {
  prompts.QueueAnswer(platform::mrNo);
  TVoiceEditForm& f = Open();
  Insert(5, PhraseFile("x.phr", "Five", 2));
  vcl::testing::Click(f.SaveToolBtnMsg);
  const std::vector<uint8_t> saved = dir.Read(dir.Path("Site.msg"));
  std::vector<uint8_t> other(2064, 0);
  std::memcpy(other.data(), "M7340MSG10", 10);
  prompts.QueueAnswer(platform::mrYes);
  prompts.QueueFile(dir.Write("other.msg", other));
  vcl::testing::Click(f.OpenToolBtnMsg);
  EXPECT_EQ(LastText(), "The selected file is not a valid message file!");
  EXPECT_EQ(dir.Read(dir.Path("Site.msg")), saved);

  // A valid file is read and written to the associated file.
  {
    rb7::VoiceMessageFile other7;
    other7.SelectedEntry = 20;
    prompts.QueueFile(PhraseFile("g.phr", "Group four", 6));
    ASSERT_TRUE(other7.InsertPhrase(rb7::VoiceMessageFile::kChooseFile));
    ASSERT_TRUE(other7.WriteMessageFile(dir.Path("import.msg")));
  }
  prompts.QueueAnswer(platform::mrYes);
  prompts.QueueFile(dir.Path("import.msg"));
  vcl::testing::Click(f.OpenToolBtnMsg);
  EXPECT_EQ(LastText(), "Import Complete.");
  EXPECT_EQ(dir.Read(dir.Path("Site.msg")), dir.Read(dir.Path("import.msg")));
  EXPECT_EQ(f.Entries[20].Name, "Group four");
  EXPECT_EQ(f.GroupPhraseGrid->Cells(2, 4), "0.313");
  EXPECT_EQ(f.Entries[5].BlockCount, 0);
}

TEST_F(Rb7VoiceEditorTest, UpdateAllNamesTheEntriesAfterTheDatabase) {
  prompts.QueueAnswer(platform::mrNo);
  TVoiceEditForm& f = Open();
  Insert(0, PhraseFile("a.phr", "Old", 2));
  prompts.QueueAnswer(platform::mrNo);  // replace every name
  vcl::testing::Click(f.LoadFromDbase);
  EXPECT_EQ(f.Entries[0].Name, "Pump 1");
  EXPECT_EQ(f.Entries[rb7::kSiteMessage].Name, "North Plant");
  EXPECT_EQ(f.Entries[18].Name, "Night crew");
  EXPECT_EQ(f.GroupPhraseGrid->Cells(1, 2), "Night crew");  // no longer "Disabled"
  EXPECT_TRUE(f.EditorChanged);

  f.Entries[0].Name = "Kept";
  f.Entries[3].Name = "";
  prompts.QueueAnswer(platform::mrYes);  // leave the names there
  vcl::testing::Click(f.LoadFromDbase);
  EXPECT_EQ(f.Entries[0].Name, "Kept");
  EXPECT_EQ(f.Entries[3].Name, "Door");
}

TEST_F(Rb7VoiceEditorTest, ClosingAsksAboutChangesAndStaysOpenWhenTheSaveFails) {
  prompts.QueueAnswer(platform::mrNo);
  TVoiceEditForm& f = Open();
  Insert(1, PhraseFile("b.phr", "Two", 2));
  prompts.QueueAnswer(platform::mrCancel);
  bool canClose = true;
  f.FormCloseQuery(&f, canClose);
  EXPECT_FALSE(canClose);
  EXPECT_EQ(LastText(), "The Editor has changes.  Do you want to save them before exiting?");

  // Yes saves and closes, even after a cancelled Save As.
  prompts.QueueFile(std::nullopt);
  vcl::testing::Click(f.SaveAs);
  EXPECT_TRUE(f.SaveAsCancelled);
  prompts.QueueAnswer(platform::mrYes);
  f.FormCloseQuery(&f, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_EQ(LastText(), "Save Complete.");
  EXPECT_EQ(CountIn(dir.Read(dir.Path("Site.msg")), 1), 2);

  // A save that fails keeps the editor open with its changes.
  Insert(2, PhraseFile("c.phr", "Three", 2));
  f.AssociatedFile = dir.Path("no/such/folder/Site.msg");
  prompts.QueueAnswer(platform::mrYes);
  f.FormCloseQuery(&f, canClose);
  EXPECT_FALSE(canClose);
  EXPECT_EQ(LastText(), "Error opening Site.msg");
}

TEST_F(Rb7VoiceEditorTest, OpenKeepsTheEditorsNamesWhenAskedAndRefusesOtherFiles) {
  prompts.QueueAnswer(platform::mrNo);
  TVoiceEditForm& f = Open();
  Insert(2, PhraseFile("c.phr", "Three", 2));
  prompts.QueueAnswer(platform::mrYes);  // save first: the command ends
  vcl::testing::Click(f.OpenMessageFile);
  EXPECT_EQ(prompts.FileDialogs().size(), 1u);  // the insert's only
  vcl::testing::Click(f.SaveToolBtnMsg);

  rb7::VoiceMessageFile source;
  source.SelectedEntry = 2;
  prompts.QueueFile(PhraseFile("d.phr", "From file", 3));
  ASSERT_TRUE(source.InsertPhrase(rb7::VoiceMessageFile::kChooseFile));
  ASSERT_TRUE(source.WriteMessageFile(dir.Path("source.msg")));
  prompts.QueueFile(dir.Path("source.msg"));
  prompts.QueueAnswer(platform::mrNo);  // keep the editor's names
  vcl::testing::Click(f.OpenMessageFile);
  EXPECT_EQ(f.Entries[2].Name, "Three");
  EXPECT_EQ(f.Entries[2].BlockCount, 3);
  EXPECT_EQ(f.Caption(), "Voice Editor - source.msg");
  EXPECT_EQ(f.MessageFileName->Caption(), "source.msg*");

  prompts.QueueFile(dir.Write("bad.msg", {'M', '7', '3'}));
  prompts.QueueAnswer(platform::mrYes);
  vcl::testing::Click(f.OpenMessageFile);
  EXPECT_EQ(LastText(), "The selected file is not a valid message file!");
  EXPECT_EQ(f.Entries[2].BlockCount, 3);

  // A file that cannot be read is reported and changes nothing.
  prompts.QueueFile(dir.Path("missing.msg"));
  prompts.QueueAnswer(platform::mrYes);
  vcl::testing::Click(f.OpenMessageFile);
  EXPECT_EQ(LastText(), "Error opening missing.msg");
  EXPECT_EQ(f.Entries[2].BlockCount, 3);
}

TEST_F(Rb7VoiceEditorTest, RightClickOnTheTitleRowSelectsNothing) {
  prompts.QueueAnswer(platform::mrNo);
  TVoiceEditForm& f = Open();
  Select(5);
  const vcl::TRect title = f.AlarmPhraseGrid->CellRect(1, 0);
  f.AlarmPhraseGridMouseDown(f.AlarmPhraseGrid, vcl::mbRight, {}, title.Left + 3, title.Top + 3);
  EXPECT_EQ(f.SelectedEntry, 5);
  const vcl::TRect row9 = f.AlarmPhraseGrid->CellRect(1, 9);
  f.AlarmPhraseGridMouseDown(f.AlarmPhraseGrid, vcl::mbRight, {}, row9.Left + 3, row9.Top + 3);
  EXPECT_EQ(f.SelectedEntry, 8);
}

TEST_F(Rb7VoiceEditorTest, FileButtonsAreLockedWhileAPhraseIsPutInAndComeBackWithItsCommands) {
  prompts.QueueAnswer(platform::mrNo);
  TVoiceEditForm& f = Open();
  Select(6);
  EXPECT_FALSE(f.SavePhraseFile->Enabled());  // nothing to export yet
  std::vector<bool> during;
  prompts.probe = [&] {
    for (vcl::TButton* b : {f.OpenMessageFile, f.SaveMessageFile, f.SaveAs, f.LoadFromDbase, f.SavePhraseFile,
                            f.LoadPhraseFile, f.ClearRecorderPhrase})
      during.push_back(b->Enabled());
  };
  Insert(6, PhraseFile("six.phr", "Six", 2));
  EXPECT_EQ(during, std::vector<bool>(7, false));
  for (vcl::TButton* b : {f.OpenMessageFile, f.SaveMessageFile, f.SaveAs, f.LoadFromDbase, f.LoadPhraseFile})
    EXPECT_TRUE(b->Enabled()) << b->Name();
  EXPECT_TRUE(f.SavePhraseFile->Enabled());
  EXPECT_TRUE(f.ExportToFileItem->Enabled());
}

}  // namespace
