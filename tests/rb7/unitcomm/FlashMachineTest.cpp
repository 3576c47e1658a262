// The firmware dialog's upgrade machine against the simulated Rb7 unit: the
// blocks and their arguments, the CRC over all of them, the flash write and
// its refusals, the wait for the unit's return, the version check and the
// restart; the resend and failure rule; closing.
#include <cstring>
#include <set>

#include "common/unitframe/UnitFrame.h"
#include "platform/core/ComPorts.h"
#include "tests/rb7/unitcomm/FlashFixture.h"

namespace rb7test {
namespace {

using unitproto::UnitCommand;
using namespace rb7::FlashState;

// The blocks of a file as the unit must receive them.
std::vector<std::vector<uint8_t>> BlocksOf(const std::vector<uint8_t>& file) {
  std::vector<std::vector<uint8_t>> out;
  for (size_t at = 0; at < file.size(); at += 1024) out.emplace_back(file.begin() + at, file.begin() + at + 1024);
  return out;
}

class FlashMachineTest : public FlashTest {
 protected:
  void SetUp() override {
    FlashTest::SetUp();
    StartUnit(3);
  }
};

TEST_F(FlashMachineTest, UpgradeSendsEveryBlockWithTheCrcOverAllAndConfirmsTheNewVersion) {
  UpgradeLayout layout;
  layout.blocks = 5;
  layout.header = 2;  // the blocks in front of the header go too
  layout.major = 1;
  layout.minor = 31;
  ConnectAndLoad(layout);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(flash_->HeaderBlock, 2);
  EXPECT_EQ(flash_->BlocksFromHeader, 3);
  SendUntilSettled();
  ASSERT_FALSE(HasFatalFailure());

  const std::vector<uint8_t> file = UpgradeFileBytes(layout);
  EXPECT_TRUE(flash_->UpgradeSucceeded);
  EXPECT_FALSE(flash_->UpgradeRunning);
  EXPECT_FALSE(flash_->UpgradeBusy);
  EXPECT_EQ(unit_->FirmwareBlocks(), BlocksOf(file));
  EXPECT_EQ(unit_->FirmwareBlockArgs(), (std::vector<std::pair<uint8_t, uint8_t>>(5, {2, 3})));
  EXPECT_EQ(unit_->PreparedKinds(), std::vector<int>{9});
  // The CRC of the whole file, computed in one go.
  const uint16_t crc = unitproto::GetBufferCrc(file.data(), file.size());
  EXPECT_EQ(ArgsOf(UnitCommand::StartFlashWrite),
            (std::vector<std::pair<uint8_t, uint8_t>>{{uint8_t(crc >> 8), uint8_t(crc)}}));
  EXPECT_EQ(unit_->FlashWritesAccepted(), 1);
  // The unit came back with the file's version and was told to restart.
  EXPECT_EQ(flash_->UnitFwMajor, 1);
  EXPECT_EQ(flash_->UnitFwMinor, 31);
  EXPECT_EQ(ArgsOf(UnitCommand::SetMode).back().first, 0);
  EXPECT_EQ(flash_->pgmactivity.Caption, "System restarted.");
  EXPECT_TRUE(StatusShown("Upgrade was successful."));
  EXPECT_TRUE(StatusShown("Sending packet number 5 of 5."));
  EXPECT_TRUE(flash_->selectedModule.Items.Count() > 0);
  EXPECT_EQ(flash_->selectedModule.Items[3], "Firmware Ver: 01.31");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
}

// A file that does not end on a whole block: the last block goes out full,
// padded with 0xFF from the in-memory copy, and the file stays as it was.
TEST_F(FlashMachineTest, LastBlockOfAShortFileGoesOutPaddedFromTheCopy) {
  UpgradeLayout layout;
  layout.blocks = 2;
  layout.tail = 452;  // 2500 bytes
  const std::vector<uint8_t> file = UpgradeFileBytes(layout);
  const std::string path = WriteFile("short.upg", file);
  Connect();
  ASSERT_FALSE(HasFatalFailure());
  Load(path);
  ASSERT_TRUE(flash_->FileAccepted);
  SendUntilSettled();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(flash_->UpgradeSucceeded);
  const auto blocks = unit_->FirmwareBlocks();
  ASSERT_EQ(blocks.size(), 3u);
  std::vector<uint8_t> last(file.begin() + 2048, file.end());
  last.resize(1024, 0xFF);
  EXPECT_EQ(blocks[2], last);
  EXPECT_EQ(ReadFile(path), file);
}

// StartFlashWrite refused: the cause is asked for; one failure of the run
// sends the write again, a second ends the transfer.
TEST_F(FlashMachineTest, RefusedFlashWriteAsksTheCauseAndTriesOnceMore) {
  struct Case {
    uint8_t cause;
    int failures;
    const char* firstText;
    const char* endText;  // nullptr: the upgrade succeeds
  };
  const Case cases[] = {
      {3, 1, "Packet 4 failed to write in the target module, trying again. ", nullptr},
      {3, 2, "Packet 4 failed to write in the target module, trying again. ",
       "Failure writing packet 4 in the target module, - process terminated. "},
      {4, 1, "Checksum on the transferred blocks failed, trying again.", nullptr},
      {4, 2, "Checksum on the transferred blocks failed, trying again.",
       "Checksum on the transferred blocks failed - process terminated."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cause " << int(c.cause) << " x" << c.failures);
    TearDown();
    SetUp();
    unit_->SetFlashWriteFailures(c.failures, c.cause);
    ConnectAndLoad(UpgradeLayout{});
    ASSERT_FALSE(HasFatalFailure());
    SendUntilSettled();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(StatusShown("Error found - checking for reason. "));
    EXPECT_TRUE(StatusShown(c.firstText));
    EXPECT_EQ(unit_->FlashWriteRequests(), 2);
    EXPECT_EQ(FramesOf(UnitCommand::ReadErrorCondition).size(), size_t(c.failures));
    // The blocks are not sent again for a refused write.
    EXPECT_EQ(unit_->FirmwareBlocks().size(), 4u);
    if (c.endText) {
      EXPECT_EQ(flash_->UpgradeState, Terminated);
      EXPECT_EQ(flash_->pgmstatus.Caption, c.endText);
      EXPECT_FALSE(flash_->UpgradeBusy);
      EXPECT_FALSE(flash_->UpgradeSucceeded);
      EXPECT_TRUE(flash_->OpenFirmware.Enabled);
      EXPECT_EQ(unit_->FlashWritesAccepted(), 0);
    } else {
      EXPECT_TRUE(flash_->UpgradeSucceeded);
      EXPECT_EQ(unit_->FlashWritesAccepted(), 1);
    }
  }
}

// A block acknowledged with another count: the whole transfer starts again
// once (a new PrepareTransfer, the blocks from the first, a new CRC); the
// second time it ends.
TEST_F(FlashMachineTest, WrongBlockCountRestartsTheTransferOnceThenTerminates) {
  unit_->InjectFault({FaultKind::WrongBlock, UnitCommand::WriteFirmwareBlock, 1, -1, 3, 1});
  ConnectAndLoad(UpgradeLayout{});
  ASSERT_FALSE(HasFatalFailure());
  SendUntilSettled();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(StatusShown("Failure transferring packet 2 to the target module, - starting the transfer again. "));
  EXPECT_EQ(unit_->PreparedKinds(), (std::vector<int>{9, 9}));
  EXPECT_EQ(FramesOf(UnitCommand::WriteFirmwareBlock).size(), 2u + 4u);
  EXPECT_EQ(unit_->FirmwareBlocks(), BlocksOf(UpgradeFileBytes(UpgradeLayout{})));
  EXPECT_TRUE(flash_->UpgradeSucceeded);

  TearDown();
  SetUp();
  unit_->InjectFault({FaultKind::WrongBlock, UnitCommand::WriteFirmwareBlock, 1, -1, 3, 1});
  unit_->InjectFault({FaultKind::WrongBlock, UnitCommand::WriteFirmwareBlock, 1, -1, 3, 2});
  ConnectAndLoad(UpgradeLayout{});
  ASSERT_FALSE(HasFatalFailure());
  SendUntilSettled();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(flash_->UpgradeState, Terminated);
  EXPECT_EQ(flash_->pgmstatus.Caption,
            "Failure transferring packet 3 to the target module, - process terminated. ");
  EXPECT_TRUE(FramesOf(UnitCommand::StartFlashWrite).empty());
  EXPECT_FALSE(flash_->UpgradeSucceeded);
}

// A block reply that does not come, or is not a block acknowledgement: the
// block is sent again with the same arguments and the retry count shows in
// the progress line. The unit had taken the block the first time, so it
// counts one more than the dialog: the transfer starts over once and then
// goes through. A second miss of the same block ends the task.
TEST_F(FlashMachineTest, MissingOrUnusableBlockReplySendsTheBlockAgainThenFails) {
  const FaultKind kinds[] = {FaultKind::NoReply, FaultKind::BadCrc, FaultKind::WrongReplyCode};
  for (FaultKind kind : kinds) {
    SCOPED_TRACE(int(kind));
    TearDown();
    SetUp();
    unit_->InjectFault({kind, UnitCommand::WriteFirmwareBlock, 1, -1, 3, 1});
    ConnectAndLoad(UpgradeLayout{});
    ASSERT_FALSE(HasFatalFailure());
    SendUntilSettled();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(StatusShown("Sending packet number 2 of 4  No response: retry  2.")) << ::testing::PrintToString(statuses_);
    const auto frames = FramesOf(UnitCommand::WriteFirmwareBlock);
    ASSERT_EQ(frames.size(), 3u + 4u);
    for (const auto& a : ArgsOf(UnitCommand::WriteFirmwareBlock)) EXPECT_EQ(a, std::make_pair(uint8_t(0), uint8_t(4)));
    EXPECT_EQ(frames[1], frames[2]);
    EXPECT_TRUE(StatusShown("Failure transferring packet 2 to the target module, - starting the transfer again. "));
    EXPECT_EQ(unit_->FirmwareBlocks(), BlocksOf(UpgradeFileBytes(UpgradeLayout{})));
    EXPECT_TRUE(flash_->UpgradeSucceeded);
  }

  TearDown();
  SetUp();
  unit_->InjectFault({FaultKind::NoReply, UnitCommand::WriteFirmwareBlock, 2, -1, 3, 1});
  ConnectAndLoad(UpgradeLayout{});
  ASSERT_FALSE(HasFatalFailure());
  SendUntilSettled();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(flash_->UpgradeState, Halted);
  EXPECT_TRUE(flash_->UpgradeRunning) << "it stays in its idle state";
  EXPECT_EQ(flash_->pgmactivity.Caption, "Cannot complete task.");
  EXPECT_EQ(flash_->pgmstatus.Caption, "Communications failure.");
  EXPECT_EQ(FramesOf(UnitCommand::WriteFirmwareBlock).size(), 3u);
  EXPECT_TRUE(FramesOf(UnitCommand::StartFlashWrite).empty());
}

// The wait for the flash write grows with the file: TotalBlocks + 10 ticks.
TEST_F(FlashMachineTest, FlashWriteDeadlineGrowsWithTheFile) {
  for (int blocks : {3, 12}) {
    SCOPED_TRACE(blocks);
    TearDown();
    SetUp();
    unit_->InjectFault({FaultKind::NoReply, UnitCommand::StartFlashWrite, 1, -1, 3, 0});
    UpgradeLayout layout;
    layout.blocks = blocks;
    ConnectAndLoad(layout);
    ASSERT_FALSE(HasFatalFailure());
    flash_->WriteFirmwareClick();
    ASSERT_TRUE(TickUntil([&] { return FramesOf(UnitCommand::StartFlashWrite).size() == 1; }));
    int ticks = 0;
    while (FramesOf(UnitCommand::StartFlashWrite).size() == 1 && ticks < 100) {
      Tick();
      ASSERT_FALSE(HasFatalFailure());
      ++ticks;
    }
    // The deadline runs out after TotalBlocks + 10 ticks; the next tick sends again.
    EXPECT_EQ(ticks, blocks + 10 + 1);
  }
}

// After the flash write the unit restarts: it is asked for PROGRAM mode
// until it answers; after 19 requests the upgrade counts as failed. A unit
// that comes back with another version fails too.
TEST_F(FlashMachineTest, UnitThatDoesNotComeBackOrReportsAnotherVersionFails) {
  unit_->SetRestartSilence(-1);
  ConnectAndLoad(UpgradeLayout{});
  ASSERT_FALSE(HasFatalFailure());
  const size_t modeBefore = FramesOf(UnitCommand::SetMode).size();
  SendUntilSettled();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(FramesOf(UnitCommand::SetMode).size() - modeBefore, 19u);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"The upgrade was not successful.  Communications lost."});
  EXPECT_FALSE(flash_->UpgradeRunning);
  EXPECT_FALSE(flash_->UpgradeBusy);
  EXPECT_FALSE(flash_->UpgradeSucceeded);
  EXPECT_EQ(flash_->UpgradeState, rb7::FlashState::Connect);

