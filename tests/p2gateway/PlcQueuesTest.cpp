// Control and request queues, poll length tables and value extraction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/io.h"
#include "tests/p2gateway/PointTestSupport.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace {

using gwtest::Entry;
using gwtest::SetBlock;
using gwtest::SetPoint;

class PlcQueuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gwtest::ResetPointTable();
  }
  static std::vector<uint32_t> Queue(const uint32_t* q) {
    std::vector<uint32_t> v;
    for (int i = 0; i < kQueueEntries && q[i]; ++i) v.push_back(q[i]);
    return v;
  }
};

TEST_F(PlcQueuesTest, ControlsGoToTheQueueOfTheBlocksMaster) {
  struct Case {
    int protocolCode;
    uint32_t* queue;
    int result;
  } cases[] = {{8, rtuControlQ, 1},  {137, tcpControlQ, 1}, {14, df1ControlQ, 1}, {15, df1ControlQ, 1},
               {134, nullptr, 0},    {0, nullptr, 0},       {129, nullptr, 0},   {255, nullptr, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.protocolCode);
    SetUp();
    SetBlock(3, c.protocolCode);
    EXPECT_EQ(PlcAddControl2Q(0x8030), c.result);
    for (uint32_t* q : {rtuControlQ, tcpControlQ, df1ControlQ})
      EXPECT_EQ(Queue(q), q == c.queue ? std::vector<uint32_t>{0x8030} : std::vector<uint32_t>{});
  }
}

TEST_F(PlcQueuesTest, ControlQueueKeepsOneOfIdenticalControlsAndSixteenAtMost) {
  AddControl2ModbusRtuQ(0x8105);
  AddControl2ModbusRtuQ(0x8105);
  EXPECT_EQ(Queue(rtuControlQ), (std::vector<uint32_t>{0x8105}));
  AddControl2ModbusRtuQ(0x0105);
  EXPECT_EQ(Queue(rtuControlQ), (std::vector<uint32_t>{0x8105, 0x0105}));
  for (uint32_t p = 0; p < 20; ++p) EXPECT_EQ(AddControl2ModbusRtuQ(0x8000 | p), 1);
  auto full = Queue(rtuControlQ);
  ASSERT_EQ(full.size(), 16u);
  EXPECT_EQ(full.back(), 0x800Du);
  RemoveControlFromModbusRtuQ();
  EXPECT_EQ(rtuControlQ[0], 0x0105u);
  EXPECT_EQ(rtuControlQ[15], 0u);
}

TEST_F(PlcQueuesTest, RequestQueueDropsZeroAndTheSeventeenth) {
  PlcAddRequest2Q(0, 0);
  PlcAddRequest2Q(256, 512);  // both modulo 256: the word 0
  EXPECT_EQ(systemStatusFlags[kStatusPlcRequestQueued].load(), 0);
  for (int i = 1; i <= 17; ++i) PlcAddRequest2Q(i, 0x100 + i);
  EXPECT_EQ(systemStatusFlags[kStatusPlcRequestQueued].load(), 1);
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(PlcRemoveRequestFromQ(), i * 256 + i);
  EXPECT_EQ(systemStatusFlags[kStatusPlcRequestQueued].load(), 0);
  EXPECT_EQ(PlcRemoveRequestFromQ(), 0);
}

TEST_F(PlcQueuesTest, ExchangeRequestRegisterWords) {
  struct Case {
    int reg, word;
  } cases[] = {{0x0203, 0x0202}, {0x0200, 0x02FF}, {0x0001, 0}, {0xFF10, 0xFF0F}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.reg);
    PlcClearRequestQ();
    PlcQueueExchangeRequest(c.reg);
    EXPECT_EQ(PlcRemoveRequestFromQ(), c.word);
  }
}

TEST_F(PlcQueuesTest, PollLengthTable) {
  SetBlock(0, 8);                           // block 0: always one item
  SetBlock(2, 8);                           // only offset 9 enabled: 10
  SetPoint(2 * 16 + 9, {});
  SetPoint(2 * 16 + 3, {.enabled = 0});
  SetBlock(3, 8, 2);                        // bit array: 1
  SetPoint(3 * 16 + 14, {});
  SetBlock(4, 8);                           // no enabled point
  SetBlock(5, 137);                         // another protocol
  SetPoint(5 * 16, {});
  SetBlock(6, 14);                          // DF1: both of its protocols
  SetPoint(6 * 16 + 1, {});
  SetBlock(7, 15);
  SetPoint(7 * 16 + 15, {});
  for (int b = 8; b < 32; ++b) SetBlock(b, 255);

  int table[32];
  testing::internal::CaptureStdout();
  EXPECT_EQ(BuildPollLengthTable(table, 8), 3);
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::vector<int>(table, table + 8), (std::vector<int>{1, 0, 10, 1, 0, 0, 0, 0}));
  EXPECT_EQ(printed, "Block 2 length 10 uses protocol RTU_M\nBlock 3 length 1 uses protocol RTU_M\n");
  EXPECT_EQ(BuildPollLengthTable(table, 15), 2);
  EXPECT_EQ(std::vector<int>(table, table + 8), (std::vector<int>{0, 0, 0, 0, 0, 0, 2, 16}));

  EXPECT_EQ(BuildPollLengthTable(table, 8), 3);
  EXPECT_EQ(FindNextPoll(table, 0), 2);
  EXPECT_EQ(FindNextPoll(table, 2), 3);
  EXPECT_EQ(FindNextPoll(table, 3), 0) << "31 is followed by 0";
}

TEST_F(PlcQueuesTest, ExtractDigitalValues16AcrossWords) {
  const uint16_t words[2] = {0xA000, 0x0002};  // bits 13 and 15 of word 0, bit 1 of word 1
  ExtractDigitalValues16(100, words, 6, 12);
  std::vector<int> got;
  for (int p = 100; p < 106; ++p) got.push_back(Entry(p).value);
  EXPECT_EQ(got, (std::vector<int>{0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(Entry(100).errorCode, 0u);
  EXPECT_EQ(Entry(106).errorCode, 255u);
  EXPECT_EQ(ValueOfBitInWord(0xFFFF, 16), 0);
  EXPECT_EQ(ValueOfBitInWord(0x8000, 15), 1);
}

TEST_F(PlcQueuesTest, ExtractionSignsAndRestartsCommWatchPoints) {
  SetPoint(40, {.isSigned = 1});
  SetPoint(41, {});
  SetPoint(42, {.type = 225});
  SetBlock(2, 8);
  BuildCommWatchTable();
  gwtest::SetEntry(42, 7, 0x11, 255);
  const uint16_t words[3] = {0xFFFE, 0xFFFE, 0x1234};
  ExtractAnalogValues(40, words, 3);
  EXPECT_EQ(Entry(40).value, -2);
  EXPECT_EQ(Entry(41).value, 65534);
  EXPECT_EQ(Entry(42).value, 0) << "a good read restarts the count of failed polls";
  EXPECT_EQ(Entry(42).errorCode, 0u);
  EXPECT_EQ(Entry(42).state, 0x11u) << "extraction stores values only";

  const uint8_t bits[2] = {1, 0};
  ExtractDigitalValues8(43, bits, 2);
  EXPECT_EQ(Entry(43).value, 1);

  SetExceptionResponse(40, 3, 2);
  EXPECT_EQ(Entry(40).errorCode, 2u);
  EXPECT_EQ(Entry(40).value, -2) << "value and state stay";
  EXPECT_EQ(Entry(42).errorCode, 0u) << "comm-watch points keep 0";
}

}  // namespace
