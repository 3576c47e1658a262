// Runs the module's helper programs (ifup, ifdown, ifconfig, date ...) as
// argument vectors, never through a shell. The program of a helper comes from
// the setting "cmd.<name>"; on the board it defaults to the system's tool, in
// host mode a helper that the settings do not name is not run.
#pragma once
#include <string>
#include <vector>

// Returns the helper's exit status, or -1 when it was not run.
int RunHelper(const std::string& name, const std::vector<std::string>& args);
