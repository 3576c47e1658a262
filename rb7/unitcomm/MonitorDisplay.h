// What the register monitor shows of the unit's live values: the status
// column of an input row and the internal battery display.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace rb7 {

// The status column of an input of this point type with this state byte
// (bit 7: no valid value): " Idle", " Alarming", " Acked", the analog
// inputs' " Alarming - Lo" ..., " Invalid", " unknown" or " ".
std::string MonitorStatusText(int pointType, int state);

// The value column of an intrusion input: its security state, 13 characters.
std::string IntrusionStateText(int value);

// The battery display of a raw supply reading (counts of 15/4096 V): shown
// above 1000 counts, with the gauge's colour and progress, the caption and
// the colours of the six level marks, top first.
struct BatteryDisplay {
  bool shown = false;
  float volts = 0;
  uint32_t gaugeColor = 0;
  int progress = 0;
  std::string caption;
  std::array<uint32_t, 6> levels{};
};
BatteryDisplay BatteryFor(int reading);

}  // namespace rb7
