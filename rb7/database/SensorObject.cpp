#include "rb7/database/SensorObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/core/Formatting.h"
#include "rb7/database/Database.h"
#include "rb7/database/RecordFields.h"
#include "rb7/database/Utilities.h"

namespace rb7 {
namespace {

struct BuiltInSensor {
  const char* name;
  const char* description;
  int category;
  int type;
  float engMin, engMax;
  int rawMin;
  int prefix, unit, rate;
  int polarity;
  int inputKind;
  int wiringStyle;
  int wiringData[4];
  const char* labels[kSensorLabelCount];
};

// The factory definitions 0-26 ("VELT-" is the maker's accessory prefix).
const BuiltInSensor kBuiltIn[kBuiltInSensorCount] = {
    {"", "", 0, 255, 0, 100, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0, 0}, {}},
    {"Discrete Contact", "Normally open digital alarm", 0, 16, 0, 100, 0, 0, 0, 0, 0, 0, 6, {0, 0, 1, 2}, {"NO", "COM"}},
    {"Watchdog Timer", "Falling edge watchdog timer", 0, 32, 0, 100, 0, 0, 0, 0, 0, 0, 6, {0, 0, 1, 2}, {"OUT", "COM"}},
    {"Interval Timer", "Low level interval timer", 0, 48, 0, 100, 0, 0, 0, 0, 0, 0, 6, {0, 0, 1, 2}, {"OUT", "COM"}},
    {"Pulse Totalizer", "Falling edge pulse totalizer", 0, 64, 0, 100, 0, 0, 0, 0, 0, 0, 6, {0, 0, 1, 2}, {"PULSE", "COM"}},
    {"Time Accumulator", "Low level time accumulator", 0, 176, 0, 100, 0, 0, 0, 0, 0, 0, 6, {0, 0, 1, 2}, {"NO", "COM"}},
    {"Intrusion Detect", "Normally Closed Intrusion Alarm", 0, 21, 0, 100, 0, 0, 0, 0, 0, 0, 6, {0, 0, 1, 2}, {"OUT", "OUT"}},
    {"Analog 0-5V", "0-5V analog alarm", 0, 80, 0, 100, 0, 0, 19, 0, 0, 88, 8, {1, 2, 3, 4},
     {"12V +", "12V -", "SIGNAL", "COM"}},
    {"Analog 0-30V", "0-30V analog alarm", 0, 80, 0, 100, 0, 0, 19, 0, 0, 90, 8, {1, 2, 3, 4},
     {"30V +", "30V -", "NO", "COM"}},
    {"Analog 4-20mA", "4-20mA analog alarm", 0, 81, 0, 100, 819, 0, 19, 0, 0, 91, 7, {1, 0, 2, 0},
     {"+V", "SIGNAL", "GND"}},
    {"Acknowledge", "Acknowledge input", 0, 19, 0, 100, 0, 0, 0, 0, 0, 0, 6, {0, 0, 1, 2}, {"NO", "COM"}},
    {"Shift Change", "Shift change input", 0, 19, 0, 100, 0, 0, 0, 0, 0, 0, 6, {0, 0, 1, 2}, {"NO", "COM"}},
    {"VELT-MO1", "Motion Detector", 3, 16, 0, 100, 0, 0, 0, 0, 0, 0, 11, {3, 4, 6, 7},
     {"TAMP", "TAMP", "+12V", "GND", "NO", "NC", "C"}},
    {"VELT-CO1", "CO Detector", 4, 16, 0, 100, 0, 0, 0, 0, 1, 0, 10, {5, 4, 1, 2},
     {"C", "NC", "NO", "GND", "+12V", "+24V"}},
    {"VELT-MAG1", "Magnetic Switch", 6, 16, 0, 100, 0, 0, 0, 0, 1, 0, 6, {0, 0, 1, 2}, {"WHITE", "WHITE"}},
    {"VELT-LE1", "Liquid Level Detector", 5, 16, 0, 100, 0, 0, 0, 0, 1, 0, 0, {0, 0, 1, 2}, {"RED", "RED"}},
    {"VELT-LE2", "Liquid Level Detector", 5, 16, 0, 100, 0, 0, 0, 0, 1, 0, 0, {0, 0, 1, 2}, {"RED", "RED"}},
    {"VELT-SM1", "Photoelectric Smoke Alarm", 4, 16, 0, 100, 0, 0, 0, 0, 0, 0, 1, {1, 2, 3, 5}, {"NC", "COM", "NO"}},
    {"VELT-WA1", "Water Detector", 2, 16, 0, 100, 0, 0, 0, 0, 1, 0, 2, {1, 2, 3, 4},
     {"(RED) +12V", "(BLK) GND", "(GRN) C", "(WHT) NC"}},
    {"VELT-TE1", "Temperature Sensor", 1, 80, 0, 100, 0, 0, 6, 0, 1, 88, 1, {1, 3, 2, 3},
     {"(1) +V", "(2) OUT", "(3) GND"}},
    {"VELT-HU1", "Humidity Transmitter", 1, 81, 0, 150, 819, 0, 6, 0, 1, 91, 7, {2, 0, 3, 0}, {"(1)", "(2) +", "(3) RH"}},
    {"VELT-HU2", "Humidity Transmitter", 1, 81, 0, 100, 819, 0, 19, 0, 1, 91, 7, {2, 0, 3, 0},
     {"(1)", "(2) +", "(3) RH"}},
    {"VELT-HTU1 (a)", "Temp (and Humidity) Transmitter", 1, 81, 0, 150, 819, 0, 6, 0, 1, 91, 7, {2, 0, 1, 0},
     {"(1) TEMP", "(2) +", "(3) RH"}},
    {"VELT-HTU1 (b)", "(Temp and) Humidity Transmitter", 1, 81, 0, 100, 819, 0, 19, 0, 1, 91, 7, {2, 0, 3, 0},
     {"(1) TEMP", "(2) +", "(3) RH"}},
    {"VELT-TE2", "Extended Temp Transmitter", 1, 80, 0, 150, 0, 0, 6, 0, 1, 90, 7, {1, 3, 2, 3},
     {"+24V", "SIGNAL", "COM"}},
    {"VELT-TE1C", "Decora Temperature Sensor (\xB0" "C)", 1, 80, -17.78f, 260, 0, 0, 6, 0, 1, 88, 1, {1, 3, 2, 3},
     {"(1) +V", "(2) OUT", "(3) GND"}},
    {"VELT-TE1F", "Decora Temperature Sensor (\xB0" "F)", 1, 80, 0, 500, 0, 0, 6, 0, 1, 88, 1, {1, 3, 2, 3},
     {"(1) +V", "(2) OUT", "(3) GND"}},
};

const char* const kBuiltInCategories[] = {
    "Generic Input", "Temperature Sensors", "Leak Detectors", "Motion Detectors",
    "Smoke and CO2 Sensors", "Level Sensors", "Switches",
};

void PutFloat(uint8_t* record, size_t off, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  for (int i = 0; i < 4; ++i) record[off + size_t(i)] = uint8_t(bits >> (8 * i));
}

float GetFloat(const uint8_t* record, size_t off) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= uint32_t(record[off + size_t(i)]) << (8 * i);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

// The raw minimum the built-in definitions of a point type give an input (a
// current loop starts at 819, its 4 mA); 0 for a type they do not have.
int BuiltInRawMin(int pointType) {
  for (const BuiltInSensor& d : kBuiltIn)
    if (d.type == pointType) return d.rawMin;
  return 0;
}

std::string RangeText(float v, int decimals) {
  return platform::FloatToStrF(v, platform::FloatFormat::Fixed, 5, decimals < 0 ? 0 : decimals > 18 ? 18 : decimals);
}

}  // namespace

