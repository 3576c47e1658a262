// A voice message file made by the editor goes to the unit as it is, and
// the file the receive machine builds from what the unit sends back is read
// by the editor with the same messages.
#include <QDir>

#include "platform/vcl/testing/VclTesting.h"
#include "tests/vesk/unitcomm/TransferFixture.h"
#include "vesk/editors/Voiceeditor.h"

namespace {

class VoiceRoundTripTest : public TransferTest {
 protected:
  std::unique_ptr<TVoiceEditForm> Editor() {
    auto editor = std::make_unique<TVoiceEditForm>(nullptr);
    editor->VoiceMsgDir = dir_.string() + "/";
    editor->VoicePhraseDir = dir_.string() + "/";
    editor->PrepareFolders();
    vcl::testing::ShowForm(*editor);
    return editor;
  }
  // A phrase file of `blocks` blocks named `name`, its sound bytes `fill`.
  std::string Phrase(const std::string& file, const std::string& name, size_t blocks, uint8_t fill) {
    std::vector<uint8_t> bytes(blocks * 512, fill);
    std::fill(bytes.begin(), bytes.begin() + 16, 0);
    std::copy(name.begin(), name.end(), bytes.begin());
    return WriteFile(file, bytes);
  }
  void Put(TVoiceEditForm& editor, int tab, int row, const std::string& phrase) {
    editor.VoicePhraseTab->SetTabIndex(tab);
    editor.VoicePhraseTabChange(editor.VoicePhraseTab);
    vcl::TStringGrid* grid = tab == 0 ? editor.SitePhraseGrid : tab == 1 ? editor.GroupPhraseGrid : editor.AlarmPhraseGrid;
    grid->SetTopRow(row);
    grid->SetRow(row);
    prompts_.QueueFile(phrase);
    vcl::testing::Click(editor.LoadPhraseFile);
  }
};

TEST_F(VoiceRoundTripTest, EditorFileGoesToTheUnitAndTheUnitsMessagesComeBackToTheEditor) {
  StartUnitOnPty();
  auto editor = Editor();
  Put(*editor, 0, 1, Phrase("site.phr", "Site", 9, 0x31));
  Put(*editor, 1, 8, Phrase("group8.phr", "Group eight", 4, 0x32));
  Put(*editor, 2, 1, Phrase("p0.phr", "Point 0-1", 3, 0x33));
  Put(*editor, 2, 512, Phrase("p511.phr", "Point 31-16", 2, 0x34));
  const std::string msg = dir_.string() + "/voices.msg";
  prompts_.QueueFile(msg);
  vcl::testing::Click(editor->SaveMessageFile);
  std::vector<uint8_t> file;
  ASSERT_TRUE(platform::ReadWholeFile(msg, file));
  editor.reset();

  // Sent as it is: every 1024 bytes after the header, in file order.
  prompts_.QueueFile(msg);
  ASSERT_TRUE(Run(opSendVoice));
  EXPECT_TRUE(prompts_.Messages().empty());
  EXPECT_TRUE(Logged("Data transfer complete."));
  EXPECT_TRUE(unit_->VoiceLastBlockReceived());
  std::vector<uint8_t> sent;
  for (const auto& block : unit_->VoiceBlocks()) sent.insert(sent.end(), block.begin(), block.end());
  EXPECT_EQ(sent, std::vector<uint8_t>(file.begin() + 16, file.end()));

  // The unit sends its messages first and its count table last.
  auto blocks = unit_->VoiceBlocks();
  std::rotate(blocks.begin(), blocks.begin() + 2, blocks.end());
  unit_->SetVoiceBlocks(blocks);
  const std::string back = dir_.string() + "/back.msg";
  prompts_.QueueFile(back);
  ASSERT_TRUE(Run(opReceiveVoice));
  std::vector<uint8_t> received;
  ASSERT_TRUE(platform::ReadWholeFile(back, received));
  EXPECT_EQ(received, file);

  auto reader = Editor();
  prompts_.QueueFile(back);
  vcl::testing::Click(reader->OpenMessageFile);
  EXPECT_EQ(reader->MessageFilePath, back);
  EXPECT_EQ(reader->Entries[TVoiceEditForm::SiteEntry].Name, "Site");
  EXPECT_EQ(reader->Entries[TVoiceEditForm::SiteEntry].BlockCount, 9);
  EXPECT_EQ(reader->Entries[TVoiceEditForm::FirstGroupEntry + 7].Name, "Group eight");
  EXPECT_EQ(reader->Entries[0].Name, "Point 0-1");
  EXPECT_EQ(reader->Entries[511].Name, "Point 31-16");
  EXPECT_EQ(reader->AlarmPhraseGrid->Cells(2, 512), "0.063");
  std::vector<uint8_t> message;
  ASSERT_TRUE(reader->Image.Message(511, message));
  EXPECT_EQ(message.back(), 0x34);
  EXPECT_FALSE(reader->HasChanges());
}

}  // namespace
