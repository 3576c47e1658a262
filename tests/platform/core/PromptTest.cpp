#include "platform/core/Prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

TEST(ScriptedPrompts, RecordsAndAnswersFromTheQueue) {
  ScopedScriptedPrompts p;
  p.QueueAnswer(mrNo);
  EXPECT_EQ(MessageBox("Confirm", "Save?", MsgIcon::Confirmation, mbYesNoCancel), mrNo);
  // Empty queue: the first of OK, Yes, Cancel, No present.
  EXPECT_EQ(MessageBox("Confirm", "Again?", MsgIcon::Confirmation, mbYesNoCancel), mrYes);
  EXPECT_EQ(MessageBox("Number Edit", "bad"), mrOk);
  auto m = p.Messages();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].caption, "Confirm");
  EXPECT_EQ(m[2].text, "bad");
  EXPECT_EQ(m[0].buttons, unsigned(mbYesNoCancel));
}

TEST(ScriptedPrompts, FileDialogsAreCancelledUnlessQueued) {
  ScopedScriptedPrompts p;
  EXPECT_FALSE(Prompts().FileDialog({}).has_value());
  p.QueueFile("/tmp/x.dat");
  EXPECT_EQ(Prompts().FileDialog({FileDialogKind::Save, "Save"}).value(), "/tmp/x.dat");
  EXPECT_EQ(p.FileDialogs().size(), 2u);
}

TEST(FileDialogFilters, ShowEachPatternOnce) {
  struct Case {
    const char* filter;
    std::vector<std::string> names;
  } cases[] = {
      {"database files (*.dat)|*.dat", {"database files (*.dat)"}},
      {"Text files|*.txt|All|*.*", {"Text files (*.txt)", "All (*.*)"}},
      {"Voice (*.msg;*.wav)|*.msg;*.wav", {"Voice (*.msg *.wav)"}},
      {"Notes (see below)|*.txt", {"Notes (see below) (*.txt)"}},
      {"(*.dat)|*.dat", {"(*.dat)"}},
      {"no pattern", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FileDialogFilterNames(c.filter), c.names) << c.filter;
}

// Without the forms layer and without a script no dialog is shown: a message
// gets the first of OK, Yes, Cancel, No, and every dialog is cancelled.
TEST(PromptService, WithoutDialogsEveryRequestGetsTheDefaultAnswer) {
  SetPromptService(nullptr);
  EXPECT_EQ(MessageBox("Confirm", "Save?", MsgIcon::Confirmation, mbYesNoCancel), mrYes);
  EXPECT_EQ(MessageBox("Stop", "No?", MsgIcon::Error, mbNo | mbCancel), mrCancel);
  EXPECT_EQ(MessageBox("Note", "text"), mrOk);
  EXPECT_FALSE(Prompts().FileDialog({FileDialogKind::Open, "Open"}).has_value());
  EXPECT_FALSE(Prompts().PrintDialog({}).has_value());
}