SensorObject::SensorObject() { std::memset(Record, 0, sizeof Record); }

void SensorObject::SetDefaults(int n) {
  const BuiltInSensor empty = {"", "", 0, 16, 0, 100, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0, 0}, {}};
  const BuiltInSensor& d = n >= 0 && n < kBuiltInSensorCount ? kBuiltIn[n] : empty;
  Index = n;
  Name = d.name;
  Description = d.description;
  Category = d.category;
  Reserved50 = 0;
  PointType = d.type;
  EngMin = d.engMin;
  EngMax = d.engMax;
  Hysteresis = 5;
  UnitPrefix = d.prefix;
  Unit = d.unit;
  UnitPerTime = d.rate;
  AlarmDelay = 10;
  NormalDelay = 10;
  DelayInSeconds = 0;
  Polarity = d.polarity;
  Reserved70 = 0;
  InputKind = d.inputKind;
  WiringStyle = d.wiringStyle;
  for (int i = 0; i < 4; ++i) WiringData[i] = d.wiringData[i];
  Decimals = 1;
  for (int i = 0; i < kSensorLabelCount; ++i) Labels[i] = d.labels[i] ? d.labels[i] : "";
  RawMin = d.rawMin;
  RawMax = 4095;
  Encode();
}

void SensorObject::Encode() {
  uint8_t built[kRecordSize] = {};
  rec::PutText(built, 0, 16, Name);
  rec::PutText(built, 16, 32, Description);
  built[48] = uint8_t(Index);
  built[49] = uint8_t(Category);
  built[50] = uint8_t(Reserved50);
  built[51] = uint8_t(PointType);
  PutFloat(built, 52, EngMin);
  PutFloat(built, 56, EngMax);
  built[60] = uint8_t(Hysteresis);
  built[61] = uint8_t(UnitPrefix);
  built[62] = uint8_t(Unit);
  built[63] = uint8_t(UnitPerTime);
  rec::PutU16(built, 64, AlarmDelay);
  rec::PutU16(built, 66, NormalDelay);
  built[68] = uint8_t(DelayInSeconds);
  built[69] = uint8_t(Polarity);
  built[70] = uint8_t(Reserved70);
  built[71] = uint8_t(InputKind);
  built[72] = uint8_t(WiringStyle);
  for (int i = 0; i < 4; ++i) built[73 + i] = uint8_t(WiringData[i]);
  built[77] = uint8_t(Decimals);
  for (int k = 0; k < kSensorLabelCount; ++k) rec::PutText(built, size_t(78 + 10 * k), 10, Labels[k]);
  rec::Replace(Record, built, kRecordSize);
}

