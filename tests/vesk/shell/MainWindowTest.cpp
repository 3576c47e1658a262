// The main window as a whole: its pages and help, the About box, saving,
// and the round trip a new user makes (place a module, save, quit, start
// again). One test saves a screenshot of the window into the build folder.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPixmap>

#include "ShellFixture.h"
#include "platform/vcl/Jpeg.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/Fileio.h"
#include "vesk/shell/About.h"
#include "vesk/shell/Framea1.h"
#include "vesk/shell/Framedirectory.h"
#include "vesk/shell/Framegeneral.h"
#include "vesk/shell/Framem1.h"
#include "vesk/shell/Framep2_.h"
#include "vesk/shell/Framepointgrid.h"
#include "vesk/shell/Framereporting.h"
#include "vesk/shell/Moduleformnew.h"

namespace {

using vcl::testing::Find;

class MainWindowTest : public ShellTest {
 protected:
  void PlaceModule(int slot, const char* text) { ChooseModules({{slot, text}}); }
};

TEST_F(MainWindowTest, ANewUserPlacesAnA1SavesQuitsAndFindsItAgain) {
  TMainForm& f = Start();
  PlaceModule(3, "M7340-A1");
  ASSERT_EQ(table::Module(3).ModuleType, ModuleTypes::A1);
  ASSERT_EQ(f.Changed, 1);
  // Save of an unnamed database asks for the name; ".DAT" is added.
  prompts.QueueFile(Path("plant"));
  vcl::testing::Click(f.SaveToolButton);
  const std::string file = Path("plant.DAT");
  EXPECT_EQ(f.DatabaseFile, file);
  EXPECT_EQ(f.DatabasePath, Path("") );
  EXPECT_EQ(f.Caption(), "Vantrel VESK Database Editor - " + file);
  EXPECT_EQ(f.Changed, 0);
  EXPECT_EQ(ReadFile(file).size(), 44048u);
  Quit();

  TMainForm& g = Start();
  EXPECT_EQ(prompts.MessageCount(), 0u);
  EXPECT_EQ(g.DatabaseFile, file);
  EXPECT_EQ(g.Caption(), "Vantrel VESK Database Editor - " + file);
  EXPECT_EQ(table::Module(3).ModuleType, ModuleTypes::A1);
  EXPECT_EQ(table::Point(48).PointType, 81);
  EXPECT_EQ(g.ModuleBtn[1]->Caption(), "(3)  M7340-A1  ");
  EXPECT_EQ(g.Changed, 0);
  // A named database is saved at once, without a dialog.
  const size_t dialogs = prompts.FileDialogs().size();
  g.MenuFileSaveClick(&g);
  EXPECT_EQ(prompts.FileDialogs().size(), dialogs);
}

// The operation page's pages show the database the editor started with,
// whether or not that page has been shown since the start.
TEST_F(MainWindowTest, OperationPagesShowTheDatabaseTheEditorStartedWith) {
  CreateDatabase();
  DefaultDatabase();
  DecodeDatabase();
  uint8_t local = 0;
  table::General().AccessCode = "4321";
  table::General().StatusInterval = 0x08;
  table::General().Encode(&local);
  table::Directory(0).InsertLine(0, "1234\n");
  table::Directory(0).Encode(&local);
  const std::string file = Path("site.DAT");
  ASSERT_TRUE(WriteDatabaseFile(file));
  DestroyDatabase();
  WriteSettings("[Files]\nDatabaseFile=" + file + "\n");

  TMainForm& f = Start();
  ASSERT_EQ(f.DatabaseFile, file);
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "operation page shown" : "operation page not shown yet");
    if (shown) vcl::testing::Click(f.OperationPageBtn);
    EXPECT_EQ(f.FrameGeneral->access_code->Text(), "4321");
    EXPECT_EQ(f.FrameGeneral->Visible(), true);  // "General" is down
    EXPECT_EQ(f.FrameReports->Visible(), false);
    EXPECT_TRUE(f.FrameReports->StatusReportInterval8Btn->Checked());
    ASSERT_GE(f.FrameDirectory->dir_list_box->Items().Count(), 1);
    EXPECT_EQ(f.FrameDirectory->dir_list_box->Items().Get(0), table::Directory(0).CommandText(0));
    EXPECT_EQ(f.OperationPanel->HelpContext(), 58);
    EXPECT_EQ(f.Changed, 0);
  }
}

TEST_F(MainWindowTest, SaveAsAsksBeforeOverwritingAndAddsTheFileToTheRecentFiles) {
  TMainForm& f = Start();
  const std::string file = Path("site.DAT");
  WriteFile(file, "older");
  prompts.QueueFile(Path("site.dat"));
  prompts.QueueAnswer(platform::mrCancel);
  f.MenuFileSaveAsClick(&f);
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "Save As...");
  EXPECT_EQ(prompts.Messages()[0].text, file + " exists - overwrite?");
  EXPECT_EQ(ReadFile(file), "older");
  EXPECT_EQ(f.DatabaseFile, "");
  EXPECT_EQ(f.MenuHistory[0]->Caption(), "&1 ");

  prompts.QueueFile(Path("site.dat"));
  prompts.QueueAnswer(platform::mrOk);
  f.MenuFileSaveAsClick(&f);
  EXPECT_EQ(ReadFile(file).size(), 44048u);
  EXPECT_EQ(f.DatabaseFile, file);
  EXPECT_EQ(f.MenuHistory[0]->Caption(), "&1 " + file);
}

