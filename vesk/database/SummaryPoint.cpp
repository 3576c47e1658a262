// The summary lines of one alarm point.
#include <string>

#include "platform/core/Strings.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/Summary.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"

namespace {

using std::to_string;
namespace T = PointTypes;

std::string Or(const std::string& code, const char* whenEmpty) { return code.empty() ? whenEmpty : code; }

std::string GroupLine(const AlarmDbaseObject& p, const char* whenOff = "Disabled") {
  return "\t\tGroup: " + (p.GroupEnable != 0 ? to_string(p.Group + 1) : std::string(whenOff));
}

// Debounce times are stored in tens of milliseconds unless they are seconds.
std::string DebounceLine(const AlarmDbaseObject& p) {
  if (p.DebounceInSeconds == 0)
    return "\t\tDebounce: " + to_string(p.OnDebounce) + "0/" + to_string(p.OffDebounce) + "0 msec";
  return "\t\tDebounce: " + to_string(p.OnDebounce) + "/" + to_string(p.OffDebounce) + " sec";
}

std::string FormatLine(const AlarmDbaseObject& p) {
  return std::string("\t\tFormat: ") + (p.Latching != 0 ? "Latching" : "Momentary");
}
std::string TxCodeLine(const AlarmDbaseObject& p) { return "\t\tDTMF Tx Code: " + Or(p.TxCode, "empty"); }
std::string ResetCodeLine(const AlarmDbaseObject& p) { return "\t\tDTMF Reset Code: " + Or(p.TxCode, "empty"); }
std::string OnOffCodesLine(const AlarmDbaseObject& p) {
  return "\t\tDTMF On Code: " + Or(p.TxCode, "empty") + ", Off Code: " + Or(p.OffCode, "empty");
}
std::string AlarmWhenLine(const AlarmDbaseObject& p) { return p.Polarity != 0 ? "\t\tAlarm when: 0" : "\t\tAlarm when: 1"; }
std::string OnTimerLine(const AlarmDbaseObject& p) {
  return "\t\tOn Timer = " + to_string(p.OnDebounce) + (p.Decimals == 1 ? " sec" : " min");
}

// The lines of an analog value from its group on: the debounce (local inputs
// only), the format, and for a point with a limit in use its setpoints and
// code. A point with neither limit in use is monitor-only.
void LimitLines(const AlarmDbaseObject& p, platform::Strings& lines, bool withDebounce) {
  const bool low = p.LowLimitUsed(), high = p.HighLimitUsed();
  lines.Add(GroupLine(p));
  if (withDebounce) lines.Add(DebounceLine(p));
  if (!low && !high) {
    lines.Add("\t\tFormat: Monitor only");
    return;
  }
  lines.Add(FormatLine(p));
  std::string setpoint = "\t\tSetpoint: ";
  if (low) setpoint += "Low: " + p.SetpointLowText() + ", ";
  if (high) setpoint += "High: " + p.SetpointHighText() + ", ";
  lines.Add(setpoint + "Hyst: " + to_string(p.HysteresisPercent) + "%");
  lines.Add(TxCodeLine(p));
}

// The type line of a local analog input; RF power sensors name the inputs
// they work with (forward and reverse sensors sit 8 and 12 places after the
// power input in the same block).
std::string AnalogTypeLine(const AlarmDbaseObject& p, int index) {
  switch (p.InputKind & 0x0F) {
    case 8: return "\t\tType: 0-5V Analog Input";
    case 9: return "\t\tType: 0-10V Analog Input";
    case 10: return "\t\tType: 0-30V Analog Input";
    case 11: return "\t\tType: 4-20mA Analog Input";
    case 14: {
      std::string line = "\t\tType: RF Power Sensor";
      if (p.RfQualify & 0x80)
        line += "\n\t\t   Internal VSWR calculation for Inputs " + PointLabel(index + 8) + " and " + PointLabel(index + 12);
      if (p.RfQualify & 0x10) line += "\n\t\t   PTT monitor for Input " + PointLabel(index + 8);
      return line;
    }
    case 12:
    case 13: {
      std::string line = "\t\tType: RF Power Sensor";
      if (p.RfQualify & 0x10)
        line += "\n\t\t   Uses Input " + PointLabel(index - 8) + " for PTT monitoring";
      else if (!(p.RfQualify & 0x40))
        line += "\n\t\t   Uses TX power to qualify the reading";
      const int offset = index % 16;
      if (offset >= 8 && offset <= 11 && table::IsPointIndex(index - 8) && (table::Point(index - 8).RfQualify & 0x80))
        line += "\n\t\t   Used by Input " + PointLabel(index - 8) + " as the forward power sensor";
      if (offset >= 12) line += "\n\t\t   Used by Input " + PointLabel(index - 12) + " as the reverse power sensor";
      return line;
    }
    default: return "\t\t ";
  }
}

void AutoRelayLines(const AlarmDbaseObject& p, platform::Strings& lines, int index) {
  int function = 255, mask = 0;
  AutoRelaySettings(index, function, mask);
  const std::string name = AutoRelayFunctionText(function);
  lines.Add((name.empty() ? std::string() : "\t\tFunction:" + name) + AutoRelayGroupsText(function, mask));
  if (function == 2) lines.Add(OnTimerLine(p));
}

}  // namespace

