// The firmware dialog: its port list, module lists and buttons, the
// factory table file in the program folder, closing during an upgrade, and
// the window itself on the offscreen platform.
#include <QDir>
#include <QImage>
#include <cstring>

#include "platform/vcl/Settings.h"
#include "platform/vcl/testing/VclTesting.h"
#include "tests/vesk/unitcomm/FlashFixture.h"
#include "vesk/unitcomm/Firmware.h"

namespace {

using namespace FlashState;

class RecordingMainWindow : public TestMainWindow {
 public:
  void SetUsbCheckInterval(int ms) override { usbCheckInterval = ms; }
  int usbCheckInterval = 1000;
};

class FlashDialogTest : public FlashTest {
 protected:
  void SetUp() override {
    FlashTest::SetUp();
    engine_->SetMainWindow(&window_);
  }
  // A factory table with n named entries, each with its own suffix.
  std::vector<uint8_t> FactoryTable(int named) {
    std::vector<uint8_t> t(1852, 0);
    for (int i = 0; i < named; ++i) {
      std::string name = "Model " + std::to_string(i);
      std::string suffix = "X" + std::to_string(i);
      std::memcpy(t.data() + 20 * i, name.data(), name.size());
      std::memcpy(t.data() + 1050 + 10 * i, suffix.data(), suffix.size());
      t[1650 + 2 * i] = uint8_t(i);
    }
    t[1851] = 12;
    return t;
  }
  RecordingMainWindow window_;
};

TEST_F(FlashDialogTest, TheUnitsUsbPortAboveCom20GetsTheExtraLine) {
  MainForm->UsbComPort = 23;
  flash_->FormActivate();
  auto lines = flash_->comport.Items.ToVector();
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0], "COM 1");
  EXPECT_EQ(lines[19], "COM 20");
  EXPECT_EQ(lines[20], "COM 23 (USB)");
  EXPECT_EQ(flash_->comport.ItemIndex.Get(), 20);
  EXPECT_EQ(MainForm->FwUpdatesPortNumber, 22);
  // Connect then opens the USB port, not the line's number.
  MainForm->UsbLineListed = 1;
  StartUnitOnPty();
  platform::SetComPortPath(23, unit_->DevicePath());
  platform::SetComPortPath(21, "/nonexistent");
  flash_->ConnectHWClick();
  Tick();
  EXPECT_TRUE(WaitUntil([] { return SerialPort->DevicePath() == platform::ComPortDevicePath(23); }));
  EXPECT_EQ(flash_->OpenedPort, 23);
}

TEST_F(FlashDialogTest, PortMarksOfTheUsbWatch) {
  struct Case {
    int usb, lost, chosen;  // the USB port, where it was last seen, the line chosen before
    bool markLost;
    const char* line;       // the line that shows the mark
    int selected, number, lostAfter;
  } cases[] = {
      {4, 0, 0, true, "COM 4 (USB)", 3, 4, 0},
      {0, 5, 4, true, "COM 5 (lost)", 4, 5, 5},  // the lost port was the one chosen
      {0, 5, 1, true, nullptr, 1, 2, 0},         // chosen elsewhere: forgotten
      {0, 5, 4, false, nullptr, 4, 5, 5},
      {0, 24, 20, true, "COM 24 (lost)", 20, 22, 24},
      {1, 0, 6, true, "COM 1 (USB)", 6, 7, 0},  // the first line: the choice stays
  };
  for (const Case& c : cases) {
    MainForm->UsbComPort = c.usb;
    MainForm->LastUsbComPort = c.lost;
    flash_->RebuildPortList(false);
    flash_->comport.ItemIndex = c.chosen;
    flash_->RebuildPortList(c.markLost);
    auto lines = flash_->comport.Items.ToVector();
    if (c.line) { EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.line; }
    for (const auto& l : lines)
      if (!c.line || l != c.line) { EXPECT_EQ(l.find('('), std::string::npos) << l; }
    EXPECT_EQ(flash_->comport.ItemIndex.Get(), c.selected) << c.usb << " " << c.lost;
    EXPECT_EQ(MainForm->FwUpdatesPortNumber, c.number) << c.usb << " " << c.lost;
    EXPECT_EQ(MainForm->LastUsbComPort, c.lostAfter) << c.usb << " " << c.lost;
  }
}

