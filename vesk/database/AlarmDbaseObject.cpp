#include "vesk/database/AlarmDbaseObject.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/core/Formatting.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/RecordBytes.h"
#include "vesk/database/TextTables.h"
#include "vesk/database/Utilities.h"

namespace {

using namespace PointTypes;

// A table entry, or an empty text for an index outside the table (only a
// damaged or foreign file holds one).
template <size_t N>
std::string Lookup(const std::string (&table)[N], int index) {
  return index >= 0 && size_t(index) < N ? table[index] : std::string();
}

// A scaled integer with d decimals as the export writes it: 1005 with 2
// decimals is 10.05, 1000 with none 1000.0.
std::string DecimalValueText(int value, int decimals) {
  if (decimals < 0 || decimals > 3) decimals = 0;
  int divisor = 1;
  for (int i = 0; i < decimals; ++i) divisor *= 10;
  const long long magnitude = std::llabs(static_cast<long long>(value));
  std::string text = value < 0 ? "-" : "";
  text += std::to_string(magnitude / divisor) + ".";
  if (decimals == 0) return text + "0";
  std::string fraction = std::to_string(magnitude % divisor);
  return text + std::string(size_t(decimals) - fraction.size(), '0') + fraction;
}

}  // namespace

AlarmDbaseObject::AlarmDbaseObject() { std::memset(Record, 0, sizeof Record); }

bool AlarmDbaseObject::HasOffCode() const {
  return PointType == OpenCollector || PointType == Relay || PointType == PlcBit;
}

bool AlarmDbaseObject::IsAnalog() const {
  switch (PointType) {
    case VoltageInput: case CurrentLoop: case RemoteAnalog: case RemotePower: case RemoteRssi: case PlcRegister:
      return true;
    default:
      return false;
  }
}

void AlarmDbaseObject::Encode(uint8_t* changed) {
  uint8_t r[RecordSize] = {};
  std::memset(r, ' ', 16);
  RecordBytes::WriteText(r, Name, 16);
  RecordBytes::WriteText(r + 16, TxCode, 7);
  r[24] = uint8_t(Group);
  r[25] = uint8_t(GroupEnable);
  r[26] = RfSensor;
  RecordBytes::PutU16(r + 27, OffDebounce);
  r[29] = uint8_t(KindFlag);
  r[30] = RfTimer;
  r[31] = RfQualify;
  RecordBytes::PutU16(r + 32, RawLow);
  RecordBytes::PutU16(r + 34, RawHigh);
  if (HasOffCode()) {
    RecordBytes::WriteText(r + 36, OffCode, 7);
  } else {
    RecordBytes::PutU16(r + 36, SetpointHigh);
    RecordBytes::PutU16(r + 38, SetpointLow);
    RecordBytes::PutU16(r + 40, EngLow);
    RecordBytes::PutU16(r + 42, EngHigh);
  }
  r[44] = uint8_t(UnitMultiplier);
  r[45] = uint8_t(UnitWord);
  r[46] = uint8_t(UnitRate);
  r[47] = uint8_t(HysteresisPercent);
  r[48] = uint8_t(PointType);
  RecordBytes::PutU16(r + 49, OnDebounce);
  r[51] = uint8_t(DebounceInSeconds);
  r[52] = uint8_t(Decimals);
  r[53] = uint8_t(Latching);
  RecordBytes::PutU16(r + 54, HighLimit);
  RecordBytes::PutU16(r + 56, LowLimit);
  RecordBytes::PutU16(r + 58, HighReset);
  RecordBytes::PutU16(r + 60, LowReset);
  r[62] = uint8_t(Polarity);
  r[63] = uint8_t(InputKind);
  RecordBytes::StoreIfChanged(Record, r, RecordSize, changed);
}

