// The Rb7 main window itself: switching views with their borders, the
// database encoded before the Program view, the service panel with the
// factory marker file, the groups in use, the activation after a dialog,
// the manuals, and the About box with its picture.
#include <QTimer>

#include "Rb7ShellFixture.h"
#include "common/usb/Usb.h"
#include "common/usb/Usbinfo.h"
#include "platform/vcl/Jpeg.h"
#include "rb7/database/GroupDbaseObject.h"
#include "rb7/shell/About.h"
#include "rb7/shell/Connectframe.h"
#include "rb7/shell/Framealarmlist.h"
#include "rb7/shell/Framegeneral.h"
#include "rb7/shell/Directoryline.h"
#include "rb7/shell/Framegroup.h"
#include "rb7/shell/Frameoutputlist.h"
#include "rb7/shell/Framereports.h"
#include "rb7/shell/Sensoreditor.h"
#include "rb7/unitcomm/Firmware.h"
#include "rb7/unitcomm/PgmHost.h"

namespace {

using rb7::TMainForm;

class MainWindowTest : public Rb7ShellTest {
 protected:
  void SetUp() override {
    Rb7ShellTest::SetUp();
    WriteSettings("");
  }
};

TEST_F(MainWindowTest, EachPageButtonShowsItsViewWithItsBorderAndOnlyProgramSetsTheFlag) {
  TMainForm& f = Start();
  struct Page {
    vcl::TSpeedButton* button;
    vcl::TLabel* label;
    QWidget* view;
    vcl::TShape* border;
    vcl::TColor colour;
    uint8_t programShown;
  } pages[] = {
      {f.RelayPageBtn, f.OutputsLabel, f.RelayListView, f.OutputsBorder, vcl::RGB(213, 106, 0), 0},
      {f.ActivitiesPageBtn, f.GroupsLabel, f.GroupView, f.GroupsBorder, vcl::RGB(31, 131, 184), 0},
      {f.SystemPageBtn, f.GeneralLabel, f.GeneralView, f.GeneralBorder, vcl::RGB(141, 141, 141), 0},
      {f.ReportPageBtn, f.WizardLabel, f.ReportsView, f.ReportsBorder, vcl::RGB(124, 91, 185), 0},
      {f.ConnectPageBtn, f.ConnectLabel, f.ConnectViewFrame, f.ConnectBorder, vcl::RGB(0, 128, 0), 1},
      {f.AlarmPageBtn, f.AlarmsLabel, f.AlarmListView, f.AlarmsBorder, vcl::RGB(198, 15, 19), 0},
  };
  const std::vector<QWidget*> views{f.AlarmListView, f.RelayListView, f.GroupView,
                                    f.GeneralView,   f.ReportsView,   f.ConnectViewFrame};
  const std::vector<vcl::TShape*> borders{f.AlarmsBorder,  f.OutputsBorder, f.GroupsBorder,
                                          f.GeneralBorder, f.ReportsBorder, f.ConnectBorder};
  for (bool byLabel : {false, true})
    for (const Page& p : pages) {
      SCOPED_TRACE(p.border->Name() + (byLabel ? " by label" : " by button"));
      vcl::testing::Click(byLabel ? static_cast<vcl::TControl*>(p.label) : p.button);
      for (QWidget* view : views) EXPECT_EQ(view->isVisible(), view == p.view);
      for (vcl::TShape* border : borders) EXPECT_EQ(border->Pen().Color, border == p.border ? p.colour : vcl::clWhite);
      EXPECT_EQ(f.ProgramViewShown, p.programShown);
      EXPECT_EQ(bool(f.ConnectViewFrame->rb7::ProgramView::Visible), p.programShown == 1);  // as the engine sees it
    }
  EXPECT_EQ(modal.Shown(), 0);  // the verification found no error
}

TEST_F(MainWindowTest, F1WhereNoControlHasATopicOpensTheContents) {
  TMainForm& f = Start();
  vcl::testing::Click(f.AlarmPageBtn);
  vcl::testing::FocusControl(f.AlarmPageBtn);
  vcl::testing::PressKey(Qt::Key_F1);
  EXPECT_EQ(help->Topics(), std::vector<int>{100});
}

TEST_F(MainWindowTest, TheProgramViewGetsTheDatabaseEncodedAndTheServicePanelOnlyWithTheMarkerFile) {
  TMainForm& f = Start();
  // An edit not encoded yet, as the Callout view's line edits leave it.
  rb7::General()->SiteName = "Pending Edit";
  for (int g = 0; g < 4; ++g) rb7::Group(g)->ShiftDirectory[0] = 99;
  EXPECT_EQ(f.Changed, 0);
  f.ConnectPageBtnClick(f.ConnectPageBtn);
  EXPECT_EQ(f.Changed, 1);
  EXPECT_EQ(f.Caption(), std::string("   Vantrel Rb7 Database Editor - ") + f.DatabaseFile + " *");
  for (int g = 0; g < 4; ++g)
    for (int s = 0; s < 4; ++s) EXPECT_EQ(rb7::Group(g)->ShiftDirectory[s], 4 * g + s);
  EXPECT_FALSE(f.ConnectViewFrame->BadBlkPanel->isVisibleTo(f.ConnectViewFrame->ProgramTabSheet));

  WriteFile(ProgramFolder() + "serial52.cfg", "");
  f.AlarmPageBtnClick(f.AlarmPageBtn);
  f.ConnectPageBtnClick(f.ConnectPageBtn);
  EXPECT_TRUE(f.ConnectViewFrame->BadBlkPanel->isVisibleTo(f.ConnectViewFrame->ProgramTabSheet));

  // The Program menu's Monitor item opens the monitoring page of the view.
  f.AlarmPageBtnClick(f.AlarmPageBtn);
  f.MenuMonitor->Click();
  EXPECT_EQ(f.ProgramViewShown, 1);
  EXPECT_EQ(f.ConnectViewFrame->ConnectPageControl->ActivePage(), f.ConnectViewFrame->ViewTabSheet);
  f.MenuDatabase->Click();
  EXPECT_EQ(f.ConnectViewFrame->ConnectPageControl->ActivePage(), f.ConnectViewFrame->ProgramTabSheet);
}

TEST_F(MainWindowTest, GroupsInUseIsTheHighestEnabledGroupAfterTheFirst) {
  TMainForm& f = Start();
  struct Case {
    std::vector<int> enabled;  // 0-based groups with the flag 1
    int inUse;
  } cases[] = {
      {{}, 1}, {{0}, 1}, {{1}, 2}, {{1, 3}, 4}, {{5}, 6}, {{0, 1, 2, 3, 4, 5}, 6},
  };
  for (const Case& c : cases) {
    for (int g = 0; g < 6; ++g) rb7::Group(g)->Enabled = 0;
    for (int g : c.enabled) rb7::Group(g)->Enabled = 1;
    EXPECT_EQ(f.CountGroupsInUse(), c.inUse);
    f.ResetViews();
    EXPECT_EQ(f.GroupsInUse, c.inUse);
  }
}

TEST_F(MainWindowTest, TheCalloutPageShowsTheGroupsAndTheLineDialogRemembersItsListsInTheWindow) {
  TMainForm& f = Start();
  f.ActivitiesPageBtnClick(f.ActivitiesPageBtn);
  ASSERT_EQ(f.GroupView->GroupTabControl->Tabs().Count(), 2);
  EXPECT_EQ(f.GroupView->GroupTabControl->Tabs()[0], "Main Directory");
  EXPECT_EQ(f.GroupView->ShiftTabBox->Tabs()[0], "Directory");
  EXPECT_NE(f.GroupView->DirGrid->Cells(0, 0).find("Radio announcement"), std::string::npos);
  // The row after the last line is a telephone line without number; the
  // line dialog's DIAL line becomes the window's remembered list, which the
  // settings file keeps.
  f.GroupView->DirGrid->SetRow(1);
  f.GroupView->DirGridClick(f.GroupView->DirGrid);
  modal.Queue([](vcl::TForm& form) {
    auto& d = static_cast<rb7::TDirectoryLine&>(form);
    vcl::testing::Retype(d.ValueEdits[0], "5551234");
    vcl::testing::Click(d.CommandEdits[1]);
    vcl::testing::Click(d.AlertBtn);
    vcl::testing::Click(d.OkBtn);
  });
  f.GroupView->DirAdvancedEditBtnClick(f.GroupView->DirAdvancedEditBtn);
  EXPECT_EQ(rb7::Directory(0)->Lines[1], "P5551234N\n");
  EXPECT_EQ(f.PhoneDefaults[0], 'P');
  EXPECT_EQ(f.PhoneDefaults[1], 'N');
  EXPECT_EQ(f.PhoneDefaults[2], 0);
  EXPECT_EQ(f.Changed, 1);
}

TEST_F(MainWindowTest, ADialogClosingReactivatesTheWindowWithTheSameUsbFormsAndAScanDue) {
  TMainForm& f = Start();
  ASSERT_NE(::UsbSearch, nullptr);
  ASSERT_NE(::USBDetails, nullptr);
  TUsbSearch* search = ::UsbSearch;
  TUSBDetails* details = ::USBDetails;
  rb7::UnitUsbPort = 22;
  rb7::UsbScanPending = 0;
  f.LostUsbPort = 22;
  f.FormActivate(&f);
  EXPECT_EQ(::UsbSearch, search);
  EXPECT_EQ(::USBDetails, details);
  EXPECT_EQ(rb7::UnitUsbPort, 0);
  EXPECT_EQ(rb7::UsbScanPending, 1);
  EXPECT_EQ(f.LostUsbPort, 0);
  EXPECT_EQ(f.UsbScanCountdown, 2);
  EXPECT_EQ(f.StatusPollCountdown, 30);
  EXPECT_TRUE(f.USBCheckTimer->Enabled());

  // Inputs 1 and 2 enabled contacts and input 3 unused select input 3
  // (while another view than the Inputs view is shown).
  vcl::testing::Click(f.RelayPageBtn);
  for (int p : {0, 1}) {
    rb7::Point(p)->Enabled = 1;
    rb7::Point(p)->Type = rb7::PointType::DigitalInput;
  }
  rb7::Point(2)->Enabled = 0;
  f.FormActivate(&f);
  EXPECT_EQ(f.AlarmListView->SelectedInput, 2);
  rb7::Point(2)->Enabled = 1;
  f.FormActivate(&f);
  EXPECT_EQ(f.AlarmListView->SelectedInput, 0);
}

TEST_F(MainWindowTest, TheStartSelectsInput3AndADeviceChosenForAnotherInputGoesToThatInput) {
  TMainForm& f = Start();
  rb7::TSensorForm selector(&f);
  // The default database: inputs 1 and 2 enabled contacts, input 3 unused,
  // which an activation would select.
  ASSERT_EQ(rb7::Point(4)->Enabled, 0);
  ASSERT_TRUE(f.AlarmListView->isVisible());
  // The start selects input 3, in the grid and in the lower area alike.
  EXPECT_EQ(f.AlarmListView->SelectedInput, 2);
  EXPECT_EQ(f.AlarmListView->AlarmGrid->Row(), 3);
  EXPECT_EQ(f.AlarmListView->InputNumber->Caption(), "Input 3");
  f.AlarmListView->AlarmGrid->SetRow(5);
  f.AlarmListView->AlarmGridClick(f.AlarmListView->AlarmGrid);
  ASSERT_EQ(f.AlarmListView->SelectedInput, 4);

  modal.Queue([&f](vcl::TForm& form) {
    f.FormActivate(&f);  // as when the window is activated over the open dialog
    form.SetModalResult(vcl::mrOk);
  });
  f.AlarmListView->NewAlarmBtnClick(f.AlarmListView->NewAlarmBtn);
  f.FormActivate(&f);  // as when the dialog has closed

  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_EQ(f.AlarmListView->SelectedInput, 4);
  EXPECT_EQ(rb7::Point(4)->Enabled, 1);
  EXPECT_EQ(rb7::Point(2)->Enabled, 0);
  EXPECT_EQ(f.AlarmListView->InputNumber->Caption(), "Input 5");
}

TEST_F(MainWindowTest, TheManualOpensWhenPresentAndOtherwiseTheMessageSaysWhereToGetIt) {
  TMainForm& f = Start();
  EXPECT_FALSE(f.MenuShowManual->Enabled());
  f.MenuShowManualClick(f.MenuShowManual);
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "File not found");
  const std::string text = prompts.Messages()[0].text;
  EXPECT_EQ(text.find("Cannot find the \"" + platform::FileNameOf(f.HardwareManualFile) + "\" file in the \"" +
                      ProgramFolder() + "\" directory.  Obtain a copy of the file from the installation disk or at "),
            0u)
      << text;
  EXPECT_NE(text.find(" and place it in this directory."), std::string::npos);
  EXPECT_TRUE(help->Documents().empty());

