// The clock, cellular and device status operations against the simulated
// unit: what is sent, what the view and the main window's images show, and
// the RUN request three seconds after every clock and cellular operation.
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/ComPorts.h"
#include "platform/core/Formatting.h"
#include "rb7/database/Database.h"
#include "tests/rb7/unitcomm/EngineFixture.h"

namespace rb7test {
namespace {

using platform::EncodeDate;
using platform::EncodeTime;
using unitproto::UnitCommand;

class OnlineTest : public Rb7EngineTest {
 protected:
  // The Arg1 of every SetMode request, in order.
  std::vector<int> ModesAsked() const {
    std::vector<int> out;
    for (const auto& f : FramesOf(UnitCommand::SetMode)) out.push_back(f[2]);
    return out;
  }
  size_t RunRequests() const {
    size_t n = 0;
    for (int mode : ModesAsked()) n += mode == 1;
    return n;
  }
  // Ticks until the operation waits to ask for RUN mode; checks that the
  // request goes 3000 ms later, not earlier, and runs to the end.
  void ExpectRunAfterThreeSeconds() {
    ASSERT_TRUE(TickUntil([&] { return engine_->MachineState.Value() == rb7::osRequestRun; }));
    const size_t before = RunRequests();
    clock_.Advance(2999);
    TickFor(30);
    EXPECT_EQ(RunRequests(), before);
    clock_.Advance(2);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(RunRequests(), before + 1);
    EXPECT_TRUE(Logged("Change mode to RUN"));
    EXPECT_TRUE(Logged("Mode Changed."));
    EXPECT_EQ(engine_->SerialPortOpen, 0);
  }
  std::string Status() const { return main_.View.ModuleStatus.Get(); }
  rb7::RecordingCellImages& Images() { return main_.Images; }
};

// ---- clock ----

TEST_F(OnlineTest, WritingTheClockSendsThePickersDateAndTimeThenAsksForRun) {
  StartUnit();
  main_.View.SysDate.DateTime = EncodeDate(2024, 8, 27) + EncodeTime(3, 0, 0, 0);
  main_.View.SysTime.DateTime = EncodeDate(2001, 1, 1) + EncodeTime(19, 56, 30, 0);
  engine_->StartOperation(rb7::opWriteClock);
  ExpectRunAfterThreeSeconds();
  EXPECT_EQ(unit_->ClockSet(), "2024/08/27  19:56:30 Tuesday");
  const auto sets = FramesOf(UnitCommand::SetClock);
  ASSERT_EQ(sets.size(), 1u);
  // The text ends with a zero byte within the frame's data.
  EXPECT_EQ(sets[0][5 + 28], 0);
  EXPECT_EQ(ModesAsked(), (std::vector<int>{2, 1}));
  EXPECT_TRUE(Logged("Program mode initiated."));
  EXPECT_TRUE(Logged("Updating the clock."));
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");
  EXPECT_EQ(engine_->OnlineArmed, 0);
}

TEST_F(OnlineTest, AUnitThatIsNotReadyForProgramModeStillGetsTheRunRequest) {
  StartUnit();
  unit_->InjectFault({FaultKind::RefuseWrite, UnitCommand::SetMode, 4});
  engine_->StartOperation(rb7::opWriteClock);
  ExpectRunAfterThreeSeconds();
  EXPECT_EQ(ModesAsked(), (std::vector<int>{2, 2, 2, 2, 1}));
  // The fourth PROGRAM request is not waited for: its answer counts only
  // when it came before the next tick.
  EXPECT_GE(CountLogged("Target is not ready."), 3);
  EXPECT_LE(CountLogged("Target is not ready."), 4);
  EXPECT_TRUE(FramesOf(UnitCommand::SetClock).empty());
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");  // the RUN request was answered
}

TEST_F(OnlineTest, ReadingTheClockSetsThePickersOrSaysWhyNot) {
  StartUnit();
  const platform::TDateTime before = EncodeDate(2020, 1, 2) + EncodeTime(3, 4, 5, 0);
  const platform::TDateTime unitDate = EncodeDate(2024, 8, 27);
  struct Case {
    const char* text;
    const char* message;  // none: the pickers take the unit's time
    platform::TDateTime date, time;
  };
  const Case cases[] = {
      {"2024/08/27  19:56:30 Tuesday", nullptr, unitDate + EncodeTime(19, 56, 30, 0),
       unitDate + EncodeTime(19, 56, 30, 0)},
      {"2024/13/01  10:00:00 Monday", "Received time is invalid", before, before},
      {"2024/0x/27  19:56:30 Tuesday", "Received date is invalid", before, before},
      {"2024/08/27  19:5?:30 Tuesday", "Received time is invalid", before, before},
      // The date goes into the date picker before the time fails to read.
      {"2024/08/27  25:00:00 Tuesday", "Received time is invalid", unitDate + EncodeTime(3, 4, 5, 0), before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    prompts_.Clear();
    unit_->ClearFrames();
    main_.View.Log.lines.Clear();
    main_.View.SysDate.DateTime = before;
    main_.View.SysTime.DateTime = before;
    unit_->SetClockText(c.text);
    engine_->StartOperation(rb7::opReadClock);
    ExpectRunAfterThreeSeconds();
    EXPECT_TRUE(Logged("Retrieving clock."));
    EXPECT_EQ(ModesAsked(), std::vector<int>{1});  // reading needs no PROGRAM mode
    if (c.message) {
      ASSERT_EQ(prompts_.MessageCount(), 1u);
      EXPECT_EQ(MessageTexts()[0], c.message);
      EXPECT_EQ(MessageCaptions()[0], "Retrieve Time");
    } else {
      EXPECT_EQ(prompts_.MessageCount(), 0u);
    }
    EXPECT_NEAR(main_.View.SysDate.DateTime.Get(), c.date, 1e-8);
    EXPECT_NEAR(main_.View.SysTime.DateTime.Get(), c.time, 1e-8);
  }
}

TEST_F(OnlineTest, AClockReadWithoutAnswerEndsWithTheRunRequestAndFailed) {
  StartUnit();
  unit_->InjectFault({FaultKind::NoReply, UnitCommand::ReadClock, 100});
  engine_->StartOperation(rb7::opReadClock);
  // The fourth send is not waited for.
  for (size_t n = 1; n <= 3; ++n) ASSERT_TRUE(AfterFrames(n, 1001));
  // The RUN request is answered, but the operation failed.
  ExpectRunAfterThreeSeconds();
  EXPECT_EQ(FramesOf(UnitCommand::ReadClock).size(), 4u);
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");
}

TEST_F(OnlineTest, ARefusedRunRequestCountsTwiceAndTheSecondRefusalFails) {
  StartUnit();
  unit_->InjectFault({FaultKind::WrongReplyCode, UnitCommand::SetMode, 100});
  engine_->StartOperation(rb7::opReadClock);
  ASSERT_TRUE(TickUntil([&] { return engine_->MachineState.Value() == rb7::osRequestRun; }));
  clock_.Advance(3001);
  // The refusal is taken in, then the request goes again once its time is up.
  ASSERT_TRUE(TickUntil([&] { return Logged("Target failed to respond: retry attempt #1"); }));
  clock_.Advance(1001);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(RunRequests(), 2u);
  EXPECT_TRUE(Logged("Target failed to respond: retry attempt #1"));
  EXPECT_TRUE(Logged("Target failed to respond: retry attempt #3"));
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "FAILED");
  EXPECT_EQ(engine_->SerialPortOpen, 0);
}

// ---- cellular status ----

TEST_F(OnlineTest, StatusReadShowsTheModuleAndLaysOutThePageByHardwareMajor) {
  StartUnit();
  struct Case {
    uint8_t major;
    uint8_t indicators;
    int item;
  };
  const Case cases[] = {{1, 0x08, 8}, {2, 0x88, 1}, {3, 0x01, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.major));
    unit_->ClearFrames();
    Images().Drawn.clear();
    unit_->SetHardware(32, c.major, 0, 77);
    unit_->SetIndicators(c.indicators);
    unit_->SetCellular("6045550123", "6045550199", "12");
    ASSERT_TRUE(TickUntil([&] { return !Running(); }));
    engine_->StartOperation(rb7::opReadCellularStatus);
    ExpectRunAfterThreeSeconds();
    const auto reads = FramesOf(UnitCommand::ReadModuleStatus);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0][2], 1);
    EXPECT_EQ(Status().substr(0, 40), "MIN:  6045550123\r\nMDN:  6045550199\r\nRSSI");
    EXPECT_EQ(engine_->CellMin, "6045550123");
    EXPECT_EQ(engine_->CellMdn, "6045550199");
    EXPECT_EQ(engine_->CellRssi, 12);
    EXPECT_EQ(engine_->CellStatusValid, 1);
    EXPECT_EQ(main_.View.LedPattern.ItemIndex.Get(), c.item);
    EXPECT_EQ(Images().Drawn, std::vector<int>{12});
    EXPECT_EQ(Images().CellRssiImage.Tag.Get(), 0);
    EXPECT_EQ(Images().CellActivateImage.Tag.Get(), 0);
    EXPECT_FALSE(Images().CellActivateImage.Visible.Get());
    EXPECT_FALSE(Images().RoamImage.Visible.Get());
    const bool numbers = c.major == 1;
    EXPECT_EQ(main_.View.PhoneNumPanel.Visible.Get(), numbers);
    EXPECT_EQ(main_.View.StatusPanel.Height.Get(), numbers ? 221 : 133);
    EXPECT_EQ(main_.View.LedPattern.Visible.Get(), !numbers);
    EXPECT_EQ(main_.View.IndicatorPanel.Visible.Get(), !numbers);
    EXPECT_EQ(main_.View.LedText.Visible.Get(), !numbers);
    EXPECT_TRUE(Logged("Received module status"));
    EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");
  }
}

