#include "vesk/database/PointTypes.h"

#include <string>

using namespace PointTypes;

namespace {

// Alarm limits and resets at fixed fractions of a raw range (about 75 %,
// 25 %, 70 % and 30 %).
void SetLimits(AlarmDbaseObject& p, int highLimit, int lowLimit, int highReset, int lowReset) {
  p.HighLimit = highLimit;
  p.LowLimit = lowLimit;
  p.HighReset = highReset;
  p.LowReset = lowReset;
}

}  // namespace

void AlarmDbaseObject::SetType(int type, int number, int inputKind) {
  // Common defaults; OffCode, EngLowCounts and EngHighCounts keep their values
  // unless the type sets them.
  Name = "unused";
  TxCode.clear();
  Group = GroupEnable = 0;
  RfSensor = RfTimer = RfQualify = 0;
  KindFlag = 0;
  RawLow = 0;
  RawHigh = 4095;
  EngLow = 0;
  EngHigh = 1000;
  SetpointHigh = 750;
  SetpointLow = 250;
  Decimals = 1;
  UnitMultiplier = 0;
  UnitWord = 19;  // "%"
  UnitRate = 0;
  HysteresisPercent = 5;
  PointType = type;
  OnDebounce = OffDebounce = 10;  // 100 ms
  DebounceInSeconds = 0;
  Latching = 0;
  SetLimits(*this, 1, 0, 1, 0);
  Polarity = 0;
  InputKind = inputKind;

  const std::string n = std::to_string(number);
  switch (type) {
    case DigitalInput: Name = "digital input " + n; break;
    case RemoteDigital: Name = "Remote Digital " + n; break;
    case RemoteSite: Name = "Remote Site"; break;
    case Watchdog: Name = "digital input " + n; break;
    case Interval: Name = "interval input " + n; KindFlag = 1; break;
    case Totalizer: Name = "totalizer input " + n; KindFlag = 1; break;
    case VoltageInput:
      Name = "voltage input " + n;
      SetLimits(*this, 3071, 1023, 2867, 1227);
      InputKind = inputKind | (inputKind == 64 ? 10 : 8);  // the "0-30V" range on the supply input, else "0-5V"
      break;
    case CurrentLoop:
      Name = "current loop " + n;
      RawLow = 819;
      SetLimits(*this, 3276, 1637, 3113, 1800);
      InputKind = inputKind | 11;  // "4-20mA"
      break;
    case RemoteAnalog:
      Name = "Remote Analog " + n;
      RawHigh = 65535;
      SetLimits(*this, 49151, 16384, 45874, 19660);
      break;
    case RemotePower:
      Name = "Remote Power " + n;
      RawHigh = 65535;
      EngHigh = 3000;
      SetpointHigh = 1800;
      SetpointLow = 1000;
      SetLimits(*this, 39321, 21845, 36056, 25110);
      Decimals = 2;
      UnitWord = 17;  // "V"
      EngHighCounts = 30.0f;
      break;
    case RfInput: Name = "rf input " + n; break;
    case RemoteRssi:
      Name = "Remote RSSI " + n;
      RawLow = -128;
      RawHigh = 0;
      EngLow = -128;
      EngHigh = 0;
      SetpointHigh = 0;
      SetpointLow = -110;
      SetLimits(*this, 0, -110, 0, -104);
      Decimals = 0;
      UnitWord = 0;
      Polarity = 1;  // signed raw values
      EngLowCounts = -128.0f;
      EngHighCounts = 0.0f;
      break;
    case OpenCollector: Name = "oc output " + n; KindFlag = 1; OffCode.clear(); break;
    case RemoteOutput: Name = "Remote Output " + n; KindFlag = 1; break;
    case Relay: Name = "relay output " + n; OnDebounce = 0; KindFlag = 1; OffCode.clear(); break;
    case AutoRelay: Name = "automatic relay " + n; OnDebounce = 0; Latching = 1; OffCode.clear(); break;
    case PlcBit: Name = "PLC digital " + n; OffCode.clear(); break;
    case PlcRegister:
      Name = "PLC register " + n;
      SetLimits(*this, 3071, 1023, 2867, 1227);
      break;
    case InternalStatus: Name = "system status"; break;
    case ShiftStatus: Name = "current shift"; break;
    case GroupStatus: Name = "group status"; break;
    case PlcTotalizer: Name = "PLC totalizer " + n; KindFlag = 1; break;
    case PlcBitWatch: case PlcRegisterWatch: Name = "PLC Comm Watch " + n; break;
    case RemoteComm: Name = "Remote Comms " + n; Decimals = 2; UnitWord = 0; break;
    case Unused: Name = "unused (" + n + ")"; break;
    default: break;  // any other code, the accumulator included: "unused" with the common defaults
  }
  UpdateScaling();
  SetReadingRange();
  uint8_t local = 0;
  Encode(&local);
}
