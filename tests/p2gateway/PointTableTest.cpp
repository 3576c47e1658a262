// The point table: alarm evaluation, the main module's point commands, the
// snoop copies, comm-watch counting and the block LEDs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/DbaseMgr.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/Snoop.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/io.h"
#include "p2gateway/src/leds.h"
#include "tests/p2gateway/PointTestSupport.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace {

using gwtest::Arrive;
using gwtest::Entry;
using gwtest::PointCfg;
using gwtest::SetBlock;
using gwtest::SetPoint;
constexpr uint8_t kAddr = 3;

class PointTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gwtest::ResetPointTable();
    SnoopManagerInit();
    for (int i = 0; i < kLedCount; ++i) LEDControl(i, 0);
  }
  // The marks of AcknowledgePoints and ReleasePoints: one byte per point.
  static std::vector<uint8_t> Marks(std::initializer_list<int> offsets) {
    std::vector<uint8_t> m(16, 0);
    for (int o : offsets) m[size_t(o)] = 1;
    return m;
  }
  // One second of timer ticks, then enough passes to count all 32 blocks.
  static void Seconds(int n) {
    for (int s = 0; s < n; ++s) {
      for (int t = 0; t < 100; ++t) {
        SystemTimerTick();
        if (t % 10 == 9) IOManager();
      }
      for (int pass = 0; pass < 40; ++pass) IOManager();
    }
  }
};

// Evaluation sequences on point 16 (block 1, polled by a master).
enum Op { kValue, kValueWithError, kAck, kRelease };
struct Step {
  Op op;
  int value;
  uint32_t state;  // expected after the step
};
struct EvalCase {
  const char* name;
  PointCfg cfg;
  std::vector<Step> steps;
};

const PointCfg kRegister{.type = 160, .highLimit = 100, .lowLimit = 10, .highReset = 90, .lowReset = 20};
PointCfg Latching(PointCfg c) {
  c.latching = 1;
  return c;
}

const EvalCase kEvalCases[] = {
    {"register high alarm ends below the reset level after release",
     kRegister,
     {{kValue, 101, 0x11}, {kValue, 95, 0x11}, {kValue, 89, 0x11}, {kRelease, 0, 0x51}, {kValue, 89, 0x00}}},
    {"latching register needs the acknowledge",
     Latching(kRegister),
     {{kValue, 101, 0x11}, {kRelease, 0, 0x51}, {kValue, 89, 0x51}, {kAck, 0, 0x71}, {kValue, 89, 0x00}}},
    {"latching low alarm stays low above the high limit until acknowledged",
     Latching(kRegister),
     {{kValue, 5, 0x10}, {kValue, 101, 0x10}, {kAck, 0, 0x30}, {kValue, 101, 0x11}}},
    {"non-latching low alarm turns high above the high limit",
     kRegister,
     {{kValue, 5, 0x10}, {kValue, 101, 0x11}}},
    {"low alarm ends only above the low reset level",
     kRegister,
     {{kValue, 5, 0x10}, {kRelease, 0, 0x50}, {kValue, 15, 0x50}, {kValue, 25, 0x00}}},
    {"signed register below a negative low limit",
     {.type = 160, .isSigned = 1, .highLimit = 100, .lowLimit = -10, .highReset = 90, .lowReset = -5},
     {{kValue, 0xFFF0, 0x10}, {kValue, 0xFFFA, 0x10}, {kRelease, 0, 0x50}, {kValue, 0, 0x00}}},
    {"a failed read is not evaluated, but clears no data",
     kRegister,
     {{kValueWithError, 150, 0x00}, {kValue, 150, 0x11}}},
    {"bit with polarity 1 alarms on 0 and returns after release",
     {.type = 144, .isSigned = 1},
     {{kValue, 0, 0x11}, {kValue, 1, 0x11}, {kRelease, 0, 0x51}, {kValue, 1, 0x00}}},
    {"latching bit needs the acknowledge as well",
     {.type = 144, .latching = 1, .isSigned = 1},
     {{kValue, 0, 0x11}, {kRelease, 0, 0x51}, {kValue, 1, 0x51}, {kAck, 0, 0x71}, {kValue, 1, 0x00}}},
    {"bit with polarity 0 alarms on 1", {.type = 144}, {{kValue, 0, 0x00}, {kValue, 1, 0x11}}},
    {"a coil output is never in alarm", {.type = 144, .coilOutput = 1}, {{kValue, 1, 0x00}}},
    {"acknowledging a point not in alarm sets it to 0", kRegister, {{kAck, 0, 0x00}}},
    {"releasing a point not in alarm leaves it", kRegister, {{kRelease, 0, 0x80}}},
    {"a disabled point keeps no data", {.type = 160, .enabled = 0, .highLimit = 100}, {{kValue, 101, 0x80}}},
    {"comm watch is evaluated whatever the error code",
     {.type = 225, .highLimit = 5},
     {{kValueWithError, 6, 0x11}, {kValue, 0, 0x11}, {kRelease, 0, 0x51}, {kValue, 0, 0x00}}},
};

