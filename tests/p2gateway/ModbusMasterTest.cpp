// The Modbus RTU and TCP masters against real Modbus servers: libmodbus
// servers on linked pseudo-terminals and on loopback TCP ports, and the npm
// package modbus-serial's TCP server. The managers are stepped here as the
// main loop steps them, with the timer ticks given by the test.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>
#include <unistd.h>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/ModbusRtuMaster.h"
#include "p2gateway/src/ModbusTcpMaster.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/host/HostSettings.h"
#include "p2gateway/src/io.h"
#include "p2gateway/src/leds.h"
#include "tests/bench/plc/ModbusPeers.h"
#include "tests/p2gateway/PointTestSupport.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace {

using gwtest::Entry;
using gwtest::PointCfg;
using gwtest::SetBlock;
using gwtest::SetPoint;
using plcbench::ModbusRequest;

class MasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gwtest::ResetPointTable();
    ModbusRtuMasterManagerInit();
    ModbusTcpMasterManagerInit();
    for (int b = 0; b < 32; ++b) SetBlock(b, 255);
    for (int led : {3, 5, 6}) LEDControl(led, 0);
  }
  void TearDown() override {
    mgrRestartMask = kRestartAll;
    moduleMode = kModeProgram;
    EXPECT_TRUE(RunUntil([] { return Stopped(rtuMaster) && Stopped(tcpMaster); }, 10000)) << "masters stop";
  }
  static bool Stopped(const ModbusMaster& m) { return m.state == sM_WaitForRun && !m.worker.Running(); }

  // The main loop's passes, one 10 ms tick each, until done() or timeoutMs.
  static bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      SystemTimerTick();
      IOManager();
      ModbusRtuMasterManager();
      ModbusTcpMasterManager();
      if (done()) return true;
      usleep(50);
    }
    return false;
  }
  static void EnterRun() {
    BuildCommWatchTable();
    moduleMode = kModeRun;
  }
  static void RtuPort(const std::string& device, int retries, int pollTime, int timeout) {
    hostOptions.field1 = device;
    generalDbase.port[0] = {.protocol = 8, .baudIndex = 5, .parityIndex = 0, .modeBits = 0, .stationId = 0,
                            .retryLimit = retries, .pollTime = pollTime, .timeout = timeout};
    generalDbase.port[1].protocol = 255;
  }
  static void TcpSettings(int port, int pollTime, int timeout) {
    generalDbase.tcpMasterEnabled = 1;
    generalDbase.modbusTcpPort = port;
    generalDbase.tcpMasterPollTime = pollTime;
    generalDbase.tcpMasterTimeout = timeout;
  }
  static void TcpBlock(int b, int unit, int kind = 1, int registerType = 4, int start = 0) {
    SetBlock(b, 137, kind, registerType, start, unit);
    for (int i = 0; i < 4; ++i) almblockDbase[b].ip[i] = i == 0 ? 127 : i == 3 ? 1 : 0;
  }
  static int IndexOf(const std::vector<ModbusRequest>& rs, int function, int address, size_t from = 0) {
    for (size_t i = from; i < rs.size(); ++i)
      if (rs[i].function == function && rs[i].address == address) return int(i);
    return -1;
  }
};

const PointCfg kReg{.type = 160, .highLimit = 500, .lowLimit = -1, .highReset = 400, .lowReset = 0};

class RtuMasterTest : public MasterTest {
 protected:
  void SetUp() override {
    MasterTest::SetUp();
    ASSERT_TRUE(link.ok());
    ASSERT_TRUE(server.Start());
  }
  void TearDown() override {
    MasterTest::TearDown();
    server.Stop();
  }
  plcbench::PtyLink link;
  plcbench::RtuServer server{link.PathB(), 19200, 1};
};

