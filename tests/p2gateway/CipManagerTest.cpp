// The EtherNet/IP adapter application: the assembly map and layout built
// from the blocks, the stack's callbacks storing received data into points
// and requests, and the manager stepped as the main loop steps it, with the
// adapter and the test scanner on loopback addresses of their own
// (LoopbackPair).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "p2gateway/src/CipManager.h"
#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/Update.h"
#include "p2gateway/src/host/HostSettings.h"
#include "p2gateway/src/io.h"
#include "p2gateway/src/leds.h"
#include "platform/cip/CipApi.h"
#include "platform/cip/CipCodec.h"
#include "tests/bench/cip/Scanner.h"
#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/p2gateway/PointTestSupport.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace {

using cipbench::Bytes;
using cipbench::ForwardOpenParams;
using cipbench::LoopbackPair;
using gwtest::Entry;
using gwtest::PointCfg;
using gwtest::SetBlock;
using gwtest::SetPoint;

constexpr int kCip = 134;
const PointCfg kBit{.type = 144};
const PointCfg kRegister{.type = 160, .highLimit = 30000, .lowLimit = -30000};
const PointCfg kWatchBits{.type = 224, .highLimit = 3};
const PointCfg kWatchRegisters{.type = 225, .highLimit = 3};

void CipBlock(int b, int kind, int fileNumber, int start = 0) {
  SetBlock(b, kCip, kind, 4, start);
  almblockDbase[b].fileNumber = fileNumber;
}

std::vector<uint32_t> Requests() {
  std::vector<uint32_t> out;
  for (int w; (w = PlcRemoveRequestFromQ()) != 0;) out.push_back(uint32_t(w));
  return out;
}

class CipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gwtest::ResetPointTable();
    CipManagerInit();
    for (int b = 0; b < 32; ++b) SetBlock(b, 255);
    generalDbase.cipInputAssembly = 101;
    LEDControl(4, 0);
  }
  void TearDown() override {
    mgrRestartMask = kRestartAll;
    moduleMode = kModeProgram;
    EXPECT_TRUE(RunUntil([] { return cipManagerState == sCIP_WaitForRun && !cipWorker.Running(); }, 10000));
    HostSetSetting("net.eth0.ip", "");
  }
  // Main-loop passes, one 10 ms tick each, until done() or timeoutMs.
  static bool RunUntil(const std::function<bool()>& done, int timeoutMs, int pauseUs = 50) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      SystemTimerTick();
      IOManager();
      CipManager();
      if (done()) return true;
      usleep(pauseUs);
    }
    return false;
  }
  static void Ticks(int n, int pauseUs = 50) {
    for (int i = 0; i < n; ++i) {
      SystemTimerTick();
      IOManager();
      CipManager();
      usleep(pauseUs);
    }
  }
  static void Network(const LoopbackPair& pair) {
    HostSetSetting("net.fake", "1");
    HostSetSetting("net.eth0.ip", pair.adapter);
    HostSetSetting("net.eth0.mac", "00:1a:2b:3c:4d:5e");
    HostSetSetting("net.eth0.running", "1");
  }
  static void EnterRun() {
    BuildCommWatchTable();
    moduleMode = kModeRun;
  }
  // The layout IApp_Init makes of the configuration, without the network.
  static void BuildObjects() {
    BuildAssyToBlockMap();
    ASSERT_EQ(CIP_Init(1), 0);
  }
};

// ---------------------------------------------------------------- the map

