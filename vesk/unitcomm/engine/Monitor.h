// The monitor and system-information machine of the transfer engine.
//
// System information (operation 5) reads the hardware and firmware records of
// the 16 module slots, notes every slot whose module differs from the
// database, reads each module's status and error texts (main-module firmware
// 1.09 or later) and fills the main window's module grid. The monitor
// (operation 6) reads the same records, takes the definitions of the chosen
// block's 16 points and then polls the block's live values about twice a
// second into the monitor grid until it is stopped.
#pragma once
#include <string>

#include "vesk/database/AlarmDbaseObject.h"

class PgmEngine;

// What the machine needs of the main window beyond the engine's
// PgmMainWindow. The main window implements both; the machine finds this
// side with a cast, so a window without it simply skips these calls.
class MonitorWindow {
 public:
  virtual ~MonitorWindow() = default;
  // Returns the monitor button to its stopped state, as its stop click does.
  virtual void StopMonitorButton() {}
};

// The definitions of the monitored block's points 0-15.
extern AlarmDbaseObject MonitorPoints[16];

// One step of the machine (TPgmForm::RunMonitor).
void RunMonitorStep(PgmEngine& engine);
// Installs the machine as the engine's RunMonitor hook.
void InstallMonitorMachine(PgmEngine& engine);

// The note shown for a slot whose module differs from the database's module
// type (the database's type names the note): " T1 module in database", or
// empty for an empty slot or an unknown type.
std::string ModuleTypeNote(int databaseType);
// The state text of a point value record's state byte for a point type.
std::string PointStateText(int pointType, int state);