TEST_F(FlashDialogTest, PickingAPortSlowsTheUsbWatchAndAChangedPortListIsRebuiltOnTheNextTick) {
  flash_->RunningWarned = 1;
  flash_->comport.ItemIndex = 6;
  flash_->comportChange();
  EXPECT_EQ(window_.usbCheckInterval, 15000);
  EXPECT_EQ(flash_->RunningWarned, 0);
  EXPECT_EQ(MainForm->FwUpdatesPortNumber, 7);
  MainForm->UsbComPort = 9;
  MainForm->PortListChanged = 1;
  MainForm->FirmwareUpgradeRunning = 1;  // not while an upgrade writes
  flash_->TimeSliceTimerTimer();
  EXPECT_EQ(flash_->comport.Items[8], "COM 9");
  MainForm->FirmwareUpgradeRunning = 0;
  flash_->RunningWarned = 1;
  flash_->TimeSliceTimerTimer();
  EXPECT_EQ(flash_->comport.Items[8], "COM 9 (USB)");
  EXPECT_EQ(MainForm->PortListChanged, 0);
  EXPECT_EQ(flash_->RunningWarned, 0);
}

TEST_F(FlashDialogTest, TheFactoryTableIsReadFromTheProgramFolderWithItsFixedEntries) {
  WriteFile("serial40.cfg", FactoryTable(14));
  flash_->FormActivate();
  auto models = flash_->modulebox.Items.ToVector();
  ASSERT_EQ(models.size(), 14u);
  const std::vector<std::string> fixed = {"M7340M1", "M7340W1", "M7340T1", "M7340D1", "M7340A1", "M7340P1",
                                          "M7340W2", "M7340B1", "M7340W3", "M7340P2", "M7340W4"};
  EXPECT_EQ(std::vector<std::string>(models.begin(), models.begin() + 11), fixed);
  EXPECT_EQ(models[11], "M7340X11");
  EXPECT_EQ(models[13], "M7340X13");
  EXPECT_EQ(flash_->FactoryIndex, 12);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(flash_->FactoryTable)), "CPU");
  EXPECT_EQ(flash_->FactoryTable[1000 + 9], 129);
  EXPECT_EQ(flash_->FactoryTable[1650 + 2 * 13], 13);  // the file's serial fields stay
  // A name that fills its field has no terminating zero.
  std::vector<uint8_t> full = FactoryTable(12);
  std::memset(full.data() + 20 * 11, 'N', 20);
  std::memset(full.data() + 1050 + 10 * 11, 'S', 10);
  WriteFile("serial40.cfg", full);
  flash_->FormActivate();
  ASSERT_EQ(flash_->modulebox.Items.Count(), 12);
  EXPECT_EQ(flash_->modulebox.Items[11], "M7340SSSSSSSSSS");
}

TEST_F(FlashDialogTest, AMissingOrShortFactoryTableLeavesTheRestZero) {
  flash_->FormActivate();
  EXPECT_EQ(flash_->modulebox.Items.Count(), 11);
  EXPECT_EQ(flash_->FactoryIndex, 0);
  WriteFile("serial40.cfg", std::vector<uint8_t>(100, 0));
  flash_->FactoryTable[1700] = 7;
  flash_->FormActivate();
  EXPECT_EQ(flash_->modulebox.Items.Count(), 11);
  EXPECT_EQ(flash_->FactoryTable[1700], 0);
}

TEST_F(FlashDialogTest, TheFactoryTableIsWrittenBackOnlyWithTheExpandButtonShown) {
  const std::string path = Folder() + "serial40.cfg";
  flash_->FormActivate();
  flash_->FormClose();
  EXPECT_TRUE(ReadFile(path).empty());
  flash_->ExpandButton.Visible = true;
  flash_->FormActivate();
  flash_->FactoryTable[1851] = 4;
  flash_->FormClose();
  const std::vector<uint8_t> written = ReadFile(path);
  ASSERT_EQ(written.size(), 1852u);
  EXPECT_EQ(written[1851], 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.data() + 20 * 10)), "LTE phone");
  EXPECT_TRUE(prompts_.Messages().empty());
  // A folder that cannot take the file: the message, and the dialog closes.
  flash_->ProgramFolder = Folder() + "missing/";
  flash_->FormClose();
  ASSERT_EQ(prompts_.MessageCount(), 1u);
  EXPECT_EQ(prompts_.Messages()[0].text, " CANNOT SAVE .CFG FILE ");
  EXPECT_EQ(prompts_.Messages()[0].caption, "File Error");
}

