#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "vesk/database/AlarmDbaseObject.h"
#include "vesk/database/PointTypes.h"

namespace {

using namespace std::string_literals;

std::string RecordText(const AlarmDbaseObject& p, int offset, int length) {
  return std::string(reinterpret_cast<const char*>(p.Record) + offset, size_t(length));
}

AlarmDbaseObject PointOfType(int type) {
  AlarmDbaseObject p;
  p.SetType(type, 0, 0);
  return p;
}

struct FieldCase {
  const char* field;
  int type;
  std::function<void(AlarmDbaseObject&)> set;
  int offset;
  std::string bytes;
  std::function<bool(const AlarmDbaseObject&)> decoded;
};

// Each field set, encoded to its bytes, and decoded back from them.
TEST(PointRecord, FieldsEncodeToTheirBytesAndDecodeBack) {
  const FieldCase cases[] = {
      {"TxCode", 16, [](auto& p) { p.TxCode = "12*#"; }, 16, std::string("12*#\0\0\0\0", 8),
       [](auto& p) { return p.TxCode == "12*#"; }},
      {"Group", 16, [](auto& p) { p.Group = 7; }, 24, "\x07", [](auto& p) { return p.Group == 7; }},
      {"GroupEnable", 16, [](auto& p) { p.GroupEnable = 1; }, 25, "\x01", [](auto& p) { return p.GroupEnable == 1; }},
      {"RfSensor", 80, [](auto& p) { p.RfSensor = 0xA5; }, 26, "\xA5", [](auto& p) { return p.RfSensor == 0xA5; }},
      {"OffDebounce", 16, [](auto& p) { p.OffDebounce = 0x1234; }, 27, "\x12\x34",
       [](auto& p) { return p.OffDebounce == 0x1234; }},
      {"KindFlag", 16, [](auto& p) { p.KindFlag = 1; }, 29, "\x01", [](auto& p) { return p.KindFlag == 1; }},
      {"RfTimer", 80, [](auto& p) { p.RfTimer = 0x63; }, 30, "\x63", [](auto& p) { return p.RfTimer == 0x63; }},
      {"RfQualify", 80, [](auto& p) { p.RfQualify = 0xD9; }, 31, "\xD9", [](auto& p) { return p.RfQualify == 0xD9; }},
      {"RawLow", 80, [](auto& p) { p.RawLow = 819; }, 32, "\x03\x33", [](auto& p) { return p.RawLow == 819; }},
      {"RawHigh", 80, [](auto& p) { p.RawHigh = 65535; }, 34, "\xFF\xFF", [](auto& p) { return p.RawHigh == 65535; }},
      {"SetpointHigh", 80, [](auto& p) { p.SetpointHigh = -200; }, 36, "\xFF\x38",
       [](auto& p) { return p.SetpointHigh == -200; }},
      {"SetpointLow", 80, [](auto& p) { p.SetpointLow = 300; }, 38, "\x01\x2C", [](auto& p) { return p.SetpointLow == 300; }},
      {"EngLow", 80, [](auto& p) { p.EngLow = -1; }, 40, "\xFF\xFF", [](auto& p) { return p.EngLow == -1; }},
      {"EngHigh", 80, [](auto& p) { p.EngHigh = 3000; }, 42, "\x0B\xB8", [](auto& p) { return p.EngHigh == 3000; }},
      {"OffCode", 128, [](auto& p) { p.OffCode = "1234567"; }, 36, std::string("1234567\0", 8),
       [](auto& p) { return p.OffCode == "1234567"; }},
      {"units", 80, [](auto& p) { p.UnitMultiplier = 2; p.UnitWord = 17; p.UnitRate = 3; }, 44, "\x02\x11\x03",
       [](auto& p) { return p.UnitMultiplier == 2 && p.UnitWord == 17 && p.UnitRate == 3; }},
      {"HysteresisPercent", 80, [](auto& p) { p.HysteresisPercent = 9; }, 47, "\x09",
       [](auto& p) { return p.HysteresisPercent == 9; }},
      {"OnDebounce", 16, [](auto& p) { p.OnDebounce = 300; }, 49, "\x01\x2C", [](auto& p) { return p.OnDebounce == 300; }},
      {"DebounceInSeconds", 16, [](auto& p) { p.DebounceInSeconds = 1; }, 51, "\x01",
       [](auto& p) { return p.DebounceInSeconds == 1; }},
      {"Decimals", 80, [](auto& p) { p.Decimals = 3; }, 52, "\x03", [](auto& p) { return p.Decimals == 3; }},
      {"Latching", 16, [](auto& p) { p.Latching = 1; }, 53, "\x01", [](auto& p) { return p.Latching == 1; }},
      {"limits", 80, [](auto& p) { p.HighLimit = 4000; p.LowLimit = 100; p.HighReset = 3900; p.LowReset = 200; }, 54,
       "\x0F\xA0\x00\x64\x0F\x3C\x00\xC8"s,
       [](auto& p) { return p.HighLimit == 4000 && p.LowLimit == 100 && p.HighReset == 3900 && p.LowReset == 200; }},
      {"Polarity", 16, [](auto& p) { p.Polarity = 4; }, 62, "\x04", [](auto& p) { return p.Polarity == 4; }},
      {"InputKind", 16, [](auto& p) { p.InputKind = 0x12; }, 63, "\x12", [](auto& p) { return p.InputKind == 0x12; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    AlarmDbaseObject p = PointOfType(c.type);
    c.set(p);
    uint8_t changed = 0;
    p.Encode(&changed);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(RecordText(p, c.offset, int(c.bytes.size())), c.bytes);
    AlarmDbaseObject q;
    std::memcpy(q.Record, p.Record, 64);
    q.Decode();
    EXPECT_TRUE(c.decoded(q));
  }
}

TEST(PointRecord, NameIsBlankPaddedAndCutToSixteen) {
  AlarmDbaseObject p = PointOfType(16);
  p.Name = "Pump";
  uint8_t changed = 0;
  p.Encode(&changed);
  EXPECT_EQ(RecordText(p, 0, 16), "Pump            ");
  EXPECT_EQ(p.Record[16], 0);  // an empty DTMF code
  EXPECT_EQ(AlarmDbaseObject(p).Decode().Name, "Pump            ");

  p.Name = "Twenty characters!!!";
  p.Encode(&changed);
  EXPECT_EQ(RecordText(p, 0, 16), "Twenty character");
  EXPECT_EQ(AlarmDbaseObject(p).Decode().Name, "Twenty character");
}

TEST(PointRecord, FlagIsSetOnlyWhenAByteChanges) {
  AlarmDbaseObject p = PointOfType(16);
  uint8_t changed = 0;
  p.Encode(&changed);
  EXPECT_EQ(changed, 0);
  p.Latching = 1;
  p.Encode(&changed);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(p.Record[53], 1);
  p.Latching = 0;
  changed = 0;
  p.Encode(&changed);
  EXPECT_EQ(changed, 1);
  changed = 1;
  p.Encode(&changed);
  EXPECT_EQ(changed, 1);  // encode never clears the flag
}

TEST(PointRecord, OffCodeTypesKeepSetpointsOutOfTheRecord) {
  AlarmDbaseObject p = PointOfType(128);
  p.OffCode = "123456789";
  p.SetpointHigh = 1234;
  uint8_t changed = 0;
  p.Encode(&changed);
  EXPECT_EQ(RecordText(p, 36, 8), std::string("1234567\0", 8));

  AlarmDbaseObject q = PointOfType(80);
  const int setpointHigh = q.SetpointHigh;
  std::memcpy(q.Record, p.Record, 64);
  q.Record[43] = 0x55;
  q.Decode();
  EXPECT_EQ(q.OffCode, "1234567");
  EXPECT_EQ(q.SetpointHigh, setpointHigh);  // left as it was
  EXPECT_EQ(q.Record[43], 0);
}

TEST(PointRecord, SignedValuesFollowPolarityExceptSetpointsAndRanges) {
  AlarmDbaseObject p = PointOfType(80);
  p.Record[36] = 0xFF;
  p.Record[37] = 0x38;
  p.Record[54] = 0xFF;
  p.Record[55] = 0x38;
  p.Decode();
  EXPECT_EQ(p.SetpointHigh, -200);
  EXPECT_EQ(p.HighLimit, 65336);
  p.Record[62] = 1;
  p.Decode();
  EXPECT_EQ(p.SetpointHigh, -200);
  EXPECT_EQ(p.HighLimit, -200);
  p.Record[62] = 2;  // only exactly 1 means signed
  p.Decode();
  EXPECT_EQ(p.HighLimit, 65336);
}

TEST(PointRecord, DecodeClearsTheByteAfterTheCode) {
  AlarmDbaseObject p = PointOfType(16);
  std::memcpy(p.Record + 16, "1234567X", 8);
  p.Decode();
  EXPECT_EQ(p.Record[23], 0);
  EXPECT_EQ(p.TxCode, "1234567");
}

TEST(PointRecord, RawRangeOfTheType) {
  struct Case { int type, polarity, min, max; };
  const Case cases[] = {{97, 0, -128, 0}, {160, 1, -32768, 32767}, {160, 0, 0, 65535}, {80, 1, 0, 65535}};
  for (const auto& c : cases) {
    AlarmDbaseObject p = PointOfType(c.type);
    p.Polarity = c.polarity;
    EXPECT_EQ(p.RawMin(), c.min) << c.type;
    EXPECT_EQ(p.RawMax(), c.max) << c.type;
  }
  AlarmDbaseObject rssi = PointOfType(97);
  rssi.HighLimit = 0;
  rssi.LowLimit = -110;
  EXPECT_FALSE(rssi.HighLimitUsed());
  EXPECT_TRUE(rssi.LowLimitUsed());
  AlarmDbaseObject voltage = PointOfType(80);
  voltage.HighLimit = 4095;
  EXPECT_TRUE(voltage.HighLimitUsed());
  voltage.HighLimit = 65535;
  EXPECT_FALSE(voltage.HighLimitUsed());
}

TEST(PointRecord, ScalingRoundTripsThroughSinglePrecision) {
  AlarmDbaseObject p = PointOfType(80);  // 0-4095 onto 0-1000, 1 decimal
  EXPECT_EQ(p.EngPerRaw, float(1000.0 / 4095.0));
  EXPECT_EQ(p.RawToScaled(3071), 749);
  EXPECT_EQ(p.ScaledText(749), "74.9");
  EXPECT_EQ(p.ScaledToRaw(750), 3071);
  EXPECT_EQ(p.HysteresisRaw, 204);
  EXPECT_EQ(p.DecimalScale, 10.0f);
  EXPECT_EQ(p.ValueFormat, "##0.0");
}

TEST(PointRecord, SignedRawValueFromTheUnitCountsNegative) {
  AlarmDbaseObject p = PointOfType(160);
  p.Polarity = 1;
  p.RawLow = -32768;
  p.RawHigh = 32767;
  p.EngLow = -32768;
  p.EngHigh = 32767;
  p.UpdateScaling();
  EXPECT_EQ(p.RawToScaled(65535), -1);
}

TEST(PointRecord, DegenerateRangesNeverDivideByZero) {
  AlarmDbaseObject p = PointOfType(80);
  p.RawHigh = p.RawLow;
  p.UpdateScaling();
  EXPECT_EQ(p.EngPerRaw, 10000.0f);
  p.RawHigh = 4095;
  p.EngHigh = p.EngLow;
  p.UpdateScaling();
  EXPECT_EQ(p.EngPerRaw, 0.0001f);
  EXPECT_EQ(p.ScaledToRaw(100), 1000000);
}

TEST(PointRecord, DecimalsChooseScaleAndFormat) {
  struct Case { int decimals; float scale; const char* format; };
  const Case cases[] = {{0, 1, "###0."}, {1, 10, "##0.0"}, {2, 100, "#0.00"}, {3, 1000, "0.000"}, {7, 1, "###0."}};
  for (const auto& c : cases) {
    AlarmDbaseObject p = PointOfType(80);
    p.Decimals = c.decimals;
    p.UpdateScaling();
    EXPECT_EQ(p.DecimalScale, c.scale);
    EXPECT_EQ(p.ValueFormat, c.format);
  }
}

TEST(PointRecord, ScaledTextAndParsing) {
  struct Case { int decimals, value; const char* text; };
  const Case cases[] = {{1, 750, "75.0"}, {2, 3, "0.03"}, {0, 1000, "1000"}, {0, -128, "-128"}};
  for (const auto& c : cases) {
    AlarmDbaseObject p = PointOfType(80);
    p.Decimals = c.decimals;
    p.UpdateScaling();
    EXPECT_EQ(p.ScaledText(c.value), c.text);
  }
  AlarmDbaseObject p = PointOfType(80);
  EXPECT_EQ(p.ParseScaled("12.5"), 125);
  EXPECT_EQ(p.ParseScaled("-3.5 V"), -35);
  EXPECT_EQ(p.ParseScaled("x12"), 0);
  EXPECT_EQ(p.ParseScaled(""), 0);
  p.Decimals = 2;
  p.UpdateScaling();
  EXPECT_EQ(p.ParseScaled("0.29"), 29);  // not 28 from binary rounding
  EXPECT_EQ(p.ParseScaled("1.239"), 123);
}

TEST(PointRecord, RangeText) {
  AlarmDbaseObject digital = PointOfType(16);
  EXPECT_EQ(digital.RangeText(), "0 (idle), 1 (alarm)");
  digital.Polarity = 1;
  EXPECT_EQ(digital.RangeText(), "0 (alarm), 1 (idle)");
  EXPECT_EQ(PointOfType(80).RangeText(), "0 to 4095 (0.0 to 100.0 %)");
  EXPECT_EQ(PointOfType(97).RangeText(), "");
  EXPECT_EQ(PointOfType(128).RangeText(), "");
}

TEST(PointRecord, ValueTextByType) {
  struct Case { int type, decimals, value; const char* text; };
  const Case cases[] = {
      {16, 1, 1, "1"},           {224, 1, 3, "3"},          {48, 3, 125, "12.5"},    {176, 1, 125, "125"},
      {64, 0, 42, "42"},         {64, 1, 42, "4.2"},        {64, 2, 42, "0.42"},     {64, 3, 42, "0.042"},
      {208, 4, 42, "0.0042"},    {64, 5, 42, ""},           {80, 1, 3071, "74.9"},   {128, 1, 0, "Off"},
      {113, 1, 5, "On"},         {192, 1, 0x85, "1, 3, 8"}, {192, 1, 0, " - -"},     {193, 1, 7, "7"},
      {193, 1, 0x1230, "1, 2, 3"}, {194, 1, 0, "disabled"}, {194, 1, 2, "Alarming"}, {194, 1, 9, "9"},
      {255, 1, 0, " * "},        {112, 1, 1, ""},           {96, 1, 1, ""},
  };
  for (const auto& c : cases) {
    AlarmDbaseObject p = PointOfType(c.type);
    p.Decimals = c.decimals;
    p.UpdateScaling();
    EXPECT_EQ(p.ValueText(c.value), c.text) << c.type << " " << c.value;
  }
}

TEST(PointRecord, UnitsTextJoinsWordsAndIgnoresIndicesBeyondTables) {
  AlarmDbaseObject p = PointOfType(80);
  p.UnitMultiplier = 2;
  p.UnitWord = 17;
  p.UnitRate = 3;
  EXPECT_EQ(p.UnitsText(), " million V/min");
  p.UnitMultiplier = 200;
  p.UnitWord = 21;
  p.UnitRate = 255;
  EXPECT_EQ(p.UnitsText(), "");
}

TEST(PointRecord, TypeTextNamesCoilsByTheirKindByte) {
  AlarmDbaseObject p = PointOfType(144);
  EXPECT_EQ(p.TypeText(), "PLC Bit Register");
  p.KindFlag = 1;
  uint8_t changed = 0;
  p.Encode(&changed);
  EXPECT_EQ(p.TypeText(), "PLC Coil Output");
  EXPECT_EQ(PointOfType(225).TypeText(), "PLC Comm Watch");
  EXPECT_EQ(PointOfType(96).TypeText(), "not available");
  EXPECT_EQ(PointOfType(7).TypeText(), "not available");
}

TEST(PointRecord, ExportColumnTexts) {
  AlarmDbaseObject p = PointOfType(80);
  struct Case { int decimals, value; const char* text; };
  const Case cases[] = {{2, 1005, "10.05"}, {1, -5, "-0.5"}, {0, 1000, "1000.0"}, {1, 750, "75.0"},
                        {1, -1105, "-110.5"}, {3, 7, "0.007"}, {9, 12, "12.0"}};
  for (const auto& c : cases) {
    p.Decimals = c.decimals;
    p.EngLow = c.value;
    EXPECT_EQ(p.DecimalMinimumText(), c.text) << c.value;
  }
  p.Decimals = 1;
  p.EngHigh = 1000;
  p.SetpointLow = 250;
  p.SetpointHigh = 750;
  EXPECT_EQ(p.DecimalMaximumText(), "100.0");
  EXPECT_EQ(p.SetpointLowText(), "25.0");
  EXPECT_EQ(p.SetpointHighText(), "75.0");
  EXPECT_EQ(p.BinaryMinimumText(), "0");
  EXPECT_EQ(p.BinaryMaximumText(), "4095");
  AlarmDbaseObject digital = PointOfType(16);
  EXPECT_EQ(digital.DecimalMinimumText(), "");
  EXPECT_EQ(digital.BinaryMaximumText(), "");
}

TEST(PointRecord, CopyAndCompare) {
  AlarmDbaseObject a = PointOfType(80);
  AlarmDbaseObject b;
  b.CopyFrom(a);
  EXPECT_FALSE(AlarmRecordsDiffer(a, b));
  EXPECT_EQ(b.ValueFormat, a.ValueFormat);
  b.Name = "changed";  // fields alone do not count
  EXPECT_FALSE(AlarmRecordsDiffer(a, b));
  uint8_t changed = 0;
  b.Encode(&changed);
  EXPECT_TRUE(AlarmRecordsDiffer(a, b));
}

TEST(PointRecord, DecodeDerivesEngineeringCounts) {
  AlarmDbaseObject p = PointOfType(80);
  p.EngLow = 100;
  uint8_t changed = 0;
  p.Encode(&changed);
  p.Decode();
  EXPECT_EQ(p.EngHighCounts, float(1000 / p.EngPerRaw));
  EXPECT_EQ(p.EngLowCounts, float(100 / p.EngPerRaw));
}

// The engineering range as reals follows the decoded record and travels
// with a copy, so an analog dialog opened on the copy starts from it.
TEST(PointRecord, DecodeGivesTheReadingRangeAndCopiesKeepIt) {
  AlarmDbaseObject p = PointOfType(80);
  p.EngLow = -505;
  p.EngHigh = 20;
  p.Decimals = 1;
  uint8_t changed = 0;
  p.Encode(&changed);
  p.Decode();
  EXPECT_DOUBLE_EQ(p.ReadingMin, -50.5);
  EXPECT_DOUBLE_EQ(p.ReadingMax, 2.0);
  AlarmDbaseObject copy;
  copy.CopyFrom(p);
  EXPECT_DOUBLE_EQ(copy.ReadingMin, -50.5);
  EXPECT_DOUBLE_EQ(copy.ReadingMax, 2.0);
}

}  // namespace

// A damaged record or a long typed number can ask for values beyond the int
// range: they saturate instead of wrapping to the opposite sign.
TEST(PointRecord, ExtremeScalingSaturates) {
  AlarmDbaseObject p = PointOfType(80);
  p.RawLow = 0;
  p.RawHigh = 1;
  p.EngLow = 0;
  p.EngHigh = 2000000000;
  p.UpdateScaling();
  EXPECT_EQ(p.RawToScaled(65535), 2147483647);
  p.DecimalScale = 1000.0f;
  EXPECT_EQ(p.ParseScaled("99999999999"), 2147483647);
  EXPECT_EQ(p.ParseScaled("-99999999999"), -2147483647 - 1);
}