TEST_F(OnlineTest, TheImagesFlashForNoSignalAndAnUnprogrammedMinAndAStrongSignalStaysInTheList) {
  StartUnit();
  struct Case {
    std::string status;
    int rssiTag, activateTag;
    std::vector<int> drawn;
  };
  const Case cases[] = {
      {"MIN:  6045555555\r\nMDN:  6045550199\r\n", 1, 1, {}},
      {"MIN:  5555555555\r\nMDN:  6045550199\r\nRSSI: 40\r\n", 0, 0, {15}},
      {"MIN:  6045550123\r\nRSSI: 7", 0, 0, {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Images().Drawn.clear();
    unit_->SetStatusText(c.status);
    ASSERT_TRUE(TickUntil([&] { return !Running(); }));
    engine_->StartOperation(rb7::opReadCellularStatus);
    ExpectRunAfterThreeSeconds();
    EXPECT_EQ(Images().CellRssiImage.Tag.Get(), c.rssiTag);
    EXPECT_EQ(Images().CellActivateImage.Tag.Get(), c.activateTag);
    EXPECT_EQ(Images().Drawn, c.drawn);
  }
}

TEST_F(OnlineTest, AUnitOfAnotherTypeEndsTheStatusReadWithoutRunMode) {
  StartUnit();
  unit_->SetHardware(5, 1, 0, 77);
  ASSERT_TRUE(Run(rb7::opReadCellularStatus));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Invalid device found.\nExpecting a Vantrel Rb7, model M7352."});
  EXPECT_TRUE(ModesAsked().empty());
  // The status itself was read and shown.
  EXPECT_EQ(engine_->CellStatusValid, 1);
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");
  EXPECT_EQ(engine_->SerialPortOpen, 0);
}

TEST_F(OnlineTest, AStatusRequestWithoutAnswerClearsTheValidFlagAndGivesUpAfterFourSends) {
  StartUnit();
  engine_->CellStatusValid = 1;
  unit_->InjectFault({FaultKind::NoReply, UnitCommand::ReadModuleStatus, 100});
  engine_->StartOperation(rb7::opReadCellularStatus);
  for (size_t n = 1; n <= 4; ++n) ASSERT_TRUE(AfterFrames(n, 1001));
  ExpectRunAfterThreeSeconds();
  EXPECT_EQ(FramesOf(UnitCommand::ReadModuleStatus).size(), 4u);
  EXPECT_TRUE(Logged("Requesting module status (3)"));
  EXPECT_TRUE(Logged("Data transfer aborted."));
  EXPECT_EQ(engine_->CellStatusValid, 0);
  EXPECT_TRUE(FramesOf(UnitCommand::ReadHardwareConfig).empty());
}

// ---- MIN and MDN ----

class MinWriteTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    StartUnit();
    main_.View.CellMinEdit.Text = "6045550100";
    main_.View.CellMdnEdit.Text = "6045550111";
  }
  // Ticks until the operation waits to ask for RUN mode, moving the fake
  // clock past each pause between progress requests.
  bool UntilRunRequest() {
    for (int i = 0; i < 200; ++i) {
      const bool waits = TickUntil([&] {
        const uint32_t state = engine_->MachineState.Value();
        return state == rb7::osProgressPause || state == rb7::osRequestRun || !Running();
      });
      if (!waits || !Running()) return false;
      if (engine_->MachineState.Value() == rb7::osRequestRun) return true;
      const size_t asked = FramesOf(UnitCommand::ReadPortState).size();
      clock_.Advance(301);
      // The pause ends with the next progress request, whose answer can
      // bring the next pause within the same tick, or with the write's end.
      if (!TickUntil([&] {
            return engine_->MachineState.Value() != rb7::osProgressPause ||
                   FramesOf(UnitCommand::ReadPortState).size() > asked;
          }))
        return false;
    }
    return false;
  }
};