TEST_F(CipTest, AssemblyMapFromTheBlocks) {
  struct Case {
    const char* what;
    std::function<void()> configure;
    int count;
    std::vector<std::pair<int, int>> mapB, mapN;  // (entry, block)
  } cases[] = {
      {"no EtherNet/IP block", [] {}, 0, {}, {}},
      {"bit block on 316", [] { CipBlock(3, 0, 316); }, 1, {{15, 3}}, {}},
      {"two INT blocks on 203: the lower wins, both count",
       [] {
         CipBlock(5, 1, 203);
         CipBlock(2, 1, 203);
       },
       2, {}, {{2, 2}}},
      {"kind and instance that do not go together",
       [] {
         CipBlock(7, 0, 205);
         CipBlock(8, 1, 301);
       },
       0, {}, {}},
      {"another protocol",
       [] {
         SetBlock(9, 137, 0);
         almblockDbase[9].fileNumber = 301;
       },
       0, {}, {}},
      {"dynamic instances only",
       [] {
         CipBlock(4, 1, 401);
         CipBlock(6, 0, 402);
       },
       0, {}, {}},
      {"block 0 on 205 is mapped and counted twice", [] { CipBlock(0, 1, 205); }, 2, {}, {{4, 0}}},
      {"block 0 on 401 counts once", [] { CipBlock(0, 1, 401); }, 1, {}, {}},
      {"block 0 never on a bit assembly", [] { CipBlock(0, 0, 301); }, 1, {}, {}},
  };
  for (const Case& c : cases) {
    for (int b = 0; b < 32; ++b) SetBlock(b, 255);
    c.configure();
    EXPECT_EQ(BuildAssyToBlockMap(), c.count) << c.what;
    for (int k = 0; k < 20; ++k) {
      int b = 255, n = 255;
      for (auto [e, blk] : c.mapB)
        if (e == k) b = blk;
      for (auto [e, blk] : c.mapN)
        if (e == k) n = blk;
      EXPECT_EQ(assemblyMapB[k], b) << c.what << " B entry " << k;
      EXPECT_EQ(assemblyMapN[k], n) << c.what << " N entry " << k;
    }
  }
}

TEST_F(CipTest, BlocksCoveredByEachInstance) {
  for (int k = 0; k < 20; ++k) assemblyMapB[k] = assemblyMapN[k] = 255;
  assemblyMapB[12] = 2;  // 313
  assemblyMapN[14] = 20;  // 215
  struct Case {
    int instance, first, count;
    bool valid;
  } cases[] = {
      {301, 255, 1, true}, {305, 255, 2, true}, {309, 255, 4, true}, {311, 255, 8, true}, {313, 2, 12, true},
      {315, 255, 16, true}, {316, 255, 32, true}, {201, 255, 1, true}, {208, 255, 2, true}, {210, 255, 4, true},
      {212, 255, 8, true}, {214, 255, 12, true}, {215, 20, 15, true}, {216, 255, 15, true}, {401, 0, 32, true},
      {402, 0, 32, true}, {317, 255, 0, true}, {220, 255, 0, true}, {101, 255, 0, false}, {403, 255, 0, false},
      {200, 255, 0, false}, {321, 255, 0, false},
  };
  for (const Case& c : cases) {
    int first = -1, count = -1;
    GetBlocksAllocatedToThisAssembly(c.instance, &first, &count);
    EXPECT_EQ(first, c.first) << c.instance;
    EXPECT_EQ(count, c.count) << c.instance;
    EXPECT_EQ(ValidInstanceNumber(c.instance), c.valid) << c.instance;
  }
}

// ------------------------------------------------------------- the layout

TEST_F(CipTest, AssemblySizesAndWhereTheirDataLies) {
  CipBlock(4, 0, 305);   // covers blocks 4 and 5
  CipBlock(31, 0, 316);  // its run passes block 31
  CipBlock(6, 1, 215);
  CipBlock(9, 1, 402, 20);  // the highest block of 402: 2 x (20 + 16) bytes
  CipBlock(3, 0, 402, 90);
  testing::internal::CaptureStdout();
  BuildObjects();
  std::string out = testing::internal::GetCapturedStdout();

  struct Size {
    unsigned instance;
    int bytes;
  } sizes[] = {{101, 32}, {102, 10}, {103, 2},   {104, 2},   {105, 32},  {301, 2},   {305, 4},  {309, 8},
               {311, 16}, {313, 24}, {315, 32},  {316, 64},  {201, 32},  {205, 64},  {209, 128}, {211, 256},
               {213, 384}, {215, 480}, {216, 480}, {402, 72}, {401, -1}, {317, -1}, {217, -1}};
  for (const Size& s : sizes) EXPECT_EQ(CipAssemblySize(s.instance), s.bytes) << s.instance;
  EXPECT_EQ(CipAssemblyData(305), alarmDataB + 8);
  EXPECT_EQ(CipAssemblyData(316), alarmDataB + 62);
  EXPECT_LE(62 + 64, int(sizeof alarmDataB)) << "316 from block 31 has room";
  EXPECT_EQ(CipAssemblyData(215), alarmDataN + 32 * 6);
  EXPECT_EQ(CipAssemblyData(402), alarmDataC);
  EXPECT_NE(out.find("Assembly B305 with I101 assigned to block 4 with connection number 4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Assembly N215 with I101 assigned to block 6 with connection number 30\n"), std::string::npos);
  EXPECT_NE(out.find("Assembly C402 with I101 assigned with connection number 32 size 72\n"), std::string::npos);
  EXPECT_EQ(out.find("Assembly B301"), std::string::npos) << "an unmapped instance is not announced";

  // Every unmapped fixed instance has data of its own, apart from the block
  // buffers and from every other instance.
  struct Range {
    const uint8_t* begin;
    const uint8_t* end;
  };
  std::vector<Range> own;
  for (unsigned i : {301u, 302u, 303u, 304u, 306u, 307u, 308u, 309u, 310u, 311u, 312u, 313u, 314u, 315u, 201u, 202u,
                     203u, 204u, 205u, 206u, 207u, 208u, 209u, 210u, 211u, 212u, 213u, 214u, 216u}) {
    const uint8_t* d = CipAssemblyData(i);
    ASSERT_NE(d, nullptr) << i;
    own.push_back({d, d + CipAssemblySize(i)});
  }
  const Range shared[] = {{alarmDataB, alarmDataB + sizeof alarmDataB}, {alarmDataN, alarmDataN + sizeof alarmDataN},
                          {alarmDataC, alarmDataC + sizeof alarmDataC}, {alarmDataNI, alarmDataNI + sizeof alarmDataNI}};
  auto overlap = [](const Range& a, const Range& b) { return a.begin < b.end && b.begin < a.end; };
  for (size_t i = 0; i < own.size(); ++i) {
    for (const Range& s : shared) EXPECT_FALSE(overlap(own[i], s)) << "instance " << i;
    for (size_t j = i + 1; j < own.size(); ++j) EXPECT_FALSE(overlap(own[i], own[j])) << i << " and " << j;
  }
  shutdownCIP();
}

