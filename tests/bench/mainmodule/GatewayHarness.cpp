#include "tests/bench/mainmodule/GatewayHarness.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/bench/mainmodule/MainModule.h"

namespace mainmodule {

TempDir::TempDir() {
  const char* base = getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/p2gw-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back(0);
  if (mkdtemp(buf.data())) path_ = buf.data();
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  pid_t pid = fork();
  if (pid == 0) {
    execlp("rm", "rm", "-rf", "--", path_.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid > 0) waitpid(pid, nullptr, 0);
}

bool WriteFileText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return bool(out);
}

std::string FindInPath(const std::string& program) {
  const char* path = getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(at, end - at) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return "";
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

void WriteStub(const std::string& path, const std::string& logFile, int exitCode) {
  WriteFileText(path, "#!/bin/sh\necho \"$*\" >> '" + logFile + "'\nexit " + std::to_string(exitCode) + "\n");
  chmod(path.c_str(), 0755);
}

GatewayProcess::~GatewayProcess() { Kill(); }

bool GatewayProcess::Start(const std::string& binary, const std::vector<std::string>& args) {
  Kill();
  output_.clear();
  eof_ = false;
  exited_ = false;
  status_ = -1;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  std::vector<std::string> store{binary};
  store.insert(store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : store) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  close(fds[1]);
  out_ = fds[0];
  reader_ = std::thread([this] {
    char buf[4096];
    for (;;) {
      ssize_t n = read(out_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      if (n <= 0) {
        eof_ = true;
        changed_.notify_all();
        return;
      }
      output_.append(buf, size_t(n));
      changed_.notify_all();
    }
  });
  return true;
}

size_t GatewayProcess::WaitFor(const std::string& text, int timeoutMs, size_t from) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    size_t at = output_.size() > from ? output_.find(text, from) : std::string::npos;
    if (at != std::string::npos) return at + text.size();
    if (eof_) return std::string::npos;
    if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
      at = output_.size() > from ? output_.find(text, from) : std::string::npos;
      return at == std::string::npos ? std::string::npos : at + text.size();
    }
  }
}

std::string GatewayProcess::Output() {
  std::lock_guard<std::mutex> lock(mutex_);
  return output_;
}

int GatewayProcess::WaitExit(int timeoutMs) {
  if (exited_) return status_;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    int st = 0;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      exited_ = true;
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      if (reader_.joinable()) reader_.join();
      return status_;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(20));
  }
  return -1;
}

bool GatewayProcess::Running() {
  if (pid_ <= 0 || exited_) return false;
  int st = 0;
  pid_t r = waitpid(pid_, &st, WNOHANG);
  if (r == pid_) {
    exited_ = true;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return false;
  }
  return true;
}

void GatewayProcess::Kill() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    int st = 0;
    waitpid(pid_, &st, 0);
    exited_ = true;
  }
  if (reader_.joinable()) reader_.join();
  if (out_ >= 0) {
    close(out_);
    out_ = -1;
  }
}

int FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int port = 0;
  socklen_t length = sizeof a;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
    port = ntohs(a.sin_port);
  if (fd >= 0) close(fd);
  return port;
}

int StartListeningPeer(GatewayProcess& process, const std::string& program, const std::vector<std::string>& args,
                       int timeoutMs) {
  if (program.empty() || !process.Start(program, args)) return 0;
  size_t after = process.WaitFor("LISTENING ", timeoutMs);
  if (after == std::string::npos || process.WaitFor("\n", timeoutMs, after) == std::string::npos) return 0;
  return atoi(process.Output().c_str() + after);
}

GatewayBench::GatewayBench(const std::map<std::string, std::string>& extra, int addr) : address(addr) {
  master = std::make_unique<MainModule>();
  mkdir((dir.path() + "/root").c_str(), 0755);
  MakeRootFolder("/home/Vesk");  // the module's system has its program folder
  mkdir((dir.path() + "/bin").c_str(), 0755);
  for (const char* helper : {"ifup", "ifdown", "ifconfig", "date"}) {
    std::string stub = dir.path() + "/bin/" + helper;
    WriteStub(stub, dir.path() + "/" + helper + ".log");
    settings[std::string("cmd.") + helper] = stub;
  }
  // The tunnel listens on a port of its own, never on the board's 60000.
  settings["remotepc.port"] = std::to_string(FreeLoopbackPort());
  for (auto& [k, v] : extra) settings[k] = v;
  ledsFile = dir.File("leds.bin");
}

GatewayBench::~GatewayBench() {
  // A poll in flight would wait for its reply from a program that is gone.
  if (master) master->StopPolling();
  process.Kill();
}

bool GatewayBench::Start(const std::string& binary) {
  std::string text;
  for (auto& [k, v] : settings) text += k + "=" + v + "\n";
  WriteFileText(dir.File("settings.conf"), text);
  std::vector<std::string> args = {"--root", dir.path() + "/root", "--backplane", master->SlavePath(), "--address",
                                   std::to_string(address), "--settings", dir.File("settings.conf"), "--leds",
                                   ledsFile};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  if (!process.Start(binary, args)) return false;
  return process.WaitFor("********** Main COLDGO", 10000) != std::string::npos;
}

void GatewayBench::MakeRootFolder(const std::string& boardPath) {
  std::string path = dir.path() + "/root";
  size_t at = 1;
  while (at <= boardPath.size()) {
    size_t next = boardPath.find('/', at);
    if (next == std::string::npos) next = boardPath.size();
    path += "/" + boardPath.substr(at, next - at);
    mkdir(path.c_str(), 0755);
    at = next + 1;
  }
}

void GatewayBench::PutRootFile(const std::string& boardPath, const std::string& content) {
  MakeRootFolder(boardPath.substr(0, boardPath.rfind('/')));
  WriteFileText(Root(boardPath), content);
}

std::vector<std::string> GatewayBench::HelperCalls(const std::string& helper) {
  return ReadLines(dir.path() + "/" + helper + ".log");
}

}  // namespace mainmodule
