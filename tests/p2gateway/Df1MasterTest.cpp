// The DF1 master stepped as the main loop steps it, with the real DF1
// daemon (started by the master through its settings) and the simulated
// DF1 PLC on the daemon's pseudo-terminal. "killall" is a stub that ends
// only this test's daemon.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/Df1Master.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/host/HostSettings.h"
#include "p2gateway/src/io.h"
#include "p2gateway/src/leds.h"
#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/bench/plc/Df1Peers.h"
#include "tests/bench/plc/ModbusPeers.h"
#include "tests/p2gateway/PointTestSupport.h"

namespace {

using gwtest::Entry;
using gwtest::PointCfg;
using gwtest::SetPoint;
using plcbench::Df1Command;
using plcbench::Df1Plc;

constexpr int kStation = 5;
constexpr int kPlc5 = 14, kSlc = 15;
const PointCfg kReg{.type = 160, .highLimit = 500, .lowLimit = -100, .highReset = 400, .lowReset = 0};
const PointCfg kBit{.type = 144};

std::string Folder() { return gwtest::Root() + "/home/Vesk/Df1"; }

void MakeFolders(const std::string& path) {
  for (size_t at = 1; at != std::string::npos; at = path.find('/', at + 1)) mkdir(path.substr(0, at).c_str(), 0755);
  mkdir(path.c_str(), 0755);
}

void Block(int b, int protocolCode, char letter, int file, int start, int kind, int bitOffset = 0) {
  gwtest::SetBlock(b, protocolCode, kind, letter, start, kStation);
  almblockDbase[b].fileNumber = file;
  almblockDbase[b].bitOffset = bitOffset;
}

class Df1MasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(link.ok());
    gwtest::ResetPointTable();
    MakeFolders(Folder());
    unlink((Folder() + "/df1d_init.cfg").c_str());
    daemon = std::make_unique<plcbench::Df1DaemonProcess>(DF1D_BIN, Folder());
    killallLog = gwtest::Root() + "/killall.log";
    unlink(killallLog.c_str());
    plcbench::WriteKillallStub(gwtest::Root() + "/killall", killallLog, daemon->PidFile(), daemon->Program());
    HostSetSetting("cmd.killall", gwtest::Root() + "/killall");
    HostSetSetting("cmd.df1d", daemon->Program());
    port = plcbench::FreeLoopbackPort();
    HostSetSetting("df1d.port", std::to_string(port));
    hostOptions.field1 = link.PathA();
    hostOptions.field2 = gwtest::Root() + "/no-field2";
    for (int b = 0; b < 32; ++b) gwtest::SetBlock(b, 255);
    for (int led : {5, 6}) LEDControl(led, 0);
    Port(0, {.protocol = 14, .baudIndex = 5, .parityIndex = 0, .modeBits = 0, .stationId = 1, .retryLimit = 1,
             .pollTime = 2, .timeout = 20});
    generalDbase.port[1].protocol = 255;
    Df1MasterManagerInit();
  }
  void TearDown() override {
    Stop();
    if (plc) plc->Stop();
    hostOptions.field1.clear();
    hostOptions.field2.clear();
    for (const char* key : {"cmd.killall", "cmd.df1d", "df1d.port"}) HostSetSetting(key, "");
  }
  void Stop() {
    mgrRestartMask = kRestartAll;
    moduleMode = kModeProgram;
    EXPECT_TRUE(RunUntil([] { return df1MasterState == sDF1_WaitForRun && !df1Worker.Running(); }, 10000))
        << "the master stops";
  }
  static void Port(int n, const SerialPortConfig& c) { generalDbase.port[n] = c; }
  void StartPlc(Df1Plc::Kind kind) {
    plc = std::make_unique<Df1Plc>(link.PathB(), kStation, kind);
    ASSERT_TRUE(plc->Start());
  }
  static void EnterRun() {
    mgrRestartMask = 0;
    BuildCommWatchTable();
    moduleMode = kModeRun;
  }
  // Main-loop passes of one 10 ms tick each, about a millisecond apart.
  static bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      SystemTimerTick();
      IOManager();
      Df1MasterManager();
      if (done()) return true;
      usleep(1000);
    }
    return false;
  }
  bool Polled(int point) {
    return RunUntil([point] { return Entry(point).errorCode == 0; }, 10000);
  }
  std::vector<Df1Command> CommandsAt(int file, int element) {
    std::vector<Df1Command> out;
    for (auto& c : plc->Commands())
      if (c.file == file && c.element == element) out.push_back(c);
    return out;
  }
  size_t Killalls() { return mainmodule::ReadLines(killallLog).size(); }

  plcbench::PtyLink link;
  std::unique_ptr<Df1Plc> plc;
  std::unique_ptr<plcbench::Df1DaemonProcess> daemon;
  std::string killallLog;
  int port = 0;
};

