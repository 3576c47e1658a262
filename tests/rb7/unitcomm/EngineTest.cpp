// What every machine of the Rb7 engine shares: the operation table, the
// frames it builds, how it judges replies and gathers them from the port,
// the time-out and resend rule, the port it opens, the log and the device
// display.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "common/unitframe/UnitFrame.h"
#include "platform/core/ComPorts.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "tests/rb7/unitcomm/EngineFixture.h"

namespace rb7test {
namespace {

using unitproto::UnitCommand;

class EngineTest : public Rb7EngineTest {
 protected:
  // One read of the serial port as its thread hands it to the engine.
  void Deliver(const uint8_t* bytes, int length) {
    std::memcpy(port_.RxBuffer, bytes, size_t(std::min(length, Tserial_event::kRxBufferSize)));
    port_.RxCount = length;
    rb7::SerialEventHandler(&port_, Tserial_event::SerialDataArrived);
  }
  void Deliver(const std::vector<uint8_t>& bytes, size_t chunk) {
    for (size_t at = 0; at < bytes.size(); at += chunk)
      Deliver(bytes.data() + at, int(std::min(chunk, bytes.size() - at)));
  }
  // A reply frame of the length the request expects.
  static std::vector<uint8_t> Reply(uint8_t request, uint8_t command, uint8_t arg1, uint8_t arg2) {
    const int length = unitproto::ReplyDataLength(request) + 7;
    const uint8_t units = uint8_t((length - 7) / 128);
    std::vector<uint8_t> frame(size_t(unitproto::FrameLengthFor(units)));
    std::vector<uint8_t> data(1024);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 3 + 1);
    unitproto::BuildFrame(frame.data(), 0, command, arg1, arg2, units, data.data());
    return frame;
  }
  Tserial_event port_;  // never opened: only its read buffer is used
};

TEST_F(EngineTest, FramesCarryTheDataAndExpectTheReplyOfTheirCommand) {
  struct Case {
    uint8_t command;
    uint32_t length;
    uint16_t replyLength;
  };
  const Case cases[] = {
      {UnitCommand::ReadRegisterBlock, 7, 135},  {UnitCommand::ReadHardwareConfig, 7, 135},
      {UnitCommand::ReadDatabaseBlock, 7, 1031}, {UnitCommand::ReadEventLogBlock, 7, 1031},
      {UnitCommand::SetMode, 7, 7},              {UnitCommand::ReadPortState, 7, 7},
      {UnitCommand::SetClock, 135, 7},           {UnitCommand::WriteMinMdn, 135, 7},
      {UnitCommand::WriteDatabaseBlock, 1031, 7}, {UnitCommand::WriteVocabularyBlock, 1031, 7},
      {UnitCommand::EraseEventLog, 1031, 7},     {UnitCommand::ReadErrorCondition, 7, 7},
  };
  for (int i = 0; i < 128; ++i) engine_->CommandPayload[i] = uint8_t(0x40 + i);
  for (int i = 0; i < 1024; ++i) engine_->BlockBuffer[i] = uint8_t(i ^ 0x5A);
  rb7::BuildDatabaseImage();
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.command));
    engine_->SendCount = 0;
    engine_->SendFrame(c.command, 0, 1);
    EXPECT_EQ(engine_->TxLength, c.length);
    EXPECT_EQ(engine_->ExpectedReplyLength.load(), c.replyLength);
    EXPECT_EQ(engine_->SendCount, 1);
    const uint8_t* f = engine_->TxFrame;
    EXPECT_EQ(f[0], 0);
    EXPECT_EQ(f[1], c.command);
    EXPECT_EQ(f[4], (c.length - 7) / 128);
    EXPECT_TRUE(unitproto::CheckFrameCrc(f, c.length));
    if (c.command == UnitCommand::SetClock) {
      EXPECT_EQ(std::memcmp(f + 5, engine_->CommandPayload, 128), 0);
    }
    if (c.command == UnitCommand::WriteDatabaseBlock) {
      EXPECT_EQ(std::memcmp(f + 5, rb7::DatabaseImage.data() + 1024, 1024), 0) << "block 1 of the image";
    }
    if (c.command == UnitCommand::WriteVocabularyBlock) {
      EXPECT_EQ(std::memcmp(f + 5, engine_->BlockBuffer, 1024), 0);
    }
  }
  // A block number beyond the image sends zeros, not bytes past its end.
  engine_->SendFrame(UnitCommand::WriteDatabaseBlock, 0, 9);
  EXPECT_EQ(std::vector<uint8_t>(engine_->TxFrame + 5, engine_->TxFrame + 1029), std::vector<uint8_t>(1024, 0));
}