  TearDown();
  SetUp();
  unit_->SetVersionAfterUpgrade(1, 29);
  ConnectAndLoad(UpgradeLayout{});
  ASSERT_FALSE(HasFatalFailure());
  SendUntilSettled();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"The upgrade was not successful.  Wrong version returned."});
  EXPECT_FALSE(flash_->UpgradeSucceeded);
  EXPECT_FALSE(flash_->UpgradeRunning);
  // No restart request after the wrong version.
  EXPECT_NE(ArgsOf(UnitCommand::SetMode).back().first, 0);
}

TEST_F(FlashMachineTest, UnitThatNeverAnswersKeepsTheDialogWaitingWithTheIndicator) {
  unit_->InjectFault({FaultKind::NoReply, UnitCommand::SetMode, 1000, -1, 3, 0});
  flash_->ConnectHWClick();
  std::set<std::string> shown;
  for (int i = 0; i < 60; ++i) {
    Tick();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(flash_->UpgradeState == rb7::FlashState::Connect || flash_->UpgradeState == RequestProgramMode ||
                flash_->UpgradeState == AwaitProgramMode)
        << flash_->UpgradeState;
    shown.insert(flash_->pgmstatus.Caption.Get());
  }
  EXPECT_TRUE(shown.count("--") && shown.count("\\") && shown.count("|") && shown.count("/"))
      << ::testing::PrintToString(shown);
  EXPECT_FALSE(StatusShown("Communications failure."));
  EXPECT_GE(FramesOf(UnitCommand::SetMode).size(), 15u);
}

