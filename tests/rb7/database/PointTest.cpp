#include "rb7/database/AlarmDbaseObject.h"

#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"
#include "rb7/database/SensorObject.h"

using namespace rb7;

namespace {

int U16(const uint8_t* r, int off) { return r[off] << 8 | r[off + 1]; }

TEST(Rb7Point, ConstructedZeroFilled) {
  AlarmDbaseObject p;
  for (uint8_t b : p.Record) ASSERT_EQ(b, 0);
}

AlarmDbaseObject FilledPoint(int type) {
  AlarmDbaseObject p;
  p.Name = "Tank level high!!";  // 17: cut to 16
  p.Code = "12345678";           // cut to 7
  p.Group = 2;
  p.Enabled = 1;
  p.DebounceOff = 0x1234;
  p.SensorIndex = 30;
  p.Period = 0x0102;
  p.RawAtMin = 819;
  p.RawAtMax = 4095;
  p.OffCode = "*9#";
  p.HighLimit = 750;
  p.LowLimit = -200;
  p.EngMin = -1000;
  p.EngMax = 30000;
  p.UnitPrefix = 5;
  p.Unit = 18;
  p.UnitPerTime = 2;
  p.Hysteresis = 7;
  p.Type = type;
  p.DebounceOn = 0x0A0B;
  p.DebounceInSeconds = 1;
  p.Decimals = 2;
  p.Latched = 1;
  p.HighRawLimit = 3071;
  p.LowRawLimit = 1023;
  p.HighRawReset = 2867;
  p.LowRawReset = 1228;
  p.Polarity = 2;
  p.InputKind = 91;
  return p;
}

TEST(Rb7Point, RecordLayoutOfAnAnalogPoint) {
  AlarmDbaseObject p = FilledPoint(81);
  uint8_t changed = 0;
  p.Encode(&changed);
  const uint8_t* r = p.Record;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r), 16), "Tank level high!");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 16), 8), std::string("1234567\0", 8));
  EXPECT_EQ(r[24], 2);
  EXPECT_EQ(r[25], 1);
  EXPECT_EQ(r[26], 0);
  EXPECT_EQ(U16(r, 27), 0x1234);
  EXPECT_EQ(r[29], 30);
  EXPECT_EQ(U16(r, 30), 0x0102);
  EXPECT_EQ(U16(r, 32), 819);
  EXPECT_EQ(U16(r, 34), 4095);
  EXPECT_EQ(U16(r, 36), 750);
  EXPECT_EQ(U16(r, 38), 0x10000 - 200);
  EXPECT_EQ(U16(r, 40), 0x10000 - 1000);
  EXPECT_EQ(U16(r, 42), 30000);
  EXPECT_EQ(r[44], 5);
  EXPECT_EQ(r[45], 18);
  EXPECT_EQ(r[46], 2);
  EXPECT_EQ(r[47], 7);
  EXPECT_EQ(r[48], 81);
  EXPECT_EQ(U16(r, 49), 0x0A0B);
  EXPECT_EQ(r[51], 1);
  EXPECT_EQ(r[52], 2);
  EXPECT_EQ(r[53], 1);
  EXPECT_EQ(U16(r, 54), 3071);
  EXPECT_EQ(U16(r, 56), 1023);
  EXPECT_EQ(U16(r, 58), 2867);
  EXPECT_EQ(U16(r, 60), 1228);
  EXPECT_EQ(r[62], 2);
  EXPECT_EQ(r[63], 91);

  AlarmDbaseObject back;
  std::memcpy(back.Record, r, 64);
  back.Decode();
  EXPECT_EQ(back.Name, "Tank level high!");
  EXPECT_EQ(back.Code, "1234567");
  EXPECT_EQ(back.LowLimit, -200);
  EXPECT_EQ(back.EngMin, -1000);
  EXPECT_EQ(back.EngMax, 30000);
  EXPECT_EQ(back.DebounceOff, 0x1234);
  EXPECT_EQ(back.OffCode, "");
  EXPECT_EQ(back.InputKind, 91);
  uint8_t again = 0;
  back.Encode(&again);
  EXPECT_EQ(again, 0);
}

