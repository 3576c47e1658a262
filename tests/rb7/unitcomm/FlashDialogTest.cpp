// The firmware dialog's window on the offscreen platform: the wizard driven
// through its real buttons up to a finished upgrade, and the menu command
// that shows the factory controls only with the record file in the program
// folder (where the record is also read and written).
#include <QDir>
#include <QImage>
#include <QTimer>
#include <vector>

#include "platform/vcl/Settings.h"
#include "platform/vcl/testing/VclTesting.h"
#include "rb7/unitcomm/Firmware.h"
#include "tests/rb7/unitcomm/FlashFixture.h"

namespace rb7test {
namespace {

using rb7::TFlashDialog;

class FlashDialogTest : public FlashTest {
 protected:
  void SetUp() override {
    FlashTest::SetUp();
    vcl::SetProgramFolder(Folder());
  }
  void TearDown() override {
    active_ = flash_.get();
    vcl::SetProgramFolder("");
    FlashTest::TearDown();
  }
};

TEST_F(FlashDialogTest, TheFactoryPanelShowsOnlyWhatTheDialogHasRoomFor) {
  TFlashDialog dialog(nullptr, *engine_);
  dialog.TimeSliceTimer.SetAutomatic(false);
  active_ = &dialog;
  dialog.Show();
  vcl::testing::ProcessEvents();
  const std::initializer_list<QWidget*> panel{dialog.SerialNumberGroup, dialog.HardwareVersionGroup,
                                              dialog.SerialNumButton, dialog.ListBox1List};
  const auto shown = [&] {
    std::vector<bool> v;
    for (QWidget* w : panel) {
      v.push_back(w->isVisible());
      if (w->isVisible()) {
        EXPECT_TRUE(dialog.rect().contains(w->geometry())) << w->objectName().toStdString();
      }
    }
    return v;
  };
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false}));
  dialog.ExpandButtonClick();
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false}));  // the legend waits for the taller dialog
  dialog.FormHeight = TFlashDialog::kTallHeight;
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true}));
  dialog.ExpandButtonClick();
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(FlashDialogTest, TheWindowLeadsThroughAnUpgrade) {
  StartUnit(3);
  TFlashDialog dialog(nullptr, *engine_);
  dialog.TimeSliceTimer.SetAutomatic(false);
  active_ = &dialog;
  EXPECT_EQ(dialog.ProgramFolder, Folder());
  dialog.Show();
  EXPECT_EQ(dialog.vcl::TForm::Caption(), "Firmware Updater");
  EXPECT_EQ(dialog.comportBox->Items().Count(), 20);
  EXPECT_EQ(dialog.comportBox->ItemIndex(), 2);
  EXPECT_EQ(dialog.pgmstatusLabel->Caption(), "Waiting");
  EXPECT_FALSE(dialog.ExpandButtonButton->Visible());
  EXPECT_FALSE(dialog.ResetRb7Button->Visible());
  EXPECT_FALSE(dialog.XferProgressBar->Visible());

  Tick();
  EXPECT_EQ(dialog.UpgradeInstructionsLabel->Caption(), "The Rb7 should be running now.");
  EXPECT_EQ(dialog.height() + 34, 300);
  EXPECT_TRUE(dialog.UpgradeNextButtonButton->Visible());
  EXPECT_FALSE(dialog.ConnectHWButton->Visible());
  vcl::testing::Click(dialog.UpgradeNextButtonButton);
  Tick();
  EXPECT_EQ(dialog.UpgradeInstructionsLabel->Caption(), "Plug in the program cable.");
  vcl::testing::Click(dialog.UpgradeNextButtonButton);
  Tick();
  EXPECT_TRUE(dialog.SerialGroupBox->Visible());
  Tick();
  vcl::testing::Choose(dialog.comportBox, 2);
  EXPECT_EQ(main_.View.PortSelectBox.ItemIndex, 2);
  vcl::testing::Click(dialog.UpgradeNextButtonButton);
  Tick();
  ASSERT_TRUE(dialog.ConnectHWButton->Visible());
  EXPECT_FALSE(dialog.UpgradeNextButtonButton->Visible());
  vcl::testing::Click(dialog.ConnectHWButton);
  ASSERT_TRUE(TickUntil([&] { return dialog.WizardStep == 11; }));
  EXPECT_EQ(dialog.height() + 34, 400);
  EXPECT_TRUE(dialog.OpenFirmwareButton->Visible());
  EXPECT_TRUE(dialog.OpenFirmwareButton->Enabled());
  EXPECT_EQ(dialog.selectedModuleList->Items()[0], "Type: M7352");

  prompts_.QueueFile(WriteFile("w1.upg", UpgradeFileBytes(UpgradeLayout{})));
  vcl::testing::Click(dialog.OpenFirmwareButton);
  EXPECT_EQ(dialog.FirmwareBoxList->Items()[1], "Firmware Ver: 01.30");
  ASSERT_TRUE(TickUntil([&] { return dialog.WizardStep == 14; }));
  EXPECT_TRUE(dialog.FileGroupBox->Visible());
  ASSERT_TRUE(dialog.WriteFirmwareButton->Visible());
  vcl::testing::Click(dialog.WriteFirmwareButton);
  Tick();
  EXPECT_FALSE(dialog.CancelBtnButton->Enabled());
  ASSERT_TRUE(TickUntil([&] { return dialog.WizardStep == 17; }));
  EXPECT_EQ(dialog.UpgradeInstructionsLabel->Caption(), "Success!!");
  EXPECT_EQ(dialog.pgmactivityLabel->Caption(), "System restarted.");
  EXPECT_TRUE(dialog.CancelBtnButton->Enabled());
  EXPECT_EQ(unit_->FlashWritesAccepted(), 1);

  vcl::testing::ProcessEvents();
  // Nothing but the user's click on a list counts as one.
  EXPECT_EQ(dialog.pgmactivityLabel->Caption(), "System restarted.");
  // The controls sit where the layout and the wizard put them.
  EXPECT_EQ(dialog.ModuleInfoGroupBox->Widget()->y(), 92);
  EXPECT_EQ(dialog.FileGroupBox->Widget()->x(), 270);
  EXPECT_EQ(dialog.CancelBtnButton->Widget()->y(), 320);
  EXPECT_GT(dialog.UpgradeNextButtonButton->Widget()->y(), 0);
  const QString dir = SCREENSHOT_DIR;
  QDir().mkpath(dir);
  const QImage picture = dialog.grab().toImage();
  EXPECT_FALSE(picture.isNull());
  picture.save(dir + "/rb7-firmware-dialog.png", "PNG");
  dialog.FormClose();
}

