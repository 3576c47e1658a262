// One alarm point: its 64-byte record, the decoded fields, the scaling between
// raw counts and engineering values, and the texts shown for a point.
#pragma once
#include <cstdint>
#include <string>

namespace platform { class Strings; }

class AlarmDbaseObject {
 public:
  static constexpr int RecordSize = 64;

  uint8_t Record[RecordSize];
  std::string Name;    // 0-15, blank padded
  std::string TxCode;  // 16-22
  int32_t Group = 0, GroupEnable = 0;  // 24, 25
  uint8_t RfSensor = 0;                // 26
  int32_t OffDebounce = 0, KindFlag = 0;  // 27-28, 29
  uint8_t RfTimer = 0, RfQualify = 0;     // 30, 31
  int32_t RawLow = 0, RawHigh = 0, SetpointHigh = 0, SetpointLow = 0, EngLow = 0, EngHigh = 0;  // 32-43
  int32_t UnitMultiplier = 0, UnitWord = 0, UnitRate = 0, HysteresisPercent = 0, PointType = 0;  // 44-48
  int32_t OnDebounce = 0, DebounceInSeconds = 0, Decimals = 0, Latching = 0;  // 49-53
  int32_t HighLimit = 0, LowLimit = 0, HighReset = 0, LowReset = 0;  // 54-61
  int32_t Polarity = 0, InputKind = 0;                                // 62, 63
  std::string OffCode;  // 36-42 for open-collector outputs, relays and PLC bit/coil points
  float EngLowCounts = 0, EngHighCounts = 0;
  float EngPerRaw = 1;
  float DecimalScale = 1;
  int32_t HysteresisRaw = 0;
  std::string ValueFormat;
  // The engineering range as real numbers (EngLow and EngHigh divided by
  // DecimalScale); not stored. Decode and SetType set them; the analog
  // dialogs read and write them while the range is being edited.
  double ReadingMin = 0, ReadingMax = 0;

  AlarmDbaseObject();

  void Encode(uint8_t* changed);
  AlarmDbaseObject& Decode();
  void CopyFrom(const AlarmDbaseObject& source);
  // Sets the point type with that type's defaults (PointTypes.cpp).
  void SetType(int type, int number, int inputKind);

  int RawMin() const;
  int RawMax() const;
  bool LowLimitUsed() const;
  bool HighLimitUsed() const;

  void UpdateScaling();
  // ReadingMin and ReadingMax from EngLow, EngHigh and DecimalScale.
  void SetReadingRange();
  int ScaledToRaw(int value) const;
  int RawToScaled(int raw) const;
  std::string ScaledText(int value) const;
  int ParseScaled(const std::string& text) const;

  std::string RangeText() const;
  std::string ValueText(int value) const;
  std::string UnitsText() const;
  std::string TypeText() const;

  std::string BinaryMinimumText() const;
  std::string BinaryMaximumText() const;
  std::string DecimalMinimumText() const;
  std::string DecimalMaximumText() const;
  std::string SetpointLowText() const;
  std::string SetpointHighText() const;

  bool IsAnalog() const;    // 80, 81, 82, 83, 97, 160
  bool HasOffCode() const;  // 112, 128, 144: bytes 36-42 hold the off code
};

// True when the 64 record bytes of the two points differ.
bool AlarmRecordsDiffer(const AlarmDbaseObject& a, const AlarmDbaseObject& b);
