#include <sys/ioctl.h>

#include "common/unitframe/UnitCommand.h"
#include "tests/vesk/unitcomm/EngineFixture.h"

using unitproto::UnitCommand;
using Fault = bench::SimulatedVeskUnit::Fault;
using FaultKind = bench::SimulatedVeskUnit::FaultKind;

namespace {

class TcpEngineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MainForm->SerialPortNumber = kPortChoiceInternet;
  }
  void Connect() {
    int port = unit_->StartTcp();
    ASSERT_NE(port, 0);
    engine_->ClientSocket1.Port = port;
    engine_->OpenInternetConnection();
    ASSERT_TRUE(engine_->ClientSocket1.Active());
    ASSERT_TRUE(WaitUntil([&] { return unit_->TcpClientConnected(); }));
  }
  // Sends a request over the open socket and waits for the thread to write it.
  void Send(UnitCommand c, uint8_t a1 = 0, uint8_t a2 = 0) {
    size_t before = unit_->FrameCount();
    engine_->SendFrame(uint8_t(c), a1, a2);
    ASSERT_TRUE(unit_->WaitForFrames(before + 1));
  }
};

TEST_F(TcpEngineTest, NothingListening) {
  int port = unit_->StartTcp();
  unit_->StopListening();  // the port is now free: nothing listens there
  engine_->ClientSocket1.Port = port;
  main_.SetInternetConnectCaption("Connect");
  engine_->OpenInternetConnection();
  EXPECT_FALSE(engine_->ClientSocket1.Active());
  auto logs = LogTexts();
  EXPECT_EQ(logs.front(), "Connecting to the device");
  bool errorLine = false;
  for (const auto& l : log_.lines.Lines())
    errorLine |= l.rfind("Connection error ", 0) == 0 && l.find(" occurred.") != std::string::npos;
  EXPECT_TRUE(errorLine);
  EXPECT_TRUE(Logged("Connection failed."));
  EXPECT_EQ(main_.InternetConnectCaption(), "Connect");
  EXPECT_EQ(main_.portSelectionApplied, 1);
  EXPECT_EQ(connectionStates_, std::vector<int>{csTcpClosed});
  EXPECT_EQ(engine_->ClientThread, nullptr);
}

TEST_F(TcpEngineTest, ConnectStartsTheThreadAndCloseJoinsIt) {
  Connect();
  EXPECT_EQ(main_.InternetConnectCaption(), "Disconnect");
  auto logs = LogTexts();
  ASSERT_GE(logs.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(logs.begin(), logs.begin() + 4),
            (std::vector<std::string>{"Connecting to the device", "Connection with...", "127.0.0.1", "Established"}));
  EXPECT_NE(engine_->ClientThread, nullptr);
  EXPECT_EQ(connectionStates_, std::vector<int>{csTcpUp});
  engine_->CloseInternetConnection();
  EXPECT_EQ(engine_->ClientThread, nullptr);
  EXPECT_FALSE(engine_->ClientSocket1.Active());
  EXPECT_TRUE(Logged("Closing the connection..."));
  EXPECT_TRUE(Logged("Connection closed."));
  EXPECT_EQ(connectionStates_, (std::vector<int>{csTcpUp, csTcpClosed}));
  EXPECT_EQ(main_.InternetConnectCaption(), "Connect");
}

TEST_F(TcpEngineTest, RequestOverAnOpenSocketWaitsOneSecondAndClosesAtTheEnd) {
  Connect();
  ArmEraseProbe();
  // (The reply may come within the tick that sent the request: what the
  // machine chose is looked at once it has ended.)
  ASSERT_TRUE(TickUntil([&] { return engine_->OnlineArmed == 0; }));
  EXPECT_EQ(engine_->ReplyTimeout, 1000);
  EXPECT_EQ(MaxSendAttempts, 7);
  EXPECT_EQ(engine_->pgmstatus.Caption, "Erase Event Logs.");
  EXPECT_FALSE(engine_->ClientSocket1.Active());
  EXPECT_EQ(connectionStates_.back(), csTcpClosed);
  EXPECT_EQ(unit_->Frames().at(0).transport, bench::SimulatedVeskUnit::Transport::Tcp);
}

TEST_F(TcpEngineTest, MachineOpensTheSocketItselfAndKeepsThreeSeconds) {
  engine_->ClientSocket1.Port = unit_->StartTcp();
  ArmEraseProbe();
  engine_->TimeSliceTimerTimer();
  EXPECT_TRUE(Logged("Opening socket"));
  EXPECT_EQ(engine_->ReplyTimeout, 3000);
  ASSERT_TRUE(TickUntil([&] { return engine_->OnlineArmed == 0; }));
  EXPECT_EQ(engine_->pgmstatus.Caption, "Erase Event Logs.");
  EXPECT_FALSE(engine_->ClientSocket1.Active());
}

