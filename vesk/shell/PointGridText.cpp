// The texts of the point grid's rows: what each column shows for a point of
// the open database.
#include <cmath>

#include "platform/core/Formatting.h"
#include "platform/core/Text.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"
#include "vesk/shell/Framepointgrid.h"

namespace pointgrid {

namespace {

using namespace PointTypes;

// RF pairing bits of a partner point: bit 7 the input takes part in a VSWR
// calculation, bit 4 PTT monitoring. A partner beyond the last point is
// taken as having neither.
bool PartnerBit(int j, int bit) { return table::IsPointIndex(j) && (table::Point(j).RfQualify & bit) != 0; }
constexpr int VswrBit = 0x80, PttBit = 0x10;

std::string Code(const std::string& code) { return code.empty() ? "empty" : code; }

std::string TimeUnit(const AlarmDbaseObject& p) { return p.Decimals == 1 ? " sec" : " min"; }

// A whole description, or " disabled" for a point that reports to no group.
std::string UnlessDisabled(const AlarmDbaseObject& p, const std::string& text) {
  return p.GroupEnable == 0 ? " disabled" : text;
}

std::string SetpointValue(const AlarmDbaseObject& p, int value) {
  return platform::FormatFloat(p.ValueFormat, value / std::pow(10.0, p.Decimals));
}

std::string SetpointText(const AlarmDbaseObject& p) {
  const bool low = p.LowLimitUsed(), high = p.HighLimitUsed();
  if (!low && !high) return " Monitor only";
  std::string text;
  if (low) text += " Setpoint Low: " + SetpointValue(p, p.SetpointLow);
  if (low && high) text += ",";
  if (high) text += " Setpoint High: " + SetpointValue(p, p.SetpointHigh);
  return text + LatchedText(p.Latching);
}

// What resets a watchdog or what a totalizer counts, by the input's
// connection (low nibble of the input configuration) and the transition
// chosen in Polarity.
std::string TransitionText(const AlarmDbaseObject& p, bool watchdog) {
  const int connection = p.InputKind & 0x0F;
  if (connection > 2) return "";
  const std::string prefix = watchdog ? " Reset timer on" : " Counts";
  if (p.Polarity != 0 && p.Polarity != 1) return prefix + " any transition";
  const char* level = p.Polarity == 0 ? (connection == 0 ? "GND" : "+V") : (connection == 2 ? "GND" : "Open");
  return prefix + " transitions to " + level;
}

std::string ContactText(const AlarmDbaseObject& p) { return ContactStateText(p.Polarity, p.InputKind); }

std::string AutoRelayText(int i, const AlarmDbaseObject& p) {
  int function = 255, mask = 0;
  AutoRelaySettings(i, function, mask);
  std::string text = AutoRelayFunctionText(function) + AutoRelayGroupsText(function, mask);
  if (function == 2) text += "; On Timer = " + std::to_string(p.OnDebounce) + TimeUnit(p);
  return text;
}

// A disabled voltage input that is an RF power sensor names the input it
// measures for: inputs 9-12 of a block are the forward sensors and 13-16
// the reverse sensors of inputs 1-4 of the same block.
std::string SensorText(int i, const AlarmDbaseObject& p) {
  if (p.RfSensor == 0) return " disabled";
  const int offset = i % 16;
  if (offset >= 8 && offset < 12 && PartnerBit(i - 8, VswrBit))
    return " Forward sensor for Input " + PointLabel(i - 8) + " (VSWR Alarm)";
  if (offset >= 12 && PartnerBit(i - 12, VswrBit))
    return " Reverse sensor for Input " + PointLabel(i - 12) + " (VSWR Alarm)";
  return " disabled";
}

}  // namespace

std::string RefText(int i) { return " " + PointLabel(i); }

std::string IoText(int i) {
  const int o = i % 16;
  const int slot = table::Block(i / 16).ModuleSlot;
  if (slot < 0 || slot > 15) return " ";
  auto number = [](int n) { return " " + std::to_string(n); };
  switch (table::Module(slot).ModuleType) {
    case ModuleTypes::Empty:
      return " ";
    case ModuleTypes::M1:
      if (o < 5) return number(o + 1);
      if (o < 7) return number(o - 4);
      return " ";
    case 32: case 33: case 34: case 35: case ModuleTypes::T1:
      if (o < 8) return number(o + 1);
      if (o < 12) return number(o - 7);
      return " ";
    default:
      return number(o + 1);
  }
}

std::string NameText(int i) {
  const AlarmDbaseObject& p = table::Point(i);
  // Without the blanks that pad a name read from its record, so a name
  // shows the same just typed and read back.
  return TypeText(i) == " not available" ? std::string() : " " + platform::TrimTrailingBlanks(p.Name);
}

std::string TypeText(int i) {
  const AlarmDbaseObject& p = table::Point(i);
  switch (p.PointType) {
    case DigitalInput: return " Digital Input";
    case RemoteDigital: return " Remote DI";
    case RemoteSite: return " Remote Site";
    case Watchdog: return " Watchdog";
    case Interval: return " Interval";
    case Totalizer: return " Totalizer";
    case VoltageInput: {
      const int range = p.InputKind & 0x0F;
      return range == 12 || range == 13 ? " RF Sensor Input" : " Voltage Input";
    }
    case CurrentLoop:
      if ((p.InputKind & 0x0F) != 14) return " Current Loop";
      if (p.RfQualify & VswrBit) return PartnerBit(i + 8, PttBit) ? " VSWR / PTT Input" : " VSWR ";
      return p.RfQualify & PttBit ? " PTT Input" : " Reserved ";
    case RemoteAnalog: return " Remote AI";
    case RemotePower: return " Remote Power";
    case RfInput: return " RF In";
    case RemoteRssi: return " Remote RSSI";
    case OpenCollector: return " O.C. Out";
    case RemoteOutput: return " Remote DO";
    case Relay: return " Relay";
    case AutoRelay: return " Auto Relay";
    case PlcBit: return p.KindFlag == 1 ? " PLC Coil Output" : " PLC Bit Register";
    case PlcRegister: return " PLC Integer Register";
    case Accumulator: return " Accumulator";
    case InternalStatus: return " Internal Status";
    case ShiftStatus: return " Shift Status";
    case GroupStatus: return " Group Status";
    case PlcTotalizer: return " PLC Totalizer";
    case PlcBitWatch: case PlcRegisterWatch: return " PLC Comm Watch";
    case RemoteComm: return " Remote Comm";
    default: return " not available";
  }
}

std::string GroupText(int i) {
  const AlarmDbaseObject& p = table::Point(i);
  switch (p.PointType) {
    case AutoRelay: case ShiftStatus: case GroupStatus: case Unused:
      return "  ";
    default:
      return p.GroupEnable == 1 ? " " + std::to_string(p.Group + 1) : " - ";
  }
}

std::string DescriptionText(int i) {
  const AlarmDbaseObject& p = table::Point(i);
  switch (p.PointType) {
    case DigitalInput:
      return UnlessDisabled(p, " Alarm when input is " + ContactText(p) + LatchedText(p.Latching));
    case RemoteDigital:
      return UnlessDisabled(p, std::string(" Alarm when input is ") + (p.Polarity != 0 ? "0" : "1") +
                                   LatchedText(p.Latching));
    case RemoteSite:
      return p.GroupEnable != 0 ? " enabled" : " not used";
    case Watchdog:
      return UnlessDisabled(p, TransitionText(p, true) + ", timeout at " + std::to_string(p.HighLimit) +
                                   TimeUnit(p) + LatchedText(p.Latching));
    case Interval:
      return UnlessDisabled(p, " Time when input is " + ContactText(p) +
                                   (p.Decimals == 1 ? ", Resolution: sec" : ", Resolution: min"));
    case Totalizer:
      return UnlessDisabled(p, TransitionText(p, false) + ", Reset Code: " + Code(p.TxCode));
    case VoltageInput:
      return p.GroupEnable == 0 ? SensorText(i, p) : SetpointText(p);
    case CurrentLoop:
      if (p.GroupEnable != 0) return SetpointText(p);
      if (p.RfSensor != 0 && PartnerBit(i + 8, PttBit))
        return " PTT monitor for Forward Power sensor on Input " + PointLabel(i + 8);
      return " disabled";
    case RemoteAnalog: case RemotePower: case RemoteRssi: case PlcRegister:
      return UnlessDisabled(p, SetpointText(p));
    case RfInput:
      return " not supported";
    case OpenCollector: case Relay: {
      std::string text = " On Code: " + Code(p.TxCode) + ", Off Code: " + Code(p.OffCode);
      if (p.OnDebounce >= 1) text += ", Time: " + std::to_string(p.OnDebounce) + TimeUnit(p);
      return text;
    }
    case RemoteOutput:
      return p.GroupEnable != 0 ? " enabled" : " disabled";
    case AutoRelay:
      return AutoRelayText(i, p);
    case PlcBit:
      if (p.KindFlag == 1) return UnlessDisabled(p, " On Code: " + Code(p.TxCode) + ", Off Code: " + Code(p.OffCode));
      return UnlessDisabled(p, std::string(p.Polarity != 0 ? " Alarm when input is 0" : " Alarm when input is 1") +
                                   LatchedText(p.Latching));
    case Accumulator: {
      std::string resolution;
      switch (p.Decimals) {
        case 1: resolution = ", Resolution: sec"; break;
        case 2: resolution = ", Resolution: min"; break;
        case 3: resolution = ", Resolution: 0.1 hr"; break;
        case 4: resolution = ", Resolution: hr"; break;
        default: break;
      }
      return UnlessDisabled(p, " Accumulate time when input is " + ContactText(p) + resolution + ", Reset Code: " +
                                   Code(p.TxCode));
    }
    case InternalStatus: return " Internally generated";
    case ShiftStatus: return " Current Shift";
    case GroupStatus: return " Coded Status";
    case PlcTotalizer: return " Totalizer";
    case PlcBitWatch: case PlcRegisterWatch: {
      // Master protocols (bit 3) count failed polls; the others time out.
      const bool master = (table::Block(i / 16).Protocol & 0x08) != 0;
      return UnlessDisabled(p, " Alarm after " + std::to_string(p.HighLimit) + (master ? " failures" : TimeUnit(p)) +
                                   LatchedText(p.Latching));
    }
    case RemoteComm:
      return UnlessDisabled(p, " Alarm after " + std::to_string(p.HighLimit) + " min" + LatchedText(p.Latching));
    default:
      return "";
  }
}

}  // namespace pointgrid