TEST_F(CipTest, DynamicInstanceBeyondTheSharedBufferIsClampedToIt) {
  CipBlock(5, 1, 401, 600);
  SetPoint(80, kRegister);
  testing::internal::CaptureStdout();
  BuildObjects();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(CipAssemblySize(401), 1024);
  EXPECT_NE(out.find("Assembly C401 with I101 assigned with connection number 32 size 1024\n"), std::string::npos) << out;
  EXPECT_EQ(CipAssemblySize(402), -1);
  // Words 600-615 lie past the buffer: the block's points are left alone.
  ExtractCipDataC(5);
  EXPECT_EQ(Entry(80).errorCode, 255u);
  shutdownCIP();
}

TEST_F(CipTest, InputAssemblySetting) {
  struct Case {
    int setting;
    int input;
  } cases[] = {{101, 101}, {150, 150}, {199, 199}, {250, 101}, {100, 101}, {-3, 101}};
  CipBlock(2, 0, 301);
  for (const Case& c : cases) {
    generalDbase.cipInputAssembly = c.setting;
    testing::internal::CaptureStdout();
    BuildObjects();
    std::string out = testing::internal::GetCapturedStdout();
    std::string line = "Assembly B301 with I" + std::to_string(c.input) + " assigned to block 2";
    EXPECT_NE(out.find(line), std::string::npos) << c.setting << ": " << out;
    shutdownCIP();
  }
}

// ---------------------------------------------------------- received data

TEST_F(CipTest, BitDataIntoPointsOrRequests) {
  CipBlock(2, 0, 305);  // blocks 2 and 3
  CipBlock(3, 0, 305);
  SetPoint(32, kBit);
  SetPoint(33, kBit);
  SetPoint(34, {.type = 144, .enabled = 0});
  SetPoint(35, kWatchBits);
  SetPoint(48 + 15, kBit);
  CipBlock(7, 0, 203);  // a bit block fed by another instance: its bits are requests
  SetPoint(7 * 16 + 1, kBit);
  BuildCommWatchTable();
  gwtest::SetEntry(35, 3, 0);
  alarmDataB[4] = 0x0F;  // block 2: bits 0-3
  alarmDataB[7] = 0x80;  // block 3: bit 15
  alarmDataB[14] = 0x02;  // block 7: bit 1
  ExtractCipDataB(2);
  ExtractCipDataB(3);
  ExtractCipDataB(7);
  EXPECT_EQ(Entry(32).value, 1);
  EXPECT_EQ(Entry(33).value, 1);
  EXPECT_EQ(Entry(33).errorCode, 0u);
  EXPECT_EQ(Entry(34).errorCode, 255u) << "a point whose alarm is off is left alone";
  EXPECT_EQ(Entry(35).value, 0) << "a comm-watch point restarts its count";
  EXPECT_EQ(Entry(63).value, 1);
  EXPECT_EQ(Entry(32).state, 0x11u) << "evaluated: the bit is abnormal";
  EXPECT_EQ(Entry(113).errorCode, 255u);
  EXPECT_EQ(Requests(), (std::vector<uint32_t>{0x0171})) << "point 113 with value 1";
}