class ConnectedDialogTest : public FlashDialogTest {
 protected:
  void SetUp() override {
    FlashDialogTest::SetUp();
    StartUnit();
    unit_->SetModule(1, 80, 2, 0, 7654321, 1, 10);
    Connect();
  }
};

TEST_F(ConnectedDialogTest, AnEmptySlotLeavesOpenAndSendDisabled) {
  ChooseModule(5);
  EXPECT_EQ(flash_->selected_module.Items.ToVector(), (std::vector<std::string>{"Not Used"}));
  EXPECT_FALSE(flash_->OpenFirmware.Enabled);
  EXPECT_FALSE(flash_->WriteFirmware.Enabled);
  EXPECT_TRUE(flash_->FirmwareGroup.Visible);
  EXPECT_EQ(flash_->pgmactivity.Caption.Get(), "Select the Module to flash firmware");
  EXPECT_EQ(flash_->pgmstatus.Caption.Get(), "Waiting for Action");
  // The machine turning the file buttons on leaves them off.
  flash_->EnableFileButtons(true);
  EXPECT_FALSE(flash_->OpenFirmware.Enabled);
  EXPECT_FALSE(flash_->WriteFirmware.Enabled);
  // A double click opens no file dialog here.
  flash_->modules_foundDblClick();
  EXPECT_TRUE(prompts_.FileDialogs().empty());
}

TEST_F(ConnectedDialogTest, ACancelledFileDialogLeavesTheLoadedFileAsItWas) {
  ChooseModule(1);
  const std::string path = WriteFile("a1.upg", ModuleUpgradeFile(ModuleSpec("M7340A1", 3)));
  prompts_.QueueFile(path);
  flash_->modules_foundDblClick();
  ASSERT_EQ(prompts_.FileDialogs().size(), 1u);
  EXPECT_EQ(prompts_.FileDialogs()[0].title, "Load Firmware File");
  EXPECT_EQ(prompts_.FileDialogs()[0].defaultExt, "upg");
  EXPECT_EQ(flash_->FileName, path);
  EXPECT_TRUE(flash_->WriteFirmware.Enabled);
  // After the load the information box tells what is loaded.
  EXPECT_EQ(MessageTexts().back(), "This will overwrite the currently Loaded Firmware File");
  EXPECT_EQ(flash_->WindowCaption.Get(), "");
  EXPECT_EQ(flash_->Firmware_Box.Items[0], "Type: M7340A1");
  const std::vector<uint8_t> copy = flash_->FileCopy().Bytes();
  prompts_.QueueFile(std::nullopt);
  flash_->modules_foundDblClick();
  EXPECT_EQ(prompts_.FileDialogs().size(), 2u);
  EXPECT_EQ(flash_->FileName, path);
  EXPECT_EQ(flash_->FileCopy().Bytes(), copy);
  EXPECT_TRUE(flash_->WriteFirmware.Enabled);
}

TEST_F(ConnectedDialogTest, StartSystemWaitsForTheConfigurationAndForTheUpgradeToEnd) {
  flash_->InfoValid = 0;
  flash_->TimeSliceTimerTimer();
  EXPECT_FALSE(flash_->RestartSystem.Enabled);
  flash_->InfoValid = 1;
  flash_->Upgrading = 1;
  flash_->TimeSliceTimerTimer();
  EXPECT_FALSE(flash_->RestartSystem.Enabled);
  flash_->Upgrading = 0;
  flash_->TimeSliceTimerTimer();
  EXPECT_TRUE(flash_->RestartSystem.Enabled);
}