  // The second manual is opened when the first is missing.
  WriteFile(f.HspaManualFile, "%PDF");
  f.MenuShowManualClick(f.MenuShowManual);
  EXPECT_EQ(help->Documents(), std::vector<std::string>{f.HspaManualFile});
  WriteFile(f.HardwareManualFile, "%PDF");
  f.MenuShowManualClick(f.MenuShowManual);
  EXPECT_EQ(help->Documents().back(), f.HardwareManualFile);
  Quit();
  TMainForm& again = Start();
  EXPECT_TRUE(again.MenuShowManual->Enabled());
}

TEST_F(MainWindowTest, TheAboutBoxShowsItsDecodedPictureAtItsSizeAndClosesWithOk) {
  TMainForm& f = Start();
  modal.Queue([](vcl::TForm& box) {
    auto& about = dynamic_cast<rb7::TAboutBox&>(box);
    EXPECT_EQ(about.Caption(), " Vantrel Rb7");
    EXPECT_EQ(about.size(), QSize(543, 450));
    EXPECT_FALSE(about.Picture().isNull());
    vcl::testing::Click(about.OKButton);
  });
  f.MenuHelpAbout->Click();
  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_EQ(modal.Unanswered(), 0);
  // The built-in picture decodes whole; damaged data gives no picture.
  EXPECT_EQ(vcl::DecodeJpeg(Rb7AboutPicture, Rb7AboutPictureSize).size(), QSize(533, 330));
  const uint8_t truncated[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00};
  EXPECT_TRUE(vcl::DecodeJpeg(truncated, sizeof truncated).isNull());
}