TEST_F(EngineTest, VoiceBlocksAreNumberedWithTheLastOneMarked) {
  struct Case {
    int count, index;
    uint8_t arg1, arg2;
  };
  const Case cases[] = {{1, 0, 0xFF, 0xFE}, {3, 0, 0, 0}, {3, 1, 0, 1}, {3, 2, 0xFF, 0xFF}, {300, 258, 1, 2}};
  for (const Case& c : cases) {
    engine_->BlockCount = c.count;
    engine_->BlockIndex = c.index;
    engine_->SendFrame(UnitCommand::WriteVoiceBlock, uint8_t(c.index >> 8), uint8_t(c.index));
    EXPECT_EQ(engine_->TxFrame[2], c.arg1) << c.count << " blocks, block " << c.index;
    EXPECT_EQ(engine_->TxFrame[3], c.arg2) << c.count << " blocks, block " << c.index;
    EXPECT_TRUE(unitproto::CheckFrameCrc(engine_->TxFrame, 1031));
  }
}

TEST_F(EngineTest, RepliesAreJudgedByTheirRequest) {
  enum Crc { Good, Bad };
  struct Case {
    uint8_t request, command, arg1, arg2;
    Crc crc;
    int verdict;
  };
  const uint8_t ack = unitproto::kAcknowledge;
  const Case cases[] = {
      {UnitCommand::SetMode, ack, 0, 0, Good, 1},  // Arg1 is the machine's to judge
      {UnitCommand::SetMode, ack, 1, 0, Good, 1},
      {UnitCommand::SetMode, ack, 1, 0, Bad, 0},
      {UnitCommand::SetMode, 0xA1, 1, 0, Good, 0},
      {UnitCommand::PrepareTransfer, ack, 0, 0, Good, 0},
      {UnitCommand::PrepareTransfer, ack, 1, 0, Good, 1},
      {UnitCommand::WriteDatabaseBlock, ack, 0, 0, Good, 0},
      {UnitCommand::WriteVoiceBlock, ack, 2, 0, Good, 1},
      {UnitCommand::EraseEventLog, ack, 1, 0, Good, 1},
      {UnitCommand::ReadPortState, 0xA2, 0, 1, Good, 1},
      {UnitCommand::ReadHardwareConfig, 0xB5, 0, 0, Good, 1},
      {UnitCommand::ReadHardwareConfig, 0xB5, 0, 0, Bad, 0},
      {UnitCommand::ReadHardwareConfig, 0xB6, 0, 0, Good, 0},
      {UnitCommand::ReadHardwareConfig, 0xB5, 0xFF, 0xFF, Good, 1},
      {UnitCommand::ReadDatabaseBlock, 0xC2, 0, 3, Good, 1},
      {UnitCommand::ReadDatabaseBlock, 0xC3, 0, 3, Good, 1},
      {UnitCommand::ReadDatabaseBlock, 0xC2, 0xFF, 0xFF, Good, 2},
      {UnitCommand::ReadDatabaseBlock, 0xC3, 0xFF, 0xFF, Good, 2},
      {UnitCommand::ReadDatabaseBlock, 0xC4, 0, 3, Good, 0},
      {UnitCommand::ReadDatabaseBlock, 0xC8, 0, 3, Good, 0},
      {UnitCommand::ReadDatabaseBlock, 0xC2, 0, 3, Bad, 0},
      {UnitCommand::ReadVoiceBlock, 0xC3, 0xFF, 0xFF, Good, 2},
      {UnitCommand::ReadVoiceBlock, 0xC2, 0, 0, Good, 0},
      {UnitCommand::ReadEventLogBlock, 0xC7, 0xFF, 0xFF, Good, 1},
      // A request the machines never send has no accepted reply.
      {UnitCommand::ReadErrorCondition, 0x93, 0, 0, Good, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.request) << " answered " << int(c.command) << " "
                                    << int(c.arg1) << " " << int(c.arg2) << (c.crc == Bad ? " bad CRC" : ""));
    engine_->SendFrame(c.request, 0, 0);
    std::vector<uint8_t> reply = Reply(c.request, c.command, c.arg1, c.arg2);
    if (c.crc == Bad) reply.back() ^= 0x01;
    Deliver(reply, reply.size());
    ASSERT_TRUE(rb7::ReplyReady);
    EXPECT_EQ(engine_->CheckReply(c.request), c.verdict);
    EXPECT_FALSE(rb7::ReplyReady);
  }
}