TEST_F(RtuMasterTest, RegisterBlockIsPolledWithFunction3AndEvaluated) {
  RtuPort(link.PathA(), 0, 5, 50);
  SetBlock(3, 8, 1, 4, 100, 1);
  for (int i = 0; i <= 11; ++i) SetPoint(48 + i, i == 4 ? PointCfg{.enabled = 0} : kReg);
  for (int i = 0; i < 16; ++i) server.SetHolding(100 + i, uint16_t(i * 10));
  server.SetHolding(105, 600);
  EnterRun();
  ASSERT_TRUE(RunUntil([] { return Entry(48).errorCode == 0; }, 5000));
  auto first = server.Requests().at(0);
  EXPECT_EQ(first.unit, 1);
  EXPECT_EQ(first.function, 3);
  EXPECT_EQ(first.address, 100);
  EXPECT_EQ(first.quantity, 12) << "up to the highest enabled offset";
  EXPECT_EQ(Entry(50).value, 20);
  EXPECT_EQ(Entry(53).state, 0x11u) << "600 is above the high limit";
  EXPECT_EQ(Entry(51).state, 0x00u);
  EXPECT_EQ(Entry(52).errorCode, 0u) << "read";
  EXPECT_EQ(Entry(52).state, 0x80u) << "but not evaluated: its alarm is disabled";
  EXPECT_EQ(Entry(59).errorCode, 0u);
  EXPECT_EQ(Entry(60).errorCode, 255u) << "beyond the poll length";
  EXPECT_EQ(systemStatusFlags[kStatusNewRegisterValues].load(), 1);
  EXPECT_EQ(ledSettings[5], 0x22);
  // Values that change are seen at a later poll.
  server.SetHolding(101, 7);
  ASSERT_TRUE(RunUntil([] { return Entry(49).value == 7; }, 5000));
}

TEST_F(RtuMasterTest, AnExceptionMarksThePointsAtOnceWithoutRetry) {
  RtuPort(link.PathA(), 2, 1000, 50);
  SetBlock(3, 8, 1, 4, 2000, 1);  // beyond the server's registers
  SetPoint(48, kReg);
  SetPoint(49, kReg);
  EnterRun();
  ASSERT_TRUE(RunUntil([] { return Entry(48).errorCode == 2; }, 5000));
  EXPECT_EQ(server.RequestCount(), 1u) << "an exception is not retried";
  EXPECT_EQ(Entry(49).errorCode, 2u);
  EXPECT_EQ(Entry(48).state, 0x80u) << "value and state stay";
  EXPECT_EQ(ledSettings[5], 0x33);
}

TEST_F(RtuMasterTest, ThreeTimeOutsWithRetryLimitTwoGive255AndCountTheCommWatchOnce) {
  RtuPort(link.PathA(), 2, 20, 10);
  SetBlock(3, 8, 1, 4, 100, 1);
  SetPoint(48, kReg);
  SetPoint(50, {.type = 225, .highLimit = 0});
  server.SetHolding(100, 42);
  EnterRun();
  ASSERT_TRUE(RunUntil([] { return Entry(48).errorCode == 0; }, 5000));
  EXPECT_EQ(Entry(50).value, 0);
  server.SetSilent(true);
  server.ClearRequests();
  ASSERT_TRUE(RunUntil([] { return Entry(48).errorCode == 255; }, 8000));
  EXPECT_EQ(server.RequestCount(), 3u) << "the request and two retries";
  EXPECT_EQ(Entry(48).value, 42) << "the last value stays";
  EXPECT_EQ(Entry(50).value, 1) << "one failed poll";
  EXPECT_EQ(Entry(50).state, 0x11u) << "above its limit of 0";
  server.SetSilent(false);
  ASSERT_TRUE(RunUntil([] { return Entry(48).errorCode == 0; }, 5000)) << "the reopened port works";
  EXPECT_EQ(Entry(50).value, 0);
}

TEST_F(RtuMasterTest, ACoilControlIsWrittenThenReadBack) {
  RtuPort(link.PathA(), 1, 5, 50);
  SetBlock(4, 8, 0, 0, 10, 1);  // coils 10-13
  for (int i = 0; i < 4; ++i) SetPoint(64 + i, {.type = 144, .coilOutput = 1});
  SetPoint(66, kReg);
  SetPoint(67, {.type = 144, .enabled = 0});
  EnterRun();
  ASSERT_TRUE(RunUntil([] { return Entry(64).errorCode == 0; }, 5000));
  for (uint8_t low : {0x43, 0x42, 0x41, 0x41}) {  // disabled, register, then the coil twice
    auto r = gwtest::Arrive(3, 0xA0, 0x80, low);
    ASSERT_TRUE(r.sent);
  }
  ASSERT_TRUE(RunUntil([] { return Entry(65).value == 1; }, 5000));
  auto rs = server.Requests();
  int write = IndexOf(rs, 5, 11);
  ASSERT_GE(write, 0);
  EXPECT_EQ(rs[size_t(write)].quantity, 0xFF00) << "on";
  int readBack = IndexOf(rs, 1, 11, size_t(write));
  ASSERT_GT(readBack, write);
  EXPECT_EQ(rs[size_t(readBack)].quantity, 1);
  EXPECT_TRUE(server.Coil(11));
  EXPECT_EQ(IndexOf(rs, 5, 12), -1) << "a control of a register point is dropped";
  EXPECT_EQ(IndexOf(rs, 5, 13), -1) << "a control of a disabled point is dropped";
  int writes = 0;
  for (auto& r : rs) writes += r.function == 5;
  EXPECT_EQ(writes, 1) << "the identical second control was not queued twice";
  EXPECT_EQ(rtuControlQ[0], 0u);
  // Off again.
  gwtest::Arrive(3, 0xA0, 0x00, 0x41);
  ASSERT_TRUE(RunUntil([] { return Entry(65).value == 0; }, 5000));
  EXPECT_FALSE(server.Coil(11));
}