TEST_F(Df1MasterTest, TheDaemonsConfigurationFollowsThePort) {
  HostSetSetting("cmd.df1d", "");  // no daemon: only the start-up is looked at
  struct Case {
    int port, baudIndex, modeBits, retries, timeout;
    const char* lines;
    int clientTimeout;
  } cases[] = {
      {0, 0, 0, 3, 50, "7\n1\n%d\n3\n3\n1\n500\n%s\n", 1},
      {0, 1, 1, 0, 100, "9\n0\n%d\n0\n0\n1\n1000\n%s\n", 1},
      {0, 2, 2, 1, 99, "11\n0\n%d\n1\n1\n1\n990\n%s\n", 1},
      {1, 3, 3, 2, 250, "12\n0\n%d\n2\n2\n1\n2500\n%s\n", 2},
      {1, 4, 0, 5, 10, "13\n1\n%d\n5\n5\n1\n100\n%s\n", 1},
      {0, 5, 0, 1, 20, "14\n1\n%d\n1\n1\n1\n200\n%s\n", 1},
      {1, 6, 0, 1, 20, "15\n1\n%d\n1\n1\n1\n200\n%s\n", 1},
      {0, 7, 0, 1, 20, "4097\n1\n%d\n1\n1\n1\n200\n%s\n", 1},
      {0, 8, 1, 1, 1000, "4098\n0\n%d\n1\n1\n1\n10000\n%s\n", 10},
  };
  Block(3, kPlc5, 'N', 7, 0, 1);
  SetPoint(48, kReg);
  for (const auto& c : cases) {
    int other = 1 - c.port;
    Port(c.port, {.protocol = 14, .baudIndex = c.baudIndex, .parityIndex = 2, .modeBits = c.modeBits,
                  .stationId = 0x107, .retryLimit = c.retries, .pollTime = 3, .timeout = c.timeout});
    Port(other, {.protocol = 255});
    EnterRun();
    ASSERT_TRUE(RunUntil([] { return df1MasterState == sDF1_Loop; }, 5000)) << "baud index " << c.baudIndex;
    std::string device = c.port == 0 ? hostOptions.field1 : hostOptions.field2;
    char expected[512];
    snprintf(expected, sizeof expected, c.lines, port, device.c_str());
    EXPECT_EQ(mainmodule::ReadFileText(Folder() + "/df1d_init.cfg"), expected) << "baud index " << c.baudIndex;
    ASSERT_NE(df1conn, nullptr);
    EXPECT_EQ(df1conn->station, 7) << "the low 8 bits of the station";
    EXPECT_EQ(df1conn->timeoutSeconds, c.clientTimeout);
    Stop();
    EXPECT_EQ(ledSettings[c.port == 0 ? 5 : 6], 0) << "the port's LED is off after the stop";
  }
}

// The configuration goes beside the daemon's program on a root that has no
// such folder yet; a write that still fails is reported, not passed over.
TEST(Df1DaemonConfig, IsWrittenOnAFreshRootAndAFailedWriteIsReported) {
  gwtest::ResetModule();
  mainmodule::TempDir fresh;
  const std::string savedRoot = hostOptions.root;
  hostOptions.root = fresh.path();
  EXPECT_EQ(WriteDf1dConfigFile(13, 1, 10505, 2, 2, 1, 200, "/dev/ttyS2"), 0);
  EXPECT_EQ(mainmodule::ReadFileText(fresh.File("home/Vesk/Df1/df1d_init.cfg")),
            "13\n1\n10505\n2\n2\n1\n200\n/dev/ttyS2\n");

  mainmodule::TempDir blocked;
  mainmodule::WriteFileText(blocked.File("home"), "a file where the folder belongs");
  hostOptions.root = blocked.path();
  testing::internal::CaptureStdout();
  int result = WriteDf1dConfigFile(13, 1, 10505, 2, 2, 1, 200, "/dev/ttyS2");
  fflush(stdout);
  std::string printed = testing::internal::GetCapturedStdout();
  hostOptions.root = savedRoot;
  EXPECT_EQ(result, -1);
  EXPECT_NE(printed.find("Cannot write file " + blocked.path() + "/home/Vesk/Df1/df1d_init.cfg"), std::string::npos)
      << printed;
}