TEST_F(MainWindowTest, PageButtonsShowOnePageAndItsButtonPanel) {
  TMainForm& f = Start();
  EXPECT_TRUE(f.HardwarePanel->Visible());
  EXPECT_TRUE(f.HardwareBtnPanel->Visible());
  EXPECT_FALSE(f.OperationBtnPanel->Visible());

  vcl::testing::Click(f.OperationPageBtn);
  EXPECT_TRUE(f.OperationPanel->Visible());
  EXPECT_FALSE(f.HardwarePanel->Visible());
  EXPECT_TRUE(f.OperationBtnPanel->Visible());
  EXPECT_FALSE(f.HardwareBtnPanel->Visible());
  EXPECT_TRUE(f.GeneralBtn->Down());  // pressed when the database was shown
  EXPECT_EQ(f.HelpContext(), 58);

  f.MenuGroupClick(f.MenuGroup[5]);
  EXPECT_TRUE(f.GroupBtn[5]->Down());
  EXPECT_EQ(f.HelpContext(), 71);
  f.MenuShiftsClick(f.MenuShifts);
  EXPECT_EQ(f.HelpContext(), 68);

  vcl::testing::Click(f.ConnectPageBtn);
  EXPECT_TRUE(f.ConnectPanel->Visible());
  EXPECT_TRUE(f.DatabaseGroupBox->Visible());
  EXPECT_FALSE(f.MonitorGroupBox->Visible());
  EXPECT_EQ(f.HelpContext(), 137);
  PgmForm->MonitorBlock = 7;
  vcl::testing::Click(f.MonitorBtn);
  EXPECT_TRUE(f.MonitorGroupBox->Visible());
  EXPECT_FALSE(f.DatabaseGroupBox->Visible());
  EXPECT_EQ(f.MonitorBlockBox->ItemIndex(), 7);
  vcl::testing::Click(f.SysInfoBtn);
  EXPECT_TRUE(f.EnableBinary->Visible());
  vcl::testing::Click(f.DatabaseBtn);
  EXPECT_FALSE(f.EnableBinary->Visible());

  // The tool button goes back to the main module.
  vcl::testing::Click(f.HardwareToolButton);
  EXPECT_TRUE(f.HardwarePanel->Visible());
  EXPECT_TRUE(f.HardwarePageBtn->Down());
  EXPECT_TRUE(f.FrameM1->Visible());
}

TEST_F(MainWindowTest, HelpOpensTheTopicOfWhatIsShown) {
  TMainForm& f = Start();
  PlaceModule(2, "M7340-A1");
  f.SelectModule(2);
  f.ShowPage(0);
  f.MenuHelpContextClick(&f);
  f.MenuHelpContentsClick(&f);
  bool callHelp = true;
  EXPECT_TRUE(f.FormHelp(vcl::HELP_CONTEXT, 80, callHelp));
  EXPECT_FALSE(callHelp);
  callHelp = true;
  EXPECT_TRUE(f.FormHelp(3, 999, callHelp));  // another request: handled, nothing shown
  EXPECT_EQ(help->Topics(), (std::vector<int>{80, 100, 80}));
}

TEST_F(MainWindowTest, TheHelpBookIsFoundBesideTheProgramOrItsAbsenceSaid) {
  // As the program entry names it; the book is a folder in the program folder.
  vcl::SetHelpBook("M7340Help");
  const std::string book = Path("program") + "/M7340Help/";
  for (bool present : {true, false}) {
    SCOPED_TRACE(present ? "book present" : "book missing");
    if (present) QDir().mkpath(QString::fromStdString(book));
    if (!present) QDir(QString::fromStdString(book)).removeRecursively();
    const size_t before = prompts.MessageCount();
    TMainForm& f = Start();
    EXPECT_EQ(vcl::HelpFolder(), book);
    if (present) {
      EXPECT_EQ(prompts.MessageCount(), before);
    } else {
      ASSERT_EQ(prompts.MessageCount(), before + 1);
      EXPECT_EQ(prompts.Messages().back().text, "Help file not found\n" + f.HelpFilePath);
      EXPECT_EQ(f.HelpFilePath, book);
    }
    Quit();
  }
}

TEST_F(MainWindowTest, F1OnTheP2PageOpensThePageTopic) {
  TMainForm& f = Start();
  PlaceModule(3, "M7340-P2");
  f.SelectModule(3);
  f.ShowPage(0);
  vcl::testing::FocusControl(f.FrameP2->TcpSlaveIdEdit);
  vcl::testing::PressKey(Qt::Key_F1);
  f.MenuHelpContextClick(&f);
  EXPECT_EQ(help->Topics(), (std::vector<int>{87, 87}));
}

