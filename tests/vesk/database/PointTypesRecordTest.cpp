#include <gtest/gtest.h>

#include <string>

#include "vesk/database/AlarmDbaseObject.h"
#include "vesk/database/PointTypes.h"

namespace {

struct TypeRow {
  int type, number, inputKind;
  std::string name;
  int rawLow, rawHigh, engLow, engHigh, setHigh, setLow;
  int highLimit, lowLimit, highReset, lowReset;
  int decimals, unitWord, kindFlag, onDebounce, latching, polarity, inputKindOut;
};

TEST(PointTypes, SetTypeGivesEachTypeItsDefaults) {
  const TypeRow rows[] = {
      // type num kind name                      rawL  rawH   engL  engH  spH   spL   hiL    loL    hiR    loR   dec unit kf on lat pol kindOut
      {16, 37, 0x10, "digital input 37",         0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 0, 10, 0, 0, 0x10},
      {17, 3, 0, "Remote Digital 3",             0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 0, 10, 0, 0, 0},
      {18, 3, 0, "Remote Site",                  0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 0, 10, 0, 0, 0},
      {32, 4, 0, "digital input 4",              0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 0, 10, 0, 0, 0},
      {48, 5, 0, "interval input 5",             0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 1, 10, 0, 0, 0},
      {64, 123, 0, "totalizer input 123",        0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 1, 10, 0, 0, 0},
      {80, 1, 64, "voltage input 1",             0,    4095,  0,    1000, 750,  250,  3071,  1023,  2867,  1227,  1, 19, 0, 10, 0, 0, 0x4A},
      {80, 1, 80, "voltage input 1",             0,    4095,  0,    1000, 750,  250,  3071,  1023,  2867,  1227,  1, 19, 0, 10, 0, 0, 0x58},
      {81, 2, 96, "current loop 2",              819,  4095,  0,    1000, 750,  250,  3276,  1637,  3113,  1800,  1, 19, 0, 10, 0, 0, 0x6B},
      {82, 6, 0, "Remote Analog 6",              0,    65535, 0,    1000, 750,  250,  49151, 16384, 45874, 19660, 1, 19, 0, 10, 0, 0, 0},
      {83, 7, 0, "Remote Power 7",               0,    65535, 0,    3000, 1800, 1000, 39321, 21845, 36056, 25110, 2, 17, 0, 10, 0, 0, 0},
      {96, 8, 0, "rf input 8",                   0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 0, 10, 0, 0, 0},
      {97, 9, 0, "Remote RSSI 9",                -128, 0,     -128, 0,    0,    -110, 0,     -110,  0,     -104,  0, 0,  0, 10, 0, 1, 0},
      {112, 10, 0, "oc output 10",               0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 1, 10, 0, 0, 0},
      {113, 11, 0, "Remote Output 11",           0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 1, 10, 0, 0, 0},
      {128, 12, 0x80, "relay output 12",         0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 1, 0,  0, 0, 0x80},
      {129, 13, 0, "automatic relay 13",         0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 0, 0,  1, 0, 0},
      {144, 14, 0, "PLC digital 14",             0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 0, 10, 0, 0, 0},
      {160, 15, 0, "PLC register 15",            0,    4095,  0,    1000, 750,  250,  3071,  1023,  2867,  1227,  1, 19, 0, 10, 0, 0, 0},
      {176, 16, 0, "unused",                     0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 0, 10, 0, 0, 0},
      {192, 17, 0, "system status",              0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 0, 10, 0, 0, 0},
      {193, 18, 0, "current shift",              0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 0, 10, 0, 0, 0},
      {194, 19, 0, "group status",               0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 0, 10, 0, 0, 0},
      {208, 20, 0, "PLC totalizer 20",           0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 1, 10, 0, 0, 0},
      {224, 21, 0, "PLC Comm Watch 21",          0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 0, 10, 0, 0, 0},
      {225, 22, 0, "PLC Comm Watch 22",          0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 0, 10, 0, 0, 0},
      {226, 23, 0, "Remote Comms 23",            0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     2, 0,  0, 10, 0, 0, 0},
      {255, 511, 0, "unused (511)",              0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 0, 10, 0, 0, 0},
      {3, 1, 0, "unused",                        0,    4095,  0,    1000, 750,  250,  1,     0,     1,     0,     1, 19, 0, 10, 0, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.type);
    AlarmDbaseObject p;
    p.SetType(0, 0, 0);
    p.Name = "old";
    p.TxCode = "999";
    p.Group = 5;
    p.GroupEnable = 1;
    p.RfSensor = p.RfTimer = p.RfQualify = 7;
    p.SetType(r.type, r.number, r.inputKind);
    EXPECT_EQ(p.Name, r.name);
    EXPECT_EQ(p.TxCode, "");
    EXPECT_EQ(p.Group, 0);
    EXPECT_EQ(p.GroupEnable, 0);
    EXPECT_EQ(p.RfSensor + p.RfTimer + p.RfQualify, 0);
    EXPECT_EQ(p.RawLow, r.rawLow);
    EXPECT_EQ(p.RawHigh, r.rawHigh);
    EXPECT_EQ(p.EngLow, r.engLow);
    EXPECT_EQ(p.EngHigh, r.engHigh);
    EXPECT_EQ(p.SetpointHigh, r.setHigh);
    EXPECT_EQ(p.SetpointLow, r.setLow);
    EXPECT_EQ(p.HighLimit, r.highLimit);
    EXPECT_EQ(p.LowLimit, r.lowLimit);
    EXPECT_EQ(p.HighReset, r.highReset);
    EXPECT_EQ(p.LowReset, r.lowReset);
    EXPECT_EQ(p.Decimals, r.decimals);
    EXPECT_EQ(p.UnitWord, r.unitWord);
    EXPECT_EQ(p.UnitMultiplier + p.UnitRate, 0);
    EXPECT_EQ(p.HysteresisPercent, 5);
    EXPECT_EQ(p.KindFlag, r.kindFlag);
    EXPECT_EQ(p.OnDebounce, r.onDebounce);
    EXPECT_EQ(p.OffDebounce, 10);
    EXPECT_EQ(p.DebounceInSeconds, 0);
    EXPECT_EQ(p.Latching, r.latching);
    EXPECT_EQ(p.Polarity, r.polarity);
    EXPECT_EQ(p.InputKind, r.inputKindOut);
    // The record follows the fields at once.
    EXPECT_EQ(p.Record[48], uint8_t(r.type));
    EXPECT_EQ(p.Record[63], uint8_t(r.inputKindOut));
    AlarmDbaseObject copy;
    copy.CopyFrom(p);
    uint8_t changed = 0;
    copy.Encode(&changed);
    EXPECT_EQ(changed, 0);
  }
}

TEST(PointTypes, LongNameIsCutInTheRecordOnly) {
  AlarmDbaseObject p;
  p.SetType(64, 123, 0);
  EXPECT_EQ(p.Name, "totalizer input 123");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p.Record), 16), "totalizer input ");
  p.Decode();
  EXPECT_EQ(p.Name, "totalizer input ");
}