void SummaryOfPoint(const AlarmDbaseObject& p, platform::Strings& lines, int index) {
  std::string name = p.Name.substr(0, 16);
  name.resize(16, ' ');
  lines.Add(PointLabel(index) + ":\t" + name);

  switch (p.PointType) {
    case T::VoltageInput:
    case T::CurrentLoop:
      lines.Add(AnalogTypeLine(p, index));
      LimitLines(p, lines, true);
      break;
    case T::RemoteAnalog:
    case T::RemotePower:
    case T::RemoteRssi:
    case T::PlcRegister:
      lines.Add(p.PointType == T::RemoteAnalog  ? "\t\tType: Remote Analog Input"
                : p.PointType == T::RemotePower ? "\t\tType: Remote Power Input"
                : p.PointType == T::RemoteRssi  ? "\t\tType: Remote Signal Strength Input"
                                                : "\t\tType: PLC Integer Register");
      LimitLines(p, lines, false);
      break;
    case T::DigitalInput:
      lines.Add("\t\tType: Digital Input");
      lines.Add(GroupLine(p));
      lines.Add(DebounceLine(p));
      lines.Add(FormatLine(p));
      lines.Add(TxCodeLine(p));
      break;
    case T::Watchdog:
      lines.Add("\t\tType: Watchdog Timer");
      lines.Add(GroupLine(p));
      lines.Add(DebounceLine(p));
      lines.Add(FormatLine(p));
      lines.Add("\t\tTimeout: " + to_string(p.HighLimit) + (p.Decimals == 1 ? " sec" : " min"));
      lines.Add(TxCodeLine(p));
      break;
    case T::Interval:
      lines.Add("\t\tType: Interval");
      lines.Add(GroupLine(p));
      lines.Add(DebounceLine(p));
      lines.Add(std::string("\t\tTime in: ") + (p.Decimals == 1 ? "seconds" : "minutes"));
      lines.Add(TxCodeLine(p));
      break;
    case T::Totalizer:
      lines.Add("\t\tType: Totalizer");
      lines.Add(GroupLine(p));
      lines.Add(DebounceLine(p));
      lines.Add(ResetCodeLine(p));
      break;
    case T::Accumulator: {
      static const char* const units[] = {"", "seconds", "minutes", "0.1 hours", "hours"};
      lines.Add("\t\tType: Accumulator");
      lines.Add(GroupLine(p));
      lines.Add(DebounceLine(p));
      lines.Add(std::string("\t\tTime in: ") + (p.Decimals >= 1 && p.Decimals <= 4 ? units[p.Decimals] : ""));
      lines.Add(ResetCodeLine(p));
      break;
    }
    case T::Relay:
      lines.Add("\t\tType: Relay");
      lines.Add(GroupLine(p));
      lines.Add(OnOffCodesLine(p));
      if (p.OnDebounce != 0) lines.Add(OnTimerLine(p));
      break;
    case T::AutoRelay:
      lines.Add("\t\tType: Automatic Relay");
      AutoRelayLines(p, lines, index);
      break;
    case T::PlcBit:
      if (p.KindFlag == 1) {
        lines.Add("\t\tType: PLC Digital Output");
        lines.Add(GroupLine(p));
        lines.Add(OnOffCodesLine(p));
        break;
      }
      lines.Add("\t\tType: PLC Bit Register");
      lines.Add(GroupLine(p));
      lines.Add(FormatLine(p));
      lines.Add(AlarmWhenLine(p));
      lines.Add(TxCodeLine(p));
      break;
    case T::RemoteDigital:
      lines.Add("\t\tType: Remote Digital Input");
      lines.Add(GroupLine(p));
      lines.Add(FormatLine(p));
      lines.Add(AlarmWhenLine(p));
      lines.Add(TxCodeLine(p));
      break;
    case T::RemoteSite:
      lines.Add("\t\tType: Remote Site Identifier");
      lines.Add(GroupLine(p, "not used"));
      break;
    case T::RemoteOutput:
      lines.Add("\t\tType: Remote Digital Output");
      lines.Add(GroupLine(p));
      break;
    case T::InternalStatus:
      lines.Add("\t\tType: Internal Alarm");
      lines.Add(GroupLine(p));
      lines.Add(FormatLine(p));
      lines.Add(TxCodeLine(p));
      break;
    case T::ShiftStatus:
      lines.Add("\t\tType: Shift Status");
      lines.Add(GroupLine(p));
      break;
    case T::GroupStatus:
      // The main module's status points 8-15 stand for groups 1-8.
      lines.Add("\t\tType: Group " + to_string(index - 7) + " Status");
      break;
    case T::PlcTotalizer:
      lines.Add("\t\tType: PLC Totalizer");
      lines.Add(GroupLine(p));
      break;
    case T::PlcBitWatch:
    case T::PlcRegisterWatch:
      lines.Add("\t\tType: PLC Comm Fail");
      lines.Add(GroupLine(p));
      lines.Add("\t\tPoll fail count: " + to_string(p.HighLimit));
      lines.Add(FormatLine(p));
      lines.Add(TxCodeLine(p));
      break;
    case T::RemoteComm:
      lines.Add("\t\tType: Remote Comm Fail");
      lines.Add(GroupLine(p));
      lines.Add("\t\tPoll fail time: " + to_string(p.HighLimit) + " minutes");
      lines.Add(FormatLine(p));
      lines.Add(TxCodeLine(p));
      break;
    default:  // RF inputs, open-collector outputs, unused points: the header alone
      break;
  }
}