TEST_F(EngineTest, RepliesGatherToTheirLengthWhateverTheReadsAndNeverBeyond) {
  const std::vector<uint8_t> block = Reply(UnitCommand::ReadDatabaseBlock, 0xC2, 0, 4);
  // The owner is told once, when the reply is complete (it then runs the
  // next tick at once).
  engine_->SendFrame(UnitCommand::ReadDatabaseBlock, 0, 4);
  Deliver(block.data(), int(block.size() - 1));
  EXPECT_EQ(main_.RepliesHandedOver, 0);
  Deliver(block.data() + block.size() - 1, 1);
  EXPECT_EQ(main_.RepliesHandedOver, 1);
  for (size_t chunk : {size_t(1), size_t(2), size_t(7), size_t(128), size_t(1030), size_t(1031)}) {
    SCOPED_TRACE(chunk);
    engine_->SendFrame(UnitCommand::ReadDatabaseBlock, 0, 4);
    Deliver(block, chunk);
    ASSERT_TRUE(rb7::ReplyReady);
    EXPECT_EQ(engine_->CheckReply(UnitCommand::ReadDatabaseBlock), 1);
    EXPECT_EQ(std::vector<uint8_t>(engine_->ReplyBuffer, engine_->ReplyBuffer + 1031), block);
  }

  // Bytes after the reply in the same read are not taken into the reply.
  engine_->SendFrame(UnitCommand::ReadDatabaseBlock, 0, 4);
  std::vector<uint8_t> longer = block;
  longer.push_back(0xEE);
  longer.push_back(0xEE);
  Deliver(longer, longer.size());
  ASSERT_TRUE(rb7::ReplyReady);
  engine_->TakeReply();
  EXPECT_EQ(engine_->ReplyBuffer[1031], 0);
  EXPECT_EQ(engine_->ReplyBuffer[1032], 0);

  // A short reply after a long one leaves nothing of the long one behind.
  engine_->SendFrame(UnitCommand::SetMode, 2, 0);
  const std::vector<uint8_t> ack = Reply(UnitCommand::SetMode, 0, 1, 0);
  Deliver(ack, 3);
  EXPECT_EQ(engine_->CheckReply(UnitCommand::SetMode), 1);
  EXPECT_EQ(std::vector<uint8_t>(engine_->ReplyBuffer + 7, engine_->ReplyBuffer + 1034), std::vector<uint8_t>(1027, 0));

  // A read that claims more than the port's buffer holds is taken no further.
  engine_->SendFrame(UnitCommand::ReadDatabaseBlock, 0, 4);
  std::vector<uint8_t> full = block;
  full.resize(Tserial_event::kRxBufferSize, 0xEE);
  Deliver(full.data(), 100000);
  ASSERT_TRUE(rb7::ReplyReady);
  EXPECT_EQ(engine_->CheckReply(UnitCommand::ReadDatabaseBlock), 1);

  // A stray byte after a complete reply hides it until the next request.
  engine_->SendFrame(UnitCommand::SetMode, 2, 0);
  Deliver(ack, ack.size());
  ASSERT_TRUE(rb7::ReplyReady);
  const uint8_t stray = 0x55;
  const int told = main_.RepliesHandedOver;
  Deliver(&stray, 1);
  EXPECT_FALSE(rb7::ReplyReady);
  EXPECT_EQ(main_.RepliesHandedOver, told);
}

