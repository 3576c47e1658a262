// Running the real p2gateway program as a child process: a temporary root,
// a settings file, stub helper programs that record their arguments, and the
// program's console output gathered for the test to wait on.
#pragma once
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace mainmodule {

class MainModule;

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Writes an executable stub that appends its arguments as one line to logFile.
void WriteStub(const std::string& path, const std::string& logFile, int exitCode = 0);
std::string ReadFileText(const std::string& path);
std::vector<std::string> ReadLines(const std::string& path);
bool WriteFileText(const std::string& path, const std::string& text);
// The program's path in a folder of PATH, or "" when none has it.
std::string FindInPath(const std::string& program);

class GatewayProcess {
 public:
  ~GatewayProcess();
  bool Start(const std::string& binary, const std::vector<std::string>& args);
  // Waits until text appears in the output at or after offset from; returns
  // the offset just past it, or std::string::npos on time-out or exit.
  size_t WaitFor(const std::string& text, int timeoutMs, size_t from = 0);
  std::string Output();
  // Waits for the program to end; its exit status, or -1 on time-out.
  int WaitExit(int timeoutMs);
  bool Running();
  pid_t pid() const { return pid_; }
  void Kill();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
  bool exited_ = false;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string output_;
  bool eof_ = false;
};

// A loopback port nothing uses at the moment.
int FreeLoopbackPort();
// Starts a peer script that prints "LISTENING <port>" once it listens (the
// npm peers under node); its port, or 0 when it did not get there.
int StartListeningPeer(GatewayProcess& process, const std::string& program, const std::vector<std::string>& args,
                       int timeoutMs);

// A gateway on a temporary root with stubs for ifup, ifdown, ifconfig and
// date, talking to a simulated main module; killed when destroyed.
struct GatewayBench {
  explicit GatewayBench(const std::map<std::string, std::string>& settings = {}, int address = 3);
  // Starts the program (again, on the same root, when it ran before); false
  // when it did not reach its first loop.
  bool Start(const std::string& binary);
  // Writes a file below the root, creating its folders.
  void PutRootFile(const std::string& boardPath, const std::string& content);
  void MakeRootFolder(const std::string& boardPath);
  std::vector<std::string> HelperCalls(const std::string& helper);  // lines of its stub log
  std::string Root(const std::string& boardPath) const { return dir.path() + "/root" + boardPath; }

  TempDir dir;
  std::map<std::string, std::string> settings;
  int address;
  std::string ledsFile;
  std::vector<std::string> extraArgs;  // further options, e.g. --field1 PATH
  std::unique_ptr<MainModule> master;
  GatewayProcess process;
  ~GatewayBench();
};

}  // namespace mainmodule
