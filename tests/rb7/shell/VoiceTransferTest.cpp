// A voice message file made in the voice editor goes to the simulated unit
// through the transfer engine as it is, and what the engine reads back opens
// in the editor with the same phrases.
#include <cstring>

#include "platform/core/SafeFile.h"
#include "rb7/shell/VoiceMessageFile.h"
#include "tests/rb7/unitcomm/EngineFixture.h"

namespace rb7test {
namespace {

class VoiceTransferTest : public Rb7EngineTest {
 protected:
  std::string Phrase(const std::string& name, const std::string& title, size_t blocks, uint8_t fill) {
    std::vector<uint8_t> bytes(blocks * 512, fill);
    std::fill(bytes.begin(), bytes.begin() + 512, 0xFF);
    std::fill(bytes.begin(), bytes.begin() + 16, 0);
    std::memcpy(bytes.data(), title.data(), title.size());
    return WriteFile(name, bytes);
  }
};

TEST_F(VoiceTransferTest, FileSavedInTheEditorIsSentAsItIsAndReadsBackTheSame) {
  rb7::VoiceMessageFile editor;
  const struct {
    int entry;
    const char* name;
    size_t blocks;
  } phrases[] = {{0, "Pump one", 5}, {rb7::kSiteMessage, "North plant", 3}, {rb7::kFirstGroupMessage + 2, "Crew", 2}};
  for (const auto& p : phrases) {
    editor.SelectedEntry = p.entry;
    prompts_.QueueFile(Phrase(std::string(p.name) + ".phr", p.name, p.blocks, uint8_t(0x20 + p.entry)));
    ASSERT_TRUE(editor.InsertPhrase(rb7::VoiceMessageFile::kChooseFile));
  }
  const std::string sent = (dir_ / "Site.msg").string();
  ASSERT_TRUE(editor.WriteMessageFile(sent));
  std::vector<uint8_t> file;
  ASSERT_TRUE(platform::ReadWholeFile(sent, file));

  StartUnit();
  prompts_.QueueFile(sent);
  ASSERT_TRUE(Run(rb7::opSendVoices));
  // The unit holds everything after the header, 1024 bytes a block, the
  // count table first.
  const auto blocks = unit_->VoiceBlocks();
  ASSERT_EQ(blocks.size(), (file.size() - 16) / 1024);
  for (size_t b = 0; b < blocks.size(); ++b)
    EXPECT_TRUE(std::equal(blocks[b].begin(), blocks[b].end(), file.begin() + 16 + ptrdiff_t(1024 * b))) << b;

  const std::string back = (dir_ / "back.msg").string();
  prompts_.QueueFile(back);
  ASSERT_TRUE(Run(rb7::opReceiveVoices));
  rb7::VoiceMessageFile reopened;
  ASSERT_EQ(reopened.ReadMessageFile(back), rb7::VoiceMessageFile::ReadOutcome::Read);
  for (const auto& p : phrases) {
    EXPECT_EQ(reopened.Entries[size_t(p.entry)].Name, p.name);
    EXPECT_EQ(reopened.Entries[size_t(p.entry)].BlockCount, p.blocks);
  }
  EXPECT_EQ(reopened.MessageImage.Bytes(), file);
}

}  // namespace
}  // namespace rb7test