TEST_F(TcpEngineTest, UnansweredOverTcpIsSentEightTimes) {
  Connect();
  unit_->InjectFault({FaultKind::NoReply, -1, 100});
  ArmEraseProbe();
  ASSERT_TRUE(TickUntil([&] { return engine_->State == 91; }));
  for (int send = 1; send <= 7; ++send) {
    ASSERT_TRUE(unit_->WaitForFrames(size_t(send)));
    clock_.Advance(1001);
    engine_->TimeSliceTimerTimer();
    EXPECT_EQ(CountLogged("Target failed to respond: retry attempt #" + std::to_string(send)), 1);
  }
  ASSERT_TRUE(TickUntil([&] { return engine_->OnlineArmed == 0; }));
  EXPECT_FALSE(Logged("Target failed to respond: retry attempt #8"));
  EXPECT_TRUE(Logged("Communications failure."));
  ASSERT_TRUE(unit_->WaitForFrames(8));  // the last send is still on its way
  EXPECT_EQ(unit_->FrameCount(), 8u);
}

TEST_F(TcpEngineTest, PeerClosingMidTransfer) {
  Connect();
  unit_->InjectFault({FaultKind::CloseConnection, -1, 1});
  ArmEraseProbe();
  ASSERT_TRUE(TickUntil([&] { return Logged("Connection closed."); }));
  EXPECT_TRUE(Logged("Socket failed"));
  EXPECT_FALSE(engine_->ClientSocket1.Active());
  EXPECT_EQ(engine_->ClientThread, nullptr);
  EXPECT_EQ(connectionStates_, (std::vector<int>{csTcpUp, csTcpClosed}));
  // The machine then runs out of sends (the serial port is not open).
  for (int i = 0; i < 20 && engine_->OnlineArmed; ++i) {
    clock_.Advance(3001);
    TickUntil([&] { return engine_->State != 91 || !engine_->OnlineArmed; }, 200);
  }
  EXPECT_EQ(engine_->OnlineArmed, 0);
  EXPECT_TRUE(Logged("Communications failure."));
}

TEST_F(TcpEngineTest, ReplyInTwoPartsWithinTheSliceIsAssembled) {
  Connect();
  unit_->InjectFault({FaultKind::SplitReply, -1, 1, -1, 50});
  Send(UnitCommand::ReadHardwareConfig);
  ASSERT_TRUE(WaitUntil([&] { return engine_->ClientThread->ByteCount() == 50; }));
  clock_.Advance(400);
  unit_->ReleaseHeld();
  ASSERT_TRUE(WaitUntil([] { return ReplyReady != 0; }));
  EXPECT_EQ(engine_->CheckReply(uint8_t(UnitCommand::ReadHardwareConfig)), 1);
}

TEST_F(TcpEngineTest, ReplyPausedLongerThanTheSliceIsReadAgainFromItsStart) {
  Connect();
  unit_->InjectFault({FaultKind::SplitReply, -1, 1, -1, 50});
  Send(UnitCommand::ReadHardwareConfig);
  ASSERT_TRUE(WaitUntil([&] { return engine_->ClientThread->ByteCount() == 50; }));
  clock_.Advance(600);
  ASSERT_TRUE(WaitUntil([&] { return engine_->ClientThread->ByteCount() == 0; }));
  unit_->ReleaseHeld();
  ASSERT_TRUE(WaitUntil([&] { return engine_->ClientThread->ByteCount() == 135 - 50; }));
  EXPECT_EQ(ReplyReady, 0);
}

TEST_F(TcpEngineTest, BytesOfAnAbandonedReplyAreDrainedBeforeTheNextFrame) {
  Connect();
  unit_->InjectFault({FaultKind::SplitReply, -1, 1, -1, 3});
  Send(UnitCommand::ReadHardwareConfig);
  ASSERT_TRUE(WaitUntil([&] { return engine_->ClientThread->ByteCount() == 3; }));
  // The rest of the abandoned reply reaches the socket while the thread is held.
  engine_->SuspendThread(engine_->ClientThread.get());
  unit_->ReleaseHeld();
  ASSERT_TRUE(WaitUntil([&] {
    int n = 0;
    ioctl(engine_->ClientSocket1.Handle(), FIONREAD, &n);
    return n == 132;
  }));
  engine_->SendFrame(uint8_t(UnitCommand::ReadFirmwareConfig), 0, 0);
  engine_->ResumeThread(engine_->ClientThread.get());
  ASSERT_TRUE(WaitUntil([] { return ReplyReady != 0; }));
  EXPECT_EQ(engine_->CheckReply(uint8_t(UnitCommand::ReadFirmwareConfig)), 1);
  EXPECT_EQ(engine_->RxFrame[1], 0xB6);
}

}  // namespace
