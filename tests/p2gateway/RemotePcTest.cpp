// The remote-PC tunnel in the test process: its thread serves real loopback
// clients, the test steps the manager and plays the main module through the
// backplane handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/DbaseMgr.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/ModuleMode.h"
#include "p2gateway/src/RemotePc.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/HostSettings.h"
#include "tests/p2gateway/MailTestSupport.h"
#include "tests/p2gateway/TestEnvironment.h"
#include "tests/p2gateway/TunnelClient.h"

namespace {

using Bytes = std::vector<uint8_t>;
using tunneltest::ConnectLoopback;
using tunneltest::ReadUnitFrame;
using tunneltest::RequestFrame;

bool Until(const std::function<bool()>& cond, int boundMs = 5000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  while (std::chrono::steady_clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return cond();
}

void SendBytes(int fd, const Bytes& bytes) { ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }

// A frame of the main module to the module's remote-PC address, through the
// backplane handler; the reply frame as it goes on the backplane.
Bytes FromMainModule(const Bytes& frame, uint8_t address = 0xE3) {
  memset(backplaneRx, 0, sizeof backplaneRx);
  memset(backplaneTx, 0, sizeof backplaneTx);
  memcpy(backplaneRx, frame.data(), frame.size());
  backplaneRx[0] = address;
  unitproto::AppendCrc(backplaneRx, frame.size() - 2);
  if (RemotePcCommandHandler(backplaneRx[1]) != kReplied) return {};
  FinalizeBackplaneTx();
  return Bytes(backplaneTx, backplaneTx + unitproto::FrameLengthFor(backplaneTx[4]));
}

Bytes Fetch() { return FromMainModule(RequestFrame(UnitCommand::FetchTunnelFrame)); }

// The unit's answer as the main module sends it: to the remote-PC address.
Bytes AnswerFrame(uint8_t command, uint8_t fill) {
  Bytes frame = RequestFrame(command, 7, 9, 1, fill);
  frame[0] = 0xE3;
  unitproto::AppendCrc(frame.data(), frame.size() - 2);
  return frame;
}

class RemotePcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gwtest::ResetModule();
    HostSetSetting("net.fake", "1");
    HostSetSetting("net.eth1.ip", "127.0.0.1");
    port_ = mainmodule::FreeLoopbackPort();
    HostSetSetting("remotepc.port", std::to_string(port_));
    RemotePcManagerInit();
    SetModuleMode(kModeRun);
    ASSERT_TRUE(StepUntil([] { return remotePcState == sREMOTEPC_Loop; }));
  }
  void TearDown() override {
    for (int fd : clients_) close(fd);
    gwtest::ResetModule();
  }

  static bool StepUntil(const std::function<bool()>& cond, int boundMs = 5000) {
    return Until([&] {
      RemotePcManager();
      return cond();
    }, boundMs);
  }
  static void Ticks10ms(int n) {
    for (int i = 0; i < n; ++i) {
      SystemTimerTick();
      RemotePcManager();
    }
  }
  int Client() {
    int fd = ConnectLoopback(port_);
    if (fd >= 0) clients_.push_back(fd);
    return fd;
  }
  void Drop(int fd) {
    close(fd);
    clients_.erase(std::remove(clients_.begin(), clients_.end(), fd), clients_.end());
  }
  // The tunnel has handed a request over and set status bit 3.
  static bool RequestWaiting() {
    return StepUntil([] { return remotePcState == sREMOTEPC_RxedCmd; }) &&
           systemStatusFlags[kStatusRemotePcRequest].load() != 0;
  }
  // Fetches the waiting request, answers it and steps until it is sent.
  static void Serve(const Bytes& answer) {
    Fetch();
    FromMainModule(answer);
    StepUntil([] { return remotePcState == sREMOTEPC_Loop; });
  }

  int port_ = 0;
  std::vector<int> clients_;
};