TEST_F(FlashMachineTest, FileForAnotherModuleTypeIsNotSent) {
  UpgradeLayout layout;
  layout.typeName = "M7352D1";
  ConnectAndLoad(layout);
  ASSERT_FALSE(HasFatalFailure());
  SendUntilSettled();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Cannot use a M7352D1 upgrade file with the M7352W1 module."});
  EXPECT_EQ(flash_->UpgradeState, Terminated);
  EXPECT_FALSE(flash_->UpgradeBusy);
  EXPECT_TRUE(FramesOf(UnitCommand::PrepareTransfer).empty());
  EXPECT_TRUE(FramesOf(UnitCommand::WriteFirmwareBlock).empty());
  EXPECT_TRUE(flash_->WriteFirmware.Enabled);
}

// The USB bridge not responding: every send warns and nothing goes out; the
// first-contact wait goes on as for a silent unit.
TEST_F(FlashMachineTest, UnresponsiveUsbBridgeWarnsAtEverySendAndSendsNothing) {
  UsbOpenFailed = 1;
  flash_->ConnectHWClick();
  for (int i = 0; i < 7; ++i) Tick();
  EXPECT_EQ(unit_->FrameCount(), 0u);
  ASSERT_GE(prompts_.Messages().size(), 2u);
  for (const auto& m : prompts_.Messages()) {
    EXPECT_EQ(m.text,
              "The USB port is not responding. \nTo restore connectivity it needs to be unplugged then plugged back "
              "in.\nTry again after this has been done.");
    EXPECT_EQ(m.icon, platform::MsgIcon::Warning);
  }
  EXPECT_FALSE(rb7::SerialPort->IsOpen);
  // The bridge answers again: the next request reaches the unit.
  UsbOpenFailed = 0;
  ASSERT_TRUE(TickUntil([&] { return flash_->UpgradeState == UnitRead; }, 50));
}