TEST_F(Df1MasterTest, Plc5FilesAreReadByTheirLetterAndAddressForm) {
  StartPlc(Df1Plc::kPlc5);
  // 'B' bits with bit offset 12 and poll length 6: a bit read of 2 words.
  Block(1, kPlc5, 'B', 3, 4, 0, 12);
  for (int i = 0; i < 6; ++i) SetPoint(16 + i, kBit);
  plc->SetWord(3, 4, 0xA000);  // bits 12-15: 0 0 1 0... of 0xA000: bit 13 and bit 15
  plc->SetWord(3, 5, 0x0002);  // bit 1
  // 'N' bits: a word read of as many words as the poll length.
  Block(2, kPlc5, 'N', 7, 20, 0, 3);
  for (int i = 0; i < 3; ++i) SetPoint(32 + i, kBit);
  plc->SetWord(7, 20, 0x0010);  // bit 4: point 33
  // 'I' bits: file 1; 'O' analog: file 0.
  Block(3, kPlc5, 'I', 0, 2, 0);
  SetPoint(48, kBit);
  plc->SetWord(1, 2, 0x0001);
  Block(4, kPlc5, 'O', 0, 6, 1);
  SetPoint(64, kReg);
  SetPoint(65, kReg);
  plc->SetWord(0, 6, 600);
  plc->SetWord(0, 7, 250);
  // A bit array on an 'N' file: one word, all 16 points.
  Block(5, kPlc5, 'N', 9, 1, 2);
  SetPoint(80, kBit);
  plc->SetWord(9, 1, 0x8001);
  EnterRun();
  for (int p : {16, 32, 48, 64, 95}) ASSERT_TRUE(Polled(p)) << "point " << p;

  auto b = CommandsAt(3, 4).at(0);
  EXPECT_EQ(b.fnc, 0x01) << "word range read";
  EXPECT_EQ(b.size, 2) << "bits 12-15 of one word and 0-1 of the next";
  std::vector<int> bits;
  for (int p = 16; p < 22; ++p) bits.push_back(Entry(p).value);
  EXPECT_EQ(bits, (std::vector<int>{0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(Entry(17).state, 0x11u) << "a set bit alarms";
  EXPECT_EQ(Entry(22).errorCode, 255u) << "beyond the poll length";

  EXPECT_EQ(CommandsAt(7, 20).at(0).size, 3) << "a word per point";
  EXPECT_EQ(Entry(32).value, 0);
  EXPECT_EQ(Entry(33).value, 1) << "bit 3 + 1 of the first word";
  EXPECT_EQ(CommandsAt(1, 2).at(0).size, 1);
  EXPECT_EQ(Entry(48).value, 1);
  EXPECT_EQ(CommandsAt(0, 6).at(0).size, 2);
  EXPECT_EQ(Entry(64).value, 600);
  EXPECT_EQ(Entry(64).state, 0x11u);
  EXPECT_EQ(Entry(65).value, 250);
  EXPECT_EQ(CommandsAt(9, 1).at(0).size, 1);
  EXPECT_EQ(Entry(80).value, 1);
  EXPECT_EQ(Entry(95).value, 1);
  EXPECT_EQ(Entry(81).value, 0);
  EXPECT_EQ(ledSettings[5], 0x22);
  EXPECT_EQ(systemStatusFlags[kStatusNewRegisterValues].load(), 1);
  for (auto& c : plc->Commands()) {
    EXPECT_EQ(c.dst, kStation);
    EXPECT_EQ(c.src, 1) << "the port's station";
  }
}

TEST_F(Df1MasterTest, SlcFilesAreReadWithTypedLogicalReads) {
  StartPlc(Df1Plc::kSlc500);
  Block(1, kSlc, 'N', 7, 10, 1);
  SetPoint(16, kReg);
  SetPoint(17, {.type = 160, .isSigned = 1, .highLimit = 500, .lowLimit = -100});
  plc->SetWord(7, 10, 42);
  plc->SetWord(7, 11, 0xFF00);  // -256: below the low limit
  Block(2, kSlc, 'B', 3, 0, 0, 14);
  SetPoint(32, kBit);
  SetPoint(33, kBit);
  SetPoint(34, kBit);
  plc->SetWord(3, 0, 0x8000);
  plc->SetWord(3, 1, 0x0001);
  Block(3, kSlc, 'O', 0, 0, 2);
  SetPoint(48, kBit);
  plc->SetWord(0, 0, 0x0102);
  // Analog values of an input file: a word per point.
  Block(4, kSlc, 'I', 0, 4, 1);
  for (int i = 0; i < 3; ++i) SetPoint(64 + i, kReg), plc->SetWord(1, 4 + i, uint16_t(31 + i));
  EnterRun();
  for (int p : {16, 32, 63, 66}) ASSERT_TRUE(Polled(p)) << "point " << p;
  auto n = CommandsAt(7, 10).at(0);
  EXPECT_EQ(n.fnc, 0xA2);
  EXPECT_EQ(n.typeCode, 0x89);
  EXPECT_EQ(n.size, 2);
  EXPECT_EQ(Entry(16).value, 42);
  EXPECT_EQ(Entry(17).value, -256);
  EXPECT_EQ(Entry(17).state, 0x10u) << "low alarm";
  auto bit = CommandsAt(3, 0).at(0);
  EXPECT_EQ(bit.typeCode, 0x85);
  EXPECT_EQ(bit.size, 2) << "bits 14-15 and 0";
  EXPECT_EQ(Entry(32).value, 0);
  EXPECT_EQ(Entry(33).value, 1);
  EXPECT_EQ(Entry(34).value, 1);
  auto out = CommandsAt(0, 0).at(0);
  EXPECT_EQ(out.typeCode, 0x8B);
  EXPECT_EQ(out.size, 1);
  EXPECT_EQ(Entry(49).value, 1);
  EXPECT_EQ(Entry(56).value, 1);
  EXPECT_EQ(Entry(48).value, 0);
  auto in = CommandsAt(1, 4).at(0);
  EXPECT_EQ(in.typeCode, 0x8C);
  EXPECT_EQ(in.size, 3);
  EXPECT_EQ(Entry(66).value, 33);
}

// Point 37: block 2, offset 5; start element 10, bit offset 14: element 11, bit 3.
TEST_F(Df1MasterTest, AControlReadsTheWordThenWritesTheBit) {
  struct Case {
    Df1Plc::Kind kind;
    int protocolCode;
    bool on;
    uint16_t before, after;
  } cases[] = {
      {Df1Plc::kSlc500, kSlc, true, 0x1000, 0x1008},
      {Df1Plc::kSlc500, kSlc, false, 0x100F, 0x1007},
      {Df1Plc::kPlc5, kPlc5, true, 0x0001, 0x0009},
      {Df1Plc::kPlc5, kPlc5, false, 0xFFFF, 0xFFF7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.protocolCode == kSlc ? "SLC 500" : "PLC-5") + (c.on ? " on" : " off"));
    StartPlc(c.kind);
    Block(2, c.protocolCode, 'N', 7, 10, 0, 14);
    SetPoint(32, kBit);
    SetPoint(37, {.type = 144, .coilOutput = 1});
    SetPoint(38, kReg);                         // not a bit
    SetPoint(39, {.type = 144, .enabled = 0});  // disabled
    plc->SetWord(7, 10, 0);
    plc->SetWord(7, 11, c.before);
    EnterRun();
    ASSERT_TRUE(Polled(37));
    plc->ClearCommands();
    for (int p : {38, 39, 37}) PlcAddControl2Q((c.on ? 0x8000 : 0) | p);
    ASSERT_TRUE(RunUntil([&] { return plc->Word(7, 11) == c.after; }, 10000));
    auto at11 = CommandsAt(7, 11);
    ASSERT_GE(at11.size(), 2u);
    EXPECT_TRUE(at11[0].fnc == 0xA2 || at11[0].fnc == 0x01) << "a read first";
    EXPECT_EQ(at11[0].size, 1);
    if (c.kind == Df1Plc::kSlc500) {
      EXPECT_EQ(at11[1].fnc, 0xAA);
      EXPECT_EQ(at11[1].words, (std::vector<uint16_t>{c.after})) << "the word read, with the bit changed";
    } else {
      EXPECT_EQ(at11[1].fnc, 0x26);
      EXPECT_EQ(at11[1].andMask, c.on ? 0xFFFF : 0xFFF7);
      EXPECT_EQ(at11[1].orMask, c.on ? 0x0008 : 0x0000);
    }
    int writes = 0;
    for (auto& cmd : plc->Commands()) writes += cmd.fnc == 0xAA || cmd.fnc == 0x26 || cmd.fnc == 0x00;
    EXPECT_EQ(writes, 1) << "the controls of a register and of a disabled point are dropped";
    EXPECT_EQ(df1ControlQ[0], 0u);
    EXPECT_EQ(Entry(37).errorCode, 0u);
    ASSERT_TRUE(RunUntil([&] { return Entry(37).value == (c.on ? 1 : 0); }, 10000)) << "the next poll reads it";
    Stop();
    plc->Stop();
  }
}

TEST_F(Df1MasterTest, AFailedControlReadIsRetriedAndAFailedWriteMarksTheControlsPoint) {
  StartPlc(Df1Plc::kPlc5);
  Port(0, {.protocol = 14, .baudIndex = 5, .modeBits = 0, .stationId = 1, .retryLimit = 2, .pollTime = 2,
           .timeout = 20});
  Block(2, kPlc5, 'B', 3, 10, 0, 14);
  for (int i = 0; i <= 5; ++i) SetPoint(32 + i, kBit);
  plc->SetWord(3, 10, 0);
  plc->SetWord(3, 11, 0);
  EnterRun();
  ASSERT_TRUE(Polled(37));
  // Reads of element 11 alone are the control's; the polls read from 10.
  plc->SetStatus(0x50, 0, [](const Df1Command& c) { return c.element == 11; });
  PlcAddControl2Q(0x8000 | 37);
  ASSERT_TRUE(RunUntil([&] { return CommandsAt(3, 11).size() >= 3 && df1MasterState == sDF1_Loop; }, 10000));
  size_t before = plc->CommandCount();
  ASSERT_TRUE(RunUntil([&] { return plc->CommandCount() >= before + 3; }, 10000));
  EXPECT_EQ(CommandsAt(3, 11).size(), 3u) << "the read and two retries, then no write";
  EXPECT_EQ(Entry(37).errorCode, 0u) << "the control marks no point";
  EXPECT_EQ(plc->Word(3, 11), 0);
  // A write that fails marks the control's own point (until the next poll),
  // not the first point of its block, and is not repeated.
  plc->SetStatus(0x50, 0, [](const Df1Command& c) { return c.fnc == 0x26; });
  PlcAddControl2Q(0x8000 | 37);
  ASSERT_TRUE(RunUntil([] { return Entry(37).errorCode == 0x50; }, 10000));
  EXPECT_EQ(Entry(32).errorCode, 0u);
  ASSERT_TRUE(Polled(37));
  int writes = 0;
  for (auto& c : plc->Commands()) writes += c.fnc == 0x26;
  EXPECT_EQ(writes, 1);
}

TEST_F(Df1MasterTest, BlockZeroRequestThenMasterRegistersAfterAPollWithoutRequest) {
  StartPlc(Df1Plc::kSlc500);
  Block(0, kSlc, 'N', 10, 40, 1);
  for (int i = 0; i < 9; ++i) gwtest::SetEntry(7 + i, 1000 + i, 0x80, 255);
  gwtest::SetEntry(3, 0, 0x80, 255);
  plc->SetWord(10, 40, 0x0203);
  plc->SetWord(10, 55, 0);
  EnterRun();
  ASSERT_TRUE(RunUntil([&] { return plc->CommandCount() >= 4; }, 10000));
  auto cs = plc->Commands();
  EXPECT_EQ(cs[0].fnc, 0xA2);
  EXPECT_EQ(cs[0].element, 40);
  EXPECT_EQ(cs[0].size, 1);
  EXPECT_EQ(cs[1].fnc, 0xAA) << "the request register is cleared";
  EXPECT_EQ(cs[1].element, 40);
  EXPECT_EQ(cs[1].words, (std::vector<uint16_t>{0}));
  EXPECT_EQ(cs[2].fnc, 0xA2) << "no master-register write follows the poll that found the request";
  EXPECT_EQ(cs[2].element, 40);
  EXPECT_EQ(cs[3].fnc, 0xAA) << "the poll that found none is followed by the master registers";
  EXPECT_EQ(cs[3].element, 47);
  EXPECT_EQ(cs[3].words, (std::vector<uint16_t>{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008}));
  EXPECT_EQ(PlcRemoveRequestFromQ(), 0x0202);
  EXPECT_EQ(PlcRemoveRequestFromQ(), 0);
  EXPECT_EQ(plc->Word(10, 47), 1000);
  EXPECT_EQ(plc->Word(10, 55), 1008);
  EXPECT_EQ(Entry(0).state, 0x80u) << "block 0 is not evaluated";
  // The error codes cleared are those of the points written.
  ASSERT_TRUE(RunUntil([] { return Entry(15).errorCode == 0; }, 10000));
  for (int p : {0, 7, 15}) EXPECT_EQ(Entry(p).errorCode, 0u) << p;
  EXPECT_EQ(Entry(3).errorCode, 255u);
  // A register whose low byte is 0 is no request for the DF1 master.
  plc->SetWord(10, 40, 0x0200);
  plc->ClearCommands();
  ASSERT_TRUE(RunUntil([&] { return plc->CommandCount() >= 4; }, 10000));
  for (auto& c : plc->Commands()) EXPECT_NE(c.element == 40 && c.fnc == 0xAA, true) << "not cleared";
  EXPECT_EQ(PlcRemoveRequestFromQ(), 0);
}

TEST_F(Df1MasterTest, AFailedBlockZeroWriteMarksThePointsItWrote) {
  StartPlc(Df1Plc::kPlc5);
  Block(0, kPlc5, 'N', 10, 40, 1);
  Block(2, kPlc5, 'N', 7, 0, 0);
  for (int i = 0; i < 16; ++i) SetPoint(32 + i, kBit);
  SetPoint(7, {.type = 225, .highLimit = 100});  // a comm-watch point among the master registers
  plc->SetWord(10, 40, 0x0105);
  for (int e = 0; e < 16; ++e) plc->SetWord(7, e, 0);
  EnterRun();
  ASSERT_TRUE(Polled(47));
  // A control on block 2 leaves its block as the last control's.
  PlcAddControl2Q(0x8000 | 33);
  ASSERT_TRUE(RunUntil([&] { return plc->Word(7, 0) == 2; }, 10000));
  plc->SetStatus(0x60, 0, [](const Df1Command& c) { return c.fnc == 0x00; });
  // The request register's reset fails: point 0 is marked (until its next poll).
  plc->SetWord(10, 40, 0x0105);
  ASSERT_TRUE(RunUntil([] { return Entry(0).errorCode == 0x60; }, 10000));
  for (int p = 32; p < 48; ++p) EXPECT_EQ(Entry(p).errorCode, 0u) << "block 2 is not marked: " << p;
  // Without a request the master registers are written, and fail.
  plc->SetWord(10, 40, 0);
  int watch = Entry(7).value;
  ASSERT_TRUE(RunUntil([] { return Entry(15).errorCode == 0x60; }, 10000));
  EXPECT_EQ(Entry(8).errorCode, 0x60u);
  EXPECT_GT(Entry(7).value, watch) << "a comm-watch point written counts the failure";
  for (int p = 32; p < 48; ++p) EXPECT_EQ(Entry(p).errorCode, 0u) << "block 2 is not marked: " << p;
  for (int p = 1; p < 7; ++p) EXPECT_EQ(Entry(p).errorCode, 255u) << p;
  EXPECT_EQ(ledSettings[5], 0x33);
}

TEST_F(Df1MasterTest, APlcErrorStatusMarksThePolledPointsOnce) {
  StartPlc(Df1Plc::kSlc500);
  Block(1, kSlc, 'N', 7, 0, 1);
  SetPoint(16, kReg);
  SetPoint(17, {.type = 225, .highLimit = 2});
  plc->SetWord(7, 0, 77);
  EnterRun();
  ASSERT_TRUE(Polled(16));
  EXPECT_EQ(Entry(17).value, 0);
  plc->SetStatus(0x70);  // processor in program mode
  size_t before = plc->CommandCount();
  ASSERT_TRUE(RunUntil([] { return Entry(16).errorCode == 0x70; }, 10000));
  EXPECT_EQ(plc->CommandCount(), before + 1) << "a failed poll is not repeated";
  EXPECT_EQ(Entry(16).value, 77) << "the last value stays";
  EXPECT_EQ(Entry(17).errorCode, 0x70u);
  EXPECT_EQ(ledSettings[5], 0x33);
  ASSERT_TRUE(RunUntil([] { return Entry(17).state == 0x11u; }, 10000)) << "each failed poll counts";
  plc->SetStatus(0);
  ASSERT_TRUE(Polled(16));
  EXPECT_EQ(Entry(17).value, 0);
  plc->SetStatus(0xF0, 0x06);
  ASSERT_TRUE(RunUntil([] { return Entry(16).errorCode == 0xD6; }, 10000)) << "an extended status";
}

TEST_F(Df1MasterTest, APlcThatStopsAnsweringGivesNoResponse) {
  StartPlc(Df1Plc::kPlc5);
  Block(1, kPlc5, 'N', 7, 0, 1);
  SetPoint(16, kReg);
  plc->SetWord(7, 0, 12);
  EnterRun();
  ASSERT_TRUE(Polled(16));
  plc->SetSilent(true);
  ASSERT_TRUE(RunUntil([] { return Entry(16).errorCode == 255; }, 10000));
  EXPECT_EQ(Entry(16).value, 12);
  plc->SetWord(7, 0, 13);
  plc->SetSilent(false);
  ASSERT_TRUE(RunUntil([] { return Entry(16).errorCode == 0 && Entry(16).value == 13; }, 10000));
}

TEST_F(Df1MasterTest, AfterTheDaemonDiedCommandsFailUntilTheMasterRestarts) {
  StartPlc(Df1Plc::kPlc5);
  Block(1, kPlc5, 'N', 7, 0, 1);
  SetPoint(16, kReg);
  plc->SetWord(7, 0, 21);
  EnterRun();
  ASSERT_TRUE(Polled(16));
  EXPECT_EQ(Killalls(), 1u) << "at initialisation only";
  daemon->Signal(SIGKILL);
  ASSERT_TRUE(daemon->WaitGone(5000));
  ASSERT_TRUE(RunUntil([] { return Entry(16).errorCode == PCCC_ERR_DISCONNECTED; }, 10000));
  plc->ClearCommands();
  ASSERT_FALSE(RunUntil([] { return Entry(16).errorCode != PCCC_ERR_DISCONNECTED; }, 1500))
      << "the daemon is not started again while the master runs";
  EXPECT_EQ(plc->CommandCount(), 0u);
  Stop();
  EXPECT_EQ(Killalls(), 2u) << "at the stop";
  plc->SetWord(7, 0, 22);
  EnterRun();
  ASSERT_TRUE(RunUntil([] { return Entry(16).errorCode == 0 && Entry(16).value == 22; }, 10000));
  EXPECT_TRUE(daemon->Alive());
}

TEST_F(Df1MasterTest, AMissingDaemonIsTriedEveryFiveSecondsAndNothingIsPolled) {
  StartPlc(Df1Plc::kPlc5);
  HostSetSetting("cmd.df1d", gwtest::Root() + "/no-such-df1d");
  Block(1, kPlc5, 'N', 7, 0, 1);
  SetPoint(16, kReg);
  EnterRun();
  ASSERT_TRUE(RunUntil([] { return df1MasterState == sDF1_Loop; }, 5000));
  int ticks = 0;
  ASSERT_TRUE(RunUntil([&] { return ++ticks && Killalls() >= 4; }, 20000));
  EXPECT_GE(ticks, 990) << "tries after the poll time, then each 500 ticks";
  EXPECT_LE(ticks, 1100);
  EXPECT_EQ(df1MasterState, sDF1_Loop);
  EXPECT_EQ(plc->FramesReceived(), 0);
  EXPECT_EQ(Entry(16).errorCode, 255u);
  EXPECT_EQ(Entry(16).state, 0x80u) << "no error code set, nothing evaluated";
}

TEST_F(Df1MasterTest, ADaemonThatCannotOpenItsLineIsEndedAndTriedAgain) {
  StartPlc(Df1Plc::kPlc5);
  hostOptions.field1 = gwtest::Root() + "/no-such-tty";
  Block(1, kPlc5, 'N', 7, 0, 1);
  SetPoint(16, kReg);
  plc->SetWord(7, 0, 3);
  EnterRun();
  ASSERT_TRUE(RunUntil([&] { return Killalls() >= 3; }, 20000));
  EXPECT_FALSE(df1DaemonRunning);
  hostOptions.field1 = link.PathA();
  Stop();
  EnterRun();
  ASSERT_TRUE(Polled(16)) << "with its line the daemon serves";
}

// Starting the daemon never holds up the main loop: a program that has not
// ended is waited for pass by pass, and given up after its limit.
TEST_F(Df1MasterTest, TheDaemonsStartDoesNotBlockTheMainLoop) {
  StartPlc(Df1Plc::kPlc5);
  std::string go = gwtest::Root() + "/go", started = gwtest::Root() + "/started";
  unlink(go.c_str());
  unlink(started.c_str());
  std::string slow = gwtest::Root() + "/slow-df1d";
  mainmodule::WriteFileText(slow, "#!/bin/sh\ntouch '" + started + "'\nwhile [ ! -e '" + go +
                                      "' ]; do sleep 0.01; done\nexec '" + daemon->Program() + "'\n");
  chmod(slow.c_str(), 0755);
  HostSetSetting("cmd.df1d", slow);
  // Should a pass block, this releases it, and the checks below fail.
  std::atomic<bool> done{false};
  std::thread guard([&] {
    for (int i = 0; i < 3000 && !done; ++i) usleep(10000);
    mainmodule::WriteFileText(go, "");
  });
  Block(1, kPlc5, 'N', 7, 0, 1);
  SetPoint(16, kReg);
  plc->SetWord(7, 0, 8);
  EnterRun();
  ASSERT_TRUE(RunUntil([&] { return access(started.c_str(), F_OK) == 0; }, 10000));
  int passes = 0;
  RunUntil([&] { return ++passes >= 300; }, 10000);
  EXPECT_EQ(passes, 300);
  EXPECT_EQ(access(go.c_str(), F_OK), -1) << "the passes went on while the start ran";
  EXPECT_FALSE(df1DaemonRunning);
  mainmodule::WriteFileText(go, "");
  ASSERT_TRUE(Polled(16));
  done = true;
  guard.join();

  // A start that does not end within its limit is stopped and counts as failed.
  Stop();
  std::string pidFile = gwtest::Root() + "/hung.pid";
  std::string hung = gwtest::Root() + "/hung-df1d";
  mainmodule::WriteFileText(hung, "#!/bin/sh\necho $$ > '" + pidFile + "'\nexec sleep 600\n");
  chmod(hung.c_str(), 0755);
  HostSetSetting("cmd.df1d", hung);
  size_t killalls = Killalls();
  EnterRun();
  ASSERT_TRUE(RunUntil([&] { return Killalls() > killalls; }, 20000));
  pid_t pid = std::stoi(mainmodule::ReadFileText(pidFile));
  EXPECT_NE(kill(pid, 0), 0) << "the program was stopped and reaped";
  EXPECT_FALSE(df1DaemonRunning);
}

// The client introduces itself to the daemon's port on loopback as "P2_DF1",
// and the first command follows 5 s after the start.
TEST_F(Df1MasterTest, TheClientConnectsToTheDaemonsPortAsP2Df1) {
  int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = htons(uint16_t(port));
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  ASSERT_EQ(listen(server, 2), 0);
  HostSetSetting("cmd.df1d", "/bin/true");  // a start that succeeds, with this test serving the port
  Block(1, kPlc5, 'N', 7, 0, 1);
  SetPoint(16, kReg);
  EnterRun();
  ASSERT_TRUE(RunUntil([] { return df1DaemonRunning; }, 5000));
  int peer = accept4(server, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  ASSERT_GE(peer, 0) << "connected once the start ended";
  std::vector<uint8_t> got;
  auto commandCame = [&] {
    uint8_t buf[256];
    ssize_t n = recv(peer, buf, sizeof buf, 0);
    if (n > 0) got.insert(got.end(), buf, buf + n);
    return got.size() > 9;
  };
  // The command frame follows the hello after the 500 ticks of the start:
  // it has not come by the 495th tick, and it has been sent by the 510th.
  // The master's worker writes it; no more ticks pass while it is on its
  // way, so that a loaded machine is not taken for a late command.
  int ticks = 0;
  RunUntil([&] { return ++ticks == 495 || commandCame(); }, 10000);
  EXPECT_EQ(ticks, 495) << "the command came before the start had ended";
  RunUntil([&] { return ++ticks == 510; }, 10000);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!commandCame() && std::chrono::steady_clock::now() < deadline) {
    pollfd readable{peer, POLLIN, 0};
    poll(&readable, 1, 100);
  }
  ASSERT_GT(got.size(), 9u);
  EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 9),
            (std::vector<uint8_t>{0, 7, df1::kWireHello, 'P', '2', '_', 'D', 'F', '1'}));
  EXPECT_EQ(got[11], df1::kWireMessage);
  close(peer);
  close(server);
}

TEST_F(Df1MasterTest, NotUsedWithoutTheProtocolOnAPortOrWithoutBlocks) {
  struct Case {
    int port1, port2, blockProtocol;
    bool used;
  } cases[] = {{14, 255, 14, true}, {255, 14, 15, true}, {8, 0, 14, false}, {14, 255, 8, false}};
  HostSetSetting("cmd.df1d", "");
  for (const auto& c : cases) {
    generalDbase.port[0].protocol = c.port1;
    generalDbase.port[1].protocol = c.port2;
    Block(3, c.blockProtocol, 'N', 7, 0, 1);
    SetPoint(48, kReg);
    EnterRun();
    ASSERT_TRUE(RunUntil([] { return df1MasterState == sDF1_Loop || df1MasterState == sDF1_WaitForRestart; }, 5000));
    EXPECT_EQ(df1MasterState == sDF1_Loop, c.used) << c.port1 << " " << c.port2 << " " << c.blockProtocol;
    Stop();
  }
}

}  // namespace
