#include "p2gateway/src/host/CommandRunner.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>

#include "p2gateway/src/host/HostSettings.h"

extern char** environ;

namespace {

std::string BoardProgram(const std::string& name) {
  if (name == "ifup" || name == "ifdown" || name == "ifconfig") return "/sbin/" + name;
  if (name == "date") return "/bin/date";
  if (name == "ping") return "/bin/ping";
  if (name == "killall") return "/usr/bin/killall";
  if (name == "configLighttpd") return "/www/scripts/configLighttpd.sh";
  if (name == "lighttpdInit") return "/etc/init.d/lighttpd";
  return "";
}

// Programs of the module's own folders: below the root in host mode too.
std::string ModuleProgram(const std::string& name) {
  if (name == "bmail") return HostPath("/home/Vesk/Email/bmail.exe");
  if (name == "df1d") return HostPath("/home/Vesk/Df1/df1d");
  return "";
}

long long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

int StatusOf(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }

}  // namespace

pid_t StartHelper(const std::string& name, const std::vector<std::string>& args, int* error) {
  std::string fallback = ModuleProgram(name);
  if (fallback.empty() && !HostMode()) fallback = BoardProgram(name);
  std::string program = HostSetting("cmd." + name, fallback);
  if (program.empty()) {
    printf("- - - helper %s not configured, not run\n", name.c_str());
    if (error) *error = ENOENT;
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
    if (error) *error = rc;
    return -1;
  }
  return pid;
}

bool ReapHelper(pid_t pid, int* status) {
  if (pid <= 0) return true;
  int ws = 0;
  pid_t r;
  do {
    r = waitpid(pid, &ws, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return false;
  if (status) *status = r == pid ? StatusOf(ws) : -1;
  return true;  // ended, or not our child any more
}

bool WaitHelper(pid_t pid, int timeoutMs, int* status) {
  const long long deadline = NowMs() + timeoutMs;
  for (;;) {
    if (ReapHelper(pid, status)) return true;
    if (NowMs() >= deadline) return false;
    timespec pause{0, 2 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

void StopHelper(pid_t pid, int graceMs) {
  if (pid <= 0 || ReapHelper(pid)) return;
  kill(pid, SIGTERM);
  if (WaitHelper(pid, graceMs)) return;
  kill(pid, SIGKILL);
  int ws = 0;
  while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
  }
}

int RunHelper(const std::string& name, const std::vector<std::string>& args) {
  pid_t pid = StartHelper(name, args);
  if (pid < 0) return -1;
  int ws = 0;
  while (waitpid(pid, &ws, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return StatusOf(ws);
}

int RunHelperBounded(const std::string& name, const std::vector<std::string>& args, int timeoutMs) {
  pid_t pid = StartHelper(name, args);
  if (pid < 0) return -1;
  int status = -1;
  if (WaitHelper(pid, timeoutMs, &status)) return status;
  printf("helper %s still running after %d ms, stopped\n", name.c_str(), timeoutMs);
  StopHelper(pid);
  return -1;
}