TEST_F(RemotePcTest, ARequestInPiecesReachesTheMainModuleAndItsAnswerTheEditor) {
  int c = Client();
  ASSERT_GE(c, 0);
  Bytes request = RequestFrame(UnitCommand::WriteDatabaseBlock, 0, 5, 8, 0x33);
  SendBytes(c, Bytes(request.begin(), request.begin() + 3));
  ASSERT_TRUE(Until([] { return bufIndex.load() == 3; }));
  SendBytes(c, Bytes(request.begin() + 3, request.begin() + 600));
  ASSERT_TRUE(Until([] { return bufIndex.load() == 600; }));
  SendBytes(c, Bytes(request.begin() + 600, request.end()));
  ASSERT_TRUE(RequestWaiting());
  // The main module fetches the editor's frame as it came (the reply's
  // address byte 0 and its CRC made again by the backplane).
  EXPECT_EQ(Fetch(), request);
  EXPECT_EQ(systemStatusFlags[kStatusRemotePcRequest].load(), 0);
  Bytes answer = AnswerFrame(0xC2, 0x44);
  Bytes ack = FromMainModule(answer);
  ASSERT_EQ(ack.size(), 7u);
  EXPECT_EQ(ack[1], 0);
  EXPECT_EQ(ack[2], 1);
  ASSERT_TRUE(StepUntil([] { return remotePcState == sREMOTEPC_Loop; }));
  // The editor gets the answer unchanged, the remote-PC address included.
  EXPECT_EQ(ReadUnitFrame(c), answer);
}

TEST_F(RemotePcTest, FetchingWithNothingWaitingGivesAnEmptyFrame) {
  Bytes empty = Fetch();
  ASSERT_EQ(empty.size(), 7u);
  EXPECT_EQ(Bytes(empty.begin(), empty.begin() + 5), Bytes(5, 0));
  EXPECT_TRUE(unitproto::CheckFrameCrc(empty.data(), empty.size()));
  // Only the module's own remote-PC address is served.
  EXPECT_TRUE(FromMainModule(RequestFrame(UnitCommand::FetchTunnelFrame), 0xE4).empty());
  EXPECT_TRUE(FromMainModule(RequestFrame(UnitCommand::FetchTunnelFrame), 0x03).empty());
}

TEST_F(RemotePcTest, AFrameArrivingWithTheStartOfAnotherIsTakenAndTheRestDropped) {
  int c = Client();
  ASSERT_GE(c, 0);
  Bytes first = RequestFrame(UnitCommand::ReadHardwareConfig);
  Bytes both = first;
  Bytes second = RequestFrame(UnitCommand::ReadFirmwareConfig);
  both.insert(both.end(), second.begin(), second.begin() + 4);
  SendBytes(c, both);
  ASSERT_TRUE(RequestWaiting());
  EXPECT_EQ(Fetch(), first);
  FromMainModule(AnswerFrame(0xB5, 1));
  ASSERT_TRUE(StepUntil([] { return remotePcState == sREMOTEPC_Loop; }));
  ASSERT_TRUE(ReadUnitFrame(c));
  // The four bytes went with the first frame: the next frame is assembled
  // from its own first byte.
  Bytes third = RequestFrame(UnitCommand::ReadMode);
  SendBytes(c, third);
  ASSERT_TRUE(RequestWaiting());
  EXPECT_EQ(Fetch(), third);
}

TEST_F(RemotePcTest, BytesThatAreNoRequestAreDroppedAndTheNextRequestIsTaken) {
  Bytes badCrc = RequestFrame(UnitCommand::ReadMode);
  badCrc.back() ^= 0xFF;
  Bytes tooLong = {0, UnitCommand::ReadMode, 0, 0, 9, 1, 2, 3};
  for (const auto& [name, bytes] : {std::pair<const char*, Bytes>{"wrong CRC", badCrc}, {"nine data units", tooLong}}) {
    SCOPED_TRACE(name);
    int c = Client();
    ASSERT_GE(c, 0);
    ASSERT_TRUE(Until([] { return remotePcAcceptSd.load() >= 0; }));
    // In two pieces, so that the test sees the first collected and then all
    // of it dropped before the request follows.
    SendBytes(c, Bytes(bytes.begin(), bytes.begin() + 4));
    ASSERT_TRUE(Until([] { return bufIndex.load() == 4; }));
    SendBytes(c, Bytes(bytes.begin() + 4, bytes.end()));
    ASSERT_TRUE(Until([] { return bufIndex.load() == 0; }));
    Bytes good = RequestFrame(UnitCommand::ReadModuleStatus, 3);
    SendBytes(c, good);
    ASSERT_TRUE(RequestWaiting());
    EXPECT_EQ(Fetch(), good);
    Serve(AnswerFrame(0xBA, 2));
    ASSERT_TRUE(ReadUnitFrame(c));
    Drop(c);
    ASSERT_TRUE(Until([] { return remotePcAcceptSd.load() < 0; }));
  }
}