TEST_F(MainWindowTest, TheAboutBoxShowsItsPictureAndClosesWithOk) {
  TMainForm& f = Start();
  modal.Queue([](vcl::TForm& box) {
    auto& about = static_cast<TAboutBox&>(box);
    EXPECT_EQ(about.size(), QSize(535, 223));
    EXPECT_EQ(about.VersionLabel->Caption(), "M7340 Version 4.3.2");
    EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
    QDir().mkpath(SCREENSHOT_DIR);
    about.grab().save(QString(SCREENSHOT_DIR) + "/about.png");
    EXPECT_TRUE(about.OKButton->Default());
    EXPECT_TRUE(about.OKButton->Cancel());
    vcl::testing::Click(about.OKButton);
    EXPECT_EQ(about.ModalResult(), vcl::mrOk);
  });
  f.MenuHelpAboutClick(&f);
  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_EQ(modal.Unanswered(), 0);

  const QImage picture = vcl::DecodeJpeg(AboutPicture, AboutPictureSize);
  EXPECT_EQ(picture.size(), QSize(535, 223));
  const uint8_t junk[] = {0xFF, 0xD8, 0x00, 0x11, 0x22};
  EXPECT_TRUE(vcl::DecodeJpeg(junk, sizeof junk).isNull());
}

// A click on a tool button reaches that button: nothing else in the tool bar
// (such as its separators) lies over it.
TEST_F(MainWindowTest, EveryToolButtonIsTheControlUnderTheMouse) {
  TMainForm& f = Start();
  vcl::testing::ProcessEvents();
  const struct {
    vcl::TToolButton* button;
    const char* hint;
  } cases[] = {
      {f.OpenToolButton, "Open a configuration file"},  {f.SaveToolButton, "Save this configuration file"},
      {f.SummaryToolButton, "Create a summary"},        {f.HardwareToolButton, "Edit hardware settings"},
      {f.GeneralToolButton, "Edit general settings"},   {f.ShiftsToolButton, "Edit shift settings"},
      {f.GroupToolButton, "Edit group settings"},       {f.ConnectToolButton, "Connect"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hint);
    ASSERT_TRUE(c.button->isVisible());
    EXPECT_EQ(c.button->Hint(), c.hint);
    const QPoint centre = c.button->geometry().center();
    EXPECT_EQ(f.ToolBar1->childAt(centre), static_cast<QWidget*>(c.button));
  }
}

// The File and Help menus: the separator lines carry no text beside them,
// the items keep their captions.
TEST_F(MainWindowTest, MenuSeparatorsShowNoText) {
  TMainForm& f = Start();
  for (vcl::TMenuItem* menu : {f.MenuFile, f.MenuHelp}) {
    SCOPED_TRACE(menu->Caption());
    QMenu* shown = menu->Action()->menu();
    ASSERT_NE(shown, nullptr);
    int separators = 0;
    for (QAction* a : shown->actions()) {
      if (a->isSeparator()) {
        ++separators;
        EXPECT_EQ(a->text(), QString());
      } else {
        EXPECT_FALSE(a->text().isEmpty());
      }
    }
    EXPECT_GE(separators, 2);
  }
  EXPECT_EQ(f.MenuFileOpen->Action()->text(), QString("&Open..."));
}

TEST_F(MainWindowTest, ScreenshotOfTheMainWindow) {
  TMainForm& f = Start();
  PlaceModule(3, "M7340-A1");
  PlaceModule(5, "M7340-D1");
  PlaceModule(8, "M7340-T1");
  f.SetBounds(0, 0, 840, 672);
  vcl::testing::Click(f.ModuleBtn[1]);
  vcl::testing::ProcessEvents();
  ASSERT_TRUE(f.FrameA1->Visible());
  SaveScreenshot(f, "main.png", SCREENSHOT_DIR);
}

// The point grid below an A1 module's page, and the analog input dialog of
// one of its inputs opened by a double click.
TEST_F(MainWindowTest, ScreenshotOfThePointGridAndAnAnalogInputDialog) {
  TMainForm& f = Start();
  PlaceModule(1, "M7340-A1");
  f.SetBounds(0, 0, 840, 672);
  vcl::testing::Click(f.ModuleBtn[1]);
  vcl::testing::ProcessEvents();
  TFramePointGrid& grid = *f.FramePointGrid;
  ASSERT_EQ(grid.PointGrid->TopRow(), 17);
  SaveScreenshot(f, "pointgrid.png", SCREENSHOT_DIR);

  modal.Queue([](vcl::TForm& dialog) {
    vcl::testing::ProcessEvents();
    EXPECT_EQ(dialog.Caption(), "[1-9]  Analog Input");
    SaveScreenshot(dialog, "pointformai.png", SCREENSHOT_DIR);
    vcl::testing::Click(Find<vcl::TButton>(&dialog, "CancelBtn"));
  });
  const vcl::TRect r = grid.PointGrid->CellRect(2, 25);
  vcl::testing::DoubleClickAt(grid.PointGrid, r.Left + 2, r.Top + 2);
  EXPECT_EQ(modal.Shown(), 2);
  EXPECT_EQ(modal.Unanswered(), 0);
}

}  // namespace