TEST(PointTypes, SignedRssiPointHasItsHighLimitOff) {
  AlarmDbaseObject p;
  p.SetType(97, 0, 0);
  EXPECT_EQ(p.RawMin(), -128);
  EXPECT_EQ(p.HighLimit, p.RawMax());
  EXPECT_FALSE(p.HighLimitUsed());
  EXPECT_TRUE(p.LowLimitUsed());
  EXPECT_EQ(p.EngLowCounts, -128.0f);
  EXPECT_EQ(p.EngHighCounts, 0.0f);
  // The signed values survive a decode of the record.
  p.Decode();
  EXPECT_EQ(p.RawLow, -128);
  EXPECT_EQ(p.LowReset, -104);
}

TEST(PointTypes, OffCodeIsClearedOnlyByOutputTypes) {
  AlarmDbaseObject p;
  p.SetType(128, 0, 0);
  p.OffCode = "55";
  p.SetType(16, 0, 0);
  EXPECT_EQ(p.OffCode, "55");  // kept in the object
  EXPECT_EQ(p.Record[36], 0x02);  // bytes 36-37 hold the setpoint 750
  EXPECT_EQ(p.Record[37], 0xEE);
  p.SetType(128, 0, 0);
  EXPECT_EQ(p.OffCode, "");
  EXPECT_EQ(p.Record[36], 0);
}

TEST(PointTypes, RemotePowerSetsItsEngineeringCounts) {
  AlarmDbaseObject p;
  p.SetType(83, 0, 0);
  EXPECT_EQ(p.EngHighCounts, 30.0f);
}

TEST(PointTypes, SetTypeRecomputesScaling) {
  AlarmDbaseObject p;
  p.SetType(97, 0, 0);
  EXPECT_EQ(p.DecimalScale, 1.0f);
  EXPECT_EQ(p.EngPerRaw, 1.0f);
  p.SetType(83, 0, 0);
  EXPECT_EQ(p.DecimalScale, 100.0f);
  EXPECT_EQ(p.HysteresisRaw, 3276);
}

// A point re-typed by a module change is never decoded: its reading range
// must come from the new type, not from the type it had before.
TEST(PointTypes, SetTypeGivesTheReadingRangeOfTheNewType) {
  const struct {
    int type;
    double min, max;
  } cases[] = {{80, 0.0, 100.0}, {83, 0.0, 30.0}, {97, -128.0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    AlarmDbaseObject p;
    p.ReadingMin = 123.0;
    p.ReadingMax = 456.0;
    p.SetType(c.type, 0, 0);
    EXPECT_DOUBLE_EQ(p.ReadingMin, c.min);
    EXPECT_DOUBLE_EQ(p.ReadingMax, c.max);
  }
}

}  // namespace
