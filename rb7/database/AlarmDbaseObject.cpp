#include "rb7/database/AlarmDbaseObject.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/Formatting.h"
#include "rb7/database/Database.h"
#include "rb7/database/RecordFields.h"
#include "rb7/database/SensorObject.h"
#include "rb7/database/Utilities.h"

namespace rb7 {
namespace {

bool IsRelay(int type) { return type >= 128 && type <= 131; }

double PowerOfTen(int decimals) { return std::pow(10.0, double(decimals)); }

// Truncation toward zero of a single-precision result, kept inside int.
int TruncToInt(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0f) return 2147483647;
  if (v <= -2147483648.0f) return -2147483647 - 1;
  return int(v);
}

// a + b kept inside int.
int AddSaturated(int a, int b) {
  return int(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}

// A sensor's engineering limit times 10^decimals, truncated, as the point
// record's signed 16-bit field holds it: larger values are clamped, NaN
// counts as 0.
int ScaledEngineering(float value, int decimals) {
  const double v = std::trunc(PowerOfTen(decimals) * double(value));
  if (std::isnan(v)) return 0;
  return int(std::clamp(v, -32768.0, 32767.0));
}

// The longest leading part of the text that reads as a decimal number
// (blanks first, sign, digits, one point, exponent); 0 when there is none.
double LeadingNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') number += '-';
    ++i;
  }
  size_t digits = 0;
  while (i < text.size() && std::isdigit(uint8_t(text[i]))) number += text[i++], ++digits;
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && std::isdigit(uint8_t(text[i]))) number += text[i++], ++digits;
  }
  if (digits == 0) return 0;
  if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (text[j] == '+' || text[j] == '-') exponent += text[j++];
    if (j < text.size() && std::isdigit(uint8_t(text[j]))) {
      while (j < text.size() && std::isdigit(uint8_t(text[j]))) exponent += text[j++];
      number += exponent;
    }
  }
  double value = 0;
  std::from_chars(number.data(), number.data() + number.size(), value);
  return value;
}

const char* const kUnitPrefixes[] = {"", "thousand\n", "million\n", "m", "c", "k", "M", "G"};
const char* const kUnits[] = {"",   "A",   "bbl", "ft3", "m3", "yd3", "deg", "ft",  "gal", "g",  "in",
                              "kPa", "L",  "m",   "lbs", "psi", "rpm", "V",   "W",   "%",  "ppm"};
const char* const kUnitRates[] = {"", "/d", "/h", "/min", "/s"};

template <size_t N>
const char* Pick(const char* const (&table)[N], int code) {
  return code >= 0 && code < int(N) ? table[code] : "";
}

}  // namespace

AlarmDbaseObject::AlarmDbaseObject() { std::memset(Record, 0, sizeof Record); }

void AlarmDbaseObject::Encode(uint8_t* changed) {
  uint8_t built[kRecordSize] = {};
  rec::PutText(built, 0, 16, Name);
  rec::PutText(built, 16, 7, Code);
  built[24] = uint8_t(Group);
  built[25] = uint8_t(Enabled);
  rec::PutU16(built, 27, DebounceOff);
  built[29] = uint8_t(SensorIndex);
  rec::PutU16(built, 30, Period);
  rec::PutU16(built, 32, RawAtMin);
  rec::PutU16(built, 34, RawAtMax);
  if (Type == PointType::Intrusion || Type == PointType::ManualRelay || Type == PointType::TimedRelay) {
    rec::PutText(built, 36, 7, OffCode);
  } else if (Type != PointType::AutoRelay && Type != PointType::AutoRelay2) {
    rec::PutU16(built, 36, HighLimit);
    rec::PutU16(built, 38, LowLimit);
    rec::PutU16(built, 40, EngMin);
    rec::PutU16(built, 42, EngMax);
  }
  built[44] = uint8_t(UnitPrefix);
  built[45] = uint8_t(Unit);
  built[46] = uint8_t(UnitPerTime);
  built[47] = uint8_t(Hysteresis);
  built[48] = uint8_t(Type);
  rec::PutU16(built, 49, DebounceOn);
  built[51] = uint8_t(DebounceInSeconds);
  built[52] = uint8_t(Decimals);
  built[53] = Type == PointType::AutoRelay || Type == PointType::AutoRelay2 ? 0 : uint8_t(Latched);
  rec::PutU16(built, 54, HighRawLimit);
  rec::PutU16(built, 56, LowRawLimit);
  rec::PutU16(built, 58, HighRawReset);
  rec::PutU16(built, 60, LowRawReset);
  built[62] = uint8_t(Polarity);
  built[63] = uint8_t(InputKind);
  if (rec::Replace(Record, built, kRecordSize)) NoteRecordChanged(changed);
  LowLimitHighlight = 0;
  HighLimitHighlight = 0;
}