// The unit's USB port above COM 20 is opened whatever the list shows.
TEST_F(FlashMachineTest, UnitUsbPortAboveTwentyIsOpenedWhateverTheListShows) {
  platform::SetComPortPath(25, unit_->DevicePath());
  platform::SetComPortPath(3, "/nonexistent/port");
  rb7::UnitUsbPort = 25;
  main_.UsbItemAdded = 1;
  flash_->BuildPortList(true);
  flash_->comport.ItemIndex = 0;
  Connect();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(flash_->comport.ItemIndex, 20);
  EXPECT_EQ(flash_->comport.Items[20], "COM 25 (USB)");
  EXPECT_TRUE(flash_->InfoRead);
}

TEST_F(FlashMachineTest, NoPortIsOpenedWhileTheListShowsNone) {
  platform::SetComPortPath(0, unit_->DevicePath());  // an opening of "COM 0" would reach it
  main_.SerialPortNumber = 0;
  flash_->BuildPortList(true);
  ASSERT_EQ(flash_->comport.ItemIndex, -1);
  flash_->ConnectHWClick();
  for (int i = 0; i < 30; ++i) Tick();
  EXPECT_FALSE(rb7::SerialPort->IsOpen);
  EXPECT_EQ(unit_->FrameCount(), 0u);
  EXPECT_FALSE(flash_->InfoRead);
}

