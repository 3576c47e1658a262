#include "platform/cp210x/Installer.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace cp210x {
namespace {
std::mutex g_mutex;
std::string g_program;
}  // namespace

std::string InstallerProgram() {
  std::string program;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    program = g_program;
  }
  if (program.empty()) {
    const char* env = std::getenv("VESK_DRIVER_INSTALLER");
    if (env) program = env;
  }
  return !program.empty() && program[0] == '/' ? program : std::string();
}

void SetInstallerProgram(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_program = path;
}

InstallerOutcome RunInstaller(const std::string& installerPath) {
  InstallerOutcome outcome;
  std::string program = InstallerProgram();
  if (program.empty()) return outcome;
  std::string argument = installerPath;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    outcome.run = InstallerRun::NotStarted;
    return outcome;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      outcome.run = InstallerRun::NotStarted;
      return outcome;
    }
  }
  outcome.run = InstallerRun::Ended;
  outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

}  // namespace cp210x