TEST(Rb7Point, BytesThirtySixToFortyThreeByType) {
  struct Case {
    int type;
    std::string bytes;  // 36-43 after encode
    int highLimit, lowLimit, engMin, engMax;  // after decode
    std::string offCode;
  };
  const Case cases[] = {
      {21, std::string("*9#\0\0\0\0\0", 8), 0, 0, 0, 0, "*9#"},
      {128, std::string("*9#\0\0\0\0\0", 8), 75, 25, 0, 100, "*9#"},
      {130, std::string("*9#\0\0\0\0\0", 8), 75, 25, 0, 100, "*9#"},
      {129, std::string(8, '\0'), 75, 25, 0, 100, ""},
      {131, std::string(8, '\0'), 75, 25, 0, 100, ""},
      {16, std::string("\x02\xEE\xFF\x38\xFC\x18\x75\x30", 8), 750, -200, -1000, 30000, ""},
  };
  for (const Case& c : cases) {
    AlarmDbaseObject p = FilledPoint(c.type);
    uint8_t changed = 0;
    p.Encode(&changed);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.Record + 36), 8), c.bytes) << c.type;
    p.Decode();
    EXPECT_EQ(p.HighLimit, c.highLimit) << c.type;
    EXPECT_EQ(p.LowLimit, c.lowLimit) << c.type;
    EXPECT_EQ(p.EngMin, c.engMin) << c.type;
    EXPECT_EQ(p.EngMax, c.engMax) << c.type;
    EXPECT_EQ(p.OffCode, c.offCode) << c.type;
    // Byte 53 is never set for the automatic relays.
    EXPECT_EQ(p.Record[53], c.type == 129 || c.type == 131 ? 0 : 1) << c.type;
  }
}

TEST(Rb7Point, DecodeEdgeCases) {
  AlarmDbaseObject p;
  p.Record[48] = 80;
  p.Record[38] = 0xFF;
  p.Record[39] = 0x38;
  p.Decode();
  EXPECT_EQ(p.LowLimit, -200);

  // A manual relay's byte 43 is cleared; the next encode finds no difference.
  AlarmDbaseObject relay;
  relay.Record[48] = 128;
  std::memcpy(relay.Record + 36, "1234567", 7);
  relay.Record[43] = 0x55;
  std::memset(relay.Record + 16, '9', 8);  // code runs into byte 23
  relay.Decode();
  EXPECT_EQ(relay.Record[43], 0);
  EXPECT_EQ(relay.Record[23], 0);
  EXPECT_EQ(relay.OffCode, "1234567");
  EXPECT_EQ(relay.Code, "9999999");
  uint8_t changed = 0;
  relay.Encode(&changed);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(relay.LowLimitHighlight, 0);
}

TEST(Rb7Point, ScalingFactorAndConversions) {
  AlarmDbaseObject p;
  p.RawAtMin = 100;
  p.RawAtMax = 100;
  p.UpdateScaling();
  EXPECT_FLOAT_EQ(p.Factor, 10000.0f);
  p.RawAtMin = 0;
  p.RawAtMax = 4095;
  p.EngMin = p.EngMax = 500;
  p.UpdateScaling();
  EXPECT_FLOAT_EQ(p.Factor, 0.0001f);

  p.RawAtMin = 819;
  p.RawAtMax = 4095;
  p.EngMin = 0;
  p.EngMax = 1000;
  p.Hysteresis = 5;
  p.Decimals = 1;
  p.UpdateScaling();
  EXPECT_EQ(p.HysteresisCounts, 163);
  EXPECT_EQ(p.Format, "##0.0");
  EXPECT_FLOAT_EQ(p.EngMaxReal, 100.0f);
  EXPECT_EQ(p.RawToScaled(819), 0);
  EXPECT_EQ(p.RawToScaled(4095), 1000);
  EXPECT_EQ(p.ScaledToRaw(0), 819);
  EXPECT_EQ(p.ScaledText(500), "50.0");
  EXPECT_EQ(p.ScaledText(-25), "-2.5");

  // Conversions truncate toward zero.
  AlarmDbaseObject q;
  q.RawAtMin = 0;
  q.RawAtMax = 4000;
  q.EngMin = -100;
  q.EngMax = 900;  // 0.25 per count
  q.UpdateScaling();
  EXPECT_EQ(q.RawToScaled(2000), 400);
  EXPECT_EQ(q.RawToScaled(3), -100);
  EXPECT_EQ(q.RawToScaled(5), -99);
  EXPECT_EQ(q.ScaledToRaw(400), 2000);
  EXPECT_EQ(q.ScaledToRaw(-99), 4);

  const std::pair<int, const char*> formats[] = {{0, "###0."}, {1, "##0.0"}, {2, "#0.00"}, {3, "0.000"}, {9, "###0."}};
  for (const auto& [decimals, format] : formats) {
    p.Decimals = decimals;
    p.UpdateScaling();
    EXPECT_EQ(p.Format, format);
  }
  p.Decimals = 3;
  p.UpdateScaling();
  EXPECT_EQ(p.ScaledText(4050), "4.050");
}