TEST_F(CipTest, IntDataIntoPoints) {
  CipBlock(4, 1, 206);
  SetPoint(64, kRegister);
  SetPoint(65, {.type = 160, .isSigned = 1, .highLimit = 30000, .lowLimit = -30000});
  SetPoint(66, kWatchRegisters);
  SetPoint(67, {.type = 160, .enabled = 0});
  SetPoint(68, {.type = 225, .enabled = 0, .highLimit = 3});
  BuildCommWatchTable();
  gwtest::SetEntry(66, 5, 0x11);
  gwtest::SetEntry(68, 5, 0);
  const uint8_t words[] = {0x34, 0x12, 0xFE, 0xFF, 0x09, 0x00, 0x01, 0x00};
  memcpy(alarmDataN + 32 * 4, words, sizeof words);
  ExtractCipDataN(4);
  EXPECT_EQ(Entry(64).value, 0x1234);
  EXPECT_EQ(Entry(65).value, -2) << "a signed point";
  EXPECT_EQ(Entry(66).value, 0);
  EXPECT_EQ(Entry(67).errorCode, 255u);
  EXPECT_EQ(Entry(68).value, 5) << "a comm-watch point needs its alarm enabled to be reset";
  // A block of kind 1 on another instance is not written.
  CipBlock(5, 1, 305);
  SetPoint(80, kRegister);
  alarmDataN[32 * 5] = 7;
  ExtractCipDataN(5);
  EXPECT_EQ(Entry(80).errorCode, 255u);
}

TEST_F(CipTest, DynamicDataByStartRegister) {
  CipBlock(6, 1, 402, 20);  // words 20-35
  CipBlock(7, 0, 402, 40);  // bits of word 40
  SetPoint(96, kRegister);
  SetPoint(96 + 15, kRegister);
  SetPoint(97, kWatchRegisters);
  SetPoint(112, kBit);
  SetPoint(113, kBit);
  SetPoint(114, kWatchBits);
  BuildCommWatchTable();
  gwtest::SetEntry(97, 4, 0);
  gwtest::SetEntry(114, 4, 0);
  alarmDataC[2 * 20] = 0x21;
  alarmDataC[2 * 35] = 0x35;
  alarmDataC[2 * 40] = 0x02;
  ExtractCipDataC(6);
  ExtractCipDataC(7);
  EXPECT_EQ(Entry(96).value, 0x21);
  EXPECT_EQ(Entry(111).value, 0x35);
  EXPECT_EQ(Entry(97).value, 0);
  EXPECT_EQ(Entry(112).value, 0);
  EXPECT_EQ(Entry(112).errorCode, 0u);
  EXPECT_EQ(Entry(113).value, 1);
  EXPECT_EQ(Entry(114).value, 0);
}

TEST_F(CipTest, RequestsFromBlockZero) {
  struct Case {
    const char* what;
    int instance;
    int requested;  // word 8, group 1 status
    int current;
    std::vector<uint32_t> queued;
  } cases[] = {
      {"acknowledge group 1", 401, 3, 2, {0x0308}},
      {"the value it has already", 401, 3, 3, {}},
      {"0 asks for nothing", 401, 0, 2, {}},
      {"through 402 as well", 402, 3, 2, {0x0308}},
      {"another instance gives no requests", 201, 3, 2, {}},
  };
  for (const Case& c : cases) {
    memset(alarmDataC, 0, sizeof alarmDataC);
    alarmDataC[2 * 8] = uint8_t(c.requested);
    alarmDataC[2 * 8 + 1] = 0x7F;  // only the low byte is the request
    gwtest::SetEntry(8, c.current, 0);
    ExtractCipRequest(c.instance);
    EXPECT_EQ(Requests(), c.queued) << c.what;
  }
  memset(alarmDataC, 0, sizeof alarmDataC);
  alarmDataC[2 * 7] = 2;   // active shift 2
  alarmDataC[2 * 15] = 3;  // group 8 acknowledged
  alarmDataC[2 * 6] = 9;   // not a request word
  ExtractCipRequest(401);
  EXPECT_EQ(Requests(), (std::vector<uint32_t>{0x0207, 0x030F}));
}

