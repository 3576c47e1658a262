// df1d: the DF1 daemon. Usage: df1d [configuration file]; without an
// argument it reads "df1d_init.cfg" in the folder of its own program. It
// opens its serial line and its port, then puts itself into the background:
// the process that started it ends with status 0 once the daemon serves, or
// with status 1 when the configuration, the line or the port cannot be used.
// The daemon's process id is written to "df1d.pid" beside the configuration
// file; SIGTERM ends it (and removes that file).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/df1d/Daemon.h"

namespace {

df1::Daemon* running = nullptr;

void OnSignal(int) {
  if (running) running->Stop();
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ProgramFolder(const char* argv0) {
  if (argv0 && strchr(argv0, '/')) return FolderOf(argv0);
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return ".";
  exe[n] = 0;
  return FolderOf(exe);
}

bool WritePidFile(const std::string& path, pid_t pid) {
  std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << pid << "\n";
    if (!out) return false;
  }
  return rename(temp.c_str(), path.c_str()) == 0;
}

pid_t PidInFile(const std::string& path) {
  std::ifstream in(path);
  long pid = 0;
  in >> pid;
  return pid_t(pid);
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  std::string configPath = argc > 1 ? argv[1] : ProgramFolder(argv[0]) + "/df1d_init.cfg";
  std::ifstream in(configPath);
  if (!in) {
    fprintf(stderr, "df1d: %s: %s\n", configPath.c_str(), strerror(errno));
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  df1::DaemonConfig config;
  std::string error;
  if (!df1::ParseDaemonConfig(text.str(), &config, &error)) {
    fprintf(stderr, "df1d: %s: %s\n", configPath.c_str(), error.c_str());
    return 1;
  }
  df1::Daemon daemon(config);
  if (!daemon.Open(&error)) {
    fprintf(stderr, "df1d: %s\n", error.c_str());
    return 1;
  }
  std::string pidPath = FolderOf(configPath) + "/df1d.pid";

  // The child serves once the parent has written its id down, so that
  // whoever started the daemon finds the id when the parent has ended.
  int go[2];
  if (pipe(go) != 0) {
    perror("df1d: pipe");
    return 1;
  }
  fflush(stdout);
  fflush(stderr);
  pid_t child = fork();
  if (child < 0) {
    perror("df1d: fork");
    return 1;
  }
  if (child > 0) {
    close(go[0]);
    if (!WritePidFile(pidPath, child)) fprintf(stderr, "df1d: %s not written\n", pidPath.c_str());
    close(go[1]);
    _exit(0);
  }
  close(go[1]);
  char c;
  while (read(go[0], &c, 1) < 0 && errno == EINTR) {
  }
  close(go[0]);
  setsid();
  (void)!chdir("/");
  int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (null > 2) close(null);
  }
  running = &daemon;
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  int rc = daemon.Run();
  running = nullptr;
  if (PidInFile(pidPath) == getpid()) unlink(pidPath.c_str());
  return rc;
}