TEST_F(FlashMachineTest, ClosingAlwaysRestartsTheUnitAndAsksFirstWhileAnExchangeRuns) {
  // Never connected: the restart request goes out all the same.
  flash_->FormClose();
  ASSERT_TRUE(unit_->WaitForFrames(1));
  EXPECT_EQ(ArgsOf(UnitCommand::SetMode), (std::vector<std::pair<uint8_t, uint8_t>>{{0, 0}}));
  EXPECT_FALSE(rb7::SerialPort->IsOpen);

  // During a transfer the user is asked; No keeps the dialog and the machine.
  TearDown();
  SetUp();
  ConnectAndLoad(UpgradeLayout{});
  ASSERT_FALSE(HasFatalFailure());
  flash_->WriteFirmwareClick();
  ASSERT_TRUE(TickUntil([&] { return flash_->UpgradeState == AwaitBlock; }));
  ASSERT_TRUE(flash_->UpgradeBusy);
  prompts_.QueueAnswer(platform::mrNo);
  EXPECT_FALSE(flash_->FormCloseQuery());
  EXPECT_TRUE(flash_->UpgradeRunning);
  ASSERT_EQ(prompts_.Messages().size(), 1u);
  EXPECT_EQ(prompts_.Messages()[0].caption, "BAD IDEA");
  EXPECT_EQ(prompts_.Messages()[0].text,
            "The target is in the middle of writing a new firmware version.\nStopping now will result in corrupt and "
            "unusable firmware in the target.\nDo you still want to exit?");
  prompts_.QueueAnswer(platform::mrYes);
  EXPECT_TRUE(flash_->FormCloseQuery());
  EXPECT_FALSE(flash_->UpgradeRunning);
  // Once the unit has written its flash, closing asks nothing.
  flash_->UpgradeRunning = 1;
  ASSERT_TRUE(TickUntil([&] { return flash_->UpgradeState == PollRestart; }));
  Tick();
  EXPECT_FALSE(flash_->UpgradeBusy);
  EXPECT_TRUE(flash_->FormCloseQuery());
  EXPECT_EQ(prompts_.Messages().size(), 2u);
}