TEST_F(ConnectedDialogTest, DuringAnUpgradeTheTargetStaysAndClosingIsAskedAbout) {
  ChooseModule(1);
  Load(WriteFile("a1.upg", ModuleUpgradeFile(ModuleSpec("M7340A1", 20))));
  flash_->WriteFirmwareClick();
  ASSERT_TRUE(TickUntil([&] { return flash_->State == AwaitBlock && flash_->BlockIndex == 2; }));
  // Another module line clicked: the blocks still go to address 1.
  ChooseModule(0);
  EXPECT_EQ(flash_->SelectedModule, 1);
  EXPECT_EQ(flash_->modules_found.ItemIndex.Get(), 1);
  // Closing: No keeps the dialog and the machine goes on; Yes closes with
  // the machine paused.
  prompts_.Clear();
  prompts_.QueueAnswer(platform::mrNo);
  EXPECT_FALSE(flash_->FormCloseQuery());
  ASSERT_EQ(prompts_.MessageCount(), 1u);
  EXPECT_EQ(prompts_.Messages()[0].caption, "BAD IDEA");
  EXPECT_EQ(prompts_.Messages()[0].text,
            "The target is in the middle of writing a new firmware version.\nStopping now will result in corrupt and "
            "unusable firmware in the target.\nDo you still want to exit?");
  EXPECT_EQ(flash_->Running, 1);
  prompts_.QueueAnswer(platform::mrYes);
  EXPECT_TRUE(flash_->FormCloseQuery());
  EXPECT_EQ(flash_->Running, 0);
  flash_->FormClose();
  EXPECT_EQ(MainForm->FirmwareUpgradeRunning, 0);
  EXPECT_TRUE(WaitUntil([&] { return engine_->SerialPortOpen == 0; }));
}

// The window against the simulated unit: its controls follow the dialog's
// machine, and a picture of it after an upgrade.
TEST_F(FlashDialogTest, TheWindowRunsAnUpgrade) {
  StartUnit();
  unit_->SetModule(1, 80, 2, 0, 7654321, 1, 10);
  unit_->SetVersionAfterRestart(2, 20);
  vcl::SetProgramFolder(Folder());
  TFlashDialog dialog(nullptr, *engine_);
  dialog.TimeSliceTimer.SetAutomatic(false);
  active_ = &dialog;
  EXPECT_EQ(dialog.ProgramFolder, Folder());
  dialog.ExpandButton.Visible = true;
  dialog.Show();
  EXPECT_EQ(dialog.vcl::TForm::Caption(), "Firmware Updater");
  EXPECT_EQ(dialog.width(), FlashEngine::kNarrowWidth);
  EXPECT_EQ(dialog.comportBox->Items().Count(), 20);
  EXPECT_EQ(dialog.comportBox->ItemIndex(), 2);
  EXPECT_FALSE(dialog.FirmwareGroupBox->isVisible());
  EXPECT_EQ(dialog.pgmstatusLabel->Caption(), "Waiting");
  EXPECT_TRUE(dialog.ExpandButtonButton->Visible());
  EXPECT_EQ(dialog.ExpandButtonButton->Caption(), ">>");

  dialog.ConnectHWButton->Click();
  EXPECT_FALSE(dialog.ConnectHWButton->Enabled());
  ASSERT_TRUE(TickUntil([&] { return dialog.State == Resting; }));
  EXPECT_EQ(dialog.ConnectHWButton->Caption(), "Connected");
  EXPECT_EQ(dialog.modules_foundList->Items().Count(), 16);
  dialog.modules_foundList->SetItemIndex(1);
  dialog.modules_foundClick();
  EXPECT_EQ(dialog.selected_moduleList->Items()[0], "Type: M7340A1");
  EXPECT_TRUE(dialog.OpenFirmwareButton->Enabled());
  EXPECT_FALSE(dialog.WriteFirmwareButton->Enabled());
  prompts_.QueueFile(WriteFile("a1.upg", ModuleUpgradeFile(ModuleSpec("M7340A1", 6))));
  dialog.OpenFirmwareButton->Click();
  EXPECT_EQ(dialog.Firmware_BoxList->Items()[0], "Type: M7340A1");
  ASSERT_TRUE(dialog.WriteFirmwareButton->Enabled());
  dialog.WriteFirmwareButton->Click();
  EXPECT_FALSE(dialog.RestartSystemButton->Enabled() && dialog.Upgrading);
  ASSERT_TRUE(TickUntil([&] { return dialog.State == BootCode; }));
  EXPECT_EQ(dialog.pgmstatusLabel->Caption(), "Write flash command accepted.");
  EXPECT_EQ(unit_->FlashWritesAccepted(), 1);
  // The boot code, the restart and the check of the new version.
  ASSERT_TRUE(TickUntil([&] { return dialog.State == Resting; }));
  EXPECT_EQ(dialog.pgmactivityLabel->Caption(), "Upgrade process completed.");
  EXPECT_EQ(dialog.pgmstatusLabel->Caption(), "Upgrade was successful");
  EXPECT_EQ(dialog.selected_moduleList->Items()[3], "Firmware Ver: 02.20");
  EXPECT_TRUE(dialog.WriteFirmwareButton->Enabled());
  EXPECT_TRUE(dialog.OpenFirmwareButton->Enabled());
  dialog.TimeSliceTimerTimer();
  EXPECT_TRUE(dialog.RestartSystemButton->Enabled());
  vcl::testing::ProcessEvents();
  const QString dir = SCREENSHOT_DIR;
  QDir().mkpath(dir);
  const QImage picture = dialog.grab().toImage();
  EXPECT_FALSE(picture.isNull());
  picture.save(dir + "/firmware-dialog.png", "PNG");
  dialog.FormClose();
  active_ = flash_.get();
  vcl::SetProgramFolder("");
}