void AlarmDbaseObject::Decode() {
  Name = rec::GetText(Record, 0, 16);
  Record[23] = 0;
  Code = rec::GetText(Record, 16, 7);
  Group = Record[24];
  Enabled = Record[25];
  DebounceOff = rec::GetU16(Record, 27);
  SensorIndex = Record[29];
  Period = rec::GetU16(Record, 30);
  RawAtMin = rec::GetU16(Record, 32);
  RawAtMax = rec::GetU16(Record, 34);
  UnitPrefix = Record[44];
  Unit = Record[45];
  UnitPerTime = Record[46];
  Hysteresis = Record[47];
  Type = Record[48];
  DebounceOn = rec::GetU16(Record, 49);
  DebounceInSeconds = Record[51];
  Decimals = Record[52];
  Latched = Record[53];
  HighRawLimit = rec::GetU16(Record, 54);
  LowRawLimit = rec::GetU16(Record, 56);
  HighRawReset = rec::GetU16(Record, 58);
  LowRawReset = rec::GetU16(Record, 60);
  Polarity = Record[62];
  InputKind = Record[63];
  if (Type == PointType::Intrusion) {
    OffCode = rec::GetText(Record, 36, 7);
    HighLimit = LowLimit = EngMin = EngMax = 0;
  } else if (IsRelay(Type)) {
    if (Type == PointType::ManualRelay) Record[43] = 0;
    OffCode = rec::GetText(Record, 36, 7);
    HighLimit = 75;
    LowLimit = 25;
    EngMin = 0;
    EngMax = 100;
  } else {
    HighLimit = rec::GetS16(Record, 36);
    LowLimit = rec::GetS16(Record, 38);
    EngMin = rec::GetS16(Record, 40);
    EngMax = rec::GetS16(Record, 42);
    OffCode.clear();
  }
  UpdateScaling();
  LowLimitHighlight = 0;
  HighLimitHighlight = 0;
}

void AlarmDbaseObject::SetType(int type, int inputKind) {
  Name = "unnamed ";
  Code.clear();
  Group = 0;
  Enabled = 0;
  if (IsRelay(type)) {
    DebounceOn = 2;
    Polarity = 1;
  } else {
    DebounceOn = 10;
    Polarity = 0;
  }
  Period = 30;
  SensorIndex = 0;
  RawAtMin = type == PointType::CurrentLoop ? 819 : 0;
  RawAtMax = 4095;
  EngMin = 0;
  EngMax = 1000;
  HighLimit = 750;
  LowLimit = 250;
  UnitPrefix = 0;
  Unit = 19;
  UnitPerTime = 0;
  Hysteresis = 5;
  Type = type;
  DebounceOff = 10;
  DebounceInSeconds = 0;
  Decimals = 1;
  Latched = 0;
  HighRawLimit = IsRelay(type) || type == PointType::InternalStatus ? 127 : 3071;
  LowRawLimit = 1023;
  LowRawReset = 1228;
  HighRawReset = 2867;
  InputKind = inputKind;
  UpdateScaling();
  uint8_t local = 0;
  Encode(&local);
  LowLimitHighlight = 1;
  HighLimitHighlight = 1;
}

void AlarmDbaseObject::ApplySensor(SensorObject& s) {
  // The decimals as the record's byte keeps them.
  s.Decimals = uint8_t(MeasurementDecimals(s.EngMin, s.EngMax, s.Decimals));
  SensorIndex = s.Index;
  RawAtMin = s.RawMin;
  RawAtMax = s.RawMax;
  EngMin = ScaledEngineering(s.EngMin, s.Decimals);
  EngMax = ScaledEngineering(s.EngMax, s.Decimals);
  UnitPrefix = s.UnitPrefix;
  Unit = s.Unit;
  UnitPerTime = s.UnitPerTime;
  Hysteresis = s.Hysteresis;
  DebounceOn = s.AlarmDelay;
  DebounceOff = s.NormalDelay;
  DebounceInSeconds = s.DelayInSeconds;
  Decimals = s.Decimals;
  InputKind = s.InputKind;
  if (Type != s.PointType) {
    Type = s.PointType;
    Polarity = s.Polarity;
  }
  UpdateScaling();
}

bool AlarmDbaseObject::MatchesSensor(const SensorObject& s) const {
  if (DebounceOn != s.AlarmDelay || DebounceOff != s.NormalDelay) return false;
  switch (Type) {
    case 16: case 21: case 32: case 48: case 64: case 176:
      return SensorIndex == s.Index && Type == s.PointType;
    case 80:
    case 81: {
      // The engineering range as ApplySensor stores it from the sensor.
      const int decimals = uint8_t(s.Decimals);
      return SensorIndex == s.Index && Type == s.PointType && RawAtMin == s.RawMin && RawAtMax == s.RawMax &&
             EngMin == ScaledEngineering(s.EngMin, decimals) && EngMax == ScaledEngineering(s.EngMax, decimals) &&
             UnitPrefix == s.UnitPrefix && Unit == s.Unit && UnitPerTime == s.UnitPerTime &&
             Hysteresis == s.Hysteresis;
    }
    default:
      return Type == s.PointType || Type == PointType::ShiftToggle;
  }
}