TEST_F(RemotePcTest, AClientClosingMidFrameLeavesNothingBehind) {
  int a = Client();
  ASSERT_GE(a, 0);
  Bytes request = RequestFrame(UnitCommand::ReadMode);
  SendBytes(a, Bytes(request.begin(), request.begin() + 5));
  ASSERT_TRUE(Until([] { return bufIndex.load() == 5; }));
  Drop(a);
  ASSERT_TRUE(Until([] { return remotePcAcceptSd.load() < 0 && bufIndex.load() == 0; }));
  int b = Client();
  ASSERT_GE(b, 0);
  SendBytes(b, request);
  ASSERT_TRUE(RequestWaiting());
  EXPECT_EQ(Fetch(), request);
  Serve(AnswerFrame(0xB4, 3));
  EXPECT_TRUE(ReadUnitFrame(b));
}

TEST_F(RemotePcTest, ASecondClientIsServedOnceTheFirstHasGone) {
  int a = Client();
  ASSERT_GE(a, 0);
  ASSERT_TRUE(Until([] { return remotePcAcceptSd.load() >= 0; }));
  int acceptedA = remotePcAcceptSd.load();
  int b = Client();  // waits in the backlog
  ASSERT_GE(b, 0);
  Bytes fromB = RequestFrame(UnitCommand::ReadFirmwareConfig);
  SendBytes(b, fromB);
  // The first client is the one being served.
  Bytes fromA = RequestFrame(UnitCommand::ReadHardwareConfig);
  SendBytes(a, fromA);
  ASSERT_TRUE(RequestWaiting());
  EXPECT_EQ(Fetch(), fromA);
  Serve(AnswerFrame(0xB5, 4));
  ASSERT_TRUE(ReadUnitFrame(a));
  EXPECT_EQ(remotePcAcceptSd.load(), acceptedA);
  Drop(a);
  ASSERT_TRUE(RequestWaiting());
  EXPECT_EQ(Fetch(), fromB);
  Bytes answer = AnswerFrame(0xB6, 5);
  Serve(answer);
  EXPECT_EQ(ReadUnitFrame(b), answer);
}

TEST_F(RemotePcTest, ALateAnswerNeverGoesToALaterRequest) {
  int c = Client();
  ASSERT_GE(c, 0);
  // After the 500 ms, and after the next request has been taken but before
  // the main module fetched it.
  for (bool nextTaken : {false, true}) {
    SCOPED_TRACE(nextTaken ? "the next request already waiting" : "no request waiting");
    SendBytes(c, RequestFrame(UnitCommand::ReadHardwareConfig));
    ASSERT_TRUE(RequestWaiting());
    Fetch();
    Ticks10ms(49);
    EXPECT_EQ(remotePcState, sREMOTEPC_RxedCmd);
    Ticks10ms(1);
    ASSERT_TRUE(StepUntil([] { return remotePcState == sREMOTEPC_Loop; }));
    Bytes next = RequestFrame(UnitCommand::ReadFirmwareConfig);
    if (nextTaken) {
      SendBytes(c, next);
      ASSERT_TRUE(RequestWaiting());
    }
    Bytes ack = FromMainModule(AnswerFrame(0xB5, 6));
    EXPECT_EQ(ack.at(1), 0) << "the main module's late answer is acknowledged";
    EXPECT_EQ(pcTxBufferFull.load(), 0);
    if (!nextTaken) {
      SendBytes(c, next);
      ASSERT_TRUE(RequestWaiting());
    }
    EXPECT_EQ(Fetch(), next);
    Bytes answer = AnswerFrame(0xB6, 7);
    Serve(answer);
    EXPECT_EQ(ReadUnitFrame(c), answer) << "the first frame the editor gets is the answer to its second request";
  }
}