TEST_F(CipTest, ReceivedDataMarksTheCoveredBlocksOfTheInstance) {
  CipBlock(2, 0, 313);  // 313 covers blocks 2-13
  CipBlock(5, 0, 313);
  CipBlock(9, 1, 313);
  CipBlock(13, 0, 313);
  CipBlock(14, 0, 313);  // past the run
  CipBlock(7, 0, 312);
  SetBlock(11, 137);
  almblockDbase[11].fileNumber = 313;
  CipBlock(20, 0, 316);  // 316 from block 20: its run would pass block 31
  CipBlock(31, 0, 316);
  CipBlock(15, 1, 203);  // two blocks name 203: the lower is mapped, the higher gets nothing
  CipBlock(17, 1, 203);
  BuildAssyToBlockMap();
  memset(almblockUpdated, 0, sizeof almblockUpdated);
  EXPECT_EQ(IApp_AfterAssemblyDataReceived(313), 0);
  EXPECT_EQ(IApp_AfterAssemblyDataReceived(316), 0);
  EXPECT_EQ(IApp_AfterAssemblyDataReceived(101), 0);
  EXPECT_EQ(IApp_AfterAssemblyDataReceived(301), 0) << "unmapped: no block";
  EXPECT_EQ(IApp_AfterAssemblyDataReceived(203), 0);
  std::set<int> marked;
  for (int b = 0; b < 32; ++b)
    if (almblockUpdated[b]) marked.insert(b);
  EXPECT_EQ(marked, (std::set<int>{2, 5, 9, 13, 15, 20, 31}));

  // The application step takes one block per call, in turn.
  SetPoint(32, kBit);
  SetPoint(20 * 16 + 4, kBit);
  alarmDataB[4] = 0x01;
  alarmDataB[40] = 0x10;
  for (int i = 0; i < 2; ++i) IApp_HandleApplication();  // blocks 0, 1
  EXPECT_EQ(Entry(32).errorCode, 255u);
  IApp_HandleApplication();  // block 2
  EXPECT_EQ(Entry(32).value, 1);
  EXPECT_EQ(almblockUpdated[2], 0);
  for (int i = 3; i < 32; ++i) IApp_HandleApplication();
  EXPECT_EQ(Entry(324).value, 1);
  for (int b = 0; b < 32; ++b) EXPECT_EQ(almblockUpdated[b], 0) << b;
}

TEST_F(CipTest, UnmodifiedDataResetsOnlyTheCommWatchPoints) {
  CipBlock(3, 0, 301);
  CipBlock(4, 0, 302);
  SetPoint(48, kWatchBits);
  SetPoint(49, kBit);
  SetPoint(64, kWatchBits);
  BuildAssyToBlockMap();
  BuildCommWatchTable();
  gwtest::SetEntry(48, 3, 0x11, 9);
  gwtest::SetEntry(49, 1, 0x11);
  gwtest::SetEntry(64, 3, 0);
  EXPECT_EQ(IApp_AssemblyUnmodifiedDataReceived(301), 0);
  EXPECT_EQ(Entry(48).value, 0);
  EXPECT_EQ(Entry(48).errorCode, 0u);
  EXPECT_EQ(Entry(48).state, 0x11u) << "not evaluated here";
  EXPECT_EQ(Entry(49).value, 1) << "no point value changes";
  EXPECT_EQ(Entry(64).value, 3) << "another instance's block";
}

TEST_F(CipTest, ProducedStatusIsReadUnderThePointTableLock) {
  for (int k = 0; k < 16; ++k) gwtest::SetEntry(k, k * 3, 0);
  gwtest::SetEntry(4, -2, 0);
  gwtest::SetEntry(15, 0x1234, 0);
  EXPECT_EQ(IApp_BeforeAssemblyDataSend(101), 1);
  EXPECT_EQ(alarmDataNI[2], 3);
  EXPECT_EQ(alarmDataNI[8], 0xFE);
  EXPECT_EQ(alarmDataNI[9], 0xFF);
  EXPECT_EQ(alarmDataNI[30], 0x34);
  EXPECT_EQ(alarmDataNI[31], 0x12);
  EXPECT_EQ(IApp_BeforeAssemblyDataSend(305), 1) << "every instance reports new data";

  // While another thread holds the point table, the values are not read.
  std::atomic<bool> done{false};
  pthread_mutex_lock(&alarmDataMutex);
  std::thread sender([&] {
    IApp_BeforeAssemblyDataSend(101);
    done = true;
  });
  usleep(50000);
  EXPECT_FALSE(done.load());
  pthread_mutex_unlock(&alarmDataMutex);
  sender.join();
  EXPECT_TRUE(done.load());
}

// ------------------------------------------------------------- the manager