TEST_F(EngineTest, ASilentUnitGetsThreeWaitsOfASecondAndAFourthSendThenTheFailureEnd) {
  StartUnit();
  unit_->InjectFault({FaultKind::NoReply, -1, 100});
  engine_->StartOperation(rb7::opSendDatabase);
  ASSERT_TRUE(AfterFrames(1, 1000));
  TickFor(30);
  EXPECT_EQ(unit_->FrameCount(), 1u) << "not late at 1000 ms";
  clock_.Advance(1);
  ASSERT_TRUE(AfterFrames(2, 1001));
  ASSERT_TRUE(AfterFrames(3, 1001));
  ASSERT_TRUE(AfterFrames(4, 0));
  ASSERT_TRUE(RunToEnd(5000)) << "the fourth send is not waited for";
  // The RUN request goes out without waiting for its reply.
  ASSERT_TRUE(unit_->WaitForFrames(5));

  const auto modes = FramesOf(UnitCommand::SetMode);
  ASSERT_EQ(modes.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(modes[size_t(i)][2], 2) << "PROGRAM, send " << i + 1;
  EXPECT_EQ(modes[4][2], 1) << "the failure end asks for RUN mode";
  const std::vector<std::string> tail = {
      "Change mode to PROGRAM",
      "Target failed to respond: retry attempt #1",
      "Change mode to PROGRAM",
      "Target failed to respond: retry attempt #2",
      "Change mode to PROGRAM",
      "Target failed to respond: retry attempt #3",
      "Change mode to PROGRAM",
      "Change module to RUN mode.",
      "Communications failure.  Check the connections to the unit.",
      "Closing comm port",
  };
  const std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(log.end() - long(tail.size()), log.end()), tail);
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "FAILED");
  EXPECT_EQ(main_.View.CommLabel.FontColor.Get(), rb7::kClRed);
  EXPECT_TRUE(main_.View.CommLabel.Bold.Get());
  EXPECT_EQ(rb7::CommResult, rb7::crCommFailure);
  EXPECT_EQ(engine_->SerialPortOpen, 0);
  EXPECT_EQ(main_.View.EnableCalls, 1);
}

TEST_F(EngineTest, AReplyWithABadCrcIsAskedForAgainAtOnce) {
  StartUnit();
  unit_->InjectFault({FaultKind::BadCrc, UnitCommand::SetMode, 1});
  ASSERT_TRUE(Run(rb7::opSendDatabase));
  EXPECT_EQ(CountLogged("Change mode to PROGRAM"), 2);
  EXPECT_TRUE(Logged("Target failed to respond: retry attempt #1"));
  EXPECT_TRUE(Logged("Data transfer complete."));
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");
}

TEST_F(EngineTest, TheUsbPortAboveCom20IsOpenedWhateverPortIsChosen) {
  StartUnit(25);
  main_.SerialPortNumber = 3;
  platform::SetComPortPath(3, "");
  main_.UsbItemAdded = 1;
  rb7::UnitUsbPort = 25;
  ASSERT_TRUE(Run(rb7::opSendDatabase));
  EXPECT_EQ(Log().front(), "Opening port COM25");
  EXPECT_TRUE(Logged("Data transfer complete."));

  // A port that does not open is named in the failure, a second after the
  // attempt, and the operation takes its failure end.
  rb7::UnitUsbPort = 26;
  main_.View.Log.lines.Clear();
  engine_->StartOperation(rb7::opSendDatabase);
  TickFor(30);
  EXPECT_EQ(Log(), std::vector<std::string>{"Opening port COM26"});
  clock_.Advance(1001);
  ASSERT_TRUE(AdvanceToEnd(1001));
  EXPECT_EQ(Log()[1], "Error opening comm port 26");
  EXPECT_TRUE(Logged("Communications failure.  Check the connections to the unit."));
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "FAILED");
}

