#include "tests/vesk/unitcomm/EngineFixture.h"

using unitproto::UnitCommand;
using Fault = bench::SimulatedVeskUnit::Fault;
using FaultKind = bench::SimulatedVeskUnit::FaultKind;

namespace {

TEST_F(EngineTest, UnansweredRequestOnAComPortIsSentFourTimesThenFails) {
  StartUnitOnPty();
  unit_->InjectFault({FaultKind::NoReply, -1, 100});
  ArmEraseProbe();
  ASSERT_TRUE(TickUntil([&] { return engine_->State == 91; }));
  EXPECT_EQ(engine_->ReplyTimeout, 3000);
  EXPECT_TRUE(Logged("Opening comm port 3"));
  const std::string retry = "Target failed to respond: retry attempt #";
  for (int send = 1; send <= 3; ++send) {
    ASSERT_TRUE(WaitForSent(size_t(send)));
    clock_.Advance(3000);
    engine_->TimeSliceTimerTimer();
    EXPECT_FALSE(Logged(retry + std::to_string(send))) << "still waiting within the deadline";
    EXPECT_EQ(engine_->OnlineArmed, 1);
    clock_.Advance(1);
    engine_->TimeSliceTimerTimer();  // late: the retry text, and the frame goes out again at once
    EXPECT_EQ(CountLogged(retry + std::to_string(send)), 1);
    if (send < 3) {
      EXPECT_EQ(engine_->pgmstatus.Caption, retry + std::to_string(send));
      EXPECT_EQ(engine_->State, 91u);  // waiting for the new send's reply
    }
  }
  // The fourth send is made and the machine fails without waiting for its
  // reply: it closes the port and disarms.
  EXPECT_TRUE(Logged("Communications failure."));
  EXPECT_EQ(engine_->pgmstatus.Caption, "Check the connections to the unit.");
  EXPECT_EQ(engine_->OnlineArmed, 0);
  EXPECT_TRUE(WaitUntil([&] { return engine_->SerialPortOpen == 0; }));
  ASSERT_TRUE(unit_->WaitForFrames(4));
  ASSERT_TRUE(TickUntil([&] { return !engine_->TimeSliceTimer.Enabled(); }));
  EXPECT_EQ(unit_->Commands(), std::vector<uint8_t>(4, uint8_t(UnitCommand::EraseEventLog)));
  EXPECT_FALSE(Logged(retry + "4"));
}

TEST_F(EngineTest, AcceptedRequestClosesThePort) {
  StartUnitOnPty();
  unit_->SetEventLogBlocks({std::vector<uint8_t>(1024, 1)});
  ArmEraseProbe();
  ASSERT_TRUE(TickUntil([&] { return engine_->OnlineArmed == 0; }));
  EXPECT_EQ(engine_->pgmstatus.Caption, "Erase Event Logs.");
  EXPECT_TRUE(unit_->EventLogBlocks().empty());
  EXPECT_EQ(engine_->SerialPortOpen, 0);
  EXPECT_FALSE(SerialPort->HasWorker());
}

TEST_F(EngineTest, BadRepliesAreResentLikeLateOnes) {
  StartUnitOnPty();
  for (FaultKind kind : {FaultKind::BadCrc, FaultKind::RefuseWrite, FaultKind::WrongReplyCode}) {
    unit_->ClearFrames();
    log_.lines.Clear();
    unit_->InjectFault({kind, -1, 1});
    ArmEraseProbe();
    ASSERT_TRUE(TickUntil([&] { return engine_->OnlineArmed == 0; }));
    // The last frame may still be on its way to the unit.
    ASSERT_TRUE(unit_->WaitForFrames(2));
    EXPECT_EQ(unit_->FrameCount(), 2u);
    EXPECT_EQ(engine_->pgmstatus.Caption, "Erase Event Logs.");
    EXPECT_EQ(CountLogged("Target failed to respond: retry attempt #1"), 1);
  }
}

TEST_F(EngineTest, ThirdBadReplyLeavesTheFourthSendUnwaited) {
  StartUnitOnPty();
  unit_->InjectFault({FaultKind::BadCrc, -1, 3});
  unit_->InjectFault({FaultKind::LateReply, -1, 1});
  ArmEraseProbe();
  ASSERT_TRUE(TickUntil([&] { return engine_->OnlineArmed == 0; }));
  // The last frame may still be on its way to the unit.
  ASSERT_TRUE(unit_->WaitForFrames(4));
  EXPECT_EQ(unit_->FrameCount(), 4u);
  EXPECT_TRUE(Logged("Communications failure."));
  EXPECT_EQ(CountLogged("Target failed to respond: retry attempt #3"), 1);
}

TEST_F(EngineTest, LateReplyArrivingBeforeTheDeadlineIsTaken) {
  StartUnitOnPty();
  unit_->InjectFault({FaultKind::LateReply, -1, 1});
  ArmEraseProbe();
  ASSERT_TRUE(TickUntil([&] { return engine_->State == 91; }));
  ASSERT_TRUE(unit_->WaitForHeld());
  clock_.Advance(2999);
  engine_->TimeSliceTimerTimer();
  unit_->ReleaseHeld();
  ASSERT_TRUE(TickUntil([&] { return engine_->OnlineArmed == 0; }));
  // The last frame may still be on its way to the unit.
  ASSERT_TRUE(unit_->WaitForFrames(1));
  EXPECT_EQ(unit_->FrameCount(), 1u);
}

TEST_F(EngineTest, OverTheModemALateReplyEndsWithoutResend) {
  StartUnitOnPty();
  engine_->ModemInUse = 1;
  ASSERT_EQ(SerialPort->Open(unit_->DevicePath().c_str(), 9600, 0, 8, false), 0);
  ASSERT_TRUE(WaitUntil([&] { return engine_->ModemPortOpen != 0; }));
  EXPECT_EQ(engine_->SerialPortOpen, 0);
  engine_->ModemConnected = 1;
  unit_->InjectFault({FaultKind::NoReply, -1, 10});
  ArmEraseProbe();
  ASSERT_TRUE(TickUntil([&] { return engine_->State == 91; }));
  EXPECT_EQ(engine_->ReplyTimeout, 10000);
  EXPECT_EQ(engine_->ModemReplyLength, 7);
  clock_.Advance(10001);
  engine_->TimeSliceTimerTimer();
  // The late reply ends the exchange at once: no retry text, no resend.
  EXPECT_FALSE(Logged("Target failed to respond: retry attempt #1"));
  EXPECT_EQ(engine_->pgmstatus.Caption, "");
  ASSERT_TRUE(TickUntil([&] { return engine_->OnlineArmed == 0; }));
  // The last frame may still be on its way to the unit.
  ASSERT_TRUE(unit_->WaitForFrames(1));
  EXPECT_EQ(unit_->FrameCount(), 1u);
  // The modem line stays up: the machines close only a unit COM port.
  EXPECT_EQ(engine_->ModemPortOpen, 1);
}

TEST_F(EngineTest, ModemTextAccumulatesUpTo1049BytesAndThe1050thEmptiesIt) {
  StartUnitOnPty();
  engine_->ModemInUse = 1;
  ASSERT_EQ(SerialPort->Open(unit_->DevicePath().c_str(), 9600, 0, 8, false), 0);
  ASSERT_TRUE(WaitUntil([&] { return engine_->ModemPortOpen != 0; }));
  std::vector<uint8_t> text(1049, 'A');
  text[0] = '\r';
  text[1] = 0x90;
  unit_->InjectBytes(text);
  ASSERT_TRUE(WaitUntil([] { return RxAccum.Length() == 1049; }));
  EXPECT_EQ(engine_->ModemTextReady, 1);
  auto held = RxAccum.Bytes();
  EXPECT_EQ(held[0], ' ');  // outside 0x20-0x7E while dialling: a blank
  EXPECT_EQ(held[1], ' ');
  EXPECT_EQ(ReplyReady, 0);
  unit_->InjectBytes({'B'});
  ASSERT_TRUE(WaitUntil([] { return RxAccum.Length() == 0; }));
  EXPECT_EQ(ReplyReady, 0);
  unit_->InjectBytes({'O', 'K'});
  ASSERT_TRUE(WaitUntil([] { return RxAccum.Length() == 2; }));
  EXPECT_TRUE(RxAccum.Contains("OK"));
}

TEST_F(EngineTest, PortClosingDuringModemUseEndsTheMachine) {
  StartUnitOnPty();
  engine_->ModemInUse = 1;
  ASSERT_EQ(SerialPort->Open(unit_->DevicePath().c_str(), 9600, 0, 8, false), 0);
  ASSERT_TRUE(WaitUntil([&] { return engine_->ModemPortOpen != 0; }));
  engine_->ModemConnected = 1;
  engine_->State = 23;
  engine_->SendCount = 2;
  unit_->DropLine();
  ASSERT_TRUE(WaitUntil([&] { return engine_->ModemPortOpen == 0; }));
  EXPECT_EQ(engine_->ModemConnected, 0);
  engine_->TimeSliceTimerTimer();
  EXPECT_EQ(engine_->State, 0u);
  EXPECT_EQ(engine_->SendCount, 0);
  EXPECT_TRUE(Logged("Modem Disconnected."));
  EXPECT_EQ(engine_->pgmactivity.Caption, "");
  EXPECT_EQ(connectionStates_, std::vector<int>{csModemDisconnected});
}

TEST_F(EngineTest, PortClosingWhileDiallingSendsTheDialMachineToState80) {
  StartUnitOnPty();
  ASSERT_EQ(SerialPort->Open(unit_->DevicePath().c_str(), 9600, 0, 8, false), 0);
  ASSERT_TRUE(WaitUntil([&] { return engine_->SerialPortOpen != 0; }));
  engine_->ModemDialArmed = 1;
  engine_->State = 8;
  unit_->DropLine();
  ASSERT_TRUE(WaitUntil([&] { return engine_->SerialPortOpen == 0; }));
  engine_->ProcessWorkerEvents();
  EXPECT_EQ(engine_->State, 80u);
}

TEST_F(EngineTest, MissingComPortIsReportedAfterTheOpeningDeadline) {
  MainForm->SerialPortNumber = 7;
  platform::SetComPortPath(7, "/nonexistent/tty7");
  ArmEraseProbe();
  engine_->TimeSliceTimerTimer();
  EXPECT_TRUE(Logged("Opening comm port 7"));
  clock_.Advance(3001);
  engine_->TimeSliceTimerTimer();
  EXPECT_TRUE(Logged("Error opening comm port 7"));
  ASSERT_TRUE(TickUntil([&] { return !engine_->TimeSliceTimer.Enabled(); }));
  EXPECT_FALSE(SerialPort->HasWorker());
}

TEST_F(EngineTest, UsbPortAboveTwentyIsOpenedInsteadOfTheChoice) {
  StartUnitOnPty();
  platform::SetComPortPath(23, unit_->DevicePath());
  platform::SetComPortPath(3, "");
  MainForm->SerialPortNumber = 1;
  MainForm->UsbComPort = 23;
  MainForm->UsbLineListed = 1;
  ArmEraseProbe();
  ASSERT_TRUE(TickUntil([&] { return engine_->OnlineArmed == 0; }));
  EXPECT_TRUE(Logged("Opening comm port 23"));
  // The last frame may still be on its way to the unit.
  ASSERT_TRUE(unit_->WaitForFrames(1));
  EXPECT_EQ(unit_->FrameCount(), 1u);
}

}  // namespace