TEST_F(CipTest, NotUsedWithoutTheInputAssemblySetting) {
  LoopbackPair pair(50);
  Network(pair);
  generalDbase.cipInputAssembly = 0;
  CipBlock(2, 0, 301);
  LEDControl(4, 0x11);
  testing::internal::CaptureStdout();
  EnterRun();
  ASSERT_TRUE(RunUntil([] { return cipManagerState == sCIP_WaitForRestart; }, 3000));
  Ticks(2);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("- - - CIP not used\n"), std::string::npos);
  EXPECT_EQ(out.find("CIP STARTING UP"), std::string::npos);
  EXPECT_EQ(ledSettings[4], 0) << "LED 4 off";
  EXPECT_EQ(cipbench::FindSocket(pair.adapter, cip::kEipTcpPort, SOCK_STREAM), -1) << "no socket opened";
  EXPECT_EQ(cipbench::FindSocket(pair.adapter, cip::kEipIoPort, SOCK_DGRAM), -1);
}

TEST_F(CipTest, AdapterExchangesPointsAndStopsForProgram) {
  LoopbackPair pair(51);
  Network(pair);
  moduleHwFwInfo.serialNumber = 1234;
  CipBlock(4, 0, 305);  // blocks 4 and 5
  CipBlock(5, 0, 305);
  SetPoint(64, kBit);
  SetPoint(64 + 16 + 2, kBit);
  EnterRun();
  ASSERT_TRUE(RunUntil([] { return cipManagerState == sCIP_Loop; }, 5000));
  ASSERT_TRUE(cipWorker.Running());

  cipbench::Scanner scanner(pair.scanner, pair.adapter);
  ASSERT_TRUE(scanner.Connect());
  ASSERT_TRUE(scanner.RegisterSession());
  auto serial = scanner.GetAttributeSingle(cip::cls::Identity, 1, 6);
  ASSERT_TRUE(serial);
  EXPECT_EQ(serial->data, (Bytes{0x52, 0xFD, 0xA9, 0x32})) << "850000000 + 1234";
  auto mac = scanner.GetAttributeSingle(cip::cls::EthernetLink, 1, 3);
  ASSERT_TRUE(mac);
  EXPECT_EQ(mac->data, (Bytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));

  ASSERT_TRUE(scanner.OpenIo());
  ForwardOpenParams p = cipbench::ExclusiveOwner(305, 4);
  auto fo = scanner.ForwardOpen(p);
  ASSERT_EQ(fo.generalStatus, 0);
  gwtest::SetEntry(3, 0x0102, 0);
  cipbench::CyclicExchange io(scanner, fo.otId, fo.toId, 10);
  io.SetOutput({0x01, 0x00, 0x04, 0x00});  // block 4 bit 0, block 5 bit 2
  io.Start();
  ASSERT_TRUE(RunUntil([] { return Entry(64).value == 1 && Entry(82).value == 1; }, 5000));
  ASSERT_TRUE(RunUntil([&] {
    Bytes in = io.LastInput();
    return in.size() == 32 && in[6] == 0x02 && in[7] == 0x01;
  }, 5000)) << "point 3 in word 3 of instance 101";
  ASSERT_TRUE(RunUntil([] { return ledSettings[4] == 0x22; }, 3000)) << "LED 4 shows data";
  io.Stop();
  // A second after the last data LED 4 shows the adapter running.
  ASSERT_TRUE(RunUntil([] { return ledSettings[4] == 0x11; }, 10000));

  testing::internal::CaptureStdout();
  mgrRestartMask = kRestartAll;
  moduleMode = kModeProgram;
  ASSERT_TRUE(RunUntil([] { return cipManagerState == sCIP_WaitForRun && !cipWorker.Running(); }, 5000));
  Ticks(2);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("# # # CIP shutting down\n"), std::string::npos);
  EXPECT_EQ(mgrRestartMask.load() & kRestartCip, 0);
  EXPECT_EQ(ledSettings[4], 0);
  EXPECT_EQ(cipbench::FindSocket(pair.adapter, cip::kEipTcpPort, SOCK_STREAM), -1) << "sockets closed";
  EXPECT_EQ(CipAssemblySize(305), -1) << "objects released";

  // RUN again: the maps are built anew and the adapter starts again.
  CipBlock(4, 0, 309);
  EnterRun();
  ASSERT_TRUE(RunUntil([] { return cipManagerState == sCIP_Loop; }, 5000));
  EXPECT_EQ(CipAssemblyData(309), alarmDataB + 8);
}