TEST_F(EngineTest, NoPortIsOpenedWhileNoneIsChosen) {
  // No port chosen in the Program view (a first start without a saved
  // port), a unit on USB at COM 3: the operations started from the view open
  // nothing and fail at once; the device status read ends without a word;
  // the USB watch's poll (the view hidden) and the unit's USB port above
  // COM 20 are still opened.
  struct Case {
    const char* what;
    int code;
    bool viewShown;
    int usbPort;
    std::vector<std::string> log;  // the log's first lines ({} none at all)
  } cases[] = {
      {"database send", rb7::opSendDatabase, true, 3, {"Error opening comm port 0"}},
      {"monitor", rb7::opMonitor, true, 3, {"Error opening comm port 0"}},
      {"clock read", rb7::opReadClock, true, 3, {"Error opening comm port 0"}},
      {"device status with the view shown", rb7::opReadDeviceStatus, true, 3, {}},
      {"device status polled with the view hidden", rb7::opReadDeviceStatus, false, 3,
       {"Opening port COM3", "Requesting device status"}},
      {"database send to the unit above COM 20", rb7::opSendDatabase, true, 25,
       {"Opening port COM25", "Change mode to PROGRAM"}},
  };
  main_.SerialPortNumber = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    unit_ = std::make_unique<bench::SimulatedRb7Unit>();
    platform::ClearComPortPaths();
    StartUnit(c.usbPort);
    platform::SetComPortPath(0, unit_->DevicePath());  // an opening of "COM 0" would reach it
    rb7::UnitUsbPort = c.usbPort;
    main_.UsbItemAdded = c.usbPort > 20;
    main_.View.Visible = c.viewShown;
    main_.View.Log.lines.Clear();
    main_.View.CommLabel.Caption = " ";
    engine_->StartOperation(c.code);
    TickFor(30);
    const std::vector<std::string> log = Log();
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + std::min(log.size(), c.log.size())), c.log);
    if (c.log.empty()) {
      EXPECT_TRUE(log.empty());
    }
    const bool opened = !c.log.empty() && c.log[0].rfind("Opening port", 0) == 0;
    if (!opened) {
      EXPECT_EQ(rb7::EnginePortOpen, 0);
      EXPECT_EQ(unit_->FrameCount(), 0u);
    }
    engine_->CancelButtonClick();
    ASSERT_TRUE(AdvanceToEnd(1001));
    if (!opened && !c.log.empty()) {
      EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "FAILED");
    }
  }
}

TEST_F(EngineTest, MachinesWaitToOpenThePortWhileAUsbScanIsPending) {
  StartUnit();
  rb7::UsbScanPending = 1;
  engine_->StartOperation(rb7::opSendDatabase);
  TickFor(30);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(unit_->FrameCount(), 0u);
  rb7::UsbScanPending = 0;
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Logged("Data transfer complete."));
}

TEST_F(EngineTest, AStopMadeBeforeTheFirstStepEndsTheOperation) {
  // The stop comes between the start and the machine's first step, or while
  // the machine waits for a USB scan to open the port.
  struct Case {
    int code;
    uint8_t request;  // what a stopped operation never asks for
    bool whileScanPending;
  } cases[] = {
      {rb7::opMonitor, UnitCommand::ReadHardwareConfig, false},
      {rb7::opMonitor, UnitCommand::ReadHardwareConfig, true},
      {rb7::opReadEventLog, UnitCommand::ReadEventLogBlock, false},
      {rb7::opWriteMinMdn, UnitCommand::WriteMinMdn, true},
  };
  StartUnit();
  main_.View.CellMinEdit.Text = "5551234567";  // numbers a MIN write would send
  main_.View.CellMdnEdit.Text = "5557654321";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << (c.whileScanPending ? " while a scan is pending" : ""));
    unit_->ClearFrames();
    main_.View.Log.lines.Clear();
    rb7::UsbScanPending = c.whileScanPending;
    engine_->StartOperation(c.code);
    if (c.whileScanPending) TickFor(20);
    engine_->CancelButtonClick();
    rb7::UsbScanPending = 0;
    const bool ended = AdvanceToEnd(1000, 8);
    if (!ended) {  // the stop was lost: end the operation
      engine_->CancelButtonClick();
      ASSERT_TRUE(AdvanceToEnd(1000, 8));
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(Logged("Data transfer aborted."));
    EXPECT_TRUE(FramesOf(c.request).empty());
    EXPECT_EQ(engine_->SerialPortOpen, 0);
  }
}

