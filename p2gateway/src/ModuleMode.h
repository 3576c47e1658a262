// The module mode machine (reset, PROGRAM, RUN, AUTO) and the fatal-error exit.
#pragma once
#include <atomic>

enum ModeManagerState {
  sModeMgrRESET,
  sModeMgrRESETTING,
  sModeMgrPROG,
  sModeMgrPROGRAMMING,
  sModeMgrAUTO,
  sModeMgrAUTO_RUN,
  sModeMgrRUN,
  sModeMgrRUNNING,
  kModeMgrStateCount
};
extern const char* const modeManagerStateString[kModeMgrStateCount];

extern std::atomic<int> modeCommandRxed;
extern std::atomic<int> autonomousModeTimer;
extern std::atomic<int> runModeRestartTimer;
extern int modeManagerState;

// Every change of moduleMode goes through here and prints
// "*   ModuleMode set to <mode>" (reset, RUN, PROGRAM, AUTO or exit).
void SetModuleMode(int mode);
void AssertFatalError(int error);
void ModuleModeManagerInit();
void ModuleModeManager();
int ModuleModeManagerCommandHandler(int command);