void AlarmDbaseObject::CopyFrom(const AlarmDbaseObject& other) { *this = other; }

bool AlarmDbaseObject::LowLimitUsed() const {
  return Type == PointType::VoltageInput || Type == PointType::CurrentLoop ? LowRawLimit != 0 : true;
}

bool AlarmDbaseObject::HighLimitUsed() const {
  return Type == PointType::VoltageInput || Type == PointType::CurrentLoop ? HighRawLimit != RawMax() : true;
}

void AlarmDbaseObject::UpdateScaling() {
  if (RawAtMax == RawAtMin) Factor = 10000.0f;
  else Factor = float((double(EngMax) - double(EngMin)) / (double(RawAtMax) - double(RawAtMin)));
  if (Factor == 0.0f) Factor = 0.0001f;
  switch (Decimals) {
    case 1: Format = "##0.0"; break;
    case 2: Format = "#0.00"; break;
    case 3: Format = "0.000"; break;
    default: Format = "###0."; break;
  }
  HysteresisCounts = int(std::clamp<int64_t>((int64_t(RawAtMax) - RawAtMin) * Hysteresis / 100, INT32_MIN, INT32_MAX));
  const double p = PowerOfTen(Decimals);
  EngMaxReal = float(EngMax / p);
  EngMinReal = float(EngMin / p);
}

int AlarmDbaseObject::ScaledToRaw(int scaled) const {
  return AddSaturated(TruncToInt(float(double(scaled) - double(EngMin)) / Factor), RawAtMin);
}

int AlarmDbaseObject::RawToScaled(int raw) const {
  return AddSaturated(TruncToInt(float(double(raw) - double(RawAtMin)) * Factor), EngMin);
}

std::string AlarmDbaseObject::ScaledText(int scaled) const {
  return platform::FormatFloat(Format, scaled / std::trunc(PowerOfTen(Decimals)));
}

int AlarmDbaseObject::ParseScaled(const std::string& text) const {
  const float value = float(LeadingNumber(text));
  const float scaled = value * float(PowerOfTen(Decimals));
  return TruncToInt(scaled + (scaled < 0 ? -0.5f : 0.5f));
}

std::string AlarmDbaseObject::ValueText(int v) const {
  switch (Type) {
    case 16: case 19: case 20: case 21: case 32:
      return std::to_string(v);
    case 48:
    case 176:
      return Decimals == 3 ? platform::FormatFloat("##0.0", v * 0.1) : std::to_string(v);
    case 64:
      switch (Decimals) {
        case 0: return platform::FormatFloat("####0.", v);
        case 1: return platform::FormatFloat("###0.0", v * 0.1);
        case 2: return platform::FormatFloat("##0.00", v * 0.01);
        case 3: return platform::FormatFloat("#0.000", v * 0.001);
        case 4: return platform::FormatFloat("0.0000", v * 0.0001);
        default: return "";
      }
    case 80:
    case 81:
      return ScaledText(RawToScaled(v));
    case 128: case 129: case 130: case 131:
      return v != 0 ? "On" : "Off";
    case 192: {
      const int bits = v & 0xFF;
      if (bits == 0) return "0";
      std::string text = "Error ";
      bool first = true;
      for (int b = 0; b < 8; ++b) {
        if (!(bits & (1 << b))) continue;
        if (!first) text += ",";
        text += std::to_string(b + 1);
        first = false;
      }
      return text;
    }
    case 255:
      return " * ";
    default:
      return "";
  }
}

std::string AlarmDbaseObject::TypeText() const {
  switch (Type) {
    case 16: return "Digital Input";
    case 19: return "Shift Select";
    case 20: return "Intrusion Detect";
    case 21: return "Intrusion Detect";
    case 32: return "Watchdog Timer";
    case 48: return "Interval Timer";
    case 64: return "Pulse Totalizer";
    case 80: return "Voltage Input";
    case 81: return "Current Loop";
    case 128: return "Manual Relay";
    case 129: return "Auto Relay";
    case 130: return "Timed Relay";
    case 131: return "Auto Relay";
    case 176: return "Time Accumulator";
    case 192: return "Internal Status";
    default: return "unused";
  }
}

std::string AlarmDbaseObject::UnitsText() const {
  return std::string(Pick(kUnitPrefixes, UnitPrefix)) + Pick(kUnits, Unit) + Pick(kUnitRates, UnitPerTime);
}

}  // namespace rb7
