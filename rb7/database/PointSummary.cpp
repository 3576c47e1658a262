// The summary report's lines for one point, one writer per point type.
#include <cstdlib>

#include "rb7/database/AlarmDbaseObject.h"
#include "rb7/database/Database.h"
#include "rb7/database/SensorObject.h"
#include "rb7/database/Utilities.h"

namespace rb7 {
namespace {

std::string CodeOrEmpty(const std::string& code) { return code.empty() ? "empty" : code; }

std::string ContactsLine(int polarity) {
  return std::string("\tContacts Used: ") + (polarity == 1 ? "Normally Open" : "Normally Closed");
}

}  // namespace

std::string SummaryScaledText(int value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  long long power = 1;
  for (int i = 0; i < decimals; ++i) power *= 10;
  const long long magnitude = std::llabs(static_cast<long long>(value));
  std::string fraction = std::to_string(magnitude % power);
  while (int(fraction.size()) < decimals) fraction = "0" + fraction;
  return (value < 0 ? "-" : "") + std::to_string(magnitude / power) + "." + fraction;
}

void AlarmDbaseObject::GroupLine(platform::Strings& lines) const {
  if (MainForm().GroupsInUse > 1) lines.Add("\tGroup: " + std::to_string(Group + 1));
}

void AlarmDbaseObject::DebounceLine(platform::Strings& lines) const {
  if (DebounceInSeconds == 0)
    lines.Add("\tDebounce: " + std::to_string(DebounceOn) + "0/" + std::to_string(DebounceOff) + "0 msec");
  else
    lines.Add("\tDebounce: " + std::to_string(DebounceOn) + "/" + std::to_string(DebounceOff) + " sec");
}

void AlarmDbaseObject::FormatLine(platform::Strings& lines) const {
  lines.Add(std::string("\tFormat: ") + (Latched != 0 ? "Latching" : "Momentary"));
}

void AlarmDbaseObject::Summary(platform::Strings& lines, int index) const {
  const std::string label = (Name + std::string(16, ' ')).substr(0, 16);
  if (index < 12) {
    lines.Add("Input Number " + std::to_string(index + 1) + ":\t" + label);
    lines.Add("\tInput Device: " + SensorName(SensorIndex));
  } else {
    lines.Add("Output Number " + std::to_string(index - 11) + ":\t" + label);
  }
  if (!Enabled) {
    lines.Add("\tDisabled");
    return;
  }
  switch (Type) {
    case 16: SummaryDigital(lines); break;
    case 32: SummaryWatchdog(lines); break;
    case 48: SummaryInterval(lines); break;
    case 64: SummaryTotalizer(lines); break;
    case 176: SummaryAccumulator(lines); break;
    case 21: SummaryIntrusion(lines); break;
    case 19: SummaryShiftPushbutton(lines); break;
    case 20: SummaryShiftToggle(lines); break;
    case 80: case 81: SummaryAnalog(lines); break;
    case 128: case 130: SummaryManualRelay(lines); break;
    case 129: case 131: SummaryAutoRelay(lines, index); break;
    case 192: SummaryInternal(lines); break;
    default: break;
  }
}

void AlarmDbaseObject::SummaryDigital(platform::Strings& lines) const {
  lines.Add("\tType: Digital Input");
  GroupLine(lines);
  DebounceLine(lines);
  FormatLine(lines);
}

void AlarmDbaseObject::SummaryWatchdog(platform::Strings& lines) const {
  lines.Add("\tType: Watchdog Timer");
  GroupLine(lines);
  DebounceLine(lines);
  FormatLine(lines);
  // Time unit 1 is seconds, as for the interval timer and the relays.
  const bool seconds = Decimals == 0 || Decimals == 1;
  lines.Add("\tTimeout: " + std::to_string(Period) + (seconds ? " sec" : " min"));
}

void AlarmDbaseObject::SummaryInterval(platform::Strings& lines) const {
  lines.Add("\tType: Interval");
  GroupLine(lines);
  DebounceLine(lines);
  lines.Add(std::string("\tTime in: ") + (Decimals == 1 ? "seconds" : "minutes"));
}

void AlarmDbaseObject::SummaryTotalizer(platform::Strings& lines) const {
  lines.Add("\tType: Totalizer");
  GroupLine(lines);
  DebounceLine(lines);
  lines.Add("\tDTMF Reset Code: " + CodeOrEmpty(Code));
}

void AlarmDbaseObject::SummaryAccumulator(platform::Strings& lines) const {
  static const char* const kUnits[] = {"milliseconds", "seconds", "minutes", "1/10 hours", "hours"};
  lines.Add("\tType: Accumulator");
  GroupLine(lines);
  DebounceLine(lines);
  lines.Add(std::string("\tTime in: ") + (Decimals >= 0 && Decimals <= 4 ? kUnits[Decimals] : ""));
  lines.Add("\tDTMF Reset Code: " + CodeOrEmpty(Code));
}

void AlarmDbaseObject::SummaryIntrusion(platform::Strings& lines) const {
  lines.Add("\tType: Intrusion Detect");
  GroupLine(lines);
  DebounceLine(lines);
  lines.Add("\tEntry Delay: " + std::to_string(Period) + " seconds");
  lines.Add(OffCode.empty() ? "\tArm Code: empty" : "\tArm Code: " + OffCode + "1");
  lines.Add(OffCode.empty() ? "\tDisarm Code: empty" : "\tDisarm Code: " + OffCode + "0");
}

void AlarmDbaseObject::SummaryShiftPushbutton(platform::Strings& lines) const {
  lines.Add(SensorIndex == 10   ? "\tType: Acknowledge Input"
            : SensorIndex == 11 ? "\tType: Shift Change Input"
                                : "\tType: Unknown");
  lines.Add("\tDebounce: " + std::to_string(DebounceOn));
}

void AlarmDbaseObject::SummaryShiftToggle(platform::Strings& lines) const {
  lines.Add(SensorIndex == 11 ? "\tType: Shift Change Input" : "\tType: Unknown");
  lines.Add("\tDebounce: " + std::to_string(DebounceOn));
}

void AlarmDbaseObject::SummaryAnalog(platform::Strings& lines) const {
  const bool low = LowRawLimit != 0;
  const bool high = HighRawLimit != RawMax();
  switch (InputKind & 0x0F) {
    case 8: lines.Add("\tType: 0-5V Analog Input"); break;
    case 9: lines.Add("\tType: 0-10V Analog Input"); break;
    case 10: lines.Add("\tType: 0-30V Analog Input"); break;
    case 11: lines.Add("\tType: 4-20mA Analog Input"); break;
    default: lines.Add("\t "); break;
  }
  GroupLine(lines);
  lines.Add("\tRange: " + SummaryScaledText(EngMin, Decimals) + " to " + SummaryScaledText(EngMax, Decimals) + " " +
            UnitsLongText(UnitPrefix, Unit, UnitPerTime));
  if (low || high) {
    std::string line = "\tSetpoint: ";
    if (low) line += "Low: " + SummaryScaledText(LowLimit, Decimals);
    if (low && high) line += ", ";
    if (high) line += "High: " + SummaryScaledText(HighLimit, Decimals);
    lines.Add(line);
  }
  DebounceLine(lines);
  lines.Add(std::string("\tFormat: ") + (!low && !high ? "Monitor only" : Latched != 0 ? "Latching" : "Momentary"));
}

void AlarmDbaseObject::SummaryManualRelay(platform::Strings& lines) const {
  lines.Add("\tType: Manual Relay");
  GroupLine(lines);
  lines.Add("\tDTMF On Code: " + CodeOrEmpty(Code) + ", Off Code: " + CodeOrEmpty(OffCode));
  lines.Add(ContactsLine(Polarity));
}

void AlarmDbaseObject::SummaryAutoRelay(platform::Strings& lines, int index) const {
  static const char* const kFunctions[] = {"\tFunction: New alarm exists", "\tFunction: Any alarm exists",
                                           "\tFunction: Alarms acknowledged", "\tFunction: Error condition exists"};
  const int output = index - 11;
  lines.Add("\tType: Automatic Relay");
  std::string function = output >= 1 && output <= 4 ? kFunctions[output - 1] : "";
  bool otherGroupEnabled = false;
  for (int g = 1; g < kGroupCount; ++g)
    if (rb7::Group(g) && rb7::Group(g)->Enabled) otherGroupEnabled = true;
  if (output >= 1 && output <= 3 && MainForm().GroupsInUse > 1 && otherGroupEnabled) {
    const int mask = HighRawLimit & 0xFF;
    int remaining = 0;
    for (int b = 0; b < 8; ++b) remaining += (mask >> b) & 1;
    if (mask == 0) {
      function += " (no group selection)";
    } else {
      function += remaining >= 2 ? " in groups" : " in group";
      for (int b = 0; b < 8; ++b) {
        if (!(mask & (1 << b))) continue;
        --remaining;
        function += " " + std::to_string(b + 1);
        if (remaining == 1) function += " and";
        else if (remaining >= 2) function += ",";
      }
    }
  }
  lines.Add(function);
  if (output == 3)
    lines.Add("\tOn Timer = " + std::to_string(DebounceOn) + (Decimals == 1 ? " sec" : " min"));
  lines.Add(ContactsLine(Polarity));
}

void AlarmDbaseObject::SummaryInternal(platform::Strings& lines) const {
  lines.Add("\tType: Internal Alarm");
  GroupLine(lines);
  FormatLine(lines);
}

}  // namespace rb7