TEST_F(RemotePcTest, AnAnswerForAClientThatHasGoneRaisesNoSignalAndIsForgotten) {
  int a = Client();
  ASSERT_GE(a, 0);
  SendBytes(a, RequestFrame(UnitCommand::ReadMode));
  ASSERT_TRUE(RequestWaiting());
  // The client resets the connection while its request is with the main module.
  linger hard{1, 0};
  setsockopt(a, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  Drop(a);
  // Once the reset has arrived and its error been taken, the module's next
  // send on that connection fails with EPIPE, the case that raises SIGPIPE.
  int served = remotePcSendSd.load();
  ASSERT_GE(served, 0);
  pollfd p = {served, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 5000), 1);
  int error = 0;
  socklen_t length = sizeof error;
  getsockopt(served, SOL_SOCKET, SO_ERROR, &error, &length);
  EXPECT_EQ(error, ECONNRESET);
  Fetch();
  Serve(AnswerFrame(0xB4, 8));  // sent to a reset connection: no SIGPIPE ends this process
  ASSERT_TRUE(Until([] { return remotePcAcceptSd.load() < 0; }));
  EXPECT_EQ(remotePcSendSd.load(), -1);
  int b = Client();
  ASSERT_GE(b, 0);
  Bytes request = RequestFrame(UnitCommand::ReadHardwareConfig);
  SendBytes(b, request);
  ASSERT_TRUE(RequestWaiting());
  EXPECT_EQ(Fetch(), request);
}

TEST_F(RemotePcTest, ProgramAndAutoModeTakeNoRequest) {
  for (int mode : {kModeProgram, kModeAuto}) {
    SCOPED_TRACE(mode == kModeProgram ? "PROGRAM" : "AUTO");
    int early = Client();
    ASSERT_GE(early, 0);
    ASSERT_TRUE(Until([] { return remotePcAcceptSd.load() >= 0; }));
    SetModuleMode(mode);
    if (mode == kModeProgram) mgrRestartMask |= kRestartRemotePc;
    ASSERT_TRUE(StepUntil([] { return !remotePcThread.Running() && remotePcState == sREMOTEPC_WaitForRun; }));
    // The connected client was let go; a new one waits in the backlog with
    // its request, which nobody reads.
    EXPECT_FALSE(ReadUnitFrame(early, 2000)) << "closed";
    Drop(early);
    int waiting = Client();
    ASSERT_GE(waiting, 0);
    Bytes request = RequestFrame(UnitCommand::ReadMode);
    SendBytes(waiting, request);
    Ticks10ms(100);
    EXPECT_EQ(systemStatusFlags[kStatusRemotePcRequest].load(), 0);
    EXPECT_EQ(remotePcState, sREMOTEPC_WaitForRun);
    // Back in RUN the tunnel takes it up.
    SetModuleMode(kModeRun);
    ASSERT_TRUE(RequestWaiting());
    EXPECT_EQ(Fetch(), request);
    Serve(AnswerFrame(0xB4, 9));
    ASSERT_TRUE(ReadUnitFrame(waiting));
    Drop(waiting);
    ASSERT_TRUE(Until([] { return remotePcAcceptSd.load() < 0; }));
  }
}

TEST_F(RemotePcTest, AfterTheInterfacesRestartTheTunnelListensNoMore) {
  int before = Client();
  ASSERT_GE(before, 0);
  Drop(before);
  UpdateTcpConfigFile();  // restarts the interfaces (no helper runs here)
  EXPECT_EQ(ConnectLoopback(port_), -1);
  Ticks10ms(300);
  EXPECT_EQ(remotePcListenSd.load(), -1);
  EXPECT_EQ(ConnectLoopback(port_), -1);
}

TEST(RemotePcListening, NeverOnEveryAddressAndOnlyOnceTheInterfaceHasOne) {
  gwtest::ResetModule();
  HostSetSetting("net.fake", "1");
  int port = mainmodule::FreeLoopbackPort();
  HostSetSetting("remotepc.port", std::to_string(port));
  RemotePcManagerInit();
  EXPECT_EQ(remotePcListenSd.load(), -1);
  EXPECT_EQ(ConnectLoopback(port), -1);
  // Nothing holds the port on every address either.
  int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_port = htons(uint16_t(port));
  EXPECT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
  close(probe);
  // The address appears: within a second the tunnel listens on it.
  HostSetSetting("net.eth1.ip", "127.0.0.1");
  for (int i = 0; i < 99; ++i) {
    SystemTimerTick();
    RemotePcManager();
  }
  EXPECT_EQ(remotePcListenSd.load(), -1);
  SystemTimerTick();
  RemotePcManager();
  ASSERT_GE(remotePcListenSd.load(), 0);
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  getsockname(remotePcListenSd.load(), reinterpret_cast<sockaddr*>(&bound), &length);
  EXPECT_EQ(bound.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
  int c = ConnectLoopback(port);
  EXPECT_GE(c, 0);
  if (c >= 0) close(c);
  gwtest::ResetModule();
}

}  // namespace
