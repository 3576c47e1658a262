// The callout directory page: the list of command lines with its add item,
// the room of the record, the line commands through the line editor, the
// line and directory clipboards and the keys of the list.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <cstring>
#include <functional>

#include "ShellFixture.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/editors/Directoryline.h"
#include "vesk/shell/Framedirectory.h"

namespace {

using vcl::testing::Click;
using vcl::testing::Retype;

class DirectoryPageTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    TFrameDirectory::LineClipboard.clear();
    TFrameDirectory::DirectoryClipboard = DirectoryDbaseObject();
    Start();
    form->MenuGroupClick(form->MenuGroup[0]);
    page = form->FrameDirectory;
  }

  // Gives directory d these lines (stored, not marked as a change) and shows it.
  void SetLines(int d, const std::vector<std::string>& lines) {
    DirectoryDbaseObject& dir = table::Directory(d);
    for (auto& l : dir.Lines) l.clear();
    for (size_t i = 0; i < lines.size(); ++i) dir.Lines[i] = lines[i];
    uint8_t local = 0;
    dir.Encode(&local);
    Choose(d);
    form->Changed = 0;
  }
  void Choose(int d) { vcl::testing::Choose(page->SelectedDirComboBox, d); }
  // The user clicks item i of the list.
  void ClickItem(int i) {
    const QRect r = page->dir_list_box->visualItemRect(page->dir_list_box->item(i));
    vcl::testing::ClickAt(page->dir_list_box, r.center().x(), r.center().y());
  }
  // The next line editor composes a line (or cancels when the step leaves it open).
  void Compose(std::function<void(TDirectoryLine&)> user) {
    modal.Queue([user](vcl::TForm& f) {
      // The editor opens over the main window: let the window system make
      // it the active window before the user types into it.
      vcl::testing::ProcessEvents();
      user(static_cast<TDirectoryLine&>(f));
    });
  }
  void ComposeWait(const std::string& seconds) {
    Compose([seconds](TDirectoryLine& d) {
      Click(d.WaitPBtn);
      Retype(d.number[0], seconds);
      Click(d.OkBtn);
    });
  }
  void ComposeEmail(const std::string& address) {
    Compose([address](TDirectoryLine& d) {
      Click(d.EmailBtn);
      Retype(d.number[0], address);
      Click(d.OkBtn);
    });
  }
  std::vector<std::string> Items() const {
    std::vector<std::string> out;
    for (int i = 0; i < page->dir_list_box->Items().Count(); ++i) out.push_back(page->dir_list_box->Items().Get(i));
    return out;
  }
  std::string RecordText(int d) const {
    const DirectoryDbaseObject& dir = table::Directory(d);
    const char* text = reinterpret_cast<const char*>(dir.Record);
    return std::string(text, strnlen(text, DirectoryDbaseObject::RecordSize));
  }
  // A line of n characters (LF included) that the list shows as a wait.
  static std::string Wait(int n) { return "W" + std::string(size_t(n - 2), '1') + "\n"; }

  TFrameDirectory* page = nullptr;
};

const char* const AddItem = "(click here to add a new line)";

TEST_F(DirectoryPageTest, AnEmptyDirectoryGetsItsFirstLineThroughTheAddItem) {
  SetLines(4, {});
  EXPECT_EQ(page->SelectedDirectory, 4);
  EXPECT_EQ(page->SelectedDirComboBox->Text(), "Dir 5");
  EXPECT_EQ(Items(), std::vector<std::string>{AddItem});
  EXPECT_FALSE(page->dir_delete_btn->Enabled());
  EXPECT_TRUE(page->dir_insert_btn->Enabled());
  EXPECT_EQ(page->PercentFill->Progress(), 1);

  ComposeWait("30");
  Click(page->dir_edit_btn);
  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_EQ(table::Directory(4).Lines[0], "W30\n");
  EXPECT_EQ(RecordText(4), "W30\n");
  EXPECT_EQ(form->Changed, 1);
  EXPECT_EQ(Items(), (std::vector<std::string>{" 1: Wait 30 seconds", AddItem}));
  // The next place, the add item again, is selected.
  EXPECT_EQ(page->SelectedLine, 1);
  EXPECT_EQ(page->dir_list_box->ItemIndex(), 1);
  EXPECT_FALSE(page->dir_delete_btn->Enabled());
  EXPECT_EQ(page->PercentFill->Progress(), 5);
  EXPECT_TRUE(page->dir_list_box->Focused());
}