TEST(Rb7Point, ParseScaledRoundsHalfAwayFromZero) {
  struct Case {
    const char* text;
    int decimals;
    int scaled;
  };
  const Case cases[] = {
      {"12.34", 1, 123}, {"12.35", 1, 124},  {"-1.26", 1, -13}, {"-1.24", 1, -12}, {"-0.05", 1, -1},
      {"abc", 2, 0},     {"", 1, 0},         {"7", 0, 7},       {"3.5V", 1, 35},   {" 2.5", 2, 250},
      {"1e2", 0, 100},   {"+4.2", 1, 42},    {"1.2.3", 1, 12},  {"-", 1, 0},
  };
  for (const Case& c : cases) {
    AlarmDbaseObject p;
    p.Decimals = c.decimals;
    EXPECT_EQ(p.ParseScaled(c.text), c.scaled) << c.text;
  }
}

TEST(Rb7Point, ValueTexts) {
  struct Case {
    int type;
    int decimals;
    int value;
    const char* text;
  };
  const Case cases[] = {
      {16, 0, 1, "1"},          {32, 0, 77, "77"},         {48, 3, 125, "12.5"},   {176, 2, 125, "125"},
      {64, 0, 12, "12"},        {64, 1, 125, "12.5"},      {64, 2, 125, "1.25"},   {64, 3, 1250, "1.250"},
      {64, 4, 12345, "1.2345"}, {64, 5, 1, ""},            {128, 0, 3, "On"},      {131, 0, 0, "Off"},
      {192, 0, 5, "Error 1,3"}, {192, 0, 0, "0"},          {192, 0, 0x180, "Error 8"}, {255, 0, 3, " * "},
      {99, 0, 3, ""},
  };
  for (const Case& c : cases) {
    AlarmDbaseObject p;
    p.Type = c.type;
    p.Decimals = c.decimals;
    EXPECT_EQ(p.ValueText(c.value), c.text) << c.type << " " << c.value;
  }
  AlarmDbaseObject analog;
  analog.Type = 80;
  analog.RawAtMax = 4095;
  analog.EngMax = 3000;
  analog.Decimals = 2;
  analog.UpdateScaling();
  EXPECT_EQ(analog.ValueText(4095), "30.00");
}

TEST(Rb7Point, TypeAndUnitTexts) {
  AlarmDbaseObject p;
  const std::pair<int, const char*> types[] = {{16, "Digital Input"}, {19, "Shift Select"}, {20, "Intrusion Detect"},
                                               {81, "Current Loop"},  {131, "Auto Relay"},  {192, "Internal Status"},
                                               {255, "unused"},       {7, "unused"}};
  for (const auto& [type, text] : types) {
    p.Type = type;
    EXPECT_EQ(p.TypeText(), text);
  }
  p.UnitPrefix = 1;
  p.Unit = 4;
  p.UnitPerTime = 3;
  EXPECT_EQ(p.UnitsText(), "thousand\nm3/min");
  p.UnitPrefix = 9;
  p.Unit = 19;
  p.UnitPerTime = 0;
  EXPECT_EQ(p.UnitsText(), "%");
}

