// Ends the process for conditions the program cannot work without (timer,
// address switch, LED device). Tests replace the action to observe it.
#pragma once

[[noreturn]] void HostExit(int status);
// Replaces what HostExit does before it ends the process; the hook may throw
// or longjmp to keep a test process alive.
void HostSetExitHook(void (*hook)(int status));
