// Runs the module's helper programs (ifup, ifdown, ifconfig, date ...) as
// argument vectors, never through a shell. The program of a helper comes from
// the setting "cmd.<name>"; on the board it defaults to the system's tool, in
// host mode a helper that the settings do not name is not run. The module's
// own programs (the mail sender, the DF1 daemon) default to their board path
// below the root in both modes.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// Runs the helper and waits for it to end. Returns its exit status, or -1
// when it was not run or did not end normally.
int RunHelper(const std::string& name, const std::vector<std::string>& args);

// Runs the helper and waits at most timeoutMs for it; a helper still running
// then is stopped (StopHelper) and -1 returned.
int RunHelperBounded(const std::string& name, const std::vector<std::string>& args, int timeoutMs);

// Starts the helper without waiting: its process id, or -1 when it was not
// run, with the reason as an errno value in *error (ENOENT also for a helper
// the settings do not name). The caller reaps it with ReapHelper, WaitHelper
// or StopHelper.
pid_t StartHelper(const std::string& name, const std::vector<std::string>& args, int* error = nullptr);

// Non-blocking: true once the child has ended (it is then reaped), with its
// exit status in *status (-1 when it ended on a signal).
bool ReapHelper(pid_t pid, int* status = nullptr);

// Waits at most timeoutMs for the child to end; true when it ended.
bool WaitHelper(pid_t pid, int timeoutMs, int* status = nullptr);

// Ends a child that outlived its limit: SIGTERM, SIGKILL after graceMs if it
// is still there, and reaps it.
void StopHelper(pid_t pid, int graceMs = 500);