TEST_F(PointTableTest, EvaluationSequences) {
  for (const auto& c : kEvalCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    SetBlock(1, 137);
    SetPoint(16, c.cfg);
    InitBlockOfAlarms(1);
    int n = 0;
    for (const Step& s : c.steps) {
      SCOPED_TRACE("step " + std::to_string(n++));
      switch (s.op) {
        case kValue:
          UpdateRegisterValue(16, s.value);
          break;
        case kValueWithError:
          gwtest::SetEntry(16, s.value, Entry(16).state, 255);
          IOProcessUpdatedRegisters(16, 1);
          break;
        case kAck:
        case kRelease: {
          auto r = Arrive(kAddr, s.op == kAck ? 0xB7 : 0xB8, 1, 0, Marks({0}));
          ASSERT_TRUE(r.sent);
          EXPECT_EQ(r.command, s.op == kAck ? 0x37 : 0x38);
          break;
        }
      }
      EXPECT_EQ(Entry(16).state, s.state);
    }
  }
}

TEST_F(PointTableTest, AStateChangeAnnouncesNewDataUntilABlockIsRead) {
  SetBlock(1, 137);
  SetPoint(16, kRegister);
  UpdateRegisterValue(16, 50);
  EXPECT_EQ(systemStatusFlags[kStatusNewRegisterValues].load(), 0) << "0x80 cleared, no alarm change";
  UpdateRegisterValue(16, 101);
  EXPECT_EQ(systemStatusFlags[kStatusNewRegisterValues].load(), 1);
  auto r = Arrive(kAddr, 0x30, 7, 0x5A);
  EXPECT_EQ(r.command, 0xB0);
  EXPECT_EQ(systemStatusFlags[kStatusNewRegisterValues].load(), 0) << "any block read clears it";
}

TEST_F(PointTableTest, ReadRegisterBlockGivesEightBytesPerPoint) {
  SetPoint(34, {.type = 160, .isSigned = 1, .lowLimit = -100});
  UpdateRegisterValue(34, 0xFFFE);
  EXPECT_EQ(Entry(34).value, -2);
  gwtest::SetEntry(35, 0x1234, 0x71, 2);
  auto r = Arrive(kAddr, 0x30, 2, 0x5A);
  ASSERT_TRUE(r.sent);
  EXPECT_EQ(r.command, 0xB0);
  EXPECT_EQ(r.arg1, 2);
  EXPECT_EQ(r.arg2, 0x5A);
  ASSERT_EQ(r.units, 1);
  EXPECT_EQ(std::vector<uint8_t>(r.data.begin() + 16, r.data.begin() + 32),
            (std::vector<uint8_t>{0xFF, 0xFE, 0x00, 0, 0, 0, 0, 0, 0x12, 0x34, 0x71, 0, 2, 0, 0, 0}));
  // A point with no data yet.
  EXPECT_EQ(std::vector<uint8_t>(r.data.begin(), r.data.begin() + 8),
            (std::vector<uint8_t>{0, 0, 0x80, 0, 255, 0, 0, 0}));
}