TEST_F(MinWriteTest, TheModuleIsFollowedUntilDoneAndTheNewNumbersAreReadBack) {
  unit_->SetPortStates({12, 12, 3, 1});
  engine_->StartOperation(rb7::opWriteMinMdn);
  ASSERT_TRUE(UntilRunRequest()) << "state " << engine_->MachineState.Value() << " log " << testing::PrintToString(Log());
  const auto writes = FramesOf(UnitCommand::WriteMinMdn);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(std::string(writes[0].begin() + 5, writes[0].begin() + 25), "60455501006045550111");
  EXPECT_EQ(writes[0][5 + 20], 0);
  EXPECT_EQ(unit_->MinWritten(), "6045550100");
  EXPECT_EQ(unit_->MdnWritten(), "6045550111");
  EXPECT_EQ(FramesOf(UnitCommand::ReadPortState).size(), 4u);
  EXPECT_EQ(CountLogged("MIN Progress updated (WRITE)"), 2);
  EXPECT_EQ(CountLogged("MIN Progress updated (RESET)"), 2);
  // Written, then asked back in PROGRAM mode.
  EXPECT_EQ(ModesAsked(), (std::vector<int>{2, 2}));
  const auto reads = FramesOf(UnitCommand::ReadModuleStatus);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0][2], 0);
  EXPECT_EQ(main_.View.CellMinEdit.Text.Get(), "6045550100");
  EXPECT_EQ(main_.View.CellMdnEdit.Text.Get(), "6045550111");
  EXPECT_TRUE(main_.View.CellMinEdit.Enabled.Get());
  EXPECT_TRUE(main_.View.CellMdnEdit.Enabled.Get());
  EXPECT_EQ(main_.View.WriteProgress.Progress.Get(), 30);
  EXPECT_EQ(Status().substr(0, 16), "MIN:  6045550100");
  ExpectRunAfterThreeSeconds();
  EXPECT_EQ(main_.View.WriteMinBtn.Caption.Get(), "Write");
  EXPECT_FALSE(main_.View.WriteProgress.Visible.Get());
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");
}