AlarmDbaseObject& AlarmDbaseObject::Decode() {
  Name = RecordBytes::ReadText(Record, 16);
  Record[23] = 0;
  TxCode = RecordBytes::ReadText(Record + 16, 7);
  Group = Record[24];
  GroupEnable = Record[25];
  RfSensor = Record[26];
  OffDebounce = RecordBytes::GetU16(Record + 27);
  KindFlag = Record[29];
  RfTimer = Record[30];
  RfQualify = Record[31];
  RawLow = RecordBytes::GetU16(Record + 32);
  RawHigh = RecordBytes::GetU16(Record + 34);
  UnitMultiplier = Record[44];
  UnitWord = Record[45];
  UnitRate = Record[46];
  HysteresisPercent = Record[47];
  PointType = Record[48];
  OnDebounce = RecordBytes::GetU16(Record + 49);
  DebounceInSeconds = Record[51];
  Decimals = Record[52];
  Latching = Record[53];
  HighLimit = RecordBytes::GetU16(Record + 54);
  LowLimit = RecordBytes::GetU16(Record + 56);
  HighReset = RecordBytes::GetU16(Record + 58);
  LowReset = RecordBytes::GetU16(Record + 60);
  Polarity = Record[62];
  InputKind = Record[63];
  if (Polarity == 1) {
    for (int32_t* v : {&RawLow, &RawHigh, &HighLimit, &LowLimit, &HighReset, &LowReset})
      if (*v > 32767) *v -= 65536;
  }
  if (HasOffCode()) {
    Record[43] = 0;
    OffCode = RecordBytes::ReadText(Record + 36, 7);
  } else {
    SetpointHigh = RecordBytes::GetS16(Record + 36);
    SetpointLow = RecordBytes::GetS16(Record + 38);
    EngLow = RecordBytes::GetS16(Record + 40);
    EngHigh = RecordBytes::GetS16(Record + 42);
  }
  UpdateScaling();
  EngHighCounts = float(EngHigh / EngPerRaw);
  EngLowCounts = float(EngLow / EngPerRaw);
  SetReadingRange();
  return *this;
}

void AlarmDbaseObject::SetReadingRange() {
  ReadingMin = EngLow / double(DecimalScale);
  ReadingMax = EngHigh / double(DecimalScale);
}

void AlarmDbaseObject::CopyFrom(const AlarmDbaseObject& source) { *this = source; }

bool AlarmRecordsDiffer(const AlarmDbaseObject& a, const AlarmDbaseObject& b) {
  return std::memcmp(a.Record, b.Record, AlarmDbaseObject::RecordSize) != 0;
}

int AlarmDbaseObject::RawMin() const {
  if (PointType == RemoteRssi) return -128;
  if (PointType == PlcRegister && Polarity == 1) return -32768;
  return 0;
}

int AlarmDbaseObject::RawMax() const {
  if (PointType == RemoteRssi) return 0;
  if (PointType == PlcRegister && Polarity == 1) return 32767;
  return 65535;
}

bool AlarmDbaseObject::LowLimitUsed() const { return LowLimit != RawMin(); }
bool AlarmDbaseObject::HighLimitUsed() const { return HighLimit != RawMax(); }

void AlarmDbaseObject::UpdateScaling() {
  if (RawHigh == RawLow)
    EngPerRaw = 10000.0f;
  else
    EngPerRaw = float(double(EngHigh - EngLow) / double(RawHigh - RawLow));
  if (EngPerRaw == 0.0f) EngPerRaw = 0.0001f;
  switch (Decimals) {
    case 1: DecimalScale = 10.0f; ValueFormat = "##0.0"; break;
    case 2: DecimalScale = 100.0f; ValueFormat = "#0.00"; break;
    case 3: DecimalScale = 1000.0f; ValueFormat = "0.000"; break;
    default: DecimalScale = 1.0f; ValueFormat = "###0."; break;
  }
  HysteresisRaw = (RawHigh - RawLow) * HysteresisPercent / 100;
}

namespace {
// Truncates towards zero and saturates at the int range (NaN gives 0), so
// extreme scalings from a damaged record or a long typed number never
// convert an out-of-range value to int.
int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  v = std::trunc(v);
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return int(v);
}
int AddSaturated(int a, int b) { return TruncToInt(double(a) + double(b)); }
}  // namespace

int AlarmDbaseObject::ScaledToRaw(int value) const {
  return AddSaturated(TruncToInt(float(double(value - EngLow) / double(EngPerRaw))), RawLow);
}

int AlarmDbaseObject::RawToScaled(int raw) const {
  if (Polarity == 1 && raw > 32767) raw -= 65536;
  return AddSaturated(TruncToInt(float(double(raw - RawLow) * double(EngPerRaw))), EngLow);
}

std::string AlarmDbaseObject::ScaledText(int value) const {
  return platform::FormatFloat(ValueFormat, value / double(DecimalScale));
}

int AlarmDbaseObject::ParseScaled(const std::string& text) const {
  // The decimal number at the start of the text: optional sign, digits, a
  // point and fraction digits.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return 0;
  const double scaled = std::strtod(text.substr(start, i - start).c_str(), nullptr) * double(DecimalScale);
  // A typed 0.29 with 2 decimals is 28.999999999999996 in binary floating
  // point; such a product is taken at the whole number it stands for.
  const double nearest = std::round(scaled);
  if (std::fabs(scaled - nearest) < 1e-6) return TruncToInt(nearest);
  return TruncToInt(scaled);
}