TEST_F(EngineTest, AUsbPortThatDoesNotRespondRefusesEveryOperation) {
  UsbOpenFailed = 1;
  for (int code = 0; code <= 16; ++code) {
    SCOPED_TRACE(code);
    prompts_.Clear();
    engine_->StartOperation(code);
    ASSERT_EQ(prompts_.MessageCount(), 1u);
    EXPECT_EQ(prompts_.Messages()[0].text,
              "The USB port is not responding. \nTo restore connectivity the USB cable needs to be unplugged then "
              "plugged back in.\nTry again after this has been done.");
    EXPECT_EQ(prompts_.Messages()[0].icon, platform::MsgIcon::Warning);
    EXPECT_FALSE(engine_->SendArmed || engine_->ReceiveArmed || engine_->MonitorArmed || engine_->OnlineArmed ||
                 engine_->DeviceStatusArmed);
    EXPECT_FALSE(Running());
  }
}

TEST_F(EngineTest, EachOperationArmsItsMachine) {
  struct Case {
    int code;
    uint8_t rb7::TPgmForm::*armed;
    int kind, onlineCommand;
  };
  using F = rb7::TPgmForm;
  const Case cases[] = {
      {rb7::opSendVoices, &F::SendArmed, 1, -1},      {rb7::opSendDatabase, &F::SendArmed, 0, -1},
      {rb7::opReceiveVoices, &F::ReceiveArmed, 1, -1}, {rb7::opReceiveDatabase, &F::ReceiveArmed, 0, -1},
      {rb7::opReadFlashStatus, &F::ReceiveArmed, 6, -1}, {rb7::opSystemInfo, &F::MonitorArmed, -1, 1},
      {rb7::opMonitor, &F::MonitorArmed, -1, 0},       {rb7::opWriteClock, &F::OnlineArmed, -1, 3},
      {rb7::opReadClock, &F::OnlineArmed, -1, 2},      {rb7::opReadCellularStatus, &F::OnlineArmed, -1, 5},
      {rb7::opWriteMinMdn, &F::OnlineArmed, -1, 4},    {rb7::opWirelessStatus, &F::OnlineArmed, -1, 6},
      {rb7::opReadEventLog, &F::OnlineArmed, -1, 7},   {rb7::opReadDeviceStatus, &F::DeviceStatusArmed, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    engine_->PageIndex = 5;
    engine_->StartOperation(c.code);
    EXPECT_EQ((*engine_).*c.armed, 1);
    EXPECT_EQ(engine_->MachineState.Value(), 1u);
    EXPECT_TRUE(Running());
    if (c.kind >= 0) {
      EXPECT_EQ(engine_->OperationKind, c.kind);
    }
    if (c.onlineCommand >= 0) {
      EXPECT_EQ(engine_->OnlineCommand, c.onlineCommand);
    }
    if (c.code == rb7::opSystemInfo || c.code == rb7::opReadEventLog) {
      EXPECT_EQ(engine_->PageIndex, 0);
    }
    engine_->SendArmed = engine_->ReceiveArmed = engine_->MonitorArmed = engine_->OnlineArmed =
        engine_->DeviceStatusArmed = 0;
  }

  // A new operation disarms the send, receive and online machines, not the
  // monitor and the device status.
  engine_->MonitorArmed = engine_->DeviceStatusArmed = engine_->OnlineArmed = 1;
  engine_->StartOperation(rb7::opReceiveDatabase);
  EXPECT_EQ(engine_->MonitorArmed, 1);
  EXPECT_EQ(engine_->DeviceStatusArmed, 1);
  EXPECT_EQ(engine_->OnlineArmed, 0);
}

TEST_F(EngineTest, DeclinedConfirmationsAndUnknownCodesArmNothingAndTheTimerStopsAtTheNextTick) {
  struct Case {
    int code;
    std::vector<int> answers;
    size_t questions;
  };
  const Case cases[] = {
      {rb7::opSendVocabulary, {platform::mrNo}, 1},
      {rb7::opSendVocabulary, {platform::mrYes, platform::mrNo}, 2},
      {rb7::opEraseEventLog, {platform::mrNo}, 1},
      {rb7::opEraseEventLog, {platform::mrYes, platform::mrNo}, 2},
      {16, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    prompts_.Clear();
    for (int a : c.answers) prompts_.QueueAnswer(a);
    engine_->StartOperation(c.code);
    EXPECT_EQ(prompts_.MessageCount(), c.questions);
    EXPECT_FALSE(engine_->SendArmed || engine_->OnlineArmed);
    EXPECT_TRUE(Running());
    engine_->TimeSliceTimerTimer();
    EXPECT_FALSE(Running());
  }
  prompts_.Clear();
  prompts_.QueueAnswer(platform::mrYes);
  prompts_.QueueAnswer(platform::mrYes);
  engine_->StartOperation(rb7::opEraseEventLog);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                "This will erase all logged event records in the Vantrel Rb7.\nDo you want to proceed?",
                                "The logged records will be PERMANENTLY erased.\nARE YOU SURE?"}));
  EXPECT_EQ(engine_->OnlineArmed, 1);
  EXPECT_EQ(engine_->OnlineCommand, 8);
}