TEST_F(MainWindowTest, TheVoiceEditorOpensOnlyForASavedDatabaseWithTheVoiceFileBesideIt) {
  TMainForm& f = Start();
  // A phrase folder that exists is kept (the editor replaces a missing one).
  QDir().mkpath(QString::fromStdString(Path("phrases")));
  f.VoicePhraseDir = Path("phrases/");
  // Not saved yet: the warning, and no editor.
  f.MenuFileVoiceEdit->Click();
  EXPECT_EQ(modal.Shown(), 0);
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, "No .DAT file detected. Please save your database before continuing.");
  EXPECT_EQ(f.VoiceEditorOpen, 0);

  QDir().mkpath(QString::fromStdString(Path("data")));
  prompts.QueueFile(Path("data/Site"));
  f.MenuFileSaveAsClick(f.MenuFileSaveAs);
  ASSERT_TRUE(IsFile(Path("data/Site.DAT")));
  modal.Queue([&f](vcl::TForm& editor) {
    EXPECT_EQ(editor.Name(), "VoiceEditForm");
    EXPECT_EQ(f.VoiceEditorOpen, 1);
    editor.Close();
  });
  f.MenuFileVoiceEdit->Click();
  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_EQ(f.VoiceFileName, Path("data/Site.msg"));
  EXPECT_EQ(f.GetVoiceFile(), Path("data/Site.msg"));
  EXPECT_EQ(f.VoicePhraseDir, Path("phrases/"));  // taken back from the editor
  EXPECT_EQ(f.VoiceEditorOpen, 0);
}