TEST_F(RtuMasterTest, BlockZeroRequestRegisterAndMasterRegisters) {
  RtuPort(link.PathA(), 0, 5, 50);
  SetBlock(0, 8, 1, 4, 200, 1);
  for (int i = 0; i < 9; ++i) gwtest::SetEntry(7 + i, 1000 + i, 0);
  server.SetHolding(200, 0x0203);
  EnterRun();
  ASSERT_TRUE(RunUntil([&] { return server.RequestCount() >= 3; }, 5000));
  auto rs = server.Requests();
  ASSERT_GE(rs.size(), 3u);
  EXPECT_EQ(rs[0].function, 3);
  EXPECT_EQ(rs[0].address, 200);
  EXPECT_EQ(rs[0].quantity, 1);
  EXPECT_EQ(rs[1].function, 6) << "the request register is cleared first";
  EXPECT_EQ(rs[1].address, 200);
  EXPECT_EQ(rs[1].quantity, 0);
  EXPECT_EQ(rs[2].function, 16);
  EXPECT_EQ(rs[2].address, 207);
  EXPECT_EQ(rs[2].values, (std::vector<uint16_t>{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008}));
  EXPECT_EQ(PlcRemoveRequestFromQ(), 0x0202);
  EXPECT_EQ(server.Holding(200), 0);
  EXPECT_EQ(Entry(0).state, 0x80u) << "block 0 is not evaluated";
  // With the register at 0 the next poll writes only the master registers.
  server.ClearRequests();
  ASSERT_TRUE(RunUntil([&] { return server.RequestCount() >= 2; }, 5000));
  rs = server.Requests();
  ASSERT_GE(rs.size(), 2u);
  EXPECT_EQ(rs[0].function, 3);
  EXPECT_EQ(rs[1].function, 16);
  EXPECT_EQ(PlcRemoveRequestFromQ(), 0);
}

TEST_F(RtuMasterTest, ABitArrayBlockReadsOneRegisterIntoSixteenPoints) {
  RtuPort(link.PathA(), 0, 5, 50);
  SetBlock(5, 8, 2, 4, 300, 1);
  SetPoint(80, {.type = 144});
  server.SetHolding(300, 0x8001);
  EnterRun();
  ASSERT_TRUE(RunUntil([] { return Entry(95).errorCode == 0; }, 5000));
  EXPECT_EQ(server.Requests().at(0).quantity, 1);
  std::vector<int> bits;
  for (int p = 80; p < 96; ++p) bits.push_back(Entry(p).value);
  EXPECT_EQ(bits, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Entry(80).state, 0x11u);
}

TEST_F(RtuMasterTest, AResponseTimeOutAboveOneSecondTakesEffect) {
  RtuPort(link.PathA(), 0, 5, 150);  // 1.5 s
  SetBlock(3, 8, 1, 4, 100, 1);
  SetPoint(48, kReg);
  server.SetHolding(100, 9);
  server.SetReplyDelayMs(1100);  // later than the library's own 0.5 s
  EnterRun();
  ASSERT_TRUE(RunUntil([] { return Entry(48).errorCode != 255; }, 6000));
  EXPECT_EQ(Entry(48).errorCode, 0u);
  EXPECT_EQ(Entry(48).value, 9);
}