TEST_F(DirectoryPageTest, FillDecidesTheAddItemAndTheGaugeColour) {
  struct Case {
    int total;  // characters of the lines
    bool addItem;
    vcl::TColor colour;
  } cases[] = {
      {228, true, vcl::clLime},
      {229, true, vcl::clYellow},
      {250, true, vcl::clYellow},
      {251, false, vcl::clYellow},
      {254, false, vcl::clYellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    SetLines(2, {Wait(c.total - 10), Wait(10)});
    ClickItem(1);
    EXPECT_EQ(page->PercentFill->Progress(), c.total + 1);
    EXPECT_EQ(page->PercentFill->ForeColor(), c.colour);
    EXPECT_EQ(Items().size(), c.addItem ? 3u : 2u);
    EXPECT_EQ(page->dir_insert_btn->Enabled(), c.addItem);
    // Without the add item the first line is selected whatever was before.
    page->ShowDirectory();
    EXPECT_EQ(page->SelectedLine, c.addItem ? 1 : 0);
    EXPECT_EQ(page->dir_list_box->ItemIndex(), page->SelectedLine);
    EXPECT_TRUE(page->dir_delete_btn->Enabled());
  }
}

TEST_F(DirectoryPageTest, ALineMayGrowTheDirectoryTo254CharactersButNotBeyond) {
  struct Case {
    const char* address;  // the second line becomes "Y" + address + LF
    bool accepted;
  } cases[] = {{"a@b.", true}, {"a@b.c", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    SetLines(0, {Wait(248), "X\n"});  // 250 characters
    ClickItem(1);
    ComposeEmail(c.address);
    Click(page->dir_edit_btn);
    const std::string line = std::string("Y") + c.address + "\n";
    if (c.accepted) {
      EXPECT_EQ(prompts.MessageCount(), 0u);
      EXPECT_EQ(table::Directory(0).Lines[1], line);
      EXPECT_EQ(table::Directory(0).TotalLength(), 254);
      EXPECT_EQ(RecordText(0), Wait(248) + line);
      EXPECT_EQ(form->Changed, 1);
    } else {
      const auto m = prompts.Messages();
      ASSERT_EQ(m.size(), 1u);
      EXPECT_EQ(m[0].caption, "Directory Edit");
      EXPECT_EQ(m[0].text, "There is not enough memory available in the directory for this new line");
      EXPECT_EQ(m[0].icon, platform::MsgIcon::Error);
      EXPECT_EQ(table::Directory(0).Lines[1], "X\n");
      EXPECT_EQ(form->Changed, 0);
    }
    prompts.Clear();
  }
}

TEST_F(DirectoryPageTest, EditingALineSelectsTheNextAndCutTakesThatOne) {
  SetLines(1, {"W1\n", "W2\n", "W3\n", "W4\n", "W5\n"});
  ClickItem(2);
  ComposeWait("33");
  Click(page->dir_edit_btn);
  EXPECT_EQ(table::Directory(1).Lines[2], "W33\n");
  EXPECT_EQ(page->SelectedLine, 3);
  EXPECT_EQ(page->dir_list_box->ItemIndex(), 3);
  page->CutLine->Click();
  EXPECT_EQ(TFrameDirectory::LineClipboard, "W4\n");
  EXPECT_EQ(RecordText(1), "W1\nW2\nW33\nW5\n");
  EXPECT_EQ(page->SelectedLine, 3);
  // Paste Line puts it back in front of the selected line, also after
  // another database was loaded.
  DefaultDatabase();
  SetLines(1, {"W1\n", "W2\n"});
  ClickItem(0);
  page->PasteLine->Click();
  EXPECT_EQ(RecordText(1), "W4\nW1\nW2\n");
  EXPECT_EQ(form->Changed, 1);
}

TEST_F(DirectoryPageTest, InsertPutsTheNewLineInFrontOfTheSelectedOne) {
  SetLines(3, {"W1\n", "W2\n"});
  ClickItem(1);
  ComposeWait("9");
  Click(page->dir_insert_btn);
  EXPECT_EQ(RecordText(3), "W1\nW9\nW2\n");
  EXPECT_EQ(form->Changed, 1);
  // The editor is handed an empty line; Cancel, or OK without a command,
  // changes nothing.
  form->Changed = 0;
  std::string handed = "?";
  Compose([&handed](TDirectoryLine& d) {
    handed = d.LineText;
    Click(d.OkBtn);
  });
  Click(page->dir_insert_btn);
  EXPECT_EQ(handed, "\n");
  EXPECT_EQ(RecordText(3), "W1\nW9\nW2\n");
  EXPECT_EQ(form->Changed, 0);
  // A new line beyond the room is refused.
  SetLines(3, {Wait(250)});
  ComposeWait("1234");
  Click(page->dir_insert_btn);
  EXPECT_EQ(prompts.Messages().at(0).text, "There is not enough memory available in the directory for this new line");
  EXPECT_EQ(RecordText(3), Wait(250));
}

TEST_F(DirectoryPageTest, NothingToDeleteOrPasteChangesNothing) {
  SetLines(0, {"W1\n"});
  ClickItem(1);  // the add item
  EXPECT_FALSE(page->dir_delete_btn->Enabled());
  page->DeleteLine->Click();
  page->CutLine->Click();
  EXPECT_EQ(RecordText(0), "W1\n");
  page->CopyLine->Click();
  EXPECT_EQ(TFrameDirectory::LineClipboard, "");
  page->PasteLine->Click();
  EXPECT_EQ(RecordText(0), "W1\n");
  EXPECT_EQ(form->Changed, 0);
  EXPECT_EQ(prompts.MessageCount(), 0u);
  ClickItem(0);
  page->DeleteLine->Click();
  EXPECT_EQ(RecordText(0), "");
  EXPECT_EQ(form->Changed, 1);
}

TEST_F(DirectoryPageTest, AFiftyFirstLineIsRefused) {
  std::vector<std::string> lines(50, "X\n");
  SetLines(6, lines);
  ASSERT_EQ(Items().size(), 51u);  // 100 characters: the add item is there
  TFrameDirectory::LineClipboard = "W5\n";
  const std::string before = RecordText(6);
  struct Step {
    const char* name;
    std::function<void()> act;
  } steps[] = {
      {"Insert", [&] { Click(page->dir_insert_btn); }},
      {"Paste Line", [&] { page->PasteLine->Click(); }},
      {"Edit of the add item", [&] {
         ClickItem(50);
         Click(page->dir_edit_btn);
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    ClickItem(10);
    s.act();
    const auto m = prompts.Messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].caption, "Directory Edit");
    EXPECT_EQ(m[0].text, "A directory cannot hold more than 50 lines");
    EXPECT_EQ(modal.Shown(), 0);  // no line is composed for a place that does not exist
    EXPECT_EQ(RecordText(6), before);
    EXPECT_EQ(table::Directory(6).Lines[50], "");
    EXPECT_EQ(form->Changed, 0);
    prompts.Clear();
  }
  // Editing an existing line of a full directory is fine.
  ClickItem(49);
  ComposeWait("7");
  Click(page->dir_edit_btn);
  EXPECT_EQ(table::Directory(6).Lines[49], "W7\n");
}

TEST_F(DirectoryPageTest, PastingADirectoryMarksAChangeOnlyWhenItDiffers) {
  SetLines(0, {"W1\n", "X\n"});
  page->CopyDir->Click();
  SetLines(9, {"W2\n"});
  page->PasteDir->Click();
  EXPECT_EQ(RecordText(9), "W1\nX\n");
  EXPECT_EQ(Items(), (std::vector<std::string>{" 1: Wait 1 seconds", " 2: Auto acknowledge alarms", AddItem}));
  EXPECT_EQ(form->Changed, 1);
  form->Changed = 0;
  page->PasteDir->Click();
  EXPECT_EQ(form->Changed, 0);
  // Before anything was copied the clipboard is an empty directory.
  TFrameDirectory::DirectoryClipboard = DirectoryDbaseObject();
  page->PasteDir->Click();
  EXPECT_EQ(RecordText(9), "");
  EXPECT_EQ(Items(), std::vector<std::string>{AddItem});
  EXPECT_EQ(form->Changed, 1);
}

TEST_F(DirectoryPageTest, KeysOfTheList) {
  SetLines(0, {"W1\n", "W2\n", "W3\n"});
  ClickItem(0);
  vcl::testing::PressKey(Qt::Key_Down);  // a keyboard move selects too
  EXPECT_EQ(page->SelectedLine, 1);
  vcl::testing::PressKey(Qt::Key_Delete);
  EXPECT_EQ(RecordText(0), "W1\nW3\n");
  // Ctrl+Del is the menu item's shortcut; the key's release after it
  // deletes nothing more.
  page->DeleteLine->Action()->trigger();
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::ControlModifier);
  QApplication::sendEvent(page->dir_list_box, &release);
  EXPECT_EQ(RecordText(0), "W1\n");
  // Enter and a double click open the editor on the selected line.
  std::string handed;
  Compose([&handed](TDirectoryLine& d) {
    handed = d.LineText;
    Click(d.CancelBtn);
  });
  ClickItem(0);
  vcl::testing::PressKey(Qt::Key_Return);
  EXPECT_EQ(handed, "W1\n");
  Compose([&handed](TDirectoryLine& d) {
    handed = d.LineText;
    Click(d.CancelBtn);
  });
  const QRect r = page->dir_list_box->visualItemRect(page->dir_list_box->item(1));
  vcl::testing::DoubleClickAt(page->dir_list_box, r.center().x(), r.center().y());
  EXPECT_EQ(handed, "");  // the add item
  EXPECT_EQ(modal.Shown(), 2);
  EXPECT_EQ(RecordText(0), "W1\n");
}

}  // namespace