void SensorObject::Decode() {
  Name = rec::GetText(Record, 0, 16);
  Description = rec::GetText(Record, 16, 32);
  Index = Record[48];
  Category = Record[49];
  Reserved50 = Record[50];
  PointType = Record[51];
  EngMin = GetFloat(Record, 52);
  EngMax = GetFloat(Record, 56);
  Hysteresis = Record[60];
  UnitPrefix = Record[61];
  Unit = Record[62];
  UnitPerTime = Record[63];
  AlarmDelay = rec::GetU16(Record, 64);
  NormalDelay = rec::GetU16(Record, 66);
  DelayInSeconds = Record[68];
  Polarity = Record[69];
  Reserved70 = Record[70];
  InputKind = Record[71];
  WiringStyle = Record[72];
  for (int i = 0; i < 4; ++i) WiringData[i] = Record[73 + i];
  Decimals = Record[77];
  for (int k = 0; k < kSensorLabelCount; ++k) Labels[k] = rec::GetText(Record, size_t(78 + 10 * k), 10);
  // The record holds no raw range: a definition gets the one the built-in
  // definitions of its type have, so that a user's 4-20 mA sensor read from
  // the file still matches the inputs it was applied to.
  RawMin = BuiltInRawMin(PointType);
  RawMax = 4095;
}

void SensorObject::CopyFrom(const SensorObject& other) { *this = other; }

void SensorObject::Summary(platform::Strings& lines, int /*index*/) const {
  lines.Add(Name);
  lines.Add("\tDescription: " + Description);
  lines.Add("\tCategory: " + CategoryName(Category));
  switch (PointType) {
    case 16: case 19: case 20: case 21: case 32: case 48: case 64: case 176:
      SummaryDigital(lines);
      break;
    case 80: case 81:
      SummaryAnalog(lines);
      break;
    default:
      break;
  }
}

void SensorObject::SummaryDigital(platform::Strings& lines) const {
  if (DelayInSeconds == 0)
    lines.Add("\tAlarm Delay: " + std::to_string(AlarmDelay * 10) + " / " + std::to_string(NormalDelay * 10) + " msec");
  else
    lines.Add("\tAlarm Delay: " + std::to_string(AlarmDelay) + " / " + std::to_string(NormalDelay) + " seconds");
}

void SensorObject::SummaryAnalog(platform::Strings& lines) const {
  SummaryDigital(lines);
  lines.Add("\tInput Range: " + RangeText(EngMin, Decimals) + " to " + RangeText(EngMax, Decimals));
  lines.Add("\tUnits: " + UnitsLongText(UnitPrefix, Unit, UnitPerTime));
  lines.Add("\tHysteresis: " + std::to_string(Hysteresis) + "%");
}

SensorCategoryObject::SensorCategoryObject() { std::memset(Record, 0, sizeof Record); }

void SensorCategoryObject::SetDefaults(int n) {
  Name = n >= 0 && n < int(std::size(kBuiltInCategories)) ? kBuiltInCategories[n] : "";
  Encode();
}

void SensorCategoryObject::Encode() {
  uint8_t built[kRecordSize] = {};
  rec::PutText(built, 0, kRecordSize, Name);
  rec::Replace(Record, built, kRecordSize);
}

void SensorCategoryObject::Decode() { Name = rec::GetText(Record, 0, kRecordSize); }

SensorObject* SensorAt(int index) {
  return index >= 0 && index < kSensorCount ? SensorTable[size_t(index)] : nullptr;
}

SensorCategoryObject* CategoryAt(int index) {
  return index >= 0 && index < kCategoryCount ? SensorCategoryTable[size_t(index)] : nullptr;
}

std::string SensorName(int index) {
  const SensorObject* s = SensorAt(index);
  return s ? s->Name : kUnknownLibraryEntry;
}

std::string CategoryName(int index) {
  const SensorCategoryObject* c = CategoryAt(index);
  return c ? c->Name : kUnknownLibraryEntry;
}

int MeasurementDecimals(float minimum, float maximum, int fraction) {
  const auto whole = [](float v) { return std::isnan(v) ? 0.0 : std::fabs(std::trunc(double(v))); };
  const double m = std::max(whole(minimum), whole(maximum));
  if (m >= 1000) return 0;
  if (m >= 100) return 1;
  if (m >= 10) return 2;
  if (m >= 1) return 3;
  return fraction;
}

}  // namespace rb7
