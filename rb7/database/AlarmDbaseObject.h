// One point (input, supply, system alarm or output): a 64-byte record, its
// decoded fields and the scaling between raw readings (0-4095) and
// engineering values.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Strings.h"

namespace rb7 {

class SensorObject;

// Point type codes (record byte 48).
namespace PointType {
inline constexpr int DigitalInput = 16;
inline constexpr int PushButton = 19;      // acknowledge or shift-advance input
inline constexpr int ShiftToggle = 20;
inline constexpr int Intrusion = 21;
inline constexpr int Watchdog = 32;
inline constexpr int IntervalTimer = 48;
inline constexpr int Totalizer = 64;
inline constexpr int VoltageInput = 80;
inline constexpr int CurrentLoop = 81;
inline constexpr int ManualRelay = 128;
inline constexpr int AutoRelay = 129;
inline constexpr int TimedRelay = 130;
inline constexpr int AutoRelay2 = 131;
inline constexpr int Accumulator = 176;
inline constexpr int InternalStatus = 192;
inline constexpr int Unused = 255;
}  // namespace PointType

class AlarmDbaseObject {
 public:
  static constexpr int kRecordSize = 64;

  uint8_t Record[kRecordSize];

  std::string Name;         // 0-15
  std::string Code;         // 16-22: reset code, or the on code of a manual relay
  int Group = 0;            // 24, 0-based
  int Enabled = 0;          // 25
  int DebounceOff = 0;      // 27-28
  int SensorIndex = 0;      // 29
  int Period = 0;           // 30-31
  int RawAtMin = 0;         // 32-33
  int RawAtMax = 0;         // 34-35
  std::string OffCode;      // 36-42 for types 21, 128, 130
  int HighLimit = 0;        // 36-37 (other types: signed, scaled)
  int LowLimit = 0;         // 38-39
  int EngMin = 0;           // 40-41
  int EngMax = 0;           // 42-43
  int UnitPrefix = 0;       // 44
  int Unit = 0;             // 45
  int UnitPerTime = 0;      // 46
  int Hysteresis = 0;       // 47, percent of the raw span
  int Type = 0;             // 48
  int DebounceOn = 0;       // 49-50 (relays: the on-timer)
  int DebounceInSeconds = 0;  // 51
  int Decimals = 0;         // 52: decimals, or the time unit
  int Latched = 0;          // 53
  int HighRawLimit = 0;     // 54-55 (relays and internal status: masks)
  int LowRawLimit = 0;      // 56-57
  int HighRawReset = 0;     // 58-59
  int LowRawReset = 0;      // 60-61
  int Polarity = 0;         // 62
  int InputKind = 0;        // 63

  // Derived, in memory only.
  float EngMinReal = 0;
  float EngMaxReal = 0;
  float Factor = 0;         // engineering units per raw count
  int HysteresisCounts = 0;
  std::string Format;       // FormatFloat pattern of ScaledText
  uint8_t LowLimitHighlight = 0;
  uint8_t HighLimitHighlight = 0;

  static constexpr int RawMin() { return 0; }
  static constexpr int RawMax() { return 4095; }

  AlarmDbaseObject();

  void Encode(uint8_t* changed);
  void Decode();
  void SetType(int type, int inputKind);
  // Takes over a sensor definition; also sets the sensor's decimals from its
  // range. Nothing is encoded.
  void ApplySensor(SensorObject& sensor);
  bool MatchesSensor(const SensorObject& sensor) const;
  void CopyFrom(const AlarmDbaseObject& other);

  bool LowLimitUsed() const;
  bool HighLimitUsed() const;

  void UpdateScaling();
  int ScaledToRaw(int scaled) const;
  int RawToScaled(int raw) const;
  std::string ScaledText(int scaled) const;
  // The text read as a number, times 10^Decimals, rounded half away from zero.
  int ParseScaled(const std::string& text) const;

  std::string ValueText(int value) const;
  std::string TypeText() const;
  std::string UnitsText() const;

  // Summary lines of point index 0-15 (0-11 inputs, 12-15 outputs 1-4).
  void Summary(platform::Strings& lines, int index) const;

 private:
  void SummaryDigital(platform::Strings& lines) const;
  void SummaryWatchdog(platform::Strings& lines) const;
  void SummaryInterval(platform::Strings& lines) const;
  void SummaryTotalizer(platform::Strings& lines) const;
  void SummaryAccumulator(platform::Strings& lines) const;
  void SummaryIntrusion(platform::Strings& lines) const;
  void SummaryShiftPushbutton(platform::Strings& lines) const;
  void SummaryShiftToggle(platform::Strings& lines) const;
  void SummaryAnalog(platform::Strings& lines) const;
  void SummaryManualRelay(platform::Strings& lines) const;
  void SummaryAutoRelay(platform::Strings& lines, int index) const;
  void SummaryInternal(platform::Strings& lines) const;

  void GroupLine(platform::Strings& lines) const;
  void DebounceLine(platform::Strings& lines) const;
  void FormatLine(platform::Strings& lines) const;
};

// A scaled value with d decimals as the summaries write it: 4050 with 3
// decimals "4.050", -25 with 1 "-2.5", 7 with 0 "7.0".
std::string SummaryScaledText(int value, int decimals);

}  // namespace rb7
