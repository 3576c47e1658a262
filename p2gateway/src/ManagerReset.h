// Start-up state of the managers, for a process that runs many module lives
// (the tests). Each manager registers the one function that returns its
// state to what it is before its initialiser runs; nobody keeps a list of
// what there is to reset.
#pragma once

struct ManagerStateReset {
  explicit ManagerStateReset(void (*reset)());
};

// Runs every registered reset. Worker threads must have ended.
void ResetAllManagerState();