TEST(Rb7Point, SetTypeDefaults) {
  rb7::ScopedRecordingHost host;
  AlarmDbaseObject p;
  p.OffCode = "keep";
  p.SetType(81, 11);
  EXPECT_EQ(host.Changed, 0);
  EXPECT_EQ(p.Name, "unnamed ");
  EXPECT_EQ(p.RawAtMin, 819);
  EXPECT_EQ(p.DebounceOn, 10);
  EXPECT_EQ(p.Polarity, 0);
  EXPECT_EQ(p.HighRawLimit, 3071);
  EXPECT_EQ(p.OffCode, "keep");
  EXPECT_EQ(p.LowLimitHighlight, 1);
  EXPECT_EQ(U16(p.Record, 30), 30);
  EXPECT_EQ(p.Record[45], 19);
  EXPECT_EQ(p.Record[63], 11);
  p.SetType(128, 0);
  EXPECT_EQ(p.DebounceOn, 2);
  EXPECT_EQ(p.Polarity, 1);
  EXPECT_EQ(p.HighRawLimit, 127);
  EXPECT_EQ(p.RawAtMin, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.Record + 36)), "keep");
  p.SetType(192, 0);
  EXPECT_EQ(p.HighRawLimit, 127);
}

TEST(Rb7Point, ApplySensorTakesRangeUnitsAndDelays) {
  SensorObject sensor;
  sensor.SetDefaults(9);  // Analog 4-20mA, 0 to 100
  AlarmDbaseObject p;
  p.SetType(16, 0);
  p.Polarity = 2;
  p.HighRawLimit = 1234;
  p.ApplySensor(sensor);
  EXPECT_EQ(p.Type, 81);
  EXPECT_EQ(p.Polarity, 0);  // taken from the sensor because the type changed
  EXPECT_EQ(p.RawAtMin, 819);
  EXPECT_EQ(p.RawAtMax, 4095);
  EXPECT_EQ(p.Decimals, 1);
  EXPECT_EQ(p.EngMin, 0);
  EXPECT_EQ(p.EngMax, 1000);
  EXPECT_EQ(p.SensorIndex, 9);
  EXPECT_EQ(p.InputKind, 91);
  EXPECT_EQ(p.HighRawLimit, 1234);  // limits are not touched
  EXPECT_TRUE(p.MatchesSensor(sensor));

  // Same type: the point keeps its polarity.
  p.Polarity = 2;
  p.ApplySensor(sensor);
  EXPECT_EQ(p.Polarity, 2);

  SensorObject small;
  small.SetDefaults(30);
  small.PointType = 80;
  small.EngMin = 0;
  small.EngMax = 0.5f;
  small.Decimals = 2;
  p.ApplySensor(small);
  EXPECT_EQ(small.Decimals, 2);
  EXPECT_EQ(p.EngMax, 50);

  SensorObject wide;
  wide.SetDefaults(25);  // -17.78 to 260
  p.ApplySensor(wide);
  EXPECT_EQ(wide.Decimals, 1);
  EXPECT_EQ(p.EngMin, -177);
  EXPECT_EQ(p.EngMax, 2600);
  EXPECT_TRUE(p.MatchesSensor(wide));
  p.EngMax = 2599;
  EXPECT_FALSE(p.MatchesSensor(wide));
}

TEST(Rb7Point, MatchesSensor) {
  SensorObject contact;
  contact.SetDefaults(1);
  AlarmDbaseObject p;
  p.SetType(16, 0);
  p.ApplySensor(contact);
  EXPECT_TRUE(p.MatchesSensor(contact));
  p.DebounceOff = 11;
  EXPECT_FALSE(p.MatchesSensor(contact));
  p.DebounceOff = 10;
  p.SensorIndex = 2;
  EXPECT_FALSE(p.MatchesSensor(contact));

  // A shift toggle input matches every sensor with the same delays.
  AlarmDbaseObject toggle;
  toggle.Type = 20;
  toggle.DebounceOn = toggle.DebounceOff = 10;
  for (int n : {0, 1, 9, 12}) {
    SensorObject s;
    s.SetDefaults(n);
    EXPECT_TRUE(toggle.MatchesSensor(s)) << n;
  }
}

TEST(Rb7Point, CopyFromCopiesEverything) {
  AlarmDbaseObject a = FilledPoint(80);
  uint8_t changed = 0;
  a.Encode(&changed);
  a.HighLimitHighlight = 1;
  AlarmDbaseObject b;
  b.CopyFrom(a);
  EXPECT_EQ(std::memcmp(a.Record, b.Record, 64), 0);
  EXPECT_EQ(b.Name, a.Name);
  EXPECT_EQ(b.HighLimitHighlight, 1);
}

}  // namespace