TEST_F(MainWindowTest, ExitClosesThroughTheCloseQuestion) {
  TMainForm& f = Start();
  ChangeSite("Unsaved");
  prompts.QueueAnswer(platform::mrCancel);
  f.MenuFileExit->Click();
  EXPECT_TRUE(f.isVisible());
  prompts.QueueAnswer(platform::mrNo);
  f.MenuFileExit->Click();
  EXPECT_FALSE(f.isVisible());
}

// "Update Module Firmware" shows the firmware dialog modally, with its
// factory controls only while the factory marker file is beside the program.
TEST_F(MainWindowTest, UpdateFirmwareShowsTheDialogWithFactoryControlsOnlyWithTheMarkerFile) {
  TMainForm& f = Start();
  for (bool marker : {false, true}) {
    SCOPED_TRACE(marker);
    if (marker) WriteFile(ProgramFolder() + "serial52.cfg", "");
    bool shown = false, factory = !marker, markedOpen = false;
    QTimer::singleShot(0, [&] {
      ASSERT_NE(rb7::FlashDialog, nullptr);
      shown = rb7::FlashDialog->isVisible();
      factory = rb7::FlashDialog->ExpandButtonButton->Visible() && rb7::FlashDialog->ResetRb7Button->Visible();
      markedOpen = f.FirmwareDialogOpen;
      rb7::FlashDialog->Close();
    });
    f.MenuFileUpdate->Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(factory, marker);
    EXPECT_TRUE(markedOpen);
    EXPECT_FALSE(f.FirmwareDialogOpen);
    EXPECT_EQ(rb7::FlashDialog, nullptr);
  }
}

}  // namespace
