#include "p2gateway/src/host/CommandRunner.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

#include "p2gateway/src/host/HostSettings.h"

extern char** environ;

namespace {
std::string BoardProgram(const std::string& name) {
  if (name == "ifup" || name == "ifdown" || name == "ifconfig") return "/sbin/" + name;
  if (name == "date") return "/bin/date";
  return "";
}
}  // namespace

int RunHelper(const std::string& name, const std::vector<std::string>& args) {
  std::string program = HostSetting("cmd." + name, HostMode() ? "" : BoardProgram(name));
  if (program.empty()) {
    printf("- - - helper %s not configured, not run\n", name.c_str());
    return -1;
  }
  std::vector<std::string> argvStore;
  argvStore.push_back(program);
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The child starts with default signal handling and nothing blocked,
  // whatever the calling thread has blocked (the timer signal).
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  fflush(stdout);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    printf("helper %s (%s) could not be started: %s\n", name.c_str(), program.c_str(), strerror(rc));
    return -1;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
