#include "rb7/database/GroupDbaseObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "TestSupport.h"
#include "rb7/database/Utilities.h"

using namespace rb7;

namespace {

TEST(Rb7Group, FieldsAtTheirOffsetsBothWays) {
  GroupDbaseObject g;
  for (uint8_t b : g.Record) ASSERT_EQ(b, 0);
  g.Name = "Night crew with a long name";
  g.AckCode = "12345678";
  g.InterrogateCode = "*#0";
  g.Enabled = 1;
  g.ShortCycles = 3;
  g.ShortTimer = 4;
  g.LongTimer = 300;  // low 8 bits
  g.ReservedByte40 = 9;
  g.AckRequest = 1;
  for (int s = 0; s < 4; ++s) g.ShiftDirectory[s] = 20 + s;
  uint8_t changed = 0;
  g.Encode(&changed);
  EXPECT_EQ(changed, 1);
  const uint8_t* r = g.Record;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r), 16), "Night crew with ");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 16), 8), std::string("1234567\0", 8));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 24)), "*#0");
  EXPECT_EQ(r[32], 1);
  EXPECT_EQ(r[33], 3);
  EXPECT_EQ(r[34], 4);
  EXPECT_EQ(r[35], 300 & 0xFF);
  EXPECT_EQ(r[40], 9);
  EXPECT_EQ(r[41], 1);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(r[48 + s], 20 + s);
  for (int i : {36, 37, 38, 39, 42, 47, 52, 63}) EXPECT_EQ(r[i], 0) << i;

  GroupDbaseObject back;
  std::memcpy(back.Record, r, 64);
  back.Decode();
  EXPECT_EQ(back.Name, "Night crew with ");
  EXPECT_EQ(back.AckCode, "1234567");
  EXPECT_EQ(back.InterrogateCode, "*#0");
  EXPECT_EQ(back.LongTimer, 300 & 0xFF);
  EXPECT_EQ(back.ReservedByte40, 9);
  EXPECT_EQ(back.ShiftDirectory[3], 23);
}

TEST(Rb7Group, FullCodesEndAtTheirGapBytes) {
  GroupDbaseObject g;
  std::memset(g.Record + 16, '1', 16);  // both codes and both gap bytes filled
  g.Decode();
  EXPECT_EQ(g.AckCode, "1111111");
  EXPECT_EQ(g.InterrogateCode, "1111111");
  EXPECT_EQ(g.Record[23], 0);
  EXPECT_EQ(g.Record[31], 0);
  uint8_t changed = 0;
  g.Encode(&changed);
  EXPECT_EQ(changed, 0);  // the cleared gap bytes are what encode writes
}

class Rb7GroupDefaults : public rb7test::DatabaseTest {};

TEST_F(Rb7GroupDefaults, DefaultsPerGroupAndNoChangeMark) {
  std::set<std::string> ackCodes, interrogateCodes;
  for (int n = 0; n < 6; ++n) {
    GroupDbaseObject g;
    g.SetDefaults(n);
    EXPECT_EQ(g.Name, "Group " + std::to_string(n + 1));
    EXPECT_EQ(g.AckCode.size(), 3u);
    EXPECT_EQ(g.InterrogateCode.size(), 4u);
    EXPECT_TRUE(CheckDtmfText(g.AckCode + g.InterrogateCode, false));
    ackCodes.insert(g.AckCode);
    interrogateCodes.insert(g.InterrogateCode);
    EXPECT_EQ(g.Record[32], 0);
    EXPECT_EQ(g.Record[33], 2);
    EXPECT_EQ(g.Record[34], 2);
    EXPECT_EQ(g.Record[35], 2);
    EXPECT_EQ(g.Record[40], 1);
    EXPECT_EQ(g.Record[41], 1);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(g.Record[48 + s], 4 * n + s);
  }
  EXPECT_EQ(ackCodes.size(), 6u);
  EXPECT_EQ(interrogateCodes.size(), 6u);
  EXPECT_EQ(host.Changed, 0);
}

TEST_F(Rb7GroupDefaults, SummaryWithOneAndWithMoreGroups) {
  GroupDbaseObject g;
  g.SetDefaults(1);
  g.AckCode.clear();
  platform::Strings lines;
  host.GroupsInUse = 1;
  g.Summary(lines, 1);
  ASSERT_EQ(lines.Count(), 6);
  EXPECT_EQ(lines[0], "\tACK Request: Enabled");
  EXPECT_EQ(lines[1], "\tShort Timer: 2 min");
  EXPECT_EQ(lines[2], "\tShort Cycles: 2");
  EXPECT_EQ(lines[3], "\tLong Timer: 2 min");
  EXPECT_EQ(lines[4], "\tAcknowledge Code: empty");
  EXPECT_EQ(lines[5], "\tInterrogate Code: " + g.InterrogateCode);
  lines.Clear();
  host.GroupsInUse = 2;
  g.AckRequest = 0;
  g.Summary(lines, 1);
  ASSERT_EQ(lines.Count(), 8);
  EXPECT_EQ(lines[0], "Group 2:  Group 2");
  EXPECT_EQ(lines[1], "\tThis Group: Disabled");
  EXPECT_EQ(lines[2], "\tACK Request: Disabled");
}

}  // namespace