// The factory reset: SetMode 0 twice, then the machine reconnects and reads
// the unit again; it acts only while the machine runs.
TEST_F(FlashMachineTest, ResetRestartsTheUnitTwiceThenReconnects) {
  Connect();
  ASSERT_FALSE(HasFatalFailure());
  flash_->ResetRb7Click();
  EXPECT_EQ(flash_->WizardStep, 0);
  const size_t hardwareReads = FramesOf(UnitCommand::ReadHardwareConfig).size();
  const size_t modes = ArgsOf(UnitCommand::SetMode).size();
  ASSERT_TRUE(TickUntil([&] { return flash_->UpgradeState == UnitRead && FramesOf(UnitCommand::ReadHardwareConfig).size() > hardwareReads; }));
  const auto args = ArgsOf(UnitCommand::SetMode);
  ASSERT_GE(args.size(), modes + 3);
  EXPECT_EQ(args[modes].first, 0);
  EXPECT_EQ(args[modes + 1].first, 0);
  EXPECT_EQ(args[modes + 2].first, 2);

  flash_->UpgradeRunning = 0;
  flash_->ResetRb7Click();
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(ArgsOf(UnitCommand::SetMode).size(), args.size());
}

// The port list: " (USB)" on the unit's USB port, " (lost)" on the port it
// was last seen on, an extra entry for ports above 20.
TEST_F(FlashMachineTest, PortListMarksTheUsbAndLostPorts) {
  struct Case {
    int usb, lost, serial;
    bool initial;
    int kept;
    int selected;
    std::string entry;  // the entry checked: index, then text
    int entryIndex;
    int lostAfter;
  };
  const Case cases[] = {
      {5, 0, 3, true, -1, 2, "COM 5 (USB)", 4, 0},
      {0, 7, 3, true, -1, 2, "COM 7 (lost)", 6, 7},
      {0, 7, 3, false, 6, 6, "COM 7 (lost)", 6, 7},   // the lost port is the one chosen
      {0, 7, 3, false, 2, 2, "COM 7", 6, 0},          // otherwise it is forgotten
      {30, 0, 3, true, -1, 20, "COM 30 (USB)", 20, 0},
      {0, 31, 3, true, -1, 20, "COM 31 (lost)", 20, 31},
      {0, 31, 3, false, 4, 4, "COM 5", 4, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry + (c.initial ? " initial" : " chosen"));
    rb7::UnitUsbPort = c.usb;
    main_.LostUsbPort = c.lost;
    main_.SerialPortNumber = c.serial;
    flash_->comport.ItemIndex = c.kept;
    flash_->BuildPortList(c.initial);
    EXPECT_EQ(flash_->comport.ItemIndex, c.selected);
    ASSERT_GT(flash_->comport.Items.Count(), c.entryIndex);
    EXPECT_EQ(flash_->comport.Items[c.entryIndex], c.entry);
    EXPECT_EQ(main_.LostUsbPort, c.lostAfter);
    if (!c.initial && c.usb <= 20 && c.lost <= 20) {
      EXPECT_EQ(main_.SerialPortNumber, c.kept + 1);
    }
  }
  // The user's choice is passed to the Program view and stops a status poll.
  rb7::UnitUsbPort = 0;
  main_.LostUsbPort = 0;
  engine_->DeviceStatusArmed = 1;
  flash_->comport.ItemIndex = 8;
  flash_->comportChange();
  EXPECT_EQ(main_.View.PortSelectBox.ItemIndex, 8);
  EXPECT_EQ(main_.SerialPortNumber, 9);
  EXPECT_FALSE(engine_->DeviceStatusArmed);
  // The main window's USB check asks for a rebuild; the choice stays.
  rb7::UnitUsbPort = 4;
  main_.PortListChanged = 1;
  flash_->TimeSliceTimerTimer();
  EXPECT_FALSE(main_.PortListChanged);
  EXPECT_EQ(flash_->comport.Items[3], "COM 4 (USB)");
  EXPECT_EQ(flash_->comport.ItemIndex, 8);
  EXPECT_EQ(main_.SerialPortNumber, 9);
}

}  // namespace
}  // namespace rb7test