TEST_F(CipTest, RepeatedSequenceCountsKeepTheCommWatchFromCounting) {
  LoopbackPair pair(52);
  Network(pair);
  CipBlock(3, 0, 301);
  SetPoint(48, kWatchBits);  // limit 3 s
  SetPoint(49, kBit);
  EnterRun();
  ASSERT_TRUE(RunUntil([] { return cipManagerState == sCIP_Loop; }, 5000));
  cipbench::Scanner scanner(pair.scanner, pair.adapter);
  ASSERT_TRUE(scanner.Connect() && scanner.RegisterSession() && scanner.OpenIo());
  ForwardOpenParams p = cipbench::ExclusiveOwner(301, 2);
  p.multiplier = 7;  // a time-out of 5 s: a loaded machine does not end the connection
  auto fo = scanner.ForwardOpen(p);
  ASSERT_EQ(fo.generalStatus, 0);
  cipbench::CyclicExchange io(scanner, fo.otId, fo.toId, 10);
  io.SetOutput({0x02, 0x00});
  io.Start();
  // The adapter's thread takes the data; module time stands still
  // meanwhile, so that the comm watch has not counted to its limit before
  // the first packet.
  auto waitUntil = [](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) usleep(200);
    return done();
  };
  ASSERT_TRUE(waitUntil([] { return Entry(49).value == 1; }));
  // From now on the count stays: new data is not taken, and every packet
  // restarts the comm watch. Module time moves four ticks (40 ms) for each
  // packet the scanner sends, so that some twenty-five packets come in each
  // module second; once the count has reached 2, module time waits until
  // the adapter, however far a loaded machine has let it fall behind, has
  // taken a packet.
  io.HoldCount(true);
  io.SetOutput({0x00, 0x00});
  int highest = 0;
  bool restarted = true;
  for (int i = 0; i < 150 && restarted; ++i) {  // 6 s of module time
    const uint32_t sent = io.Sent();
    waitUntil([&] { return io.Sent() != sent; });
    Ticks(4);
    highest = std::max(highest, Entry(48).value);
    restarted = waitUntil([] { return Entry(48).value < 2; });
  }
  EXPECT_TRUE(restarted) << "a packet with the count held restarts the comm watch";
  EXPECT_LE(highest, 2) << "below its limit of 3";
  EXPECT_EQ(Entry(48).state & 0x10, 0u) << "no comm-watch alarm";
  EXPECT_EQ(Entry(49).value, 1) << "repeated counts change no point";
  // A silent scanner lets it rise to its limit.
  io.Stop();
  ASSERT_TRUE(RunUntil([] { return Entry(48).state == 0x11; }, 5000, 1000));
  EXPECT_GT(Entry(48).value, 3);
}

TEST_F(CipTest, FailingNetworkStartIsRetriedAtABoundedRateWithoutBlocking) {
  LoopbackPair pair(53);
  Network(pair);
  HostSetSetting("net.eth0.ip", "");  // the interface has no address yet
  mainmodule::TempDir dir;
  std::string log = dir.File("ping.log");
  std::string stub = dir.File("ping");
  mainmodule::WriteFileText(stub, "#!/bin/sh\necho \"$@\" >> " + log + "\nexec sleep 30\n");
  chmod(stub.c_str(), 0755);
  HostSetSetting("cmd.ping", stub);
  for (int i = 0; i < 4; ++i) {
    generalDbase.eth0Address[i] = uint8_t(i == 0 ? 192 : i == 1 ? 168 : i == 2 ? 5 : 20);
    generalDbase.eth0Gateway[i] = uint8_t(i == 3 ? 1 : generalDbase.eth0Address[i]);
  }
  CipBlock(2, 0, 301);
  testing::internal::CaptureStdout();
  EnterRun();
  ASSERT_TRUE(RunUntil([&] { return mainmodule::ReadLines(log).size() == 1; }, 5000));
  EXPECT_EQ(mainmodule::ReadLines(log)[0], "-c1 -s8 -W2 192.168.5.1");
  // The ping runs on while the main loop goes on.
  Ticks(250);
  EXPECT_EQ(cipManagerState, sCIP_Startup);
  EXPECT_EQ(mainmodule::ReadLines(log).size(), 1u);
  // It is stopped after 3 s; from then on it answers at once, and the
  // start-ups that keep failing come one every 2 s, not one every pass.
  mainmodule::WriteFileText(stub, "#!/bin/sh\necho \"$@\" >> " + log + "\nexit 1\n");
  Ticks(1000);
  size_t attempts = mainmodule::ReadLines(log).size() - 1;
  EXPECT_GE(attempts, 4u);
  EXPECT_LE(attempts, 6u);
  EXPECT_EQ(cipManagerState, sCIP_Startup);
  // The address appears.
  HostSetSetting("net.eth0.ip", pair.adapter);
  ASSERT_TRUE(RunUntil([] { return cipManagerState == sCIP_Loop; }, 10000));
  std::string out = testing::internal::GetCapturedStdout();
  size_t starts = 0;
  for (size_t at = 0; (at = out.find("# # # CIP STARTING UP", at)) != std::string::npos; ++at) ++starts;
  EXPECT_EQ(starts, mainmodule::ReadLines(log).size()) << "each attempt pings the gateway once";
}