TEST_F(RtuMasterTest, TheLogShowsTheMastersStartAndStopButNotEachRequest) {
  RtuPort(link.PathA(), 0, 0, 50);
  SetBlock(3, 8, 1, 4, 100, 1);
  SetPoint(48, kReg);
  EnterRun();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(RunUntil([&] { return server.RequestCount() >= 3 && rtuMaster.state == sM_Loop; }, 5000));
  mgrRestartMask = kRestartAll;
  moduleMode = kModeProgram;
  ASSERT_TRUE(RunUntil([] { return Stopped(rtuMaster); }, 5000));
  fflush(stdout);
  std::string out = testing::internal::GetCapturedStdout();
  const char* path[] = {"sRTUm_WaitForRun", "sRTUm_Startup", "sRTUm_Loop", "sRTUm_Terminate", "sRTUm_RESET",
                        "sRTUm_WaitForRun"};
  size_t at = 0;
  for (const char* state : path) {
    at = out.find(std::string("ModbusRtuMasterManager state = { ") + state + " }", at);
    ASSERT_NE(at, std::string::npos) << state << " in\n" << out;
    ++at;
  }
  for (const char* cycle : {"sRTUm_Poll", "sRTUm_PollResume", "sRTUm_PollWaitForRx", "sRTUm_PollExtract"})
    EXPECT_EQ(out.find(std::string("{ ") + cycle + " }"), std::string::npos) << cycle;
}

TEST_F(MasterTest, RtuMasterIsNotUsedWithoutItsProtocolOnAPort) {
  generalDbase.port[0].protocol = 0;
  generalDbase.port[1].protocol = 14;
  SetBlock(3, 8);
  SetPoint(48, kReg);
  EnterRun();
  testing::internal::CaptureStdout();
  RunUntil([] { return rtuMaster.state == sM_WaitForRestart; }, 2000);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(rtuMaster.state, sM_WaitForRestart);
  EXPECT_NE(out.find("- - - RTU MASTER not used"), std::string::npos);
  EXPECT_NE(out.find("- - - TCP MASTER not used"), std::string::npos);
}

class TcpMasterTest : public MasterTest {
 protected:
  void SetUp() override {
    MasterTest::SetUp();
    ASSERT_TRUE(server.Start());
  }
  void TearDown() override {
    MasterTest::TearDown();
    server.Stop();
  }
  plcbench::TcpServer server;
};

TEST_F(TcpMasterTest, BlocksOfOneServerAndUnitShareAConnection) {
  TcpSettings(server.Port(), 2, 50);
  TcpBlock(2, 1, 1, 4, 10);
  TcpBlock(5, 1, 1, 4, 20);
  TcpBlock(7, 2, 1, 4, 30);
  TcpBlock(9, 1);  // no enabled point: no server entry
  for (int b : {2, 5, 7}) SetPoint(b * 16, kReg);
  server.SetHolding(10, 1), server.SetHolding(20, 2), server.SetHolding(30, 3);
  EnterRun();
  ASSERT_TRUE(RunUntil([&] { return server.RequestCount() >= 9; }, 8000));
  EXPECT_EQ(Entry(32).value, 1);
  EXPECT_EQ(Entry(80).value, 2);
  EXPECT_EQ(Entry(112).value, 3);
  EXPECT_EQ(blockUsesSocketTable[2], 0);
  EXPECT_EQ(blockUsesSocketTable[5], 0);
  EXPECT_EQ(blockUsesSocketTable[7], 1);
  EXPECT_EQ(blockUsesSocketTable[9], -1);
  EXPECT_EQ(socketList[2].connectionState, kServerFree);
  std::set<int> unit1, unit2;
  for (auto& r : server.Requests()) (r.unit == 1 ? unit1 : unit2).insert(r.connection);
  EXPECT_EQ(unit1.size(), 1u);
  EXPECT_EQ(unit2.size(), 1u);
  EXPECT_NE(*unit1.begin(), *unit2.begin());
  // The LED shows the answers (between two answers module time may pass
  // the request's 250 ms and show 0x11 while the next answer is on its way).
  EXPECT_TRUE(RunUntil([] { return ledSettings[3] == 0x22; }, 5000)) << ledSettings[3];
}