TEST_F(MinWriteTest, TheProgressGaugeMovesByThePortState) {
  struct Case {
    int from;
    uint8_t state;
    int to;
  };
  const Case cases[] = {{109, 12, 110}, {110, 12, 5}, {0, 3, 30}, {40, 0, 41}, {118, 3, 50}, {117, 7, 118}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " state " << int(c.state));
    unit_->ClearFrames();
    unit_->SetPortStates({c.state, 1});
    ASSERT_TRUE(TickUntil([&] { return !Running(); }));
    // The gauge is given its starting value while the first progress reply
    // is held: the engine moves it only once that reply is in.
    unit_->InjectFault({FaultKind::LateReply, UnitCommand::ReadPortState, 1});
    engine_->StartOperation(rb7::opWriteMinMdn);
    ASSERT_TRUE(TickUntil([&] { return unit_->HasHeldReply(); }));
    ASSERT_EQ(FramesOf(UnitCommand::WriteMinMdn).size(), 1u);
    main_.View.WriteProgress.Progress = c.from;
    unit_->ReleaseHeld();
    ASSERT_TRUE(UntilRunRequest()) << "state " << engine_->MachineState.Value() << " log " << testing::PrintToString(Log());
    EXPECT_EQ(main_.View.WriteProgress.Progress.Get(), c.to);
    ExpectRunAfterThreeSeconds();
  }
}