TEST_F(CipTest, ProgramWhileTheNetworkWillNotStartEndsTheStartUp) {
  LoopbackPair pair(54);
  Network(pair);
  HostSetSetting("net.eth0.ip", "");
  CipBlock(2, 0, 301);
  EnterRun();
  ASSERT_TRUE(RunUntil([] { return cipManagerState == sCIP_Startup; }, 3000));
  Ticks(10);
  testing::internal::CaptureStdout();
  mgrRestartMask = kRestartAll;
  moduleMode = kModeProgram;
  ASSERT_TRUE(RunUntil([] { return cipManagerState == sCIP_WaitForRun; }, 3000));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(mgrRestartMask.load() & kRestartCip, 0) << "the restart of RUN is not held up";
  EXPECT_NE(out.find("# # # CIP shutting down\n"), std::string::npos);
}

TEST_F(CipTest, AWorkerEndedBySocketErrorIsShutDownAndStartedAgain) {
  LoopbackPair pair(55);
  Network(pair);
  CipBlock(2, 0, 301);
  EnterRun();
  ASSERT_TRUE(RunUntil([] { return cipManagerState == sCIP_Loop; }, 5000));
  int listener = cipbench::FindSocket(pair.adapter, cip::kEipTcpPort, SOCK_STREAM);
  ASSERT_GE(listener, 0);
  testing::internal::CaptureStdout();
  shutdown(listener, SHUT_RDWR);
  bool left = false;
  ASSERT_TRUE(RunUntil([&] {
    left = left || cipManagerState != sCIP_Loop;
    return left && cipManagerState == sCIP_Loop;
  }, 10000)) << "shut down and started again";
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("# # # CIP shutting down\n"), std::string::npos);
  EXPECT_NE(out.find("# # # CIP STARTING UP\n"), std::string::npos);
  cipbench::Scanner scanner(pair.scanner, pair.adapter);
  EXPECT_TRUE(scanner.Connect() && scanner.RegisterSession()) << "listening again";
}

TEST_F(CipTest, ConnectionPointsNameTheInputAssemblyOfTheSetting) {
  LoopbackPair pair(56);
  Network(pair);
  CipBlock(2, 0, 301);
  struct Case {
    int setting;
    unsigned produced;
    bool accepted;
  } cases[] = {
      {150, 101, false},  // the points name 150
      {150, 150, false},  // which does not exist
      {250, 101, true},
      {105, 105, true},   // the explicit-data instance, 32 bytes
  };
  for (const Case& c : cases) {
    generalDbase.cipInputAssembly = c.setting;
    EnterRun();
    ASSERT_TRUE(RunUntil([] { return cipManagerState == sCIP_Loop; }, 5000)) << c.setting;
    cipbench::Scanner scanner(pair.scanner, pair.adapter);
    ASSERT_TRUE(scanner.Connect() && scanner.RegisterSession());
    ForwardOpenParams p = cipbench::ExclusiveOwner(301, 2, c.produced, 32);
    auto fo = scanner.ForwardOpen(p);
    ASSERT_TRUE(fo.replied);
    if (c.accepted) {
      EXPECT_EQ(fo.generalStatus, 0) << c.setting;
    } else {
      EXPECT_EQ(fo.generalStatus, cip::status::ConnectionFailure) << c.setting;
      ASSERT_FALSE(fo.additional.empty());
      EXPECT_EQ(fo.additional[0], cip::connstatus::InvalidProducingPath) << c.setting;
    }
    scanner.Disconnect();
    mgrRestartMask = kRestartAll;
    moduleMode = kModeProgram;
    ASSERT_TRUE(RunUntil([] { return cipManagerState == sCIP_WaitForRun && !cipWorker.Running(); }, 5000));
  }
}

}  // namespace