// The factory panel in the window: the expand button widens the dialog to
// show it, with its boxes bound to the dialog's fields.
TEST_F(FlashDialogTest, TheExpandButtonShowsTheFactoryPanel) {
  vcl::SetProgramFolder(Folder());
  WriteFile("serial40.cfg", std::vector<uint8_t>(FlashEngine::kFactoryTableSize, 0));
  TFlashDialog dialog(nullptr, *engine_);
  dialog.TimeSliceTimer.SetAutomatic(false);
  dialog.ExpandButton.Visible = true;  // as the menu command does with the file there
  dialog.Show();
  ASSERT_TRUE(dialog.ExpandButtonButton->Visible());
  EXPECT_FALSE(dialog.FactoryPanel->isVisible());
  dialog.ExpandButtonButton->Click();
  EXPECT_EQ(dialog.ExpandButtonButton->Caption(), "<<");
  EXPECT_EQ(dialog.width(), FlashEngine::kWideWidth);
  EXPECT_TRUE(dialog.FactoryPanel->isVisible());
  EXPECT_EQ(dialog.moduleboxBox->Items().Count(), 11);
  EXPECT_EQ(dialog.moduleboxBox->Items()[9], "M7340P2");
  EXPECT_EQ(dialog.yearboxBox->Items()[0], "2005");
  EXPECT_EQ(dialog.ChangeserialtextLabel->Caption(), "0000000");
  EXPECT_FALSE(dialog.WrongModuleLabel->Visible());
  // A year picked in its box goes into the chosen entry.
  dialog.moduleboxBox->SetItemIndex(9);
  dialog.moduleboxChange();
  dialog.yearboxBox->SetItemIndex(4);
  dialog.yearboxChange();
  EXPECT_EQ(dialog.FactoryTable[1550 + 9], 9);
  EXPECT_EQ(dialog.module_number_textLabel->Caption(), "0x81");
  vcl::testing::ProcessEvents();
  const QString dir = SCREENSHOT_DIR;
  QDir().mkpath(dir);
  const QImage picture = dialog.grab().toImage();
  EXPECT_FALSE(picture.isNull());
  picture.save(dir + "/firmware-factory-panel.png", "PNG");
  dialog.ExpandButtonButton->Click();
  EXPECT_EQ(dialog.width(), FlashEngine::kNarrowWidth);
  EXPECT_FALSE(dialog.FactoryPanel->isVisible());
  dialog.FormClose();
  vcl::SetProgramFolder("");
}

}  // namespace