TEST_F(MinWriteTest, ProgressRequestsArePacedByThreeHundredMilliseconds) {
  unit_->SetPortStates({12, 12, 1});
  engine_->StartOperation(rb7::opWriteMinMdn);
  ASSERT_TRUE(TickUntil([&] { return FramesOf(UnitCommand::ReadPortState).size() == 1; }));
  ASSERT_TRUE(TickUntil([&] { return engine_->MachineState.Value() == rb7::osProgressPause; }));
  clock_.Advance(299);
  TickFor(30);
  EXPECT_EQ(FramesOf(UnitCommand::ReadPortState).size(), 1u);
  clock_.Advance(2);
  EXPECT_TRUE(TickUntil([&] { return FramesOf(UnitCommand::ReadPortState).size() == 2; }));
  engine_->AbortRequest = 1;  // the Abort button
  ASSERT_TRUE(UntilRunRequest()) << "state " << engine_->MachineState.Value() << " log " << testing::PrintToString(Log());
  EXPECT_EQ(FramesOf(UnitCommand::ReadPortState).size(), 2u);
  EXPECT_EQ(Status(), "Aborted.");
  ExpectRunAfterThreeSeconds();
}

TEST_F(MinWriteTest, AbortStopsTheProgressAndSaysSo) {
  unit_->SetPortStates({12});
  engine_->StartOperation(rb7::opWriteMinMdn);
  ASSERT_TRUE(TickUntil([&] { return FramesOf(UnitCommand::ReadPortState).size() == 1; }));
  EXPECT_EQ(main_.View.WriteMinBtn.Caption.Get(), "Abort");
  EXPECT_EQ(Status(), "writing...\nplease wait");
  engine_->AbortRequest = 1;
  ASSERT_TRUE(UntilRunRequest()) << "state " << engine_->MachineState.Value() << " log " << testing::PrintToString(Log());
  EXPECT_EQ(Status(), "Aborted.");
  EXPECT_TRUE(Logged("Data transfer aborted."));
  EXPECT_TRUE(FramesOf(UnitCommand::ReadModuleStatus).empty());
  ExpectRunAfterThreeSeconds();
  EXPECT_EQ(main_.View.WriteMinBtn.Caption.Get(), "Write");
}

TEST_F(MinWriteTest, OnlyTenDigitNumbersAreWritten) {
  struct Case {
    const char *min, *mdn;
  };
  const Case cases[] = {{"604555010", "6045550111"}, {"60455501001", "6045550111"}, {"6045550100", "604555011x"},
                        {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " / " << c.mdn);
    prompts_.Clear();
    unit_->ClearFrames();
    main_.View.CellMinEdit.Text = c.min;
    main_.View.CellMdnEdit.Text = c.mdn;
    ASSERT_TRUE(TickUntil([&] { return !Running(); }));
    engine_->StartOperation(rb7::opWriteMinMdn);
    ExpectRunAfterThreeSeconds();
    EXPECT_TRUE(FramesOf(UnitCommand::WriteMinMdn).empty());
    EXPECT_EQ(prompts_.MessageCount(), 1u);
    EXPECT_EQ(Status(), "Aborted.");
  }
}

TEST_F(MinWriteTest, AReadBackWithoutAnswerLeavesTheEditsDisabled) {
  engine_->CellStatusValid = 1;
  unit_->SetPortStates({1});
  unit_->InjectFault({FaultKind::NoReply, UnitCommand::ReadModuleStatus, 100});
  engine_->StartOperation(rb7::opWriteMinMdn);
  // PROGRAM mode, the write, the progress, PROGRAM mode again: then the
  // read-back goes unanswered.
  for (size_t n = 5; n <= 7; ++n) ASSERT_TRUE(AfterFrames(n, 1001));
  ASSERT_TRUE(TickUntil([&] { return engine_->MachineState.Value() == rb7::osRequestRun; }));
  // Three sends of the read-back, then the RUN request.
  EXPECT_EQ(FramesOf(UnitCommand::ReadModuleStatus).size(), 3u);
  EXPECT_FALSE(main_.View.CellMinEdit.Enabled.Get());
  EXPECT_FALSE(main_.View.CellMdnEdit.Enabled.Get());
  EXPECT_EQ(engine_->CellStatusValid, 0);
  ExpectRunAfterThreeSeconds();
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");
}

// ---- device status poll ----