std::string AlarmDbaseObject::RangeText() const {
  switch (PointType) {
    case DigitalInput: case RemoteDigital: case PlcBit:
      return Polarity != 0 ? "0 (alarm), 1 (idle)" : "0 (idle), 1 (alarm)";
    case VoltageInput: case CurrentLoop: case RemoteAnalog: case RemotePower: case PlcRegister:
      return std::to_string(RawLow) + " to " + std::to_string(RawHigh) + " (" + ValueText(RawLow) + " to " +
             ValueText(RawHigh) + UnitsText() + ")";
    default:
      return "";
  }
}

std::string AlarmDbaseObject::ValueText(int value) const {
  switch (PointType) {
    case DigitalInput: case RemoteDigital: case RemoteSite: case Watchdog: case PlcBit:
    case PlcBitWatch: case PlcRegisterWatch: case RemoteComm:
      return std::to_string(value);
    case Interval: case Accumulator:
      if (Decimals == 3) return platform::FormatFloat("##0.0", value * 0.1);
      return std::to_string(value);
    case Totalizer: case PlcTotalizer:
      switch (Decimals) {
        case 0: return platform::FormatFloat("####0.", value);
        case 1: return platform::FormatFloat("###0.0", value * 0.1);
        case 2: return platform::FormatFloat("##0.00", value * 0.01);
        case 3: return platform::FormatFloat("#0.000", value * 0.001);
        case 4: return platform::FormatFloat("0.0000", value * 0.0001);
        default: return "";
      }
    case VoltageInput: case CurrentLoop: case RemoteAnalog: case RemotePower: case RemoteRssi: case PlcRegister:
      return ScaledText(RawToScaled(value));
    case RemoteOutput: case Relay: case AutoRelay:
      return value == 0 ? "Off" : "On";
    case InternalStatus:
      return StatusBitsText(uint8_t(value));
    case ShiftStatus:
      return value < 10 ? std::to_string(value) : ShiftStatusText(value);
    case GroupStatus:
      switch (value) {
        case 0: return "disabled";
        case 1: return "Idle";
        case 2: return "Alarming";
        case 3: return "Acked";
        default: return std::to_string(value);
      }
    case Unused:
      return " * ";
    default:
      return "";
  }
}

std::string AlarmDbaseObject::UnitsText() const {
  return Lookup(UnitMultiplierWords, UnitMultiplier) + Lookup(UnitWords, UnitWord) + Lookup(UnitRateWords, UnitRate);
}

std::string AlarmDbaseObject::TypeText() const {
  switch (PointType) {
    case DigitalInput: return "Digital Input";
    case RemoteDigital: return "Remote DI";
    case RemoteSite: return "Remote Site";
    case Watchdog: return "Watchdog";
    case Interval: return "Interval";
    case Totalizer: return "Totalizer";
    case VoltageInput: return "Voltage Input";
    case CurrentLoop: return "Current Loop";
    case RemoteAnalog: return "Remote AI";
    case RemotePower: return "Remote Power";
    case RemoteRssi: return "Remote RSSI";
    case RemoteOutput: return "Remote DO";
    case Relay: return "Relay";
    case AutoRelay: return "Auto Relay";
    case PlcBit: return Record[29] != 0 ? "PLC Coil Output" : "PLC Bit Register";
    case PlcRegister: return "PLC Integer Register";
    case Accumulator: return "Accumulator";
    case InternalStatus: return "Internal Status";
    case ShiftStatus: return "Shift Status";
    case GroupStatus: return "Group Status";
    case PlcTotalizer: return "PLC Totalizer";
    case PlcBitWatch: case PlcRegisterWatch: return "PLC Comm Watch";
    case RemoteComm: return "Remote Comm";
    default: return "not available";
  }
}

std::string AlarmDbaseObject::BinaryMinimumText() const { return IsAnalog() ? std::to_string(RawLow) : ""; }
std::string AlarmDbaseObject::BinaryMaximumText() const { return IsAnalog() ? std::to_string(RawHigh) : ""; }
std::string AlarmDbaseObject::DecimalMinimumText() const { return IsAnalog() ? DecimalValueText(EngLow, Decimals) : ""; }
std::string AlarmDbaseObject::DecimalMaximumText() const { return IsAnalog() ? DecimalValueText(EngHigh, Decimals) : ""; }
std::string AlarmDbaseObject::SetpointLowText() const { return IsAnalog() ? DecimalValueText(SetpointLow, Decimals) : ""; }
std::string AlarmDbaseObject::SetpointHighText() const { return IsAnalog() ? DecimalValueText(SetpointHigh, Decimals) : ""; }