TEST_F(EngineTest, TheLogKeepsItsNewest500LinesWithTheTimeOfDayAndShowsTheLast) {
  platform::LocalTime t;
  t.year = 2026;
  t.hour = 9;
  t.minute = 5;
  t.second = 7;
  clock_.SetLocalTime(t);
  for (int i = 1; i <= 501; ++i) engine_->AddLogLine("line " + std::to_string(i));
  const auto& log = main_.View.Log;
  ASSERT_EQ(log.Count(), 500);
  EXPECT_EQ(log.Line(0), "09:05:07  line 2");
  EXPECT_EQ(log.Line(499), "09:05:07  line 501");
  EXPECT_EQ(log.LastShown, 499);
}

TEST_F(EngineTest, DeviceInformationShowsTheSerialNumberAndVersions) {
  struct Case {
    uint8_t hwMajor, hwMinor, fwMajor, fwMinor;
    uint32_t serial;
    const char *serialText, *hardware, *firmware;
  };
  const Case cases[] = {
      {2, 5, 1, 20, 5201234, "5201234", "2.05", "1.20"},
      {3, 0, 3, 100, 0xFFFFFFFFu, "-1", "3.00", "3.100"},
      {2, 12, 10, 9, 0x80000000u, "-2147483648", "2.12", "10.09"},
  };
  for (const Case& c : cases) {
    main_.View.VersionInfoBox.Add("old");
    rb7::HardwareInfo->HardwareMajor = c.hwMajor;
    rb7::HardwareInfo->HardwareMinor = c.hwMinor;
    rb7::HardwareInfo->SerialNumber = c.serial;
    rb7::FirmwareInfo->Data[1] = c.fwMajor;
    rb7::FirmwareInfo->Data[2] = c.fwMinor;
    engine_->ShowDeviceInfo();
    EXPECT_EQ(main_.View.VersionInfoBox.Count(), 0);
    EXPECT_EQ(main_.View.SerialNoText.Caption.Get(), c.serialText);
    EXPECT_EQ(main_.View.HardwareText.Caption.Get(), c.hardware);
    EXPECT_EQ(main_.View.FirmwareText.Caption.Get(), c.firmware);
  }
}

TEST_F(EngineTest, TheInputMonitorGridIsResetToTwelveRowsOfTheDefaultHeight) {
  MemoryGrid& grid = main_.View.InputGrid;
  grid.defaultRowHeight = 21;
  grid.heights[3] = 60;
  engine_->ResetMonitorInputGrid();
  EXPECT_EQ(grid.rowCount, 13);
  for (int row = 0; row < 12; ++row) EXPECT_EQ(grid.heights[row], 21) << row;
}

TEST_F(EngineTest, ClosingAtExitClosesAnOpenPort) {
  StartUnit();
  engine_->StartOperation(rb7::opSendDatabase);
  ASSERT_TRUE(TickUntil([&] { return engine_->SerialPortOpen != 0; }));
  EXPECT_EQ(rb7::EnginePortOpen, 1);
  engine_->SendArmed = 0;
  engine_->ClosePortOnExit();
  EXPECT_EQ(engine_->SerialPortOpen, 0);
  EXPECT_EQ(Log().back(), "Closing port");
  EXPECT_EQ(rb7::EnginePortOpen, 0);
  engine_->ClosePortOnExit();
  EXPECT_EQ(CountLogged("Closing port"), 1) << "a closed port is left alone";
}

}  // namespace
}  // namespace rb7test