TEST_F(OnlineTest, ThePollReadsStatusAndRecordsWithoutModesOrTheViewsControls) {
  StartUnit();
  unit_->SetHardware(32, 2, 7, 31337);
  unit_->SetFirmwareVersion(4, 2);
  unit_->SetIndicators(0x14);
  main_.View.Visible = true;
  ASSERT_TRUE(Run(rb7::opReadDeviceStatus));
  EXPECT_EQ(FramesOf(UnitCommand::ReadModuleStatus).size(), 1u);
  EXPECT_EQ(FramesOf(UnitCommand::ReadModuleStatus)[0][2], 1);
  EXPECT_EQ(FramesOf(UnitCommand::ReadHardwareConfig).size(), 1u);
  EXPECT_EQ(FramesOf(UnitCommand::ReadFirmwareConfig).size(), 1u);
  EXPECT_TRUE(ModesAsked().empty());
  EXPECT_EQ(main_.View.DisableCalls, 0);
  EXPECT_EQ(main_.View.EnableCalls, 0);
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), " ");
  EXPECT_TRUE(Logged("Requesting device status"));
  EXPECT_TRUE(Logged("Received cell status"));
  EXPECT_EQ(engine_->CellStatusValid, 1);
  EXPECT_EQ(engine_->CellMin, "6045550123");
  EXPECT_EQ(main_.View.LedPattern.ItemIndex.Get(), 3);
  EXPECT_EQ(main_.View.SerialNoText.Caption.Get(), "31337");
  EXPECT_EQ(main_.View.FirmwareText.Caption.Get(), "4.02");
  EXPECT_TRUE(Status().empty());  // the status text is not shown
  EXPECT_EQ(engine_->DeviceStatusArmed, 0);
  EXPECT_EQ(engine_->MachineState.Value(), 0u);
  EXPECT_EQ(engine_->SerialPortOpen, 0);
}

TEST_F(OnlineTest, WithTheViewHiddenThePollOpensTheUnitsUsbPort) {
  struct Case {
    bool viewShown;
    int usbPort, opened;
  };
  const Case cases[] = {{false, 24, 24}, {true, 24, 3}, {false, 0, 3}};
  StartUnit(24);
  platform::SetComPortPath(3, unit_->DevicePath());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.viewShown << " " << c.usbPort);
    main_.View.Log.lines.Clear();
    main_.View.Visible = c.viewShown;
    rb7::UnitUsbPort = c.usbPort;
    ASSERT_TRUE(Run(rb7::opReadDeviceStatus));
    EXPECT_EQ(Log().front(), "Opening port COM" + std::to_string(c.opened));
    EXPECT_TRUE(Logged("Received cell status"));
  }
}

TEST_F(OnlineTest, APollThatCannotOpenThePortNamesItAndLeavesTheLabel) {
  platform::SetComPortPath(3, (dir_ / "no-such-port").string());
  main_.View.CommLabel.Caption = "connected";
  engine_->StartOperation(rb7::opReadDeviceStatus);
  ASSERT_TRUE(AdvanceToEnd(1001));
  EXPECT_TRUE(Logged("Error opening comm port 3"));
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");
  EXPECT_EQ(engine_->DeviceStatusArmed, 0);
}

TEST_F(OnlineTest, APollWithTheStatusButNoHardwareKeepsTheStatusAndTheOldRecords) {
  StartUnit();
  rb7::HardwareInfo->TypeCode = 32;
  rb7::HardwareInfo->SerialNumber = 4444;
  unit_->InjectFault({FaultKind::NoReply, UnitCommand::ReadHardwareConfig, 100});
  engine_->StartOperation(rb7::opReadDeviceStatus);
  ASSERT_TRUE(AdvanceToEnd(1001));
  EXPECT_EQ(FramesOf(UnitCommand::ReadHardwareConfig).size(), 4u);
  EXPECT_TRUE(Logged("Data transfer aborted."));
  EXPECT_EQ(engine_->CellStatusValid, 1);
  EXPECT_EQ(engine_->CellMdn, "6045550199");
  EXPECT_EQ(rb7::HardwareInfo->SerialNumber, 4444u);
  EXPECT_TRUE(FramesOf(UnitCommand::ReadFirmwareConfig).empty());
  EXPECT_EQ(engine_->SerialPortOpen, 0);
}

TEST_F(OnlineTest, APollThatCannotStartEndsAtOnceWithoutOpeningThePort) {
  StartUnit();
  rb7::UsbScanPending = 1;
  engine_->StartOperation(rb7::opReadDeviceStatus);
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(unit_->FrameCount(), 0u);
  EXPECT_EQ(engine_->DeviceStatusArmed, 0);
}

}  // namespace
}  // namespace rb7test
