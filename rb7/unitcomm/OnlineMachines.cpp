// The monitor (operations 5 and 6), online-command (7-13) and device-status
// (14) machines. Their operations arm them; the states of the unit
// information, monitor, clock, cellular, event-log and device-status
// exchanges come with those operations. Until then an armed machine ends at
// its finishing step at once: nothing is sent and the port stays closed.
#include "rb7/unitcomm/Pgm.h"

namespace rb7 {

void TPgmForm::RunMonitor() { MonitorArmed = 0; }

void TPgmForm::RunOnlineCommand() { OnlineArmed = 0; }

void TPgmForm::RunDeviceStatus() { DeviceStatusArmed = 0; }

}  // namespace rb7
