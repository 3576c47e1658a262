// The program's help window: a topic opens in the window, its links, Back,
// Forward and Contents work, a topic without a page shows the contents under
// a line saying so, and the window neither shows a bare number nor takes
// part in the forms' activation.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/core/Prompt.h"
#include "platform/vcl/Help.h"
#include "platform/vcl/HelpWindow.h"
#include "platform/vcl/Settings.h"
#include "platform/vcl/testing/VclTesting.h"

using namespace vcl;
using namespace vcl::testing;

namespace {

void WritePage(const QString& path, const std::string& title, const std::string& body) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(("<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><h1>" + title + "</h1>" +
           body + "</body></html>")
              .c_str());
}

// A left click on the first place the text shows in the browser, as the
// user clicks a link.
void ClickText(QTextBrowser* browser, const QString& text) {
  QTextCursor found = browser->document()->find(text);
  ASSERT_FALSE(found.isNull()) << text.toStdString();
  QTextCursor inside(browser->document());
  inside.setPosition(found.selectionStart() + 1);
  browser->setTextCursor(QTextCursor(browser->document()));
  const QPoint at = browser->cursorRect(inside).center();
  // Through the window system, where a modal window can shut a window out.
  QWidget* window = browser->window();
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    browser->viewport()->mapTo(window, at));
  ProcessEvents();
}

std::string ShownPage(const THelpWindow& w) { return w.Browser()->source().fileName().toStdString(); }
std::string ShownText(const THelpWindow& w) { return w.Browser()->toPlainText().toStdString(); }

class HelpWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(book_.isValid());
    const QString dir = book_.path() + "/";
    WritePage(dir + "100.html", "Contents",
              "<p><a href=\"7.html\">The clock dialog</a></p><p><a href=\"8.html#date\">Its date</a></p>");
    WritePage(dir + "7.html", "The clock dialog", "<p>Read the unit's clock. <a href=\"8.html\">The date field</a></p>");
    WritePage(dir + "8.html", "The date field",
              "<p>Above.</p><p style=\"margin-top: 2000px\"><a name=\"date\"></a>The date of the unit.</p>");
    SetHelpFolder(book_.path().toStdString());
  }
  void TearDown() override {
    delete HelpWindow();
    SetHelpFolder("");
  }

  THelpWindow& Help(int topic) {
    HelpService().ShowContext(topic);
    ProcessEvents();
    return *HelpWindow();
  }

  QTemporaryDir book_;
  platform::ScopedScriptedPrompts prompts;
};

TEST_F(HelpWindowTest, ATopicOpensItsPageAndTheLinksBackForwardAndContentsWork) {
  THelpWindow& w = Help(7);
  ASSERT_TRUE(w.isVisible());
  EXPECT_EQ(ShownPage(w), "7.html");
  EXPECT_NE(w.windowTitle().toStdString().find("The clock dialog"), std::string::npos);
  EXPECT_FALSE(w.BackAction()->isEnabled());

  ClickText(w.Browser(), "The date field");
  EXPECT_EQ(ShownPage(w), "8.html");
  EXPECT_NE(ShownText(w).find("The date of the unit."), std::string::npos);
  ASSERT_TRUE(w.BackAction()->isEnabled());

  w.BackAction()->trigger();
  EXPECT_EQ(ShownPage(w), "7.html");
  ASSERT_TRUE(w.ForwardAction()->isEnabled());
  w.ForwardAction()->trigger();
  EXPECT_EQ(ShownPage(w), "8.html");
  w.ContentsAction()->trigger();
  EXPECT_EQ(ShownPage(w), "100.html");

  // A link to a place further down a page opens the page there.
  ClickText(w.Browser(), "Its date");
  EXPECT_EQ(w.Browser()->source().fragment().toStdString(), "date");
  EXPECT_GT(w.Browser()->verticalScrollBar()->value(), 0);

  // The next topic comes to the same window.
  Help(100);
  EXPECT_EQ(HelpWindow(), &w);
  EXPECT_EQ(ShownPage(w), "100.html");
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

TEST_F(HelpWindowTest, ATopicWithoutAPageShowsTheContentsUnderALineSayingSo) {
  for (int round = 0; round < 2; ++round) {  // twice: the line is not doubled
    THelpWindow& w = Help(999);
    EXPECT_EQ(ShownPage(w), "100.html");
    const std::string text = ShownText(w);
    EXPECT_EQ(text.rfind("No help page exists for topic 999.", 0), 0u) << text;
    EXPECT_EQ(text.find("No help page exists", 1), std::string::npos) << text;
    EXPECT_NE(text.find("The clock dialog"), std::string::npos);
  }
  // The contents' links work under the line.
  ClickText(HelpWindow()->Browser(), "The clock dialog");
  EXPECT_EQ(ShownPage(*HelpWindow()), "7.html");
  // Asked for again, the contents come without the line.
  Help(100);
  EXPECT_EQ(ShownText(*HelpWindow()).find("No help page"), std::string::npos);
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

TEST_F(HelpWindowTest, AFolderWithoutPagesIsNamedNotABareNumber) {
  SetHelpFolder(book_.path().toStdString() + "/none/");
  const std::string text = ShownText(Help(300));
  EXPECT_NE(text.find("No help page exists for topic 300."), std::string::npos) << text;
  EXPECT_NE(text.find("/none/\" holds no contents page."), std::string::npos) << text;
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

// A form whose edit has help topic 7, counting its activations and the
// edit's exits.
class HelpForm : public TForm {
 public:
  explicit HelpForm(QWidget* owner) : TForm(owner, "HelpForm") {
    auto* l = new QVBoxLayout(this);
    Edit = new TEdit(this, "Edit");
    Other = new TEdit(this, "Other");
    l->addWidget(Edit);
    l->addWidget(Other);
    Edit->SetHelpContext(7);
    OnActivate = [this](TObject*) { ++Activations; };
    Edit->OnExit = [this](TObject*) { ++Exits; };
  }
  TEdit *Edit, *Other;
  int Activations = 0, Exits = 0;
};

TEST_F(HelpWindowTest, TheWindowServesAModalDialogAndDoesNotActivateItAgain) {
  HelpForm form(nullptr);
  ModalResponder modal;
  bool followed = false;
  int activationsBefore = -1, activationsAfter = -1, exits = -1;
  modal.Queue([&](TForm& f) {
    auto& dlg = static_cast<HelpForm&>(f);
    FocusControl(dlg.Edit);
    ProcessEvents();
    activationsBefore = dlg.Activations;
    PressKey(Qt::Key_F1);  // F1 in the field
    ProcessEvents();
    THelpWindow* w = HelpWindow();
    ASSERT_NE(w, nullptr);
    // The dialog's modality does not shut the help out: its link works.
    ClickText(w->Browser(), "The date field");
    followed = ShownPage(*w) == "8.html";
    // Back to the dialog from the help window.
    dlg.activateWindow();
    ProcessEvents();
    activationsAfter = dlg.Activations;
    exits = dlg.Exits;
    dlg.SetModalResult(mrCancel);
  });
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_TRUE(followed);
  EXPECT_EQ(activationsAfter, activationsBefore);
  EXPECT_EQ(exits, 0);
  // The window outlives the dialog.
  ASSERT_NE(HelpWindow(), nullptr);
  EXPECT_EQ(ShownPage(*HelpWindow()), "8.html");
}

}  // namespace