TEST_F(PointTableTest, BlockNumbersBeyondTheTableAreRefused) {
  systemStatusFlags[kStatusNewRegisterValues] = 1;
  for (uint8_t command : {0x30, 0xB7, 0xB8}) {
    SCOPED_TRACE(command);
    auto r = Arrive(kAddr, command, 32, 0, Marks({0, 1, 2}));
    ASSERT_TRUE(r.sent);
    EXPECT_EQ(r.command, 0x00);
    EXPECT_EQ(r.arg1, 0) << "refused";
    EXPECT_EQ(r.units, 0);
  }
  EXPECT_EQ(systemStatusFlags[kStatusNewRegisterValues].load(), 1);
  EXPECT_EQ(Entry(511).state, 0x80u);
}

// Without its data unit a frame carries no marks and no records: the bytes
// after its header (its CRC, then whatever the buffer holds) are not taken
// as data.
TEST_F(PointTableTest, FramesWithoutTheirDataUnitChangeNoPoint) {
  SetBlock(0, 129);  // served by a slave: marks are evaluated at once
  for (int p : {0, 1}) {
    SetPoint(p, {.type = 160, .highLimit = 100, .lowLimit = 10, .highReset = 90, .lowReset = 20});
    gwtest::SetEntry(p, 50, 0x11);
  }
  almblockDbase[5].owner = 7;
  const struct {
    const char* name;
    uint8_t address, command, block;
    int point;
    uint32_t state;
  } cases[] = {{"AcknowledgePoints", kAddr, 0xB7, 0, 0, 0x11},
               {"ReleasePoints", kAddr, 0xB8, 0, 1, 0x11},
               {"another module's block answer", 0x00, 0xB0, 5, 80, 0x80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Arrive(c.address, c.command, c.block, 0);
    for (int p = c.point & ~1; p < (c.point & ~1) + 2; ++p) EXPECT_EQ(Entry(p).state, c.state) << p;
  }
  EXPECT_EQ(Entry(80).errorCode, 255u);
}

TEST_F(PointTableTest, ControlPointSetsTheValueOfABlockNoMasterPolls) {
  SetBlock(16, 129);  // Modbus TCP slave
  SetPoint(261, {.type = 144});
  UpdateRegisterValue(261, 0);  // a client wrote it once
  auto r = Arrive(kAddr, 0xA0, 0x81, 0x05);
  ASSERT_TRUE(r.sent);
  EXPECT_EQ(r.command, 0x00);
  EXPECT_EQ(r.arg1, 1);
  EXPECT_EQ(Entry(261).value, 1);
  EXPECT_EQ(Entry(261).state, 0x11u) << "and evaluated";
  Arrive(kAddr, 0xA0, 0x01, 0x05);
  EXPECT_EQ(Entry(261).value, 0);
}

TEST_F(PointTableTest, ControlPointForAMasterBlockIsQueuedAndAlwaysAcknowledged) {
  SetBlock(16, 8);
  for (int i = 0; i < 17; ++i) {
    auto r = Arrive(kAddr, 0xA0, 0x81, uint8_t(i));
    ASSERT_TRUE(r.sent);
    EXPECT_EQ(r.arg1, 1) << i;
  }
  EXPECT_EQ(rtuControlQ[0], 0x8100u);
  EXPECT_EQ(rtuControlQ[15], 0x810Fu) << "the seventeenth is dropped";
  EXPECT_EQ(Entry(256).value, 0) << "the master writes it to the PLC";
}

TEST_F(PointTableTest, AcknowledgeAndReleaseEvaluateSlaveBlocksAtOnce) {
  SetBlock(1, 0);  // Modbus RTU slave
  SetPoint(16, kRegister);
  SetPoint(17, Latching(kRegister));
  UpdateRegisterValue(16, 101);
  UpdateRegisterValue(17, 101);
  gwtest::SetEntry(16, 50, 0x11);
  gwtest::SetEntry(17, 50, 0x11);
  Arrive(kAddr, 0xB8, 1, 0, Marks({0, 1}));
  EXPECT_EQ(Entry(16).state, 0x00u) << "released and below its reset level";
  EXPECT_EQ(Entry(17).state, 0x51u) << "latching: waits for the acknowledge";
  Arrive(kAddr, 0xB7, 1, 0, Marks({1}));
  EXPECT_EQ(Entry(17).state, 0x00u);
}

TEST_F(PointTableTest, ReadPlcRequestTakesTheOldestWord) {
  auto empty = Arrive(kAddr, 0x20, 0, 0);
  EXPECT_EQ(empty.command, 0xA0);
  EXPECT_EQ(empty.arg1, 0);
  EXPECT_EQ(empty.arg2, 0);
  EXPECT_EQ(systemStatusFlags[kStatusPlcRequestQueued].load(), 0);
  PlcAddRequest2Q(0x05, 0x02);
  PlcAddRequest2Q(0x07, 0x01);
  EXPECT_EQ(systemStatusFlags[kStatusPlcRequestQueued].load(), 1);
  auto first = Arrive(kAddr, 0x20, 0, 0);
  EXPECT_EQ(first.arg1, 0x02);
  EXPECT_EQ(first.arg2, 0x05);
  EXPECT_EQ(systemStatusFlags[kStatusPlcRequestQueued].load(), 1);
  auto second = Arrive(kAddr, 0x20, 0, 0);
  EXPECT_EQ(second.arg1, 0x01);
  EXPECT_EQ(systemStatusFlags[kStatusPlcRequestQueued].load(), 0);
}

// Every register-block answer on the bus is copied, the main module's own
// included: for block 0 it is the only source of the points the masters
// write to their PLCs, and a block this module serves is no exception.
TEST_F(PointTableTest, EveryRegisterBlockAnswerIsCopiedWhicheverModuleSentIt) {
  std::vector<uint8_t> records(128, 0);
  records[0] = 0xFF, records[1] = 0xFE, records[2] = 0x71, records[3] = 0x04, records[4] = 2;
  records[8 + 1] = 9;  // the second point's value
  struct Case {
    const char* name;
    uint8_t address, block, units;
    bool copied;
  } cases[] = {
      {"another module's block", 0x00, 5, 1, true},
      {"a block this module serves", 0x20, 6, 1, true},
      {"block 0, announced by the main module", 0x00, 0, 1, true},
      {"an answer without its data unit", 0x00, 7, 0, false},
      {"an address no answer carries", 0x05, 8, 1, false},
      {"block 40", 0x20, 40, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gwtest::ResetPointTable();
    SnoopManagerInit();
    almblockDbase[5].owner = 7;
    almblockDbase[6].owner = kAddr;
    almblockDbase[0].owner = kAddr;
    auto r = Arrive(c.address, 0xB0, c.block, 0, c.units ? records : std::vector<uint8_t>());
    EXPECT_FALSE(r.sent) << "never answered";
    if (c.block >= 32) {
      EXPECT_EQ(Entry(511).state, 0x80u) << "nothing beyond the table";
      continue;
    }
    int p = c.block * 16;
    if (!c.copied) {
      EXPECT_EQ(Entry(p).state, 0x80u);
      EXPECT_EQ(Entry(p).errorCode, 255u);
      continue;
    }
    EXPECT_EQ(Entry(p).value, -2);
    EXPECT_EQ(Entry(p).state, 0x71u);
    EXPECT_EQ(Entry(p).flags, 4u);
    EXPECT_EQ(Entry(p).errorCode, 2u);
    EXPECT_EQ(alarmDbase[p].isSigned, 1);
    EXPECT_EQ(Entry(p + 1).value, 9);
    EXPECT_EQ(Entry(p + 1).state, 0u) << "the sender's state, no evaluation";
  }
}

TEST_F(PointTableTest, CommWatchTableByProtocolAndUnit) {
  struct Case {
    int protocolCode, type, enabled, unit, location;
  } cases[] = {{0, 225, 1, 0, 129}, {129, 224, 1, 2, 130}, {134, 225, 1, 1, 129}, {8, 225, 1, 0, 128},
               {137, 224, 1, 2, 128}, {0, 225, 0, 0, 0},   {0, 160, 1, 0, 0}};
  int b = 1;
  for (auto& c : cases) {
    SetBlock(b, c.protocolCode);
    SetPoint(b * 16 + 3, {.type = c.type, .enabled = c.enabled, .decimals = c.unit});
    ++b;
  }
  BuildCommWatchTable();
  b = 1;
  for (auto& c : cases) EXPECT_EQ(commWatchLocation[b++ * 16 + 3], c.location) << b - 1;
  ResetCommWatchTable();
  EXPECT_EQ(commWatchLocation[19], 0);
}

TEST_F(PointTableTest, SlaveCommWatchCountsSecondsOfTheFirstPointOnly) {
  SetBlock(2, 0);
  SetPoint(35, {.type = 225, .highLimit = 5});
  SetPoint(37, {.type = 225, .highLimit = 5});
  SetPoint(40, {.type = 224, .decimals = 2, .highLimit = 5});
  BuildCommWatchTable();
  for (int p : {35, 37, 40}) UpdateRegisterValue(p, 0);  // a client covered them
  Seconds(1);
  EXPECT_EQ(Entry(35).value, 1);
  EXPECT_EQ(Entry(37).value, 0) << "only the first comm-watch point of a block counts";
  EXPECT_EQ(Entry(40).value, 1) << "the first second also marks the first minute";
  Seconds(4);
  EXPECT_EQ(Entry(35).value, 5);
  EXPECT_EQ(Entry(35).state, 0x00u);
  Seconds(1);
  EXPECT_EQ(Entry(35).value, 6);
  EXPECT_EQ(Entry(35).state, 0x11u);
  EXPECT_EQ(Entry(40).value, 1) << "minutes";
  UpdateRegisterValue(35, 0);  // the next client request
  EXPECT_EQ(Entry(35).state, 0x11u);
  Arrive(kAddr, 0xB8, 2, 0, Marks({3}));
  EXPECT_EQ(Entry(35).state, 0x00u);
}

TEST_F(PointTableTest, BlockLedsShowUnacknowledgedThenAcknowledgedAlarms) {
  SetBlock(2, 0);
  SetPoint(33, kRegister);
  SetPoint(34, kRegister);
  SetBlock(16, 0);
  SetPoint(256, kRegister);
  UpdateRegisterValue(33, 101);
  UpdateRegisterValue(34, 101);
  UpdateRegisterValue(256, 101);  // block 16 has no LED
  Seconds(1);
  EXPECT_EQ(ledSettings[10], 0x10);
  Arrive(kAddr, 0xB7, 2, 0, Marks({1}));
  Seconds(1);
  EXPECT_EQ(ledSettings[10], 0x10) << "one point is still unacknowledged";
  Arrive(kAddr, 0xB7, 2, 0, Marks({2}));
  Seconds(1);
  EXPECT_EQ(ledSettings[10], 0x11);
  UpdateRegisterValue(33, 50);
  UpdateRegisterValue(34, 50);
  Arrive(kAddr, 0xB8, 2, 0, Marks({1, 2}));
  Seconds(1);
  EXPECT_EQ(ledSettings[10], 0x00);
  EXPECT_EQ(ledSettings[23], 0x00);
}

TEST_F(PointTableTest, AStoredPointBlockStartsWithoutData) {
  SerialActivateCommandReceiver(DbaseMgrCommandHandler);
  gwtest::SetEntry(40, 7, 0x11, 0);
  gwtest::SetEntry(48, 7, 0x11, 0);
  // WriteDatabaseBlock carries a whole block: 8 data units.
  memset(backplaneRx, 0, sizeof backplaneRx);
  std::vector<uint8_t> block(1024, 0);
  unitproto::BuildFrame(backplaneRx, kAddr, 0xC2, 2, 0, 8, block.data());
  backplaneTxReady = false;
  serialThreadSuspended = true;
  SerialManager();
  ASSERT_TRUE(backplaneTxReady.load());
  EXPECT_EQ(backplaneTx[2], 1) << "acknowledged";
  EXPECT_EQ(Entry(40).state, 0x80u);
  EXPECT_EQ(Entry(40).errorCode, 255u);
  EXPECT_EQ(Entry(48).state, 0x11u) << "the next block keeps its state";
}

TEST_F(PointTableTest, InitBlockOfAlarmsResetsOneBlock) {
  gwtest::SetEntry(40, 7, 0x11, 0);
  gwtest::SetEntry(48, 7, 0x11, 0);
  InitBlockOfAlarms(2);
  InitBlockOfAlarms(40);
  EXPECT_EQ(Entry(40).state, 0x80u);
  EXPECT_EQ(Entry(40).errorCode, 255u);
  EXPECT_EQ(Entry(40).value, 0);
  EXPECT_EQ(Entry(48).state, 0x11u);
}

}  // namespace