// The menu command's dialog: the factory controls when the main window found
// "serial52.cfg" in the program folder; the record read from and written to
// that folder only then.
TEST_F(FlashDialogTest, MenuCommandShowsTheFactoryControlsOnlyWithTheRecordFile) {
  for (bool present : {false, true}) {
    SCOPED_TRACE(present);
    const std::string path = Folder() + "serial52.cfg";
    std::vector<uint8_t> record(40, 0);
    record[31] = 9;
    record[32] = 3;
    record[34] = 42;
    record[36] = 2;
    record[37] = 1;
    if (present) WriteFile("serial52.cfg", record);
    bool expandShown = !present, resetShown = !present, openMarked = false;
    std::string selection;
    QTimer::singleShot(0, [&] {
      ASSERT_NE(rb7::FlashDialog, nullptr);
      expandShown = rb7::FlashDialog->ExpandButtonButton->Visible();
      resetShown = rb7::FlashDialog->ResetRb7Button->Visible();
      openMarked = main_.FirmwareDialogOpen;
      selection = rb7::FlashDialog->Changeserialtext.Caption.Get();
      rb7::FlashDialog->numberbox.ItemIndex = 43;
      rb7::FlashDialog->yearboxChange();
      rb7::FlashDialog->Close();
    });
    rb7::RunFirmwareUpdate(nullptr, *engine_, present);
    EXPECT_EQ(expandShown, present);
    EXPECT_EQ(resetShown, present);
    EXPECT_TRUE(openMarked);
    EXPECT_FALSE(main_.FirmwareDialogOpen);
    EXPECT_EQ(rb7::FlashDialog, nullptr);
    EXPECT_EQ(selection, present ? "0903042" : "0601001");
    if (present) {
      record[34] = 44;
      EXPECT_EQ(ReadFile(path), record);
    } else {
      EXPECT_TRUE(ReadFile(path).empty());
    }
  }
}

}  // namespace
}  // namespace rb7test
