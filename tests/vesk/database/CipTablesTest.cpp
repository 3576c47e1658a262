#include <gtest/gtest.h>

#include <string>

#include "tests/vesk/database/SummaryTestDatabase.h"
#include "vesk/database/CipTables.h"

namespace {

class CipTablesTest : public SummaryDatabaseTest {
 protected:
  static void Assign(int block, int instance, int kind) {
    AlmBlockDbaseObject& b = table::Block(block);
    b.SetDefaults(block, 5, kind, BlockProtocols::EtherNetIp);
    b.FileNumber = instance;
  }
};

TEST_F(CipTablesTest, DescriptionTexts) {
  struct Case {
    int instance;
    const char *size, *content, *note, *ack;
  };
  const Case cases[] = {
      {101, "16 INT", "provides basic run-time status", "", ""},
      {110, "32 INT", "provides enhanced run-time status", "", ""},
      {102, "reserved for future use", "", "", ""},
      {201, "fixed size", "16 INT alarms", "", ""},
      {208, "fixed size", "32 INT alarms", "", ""},
      {216, "fixed size", "240 INT alarms", "", ""},
      {304, "fixed size", "16 BOOL alarms", "", ""},
      {315, "fixed size", "256 BOOL alarms", "", ""},
      {316, "fixed size", "512 BOOL alarms", "", ""},
      {401, "dynamically sized - as blocks are allocated", "BOOL alarms", "allows writing Active Shift",
       "allows acknowledging alarms (write to Group N Status)"},
      {402, "dynamically sized - as blocks are allocated", "INT or BOOL alarms", "allows writing Active Shift",
       "allows acknowledging alarms (write to Group Status)"},
      {103, "", "", "", ""},
      {200, "", "", "", ""},
      {317, "", "", "", ""},
      {0, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instance);
    EXPECT_EQ(CipAssemblySizeText(c.instance), c.size);
    EXPECT_EQ(CipAssemblyContentText(c.instance), c.content);
    EXPECT_EQ(CipAssemblyNoteText(c.instance), c.note);
    EXPECT_EQ(CipAssemblyAckNoteText(c.instance), c.ack);
  }
}

TEST_F(CipTablesTest, FixedSizes) {
  struct Case {
    int instance, words, rows;
  };
  const Case cases[] = {{101, 16, 21}, {110, 32, 37}, {102, 10, 10},  {201, 16, 16},  {209, 64, 64},
                        {215, 240, 240}, {301, 1, 16}, {312, 8, 128}, {315, 16, 256}, {316, 32, 512},
                        {103, 0, 0},   {217, 0, 0},   {400, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instance);
    EXPECT_EQ(CipAssemblyWordCount(c.instance), c.words);
    EXPECT_EQ(CipAssemblyRowCount(c.instance), c.rows);
  }
}

TEST_F(CipTablesTest, DynamicAssemblyWithoutBlocks) {
  EXPECT_EQ(FirstCipBlock(401), 0);
  EXPECT_EQ(LastCipBlock(401), -1);
  EXPECT_EQ(CipAssemblyWordCount(401), 16);
  EXPECT_EQ(CipAssemblyRowCount(401), 16);
}

TEST_F(CipTablesTest, DynamicAssemblyGrowsWithItsBlocks) {
  Assign(1, 402, BlockKinds::Analog);
  Assign(2, 401, BlockKinds::Bit);
  Assign(3, 402, BlockKinds::Bit);
  EXPECT_EQ(FirstCipBlock(402), 1);
  EXPECT_EQ(LastCipBlock(402), 3);
  EXPECT_EQ(CipAssemblyWordCount(402), 16 + 16 + 1 + 1);
  EXPECT_EQ(CipAssemblyRowCount(402), 16 + 16 + 1 + 16);
  EXPECT_EQ(CipAssemblyWordCount(401), 16 + 1 + 1);
  EXPECT_EQ(CipAssemblyRowCount(401), 16 + 1 + 16);

  // A block of the instance that is not EtherNet/IP takes no part.
  table::Block(3).Protocol = BlockProtocols::TcpMaster;
  EXPECT_EQ(LastCipBlock(402), 1);
  EXPECT_EQ(CipAssemblyWordCount(402), 32);
}

TEST_F(CipTablesTest, BlockZeroNeverCounts) {
  Assign(0, 401, BlockKinds::Analog);
  EXPECT_EQ(LastCipBlock(401), 0);
  EXPECT_EQ(FirstCipBlock(401), 0);
  EXPECT_EQ(CipAssemblyWordCount(401), 16);
  EXPECT_EQ(CipAssemblyRowCount(401), 16);
}

}  // namespace
