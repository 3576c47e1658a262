// Test peers for the DF1 master: a simulated DF1 controller (PLC-5 or
// SLC 500 data tables) on a serial device, speaking DF1 full duplex, that
// records every command and can stay silent, refuse frames, spoil its
// replies or answer with an error status; and the DF1 daemon run as the
// program it is, with the stub that stands in for "killall".
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "platform/df1/Df1dConfig.h"
#include "tests/bench/plc/ModbusPeers.h"  // FreeLoopbackPort

namespace plcbench {

struct Df1Command {
  int dst = 0, src = 0, cmd = 0, fnc = 0, tns = 0;
  int typeCode = -1;  // SLC 500 commands: the file type code (0x85 B, 0x89 N, 0x8B O, 0x8C I)
  int levels = 0;     // PLC-5 commands: address levels given
  int file = 0, element = 0, subElement = 0;
  int size = 0;       // words read or written
  std::vector<uint16_t> words;  // written
  uint16_t andMask = 0, orMask = 0;  // read-modify-write
};

class Df1Plc {
 public:
  enum Kind { kPlc5, kSlc500 };
  Df1Plc(const std::string& device, int station, Kind kind, bool crc = true);
  ~Df1Plc();
  bool Start();
  void Stop();

  // Data table files hold 1000 words; a file exists once a word of it is set
  // (file 0 outputs, file 1 inputs). A command for a file that does not
  // exist is answered with STS 0xF0, EXT STS 0x06.
  void SetWord(int file, int element, uint16_t value);
  uint16_t Word(int file, int element);

  // Commands get no response and no reply while silent.
  void SetSilent(bool silent) { silent_ = silent; }
  // The next n command frames are refused (DLE NAK).
  void RefuseFrames(int n) { refuse_ = n; }
  // The next n reply frames go out with a spoiled block check.
  void SpoilReplies(int n) { spoil_ = n; }
  // Replies to the commands that match (all when match is empty) carry
  // this status, and the command changes nothing; 0: each command's own.
  void SetStatus(uint8_t sts, uint8_t ext = 0, std::function<bool(const Df1Command&)> match = {});
  void SetReplyDelayMs(int ms) { delayMs_ = ms; }

  std::vector<Df1Command> Commands();
  size_t CommandCount();
  void ClearCommands();
  bool WaitForCommands(size_t n, int timeoutMs);
  // Frames received in all (the same command sent again counts again).
  int FramesReceived() const { return frames_.load(); }
  int AcksReceived() const { return acks_.load(); }

 private:
  void Run();
  void HandleMessage(const std::vector<uint8_t>& m);
  bool Decode(const std::vector<uint8_t>& m, Df1Command* c, std::vector<uint8_t>* replyData, uint8_t* sts,
              uint8_t* ext);
  void Send(const std::vector<uint8_t>& bytes);

  std::string device_;
  int station_;
  Kind kind_;
  bool crc_;
  int fd_ = -1;
  int stop_[2] = {-1, -1};
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<int, std::vector<uint16_t>> files_;
  std::vector<Df1Command> commands_;
  std::atomic<bool> silent_{false};
  std::atomic<int> refuse_{0}, spoil_{0}, delayMs_{0};
  uint8_t status_ = 0, ext_ = 0;  // under mutex_
  std::function<bool(const Df1Command&)> statusMatch_;
  std::atomic<int> frames_{0}, acks_{0};
  std::vector<uint8_t> lastReply_;
  uint8_t lastResponse_ = 0x15;
  int resends_ = 0;
};

// Writes the "killall" stub: it appends its arguments to logFile and ends
// the process whose id pidFile holds, only when that process's command line
// holds marker (the daemon program's path below the test's folder).
void WriteKillallStub(const std::string& path, const std::string& logFile, const std::string& pidFile,
                      const std::string& marker);

// The daemon program run from a folder of the test: a link to it there, its
// configuration file and its pid file beside it.
class Df1DaemonProcess {
 public:
  Df1DaemonProcess(const std::string& binary, const std::string& folder);
  ~Df1DaemonProcess();
  std::string Program() const { return folder_ + "/df1d"; }
  std::string PidFile() const { return folder_ + "/df1d.pid"; }
  void WriteConfig(const df1::DaemonConfig& config);
  // Runs the program and waits for its starting process: that process's
  // exit status (-1 when it did not end within 10 s).
  int Start();
  // The daemon's id from its pid file (0 when there is none).
  pid_t Pid() const;
  bool Alive() const;
  void Signal(int sig);
  // Waits until the daemon has ended.
  bool WaitGone(int timeoutMs);

 private:
  std::string folder_;
  pid_t last_ = 0;
};

}  // namespace plcbench
