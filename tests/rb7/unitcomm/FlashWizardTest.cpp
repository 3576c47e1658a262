// The firmware dialog's wizard: the road of a normal upgrade with the one
// button shown at each step, the USB bridge warnings, clicks between ticks,
// Start Over and the end of the transfer.
#include "common/serial/SerialEvent.h"
#include "tests/rb7/unitcomm/FlashFixture.h"

namespace rb7test {
namespace {

using rb7::FlashButton;
using unitproto::UnitCommand;

// A prompt service that clears the USB bridge's failure while a box is up.
class ReplugDuringBox : public platform::ScriptedPrompts {
 public:
  int Message(const platform::MessageRequest& request) override {
    UsbOpenFailed = 0;
    return ScriptedPrompts::Message(request);
  }
};

class FlashWizardTest : public FlashTest {
 protected:
  void SetUp() override {
    FlashTest::SetUp();
    StartUnit(3);
  }
  // Ticks once, keeping each step the wizard was at (before and after).
  void Step() {
    Note();
    Tick();
    Note();
  }
  void Note() {
    if (steps_.empty() || steps_.back() != flash_->WizardStep) steps_.push_back(flash_->WizardStep);
  }
  void Next() {
    ASSERT_TRUE(flash_->UpgradeNextButton.Visible);
    ASSERT_TRUE(flash_->UpgradeNextButton.Enabled);
    flash_->NextUpgradeStateButton();
    Note();
  }
  // Only this one of the four buttons beside the instruction shows.
  void ExpectOnlyButton(const FlashButton& shown) {
    for (const FlashButton* b : {&flash_->UpgradeNextButton, &flash_->ConnectHW, &flash_->OpenFirmware,
                                 &flash_->WriteFirmware})
      EXPECT_EQ(bool(b->Visible), b == &shown) << b->Caption;
  }
  // From the dialog's creation to the step that offers the transfer.
  void WalkToTransfer(const UpgradeLayout& layout) {
    Step();  // 1
    Next();
    Step();  // 51
    Next();
    Step();  // 31
    Step();  // 40
    Next();
    Step();  // 33
    flash_->ConnectHWClick();
    Note();
    ASSERT_TRUE(TickUntil([&] {
      Note();
      return flash_->WizardStep == 11;
    }));
    Load(WriteFile("w.upg", UpgradeFileBytes(layout)));
    ASSERT_TRUE(TickUntil([&] {
      Note();
      return flash_->WizardStep == 14;
    }));
  }
  std::vector<int> steps_;
};

TEST_F(FlashWizardTest, NormalUpgradeFollowsTheRoadWithOneButtonAtATime) {
  Step();
  EXPECT_EQ(flash_->UpgradeInstructions.Caption, "The Rb7 should be running now.");
  EXPECT_EQ(flash_->pgmstatus.Caption, "Waiting for confirmation that the Rb7 is powered up.");
  EXPECT_EQ(flash_->FormHeight, 300);
  EXPECT_EQ(flash_->Status.Top, 130);
  EXPECT_EQ(flash_->CancelBtn.Top, 230);
  EXPECT_TRUE(flash_->Status.Visible);
  EXPECT_FALSE(flash_->SerialGroup.Visible);
  ExpectOnlyButton(flash_->UpgradeNextButton);
  // A step that waits stays where it is.
  Step();
  EXPECT_EQ(flash_->WizardStep, 50);
  Next();
  Step();
  EXPECT_EQ(flash_->UpgradeInstructions.Caption, "Plug in the program cable.");
  Next();
  Step();
  EXPECT_EQ(flash_->UpgradeInstructions.Caption, "Select the COM port.");
  EXPECT_TRUE(flash_->SerialGroup.Visible);
  Step();
  EXPECT_EQ(flash_->WizardStep, 32);
  Next();
  Step();
  EXPECT_EQ(flash_->UpgradeInstructions.Caption, "Start communications.");
  ExpectOnlyButton(flash_->ConnectHW);
  flash_->ConnectHWClick();
  Note();
  ASSERT_TRUE(TickUntil([&] {
    Note();
    return flash_->WizardStep == 11;
  }));
  EXPECT_EQ(flash_->pgmstatus.Caption, "Waiting to open an upgrade file.");
  EXPECT_EQ(flash_->UpgradeInstructions.Caption, "Open the upgrade file.");
  ExpectOnlyButton(flash_->OpenFirmware);
  EXPECT_EQ(flash_->FormHeight, 400);
  EXPECT_EQ(flash_->CancelBtn.Top, 320);
  EXPECT_EQ(flash_->Status.Top, 230);
  EXPECT_TRUE(flash_->ModuleInfoGroup.Visible);
  EXPECT_FALSE(flash_->FileGroup.Visible);
  // The unit was initialised twice before it was connected.
  const auto modes = ArgsOf(UnitCommand::SetMode);
  ASSERT_GE(modes.size(), 3u);
  EXPECT_EQ(modes[0].first, 8);
  EXPECT_EQ(modes[1].first, 8);
  EXPECT_EQ(modes[2].first, 2);

  // A refused file keeps the step; an accepted one moves on.
  UpgradeLayout older;
  older.hardware = 0x10;
  Load(WriteFile("older.upg", UpgradeFileBytes(older)));
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(flash_->WizardStep, 11);
  ExpectOnlyButton(flash_->OpenFirmware);
  Load(WriteFile("good.upg", UpgradeFileBytes(UpgradeLayout{})));
  ASSERT_TRUE(TickUntil([&] {
    Note();
    return flash_->WizardStep == 14;
  }));
  EXPECT_TRUE(flash_->FileGroup.Visible);
  EXPECT_EQ(flash_->FileGroup.Left, 270);
  EXPECT_EQ(flash_->FileGroup.Top, 92);
  ExpectOnlyButton(flash_->WriteFirmware);
  EXPECT_EQ(flash_->UpgradeInstructions.Caption, "Transfer the upgrade to the Rb7.");

  flash_->WriteFirmwareClick();
  Note();
  Step();
  EXPECT_EQ(flash_->UpgradeInstructions.Caption, "Transfer is in progress.");
  EXPECT_EQ(rb7::FirmwareTransferActive, 1);
  EXPECT_FALSE(flash_->CancelBtn.Enabled);
  EXPECT_FALSE(flash_->ResetRb7.Enabled);
  ExpectOnlyButton(FlashButton{});
  ASSERT_TRUE(TickUntil([&] {
    Note();
    if (flash_->WizardStep == 16) {
      EXPECT_EQ(rb7::FirmwareTransferActive, 1);
    }
    return flash_->WizardStep == 17;
  }));
  EXPECT_EQ(flash_->UpgradeInstructions.Caption, "Success!!");
  EXPECT_EQ(rb7::FirmwareTransferActive, 0);
  EXPECT_TRUE(flash_->CancelBtn.Enabled);
  EXPECT_TRUE(flash_->ResetRb7.Enabled);
  EXPECT_EQ(steps_, (std::vector<int>{1, 50, 51, 30, 31, 40, 32, 33, 34, 35, 36, 10, 11, 12, 13, 14, 15, 16, 17}));
}

TEST_F(FlashWizardTest, FailedUpgradeEndsWithFailure) {
  struct Case {
    const char* name;
    std::function<void(bench::SimulatedRb7Unit&)> fault;
  };
  const Case cases[] = {
      {"lost after the write", [](bench::SimulatedRb7Unit& u) { u.SetRestartSilence(-1); }},
      {"wrong version", [](bench::SimulatedRb7Unit& u) { u.SetVersionAfterUpgrade(1, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.fault(*unit_);
    WalkToTransfer(UpgradeLayout{});
    ASSERT_FALSE(HasFatalFailure());
    flash_->WriteFirmwareClick();
    ASSERT_TRUE(TickUntil([&] { return flash_->WizardStep == 17; }));
    EXPECT_EQ(flash_->UpgradeInstructions.Caption, "Failure.");
    EXPECT_TRUE(flash_->CancelBtn.Enabled);
  }
}

// The USB bridge not responding: three warnings, one per Next, then the
// wizard starts over; when the bridge answers again meanwhile it goes on to
// the port.
TEST_F(FlashWizardTest, UnresponsiveUsbBridgeWarnsThreeTimesThenStartsOver) {
  const std::string replug =
      "To restore connectivity the USB cable needs to be unplugged then plugged back in.\nTry again after this has "
      "been done.";
  UsbOpenFailed = 1;
  flash_->WizardStep = 31;
  Step();
  Step();
  EXPECT_EQ(flash_->WizardStep, 41);
  EXPECT_TRUE(flash_->UpgradeNextButton.Enabled);
  Next();
  Step();
  EXPECT_EQ(flash_->WizardStep, 43);
  Next();
  Step();
  EXPECT_EQ(flash_->WizardStep, 1);
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{"The USB port is not responding. \n" + replug,
                                      "The USB port is still not responding. \n" + replug,
                                      "The USB port is still not responding. \nPlease do the following: \n1. Unplug "
                                      "the USB cable. \n2. Apply power to the Rb7. \n3. Plug the USB cable in. \n4. "
                                      "Start the upgrade procedure from the beginning."}));
  for (const auto& m : prompts_.Messages()) EXPECT_EQ(m.icon, platform::MsgIcon::Warning);

  // Replugged while the first, or the second, warning is up: on to the port.
  for (int warnings : {1, 2}) {
    SCOPED_TRACE(warnings);
    ReplugDuringBox replugging;
    UsbOpenFailed = 1;
    flash_->WizardStep = 40;
    if (warnings == 2) {
      Step();  // the first warning (the scripted one), the bridge still failing
      Next();
    }
    platform::SetPromptService(&replugging);
    Step();
    platform::SetPromptService(&prompts_);
    EXPECT_EQ(flash_->WizardStep, 32);
    EXPECT_EQ(replugging.MessageCount(), 1u);
    EXPECT_TRUE(flash_->UpgradeNextButton.Enabled);
  }
}

// Two clicks before a tick move two steps: the step between never runs.
TEST_F(FlashWizardTest, ClicksBetweenTicksSkipTheStepBetween) {
  UsbOpenFailed = 1;
  Step();
  Next();
  Step();  // 51: the cable
  Next();  // 31
  Next();  // 32: the port prompt and the USB test are skipped
  Step();
  EXPECT_EQ(flash_->WizardStep, 32);
  EXPECT_NE(flash_->UpgradeInstructions.Caption, "Select the COM port.");
  EXPECT_FALSE(flash_->SerialGroup.Visible);
  EXPECT_TRUE(MessageTexts().empty());
}

// Start Over abandons what the machine was doing; a reset after the port
// step leaves only Start Over.
TEST_F(FlashWizardTest, StartOverAndResetLeaveTheMachineAndTheSteps) {
  WalkToTransfer(UpgradeLayout{});
  ASSERT_FALSE(HasFatalFailure());
  flash_->WriteFirmwareClick();
  ASSERT_TRUE(TickUntil([&] { return flash_->UpgradeState == rb7::FlashState::AwaitBlock; }));
  flash_->UpgradeStartOverButtonClick();
  Step();
  EXPECT_FALSE(flash_->UpgradeRunning);
  EXPECT_FALSE(flash_->InfoRead);
  EXPECT_FALSE(flash_->FileAccepted);
  EXPECT_EQ(flash_->WizardStep, 50);
  EXPECT_EQ(rb7::FirmwareTransferActive, 0);
  const size_t frames = unit_->FrameCount();
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(unit_->FrameCount(), frames);

  // Through to the connection, then the reset: step 0 with no Next button.
  Next();
  Step();
  Next();
  Step();
  Step();
  Step();
  Next();
  Step();
  flash_->ConnectHWClick();
  ASSERT_TRUE(TickUntil([&] { return flash_->WizardStep == 11; }));
  flash_->ResetRb7Click();
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(flash_->WizardStep, 0);
  EXPECT_FALSE(flash_->UpgradeNextButton.Visible);
  flash_->UpgradeStartOverButtonClick();
  Step();
  EXPECT_EQ(flash_->WizardStep, 50);
  EXPECT_TRUE(flash_->UpgradeNextButton.Visible);
}

}  // namespace
}  // namespace rb7test
