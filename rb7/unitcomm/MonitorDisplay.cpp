#include "rb7/unitcomm/MonitorDisplay.h"

#include "platform/core/Formatting.h"
#include "rb7/database/AlarmDbaseObject.h"
#include "rb7/unitcomm/PgmHost.h"

namespace rb7 {

std::string MonitorStatusText(int type, int state) {
  const bool invalid = (state & 0x80) != 0;
  switch (type) {
    case PointType::DigitalInput:
    case PointType::Intrusion:
    case PointType::Watchdog:
    case PointType::InternalStatus:
      if (invalid) return " Invalid";
      switch (state) {
        case 0: return " Idle";
        case 16: case 17: case 80: case 81: return " Alarming";
        case 48: case 49: case 112: case 113: return " Acked";
        default: return " unknown";
      }
    case PointType::VoltageInput:
    case PointType::CurrentLoop:
      if (invalid) return " Invalid";
      switch (state & 0x3F) {
        case 0: return " Idle";
        case 16: return " Alarming - Lo";
        case 17: return " Alarming - Hi";
        case 48: return " Acked - Lo";
        case 49: return " Acked - Hi";
        default: return " unknown";
      }
    default:
      return invalid ? " Invalid" : " ";
  }
}

std::string IntrusionStateText(int value) {
  static const char* const kStates[] = {" Disarmed    ", " Arming      ", " Timing Entry",
                                        " Armed       ", " Alarm       ", " Cleared     "};
  return value >= 0 && value < 6 ? kStates[value] : std::string(13, ' ');
}

BatteryDisplay BatteryFor(int reading) {
  BatteryDisplay b;
  if (reading <= 1000) return b;
  b.shown = true;
  const float v = float(reading) * 15.0f / 4096.0f;
  b.volts = v;
  b.gaugeColor = v < 9.0f ? kClRed : v < 10.5f ? kClYellow : kClGreen;
  b.progress = int(double(v) * 100 * 0.08);
  b.caption = platform::FloatToStrF(v, platform::FloatFormat::Fixed, 4, 2) + "V";
  auto mark = [](bool on) { return on ? kClGreen : kClBtnFace; };
  b.levels[0] = mark(v > 11.0f);
  b.levels[1] = mark(v > 10.5f);
  b.levels[2] = mark(v > 10.0f);
  if (v > 10.0f) b.levels[3] = b.levels[4] = b.levels[5] = kClGreen;
  else if (v > 9.5f) b.levels[3] = b.levels[4] = b.levels[5] = kClYellow;
  else if (v > 9.0f) b.levels = {b.levels[0], b.levels[1], b.levels[2], kClBtnFace, kClYellow, kClYellow};
  else b.levels = {b.levels[0], b.levels[1], b.levels[2], kClBtnFace, kClBtnFace, kClRed};
  return b;
}

}  // namespace rb7
