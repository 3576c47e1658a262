// The File menu's "&Voice Editor": the editor gets the main window's two
// folders and gives them back when it closes.
#include <QDir>

#include "tests/vesk/shell/ShellFixture.h"
#include "vesk/editors/Voiceeditor.h"

namespace {

class VoiceEditorMenuTest : public ShellTest {};

TEST_F(VoiceEditorMenuTest, EditorTakesAndGivesBackTheFolders) {
  TMainForm& f = Start();
  QDir().mkpath(QString::fromStdString(Path("messages")));
  QDir().mkpath(QString::fromStdString(Path("phrases")));
  QDir().mkpath(QString::fromStdString(Path("elsewhere")));
  f.VoiceMsgDir = Path("messages/");
  f.VoicePhraseDir = Path("phrases/");
  bool seen = false;
  modal.Queue([&](vcl::TForm& form) {
    auto* editor = dynamic_cast<TVoiceEditForm*>(&form);
    ASSERT_NE(editor, nullptr);
    seen = true;
    EXPECT_EQ(editor->VoiceMsgDir, Path("messages/"));
    EXPECT_EQ(editor->VoicePhraseDir, Path("phrases/"));
    EXPECT_EQ(editor->Image.Size(), 2064u);
    // A phrase file chosen elsewhere moves the phrase folder there.
    std::vector<uint8_t> phrase(1024, 0x20);
    phrase[0] = 'P';
    phrase[1] = 0;
    WriteFile(Path("elsewhere/p.phr"), std::string(phrase.begin(), phrase.end()));
    prompts.QueueFile(Path("elsewhere/p.phr"));
    vcl::testing::Click(editor->LoadPhraseFile);
    prompts.QueueAnswer(platform::mrNo);  // leave without saving
    vcl::testing::Click(editor->CloseBtn);
  });
  f.MenuFileVoiceEdit->Click();
  EXPECT_TRUE(seen);
  EXPECT_EQ(modal.Unanswered(), 0);
  EXPECT_EQ(f.VoicePhraseDir, Path("elsewhere/"));
  EXPECT_EQ(f.VoiceMsgDir, Path("messages/"));
  EXPECT_EQ(prompts.Messages().back().text, "The Editor has changes.  Do you want to save them before exiting?");
}

}  // namespace
