// The bridge's driver installers. This system has none: each installer step
// of the editors runs one configured program instead, by its absolute path,
// with the installer file's path as its only argument, never through a
// shell. The program is $VESK_DRIVER_INSTALLER or the one SetInstallerProgram
// gives; none by default, and a path that is not absolute counts as none.
#pragma once
#include <string>

namespace cp210x {

// The program installer steps run; empty when none is configured.
std::string InstallerProgram();
// Sets the program (tests); an empty path goes back to the environment's.
void SetInstallerProgram(const std::string& path);

enum class InstallerRun {
  NotConfigured,  // no program is configured: nothing ran
  NotStarted,     // the program could not be started
  Ended,          // the program ran to its end
};
struct InstallerOutcome {
  InstallerRun run = InstallerRun::NotConfigured;
  int exitStatus = -1;  // for Ended: its exit status (-1 when ended by a signal)
};

// Runs the program for the installer file and waits for it to end, however
// long that takes; nothing stops it.
InstallerOutcome RunInstaller(const std::string& installerPath);

}  // namespace cp210x
