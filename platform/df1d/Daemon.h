// The DF1 daemon: owns a serial line to DF1 controllers (PLC-5, SLC 500) and
// serves PCCC clients on a TCP port of the loopback address. Each command a
// client sends is framed and sent on the line in DF1 full duplex, one at a
// time in order of arrival, under a transaction number of the daemon's own;
// the controller's reply goes back to the client that sent the command, with
// the client's transaction number. A command without reply is answered with
// a failure code (see platform/pccc/Pccc.h).
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/df1/DaemonWire.h"
#include "platform/df1/Df1Link.h"
#include "platform/df1/Df1dConfig.h"

namespace df1 {

class Daemon {
 public:
  explicit Daemon(const DaemonConfig& config);
  ~Daemon();
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;

  // Opens and sets up the serial line (raw, 8 data bits, no parity, 1 stop
  // bit, no modem control) and listens on 127.0.0.1. False, with the reason
  // in *error, when either fails.
  bool Open(std::string* error);
  // Serves until Stop is called or the serial line fails or hangs up: 0
  // after a stop, 1 after a line failure.
  int Run();
  // Safe from a signal handler and from any thread.
  void Stop();

 private:
  struct Client {
    int id;
    int fd;
    WireReader reader;
    std::string name;
    bool gone = false;  // closed and forgotten at the end of the pass
  };
  struct Command {
    int client;
    uint8_t tnsLow, tnsHigh;
    std::vector<uint8_t> message;
  };
  enum State { kIdle, kWaitAck, kWaitReply };

  void Accept();
  bool ServeClient(Client& client);  // false: the client is gone
  void SweepClients();
  void SendToClient(int id, uint8_t kind, const std::vector<uint8_t>& payload);
  bool ReadLine();  // false: the line failed
  void OnLinkEvent(const Event& event);
  void StartNext();
  void OnTimeout();
  void Complete(std::vector<uint8_t> reply);
  void Fail(int code);
  void WriteLine(const std::vector<uint8_t>& bytes);

  DaemonConfig config_;
  Check check_;
  int lineFd_ = -1;
  int listenFd_ = -1;
  int stopPipe_[2] = {-1, -1};
  bool lineFailed_ = false;
  std::vector<Client> clients_;
  int nextClientId_ = 1;
  std::deque<Command> queue_;
  Receiver receiver_;

  State state_ = kIdle;
  Command current_{};
  uint16_t lineTns_ = 0;
  std::vector<uint8_t> frame_;
  int naks_ = 0, enqs_ = 0;
  bool sawBadFrame_ = false;
  long long deadline_ = 0;
  uint8_t lastResponse_ = kNak;
  std::vector<uint8_t> lastReceived_;
};

}  // namespace df1