TEST_F(TcpMasterTest, AnUnreachablePlcGives255AndIsReconnectedWhenItReturns) {
  TcpSettings(server.Port(), 2, 50);
  TcpBlock(2, 1, 1, 4, 10);
  SetPoint(32, kReg);
  SetPoint(33, {.type = 225, .highLimit = 3});
  server.SetHolding(10, 5);
  EnterRun();
  ASSERT_TRUE(RunUntil([] { return Entry(32).errorCode == 0; }, 5000));
  server.Stop();
  ASSERT_TRUE(RunUntil([] { return Entry(32).errorCode == 255; }, 8000));
  EXPECT_EQ(Entry(32).value, 5);
  ASSERT_TRUE(RunUntil([] { return Entry(33).value >= 4; }, 8000)) << "one failed poll per cycle";
  EXPECT_EQ(Entry(33).state, 0x11u);
  server.SetHolding(10, 6);
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(RunUntil([] { return Entry(32).errorCode == 0; }, 8000));
  EXPECT_EQ(Entry(32).value, 6);
  EXPECT_EQ(Entry(33).value, 0);
}

TEST_F(TcpMasterTest, AnExceptionClosesTheConnectionAndTheNextRequestReconnects) {
  TcpSettings(server.Port(), 2, 50);
  TcpBlock(2, 1, 1, 4, 10);
  SetPoint(32, kReg);
  server.SetException(3, 3);
  EnterRun();
  ASSERT_TRUE(RunUntil([] { return Entry(32).errorCode == 3; }, 5000));
  server.SetException(0, 0);
  ASSERT_TRUE(RunUntil([] { return Entry(32).errorCode == 0; }, 5000));
  std::set<int> connections;
  for (auto& r : server.Requests()) connections.insert(r.connection);
  EXPECT_GE(connections.size(), 2u);
}

TEST_F(TcpMasterTest, AControlGoesToTheServerOfItsOwnBlock) {
  TcpSettings(server.Port(), 2, 50);
  TcpBlock(2, 1, 1, 4, 10);
  SetPoint(32, kReg);
  TcpBlock(7, 2, 0, 0, 40);  // coils of unit 2
  SetPoint(112, {.type = 144, .coilOutput = 1});
  EnterRun();
  ASSERT_TRUE(RunUntil([] { return Entry(112).errorCode == 0 && Entry(32).errorCode == 0; }, 5000));
  // Right after a poll of unit 1's block.
  ASSERT_TRUE(RunUntil([] { return tcpMaster.state == sM_Loop && tcpMaster.pollBlk == 2; }, 5000));
  PlcAddControl2Q(0x8000 | 112);
  ASSERT_TRUE(RunUntil([] { return Entry(112).value == 1; }, 5000));
  auto rs = server.Requests();
  int write = IndexOf(rs, 5, 40);
  ASSERT_GE(write, 0);
  EXPECT_EQ(rs[size_t(write)].unit, 2);
  EXPECT_TRUE(server.Coil(40));
}

TEST_F(MasterTest, ModbusSerialServerAnswersPollsAndControls) {
  if (!plcbench::NodeModbusServer::Available(MODBUS_SERIAL_DIR)) GTEST_SKIP() << "modbus-serial is not installed";
  plcbench::NodeModbusServer node(MODBUS_SERIAL_DIR);
  ASSERT_TRUE(node.Start());
  TcpSettings(node.Port(), 2, 100);
  TcpBlock(2, 1, 1, 4, 10);  // holding registers: a * 10 + unit
  TcpBlock(5, 2, 1, 4, 10);
  TcpBlock(6, 1, 1, 3, 5);  // input registers: a + 1000
  TcpBlock(7, 1, 0, 0, 20);  // coils
  for (int i = 0; i < 3; ++i) SetPoint(32 + i, kReg), SetPoint(80 + i, kReg), SetPoint(96 + i, kReg);
  SetPoint(112, {.type = 144, .coilOutput = 1});
  EnterRun();
  ASSERT_TRUE(RunUntil(
      [] { return Entry(34).errorCode == 0 && Entry(82).errorCode == 0 && Entry(98).errorCode == 0; }, 8000));
  EXPECT_EQ(Entry(32).value, 101);
  EXPECT_EQ(Entry(34).value, 121);
  EXPECT_EQ(Entry(81).value, 112);
  EXPECT_EQ(Entry(97).value, 1006);
  PlcAddControl2Q(0x8000 | 112);
  ASSERT_TRUE(RunUntil([&] { return node.WaitForLine("WRITE_COIL 1 20 1", 0); }, 5000));
  ASSERT_TRUE(RunUntil([] { return Entry(112).value == 1; }, 5000)) << "read back";
}

}  // namespace
