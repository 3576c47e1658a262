#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "vesk/database/GroupDbaseObject.h"

namespace {

std::string Bytes(const GroupDbaseObject& g, int offset, int length) {
  return std::string(reinterpret_cast<const char*>(g.Record) + offset, size_t(length));
}

GroupDbaseObject DefaultGroup(int index) {
  GroupDbaseObject g;
  g.SetDefaults(index);
  return g;
}

struct FieldCase {
  const char* field;
  std::function<void(GroupDbaseObject&)> set;
  int offset;
  std::string bytes;
  std::function<bool(const GroupDbaseObject&)> decoded;
};

TEST(GroupRecord, FieldsEncodeToTheirBytesAndDecodeBack) {
  const FieldCase cases[] = {
      {"name of sixteen", [](auto& g) { g.Name = "North Pump House"; }, 0, "North Pump House",
       [](auto& g) { return g.Name == "North Pump House"; }},
      {"short name", [](auto& g) { g.Name = "Pumps"; }, 0, std::string("Pumps\0", 6),
       [](auto& g) { return g.Name == "Pumps"; }},
      {"ack code", [](auto& g) { g.AckCode = "1234567"; g.TempAckCode = "9"; }, 16, std::string("1234567\0", 8),
       [](auto& g) { return g.AckCode == "1234567"; }},
      {"interrogate code", [](auto& g) { g.InterrogateCode = "*#AB"; }, 24, std::string("*#AB\0\0\0\0", 8),
       [](auto& g) { return g.InterrogateCode == "*#AB"; }},
      {"enable and timers", [](auto& g) { g.Enabled = 1; g.ShortCycles = 3; g.ShortTimer = 4; g.LongTimer = 30; }, 32,
       "\x01\x03\x04\x1E", [](auto& g) { return g.Enabled == 1 && g.ShortCycles == 3 && g.ShortTimer == 4 && g.LongTimer == 30; }},
      {"acknowledge flags", [](auto& g) { g.AutoAck = 1; g.AckRequest = 0; }, 40, std::string("\x01\0", 2),
       [](auto& g) { return g.AutoAck == 1 && g.AckRequest == 0; }},
      {"spare bytes", [](auto& g) { g.Spare[0] = 0x11; g.Spare[1] = 0x22; g.Spare[2] = 0x33; }, 42, "\x11\x22\x33",
       [](auto& g) { return g.Spare[0] == 0x11 && g.Spare[2] == 0x33; }},
      {"shift directories", [](auto& g) { for (int i = 0; i < 8; ++i) g.ShiftDirectory[i] = 31 - i; }, 48,
       "\x1F\x1E\x1D\x1C\x1B\x1A\x19\x18", [](auto& g) { return g.ShiftDirectory[0] == 31 && g.ShiftDirectory[7] == 24; }},
      {"temp ack code", [](auto& g) { g.TempAckCode = "12345678"; }, 56, std::string("1234567\0", 8),
       [](auto& g) { return g.TempAckCode == "1234567"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    GroupDbaseObject g = DefaultGroup(0);
    c.set(g);
    uint8_t changed = 0;
    g.Encode(&changed);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Bytes(g, c.offset, int(c.bytes.size())), c.bytes);
    GroupDbaseObject back;
    std::memcpy(back.Record, g.Record, 64);
    back.Decode();
    EXPECT_TRUE(c.decoded(back));
    EXPECT_EQ(std::memcmp(back.Record, g.Record, 64), 0);
  }
}

TEST(GroupRecord, MissingTempAckCodeIsRepairedWithoutMarkingChange) {
  GroupDbaseObject g = DefaultGroup(2);
  std::memset(g.Record + 56, 0, 8);
  g.Decode();
  EXPECT_EQ(g.TempAckCode, g.AckCode + "#");
  EXPECT_EQ(Bytes(g, 56, 8), g.AckCode + "#" + std::string(8 - g.AckCode.size() - 1, '\0'));
  EXPECT_TRUE(g.TempAckCodeIsDefault());

  // A byte that is not a DTMF character counts as missing too.
  g.Record[56] = 'a';
  g.Decode();
  EXPECT_EQ(g.TempAckCode, g.AckCode + "#");
}

TEST(GroupRecord, SevenDigitAckCodeGivesTempAckCodeCutOnEncode) {
  GroupDbaseObject g = DefaultGroup(0);
  g.AckCode = "1234567";
  std::memcpy(g.Record + 16, "1234567", 7);
  std::memset(g.Record + 56, 0, 8);
  g.Decode();
  EXPECT_EQ(g.TempAckCode, "1234567#");
  EXPECT_EQ(Bytes(g, 56, 8), std::string("1234567\0", 8));
}

TEST(GroupRecord, StoredTempAckCodeIsKept) {
  GroupDbaseObject g = DefaultGroup(0);
  std::memcpy(g.Record + 56, "*9\0", 3);
  g.Decode();
  EXPECT_EQ(g.TempAckCode, "*9");
  EXPECT_FALSE(g.TempAckCodeIsDefault());
}

TEST(GroupRecord, DefaultsOfEachGroup) {
  for (int index = 0; index < 8; ++index) {
    GroupDbaseObject g = DefaultGroup(index);
    EXPECT_EQ(g.Name, "Default Group " + std::to_string(index + 1));
    EXPECT_EQ(g.Enabled, 0);
    EXPECT_EQ(g.ShortCycles, 2);
    EXPECT_EQ(g.ShortTimer, 2);
    EXPECT_EQ(g.LongTimer, 10);
    EXPECT_EQ(g.AutoAck, 0);
    EXPECT_EQ(g.AckRequest, 1);
    for (int s = 0; s < 8; ++s) EXPECT_EQ(g.ShiftDirectory[s], 0);
    EXPECT_EQ(g.AckCode.size(), 3u);
    EXPECT_EQ(g.InterrogateCode.size(), 4u);
    EXPECT_TRUE(g.TempAckCodeIsDefault());
    EXPECT_EQ(Bytes(g, 0, 16), std::string("Default Group ") + char('1' + index) + '\0');
    for (int other = 0; other < index; ++other) {
      EXPECT_NE(DefaultGroup(other).AckCode, g.AckCode);
      EXPECT_NE(DefaultGroup(other).InterrogateCode, g.InterrogateCode);
    }
  }
}

TEST(GroupRecord, DefaultsKeepTheSpareBytes) {
  GroupDbaseObject g;
  g.Record[42] = 7;
  g.Record[44] = 9;
  g.Decode();
  g.SetDefaults(1);
  EXPECT_EQ(g.Record[42], 7);
  EXPECT_EQ(g.Record[44], 9);
}

TEST(GroupRecord, EditingBackToStoredValueLeavesFlag) {
  GroupDbaseObject g = DefaultGroup(0);
  g.ShortTimer = 9;
  g.ShortTimer = 2;
  uint8_t changed = 0;
  g.Encode(&changed);
  EXPECT_EQ(changed, 0);
}

}  // namespace
