// The sensor library: sensor definitions (156-byte records of the sensor
// list file) and their categories (32-byte records).
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Strings.h"

namespace rb7 {

inline constexpr int kSensorCount = 250;
inline constexpr int kCategoryCount = 20;
inline constexpr int kSensorLabelCount = 7;
// Built-in definitions 0-26; 27-249 start empty.
inline constexpr int kBuiltInSensorCount = 27;
// The built-in sensors that make an input the acknowledge or the shift
// change input.
inline constexpr int kAcknowledgeSensor = 10;
inline constexpr int kShiftChangeSensor = 11;
// Shown for a sensor or category number that has no table entry.
inline constexpr const char* kUnknownLibraryEntry = "Unknown";

class SensorObject {
 public:
  static constexpr int kRecordSize = 156;

  uint8_t Record[kRecordSize];

  std::string Name;          // 0-15
  std::string Description;   // 16-47
  int Index = 0;             // 48
  int Category = 0;          // 49
  int Reserved50 = 0;        // 50, kept unchanged
  int PointType = 0;         // 51
  float EngMin = 0;          // 52-55, IEEE single, low byte first
  float EngMax = 0;          // 56-59
  int Hysteresis = 0;        // 60
  int UnitPrefix = 0;        // 61
  int Unit = 0;              // 62
  int UnitPerTime = 0;       // 63
  int AlarmDelay = 0;        // 64-65
  int NormalDelay = 0;       // 66-67
  int DelayInSeconds = 0;    // 68
  int Polarity = 0;          // 69
  int Reserved70 = 0;        // 70, kept unchanged
  int InputKind = 0;         // 71
  int WiringStyle = 0;       // 72
  int WiringData[4] = {};    // 73-76, kept unchanged
  int Decimals = 0;          // 77
  std::string Labels[kSensorLabelCount];  // 78 + 10k
  // Raw range the input gets; not stored in the record: Decode gives a
  // definition the range of the built-in definitions of its point type.
  int RawMin = 0;
  int RawMax = 4095;

  SensorObject();

  void SetDefaults(int n);
  void Encode();
  void Decode();
  void CopyFrom(const SensorObject& other);

  void Summary(platform::Strings& lines, int index) const;

 private:
  void SummaryDigital(platform::Strings& lines) const;
  void SummaryAnalog(platform::Strings& lines) const;
};

class SensorCategoryObject {
 public:
  static constexpr int kRecordSize = 32;

  uint8_t Record[kRecordSize];
  std::string Name;

  SensorCategoryObject();
  void SetDefaults(int n);
  void Encode();
  void Decode();
};

// Library entries by a number read from a record or file: nullptr when the
// number has no table entry (or the library does not exist).
SensorObject* SensorAt(int index);
SensorCategoryObject* CategoryAt(int index);
// The name of a sensor or category, kUnknownLibraryEntry when it has none.
std::string SensorName(int index);
std::string CategoryName(int index);

// The decimal places a sensor's measurement range is kept with, by the larger
// whole part of its two limits (NaN counts as 0): 0 from 1000, 1 from 100,
// 2 from 10, 3 from 1; below 1, `fraction`.
int MeasurementDecimals(float minimum, float maximum, int fraction);

}  // namespace rb7
