// What every simulated unit of the tests shares: the line to the editor (a
// pseudo-terminal, optionally a loopback TCP port), line pacing like a
// serial cable, the frames received, and faults injected into the replies on
// demand. A simulated unit derives from it and answers each request.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// Writes all n bytes to a line or a socket (never raising SIGPIPE), waiting
// while it is full; false when it fails or closes first.
bool WriteFully(int fd, const void* data, size_t n);

class UnitPeer {
 public:
  enum class Transport { Pty, Tcp };
  enum class FaultKind {
    NoReply,          // the request is not answered
    LateReply,        // the reply is held (until ReleaseHeld, or delayMs)
    BadCrc,           // the reply's CRC bytes are wrong
    RefuseWrite,      // an Acknowledge carries Arg1 = 0
    WrongReplyCode,   // the reply's command byte is one no request accepts
    SplitReply,       // splitAt bytes, then the rest held (ReleaseHeld, or delayMs)
    CloseConnection,  // the line (pty master) or the TCP connection is closed
    WrongBlock,       // a BlockAccepted reply names the block after the right one
  };
  struct Fault {
    FaultKind kind = FaultKind::NoReply;
    int command = -1;  // request code it applies to; -1 any
    int count = 1;     // how many replies it affects
    int delayMs = -1;  // LateReply/SplitReply: real-time delay; -1 waits for ReleaseHeld
    int splitAt = 3;   // SplitReply: bytes of the first part
    int after = 0;     // matching replies that go out unchanged first
  };
  struct Received {
    std::vector<uint8_t> bytes;
    bool crcOk = false;
    Transport transport = Transport::Pty;
  };

  virtual ~UnitPeer();
  UnitPeer(const UnitPeer&) = delete;
  UnitPeer& operator=(const UnitPeer&) = delete;

  // Opens a pseudo-terminal; the editor opens DevicePath().
  bool StartPty();
  const std::string& DevicePath() const { return ptyPath_; }
  // Writes raw bytes onto the line (modem answers, noise).
  void InjectBytes(const std::vector<uint8_t>& bytes);
  // Closes the far end of the line (the editor's port sees it drop).
  void DropLine();
  // Paces the line like a serial cable at this baud rate (0: no pacing):
  // a request counts as received when its last byte would have arrived, and
  // reply bytes leave at baud / 10 bytes per second.
  void SetBaud(int baud);
  // Listens on 127.0.0.1 at an ephemeral port; returns the port (0 on failure).
  int StartTcp();
  int TcpPort() const { return tcpPort_; }
  // Stops listening (connections in place stay).
  void StopListening();
  bool TcpClientConnected() const;

  // Frames received (every complete frame, good CRC or not).
  std::vector<Received> Frames() const;
  size_t FrameCount() const;
  // Codes of the requests received, in order.
  std::vector<uint8_t> Commands() const;
  void ClearFrames();
  bool WaitForFrames(size_t n, int boundMs = 5000) const;
  // Frames whose answer (or fault) has been dealt with.
  size_t FramesHandled() const;
  // Replies written completely (or their first part).
  size_t RepliesSent() const;
  bool WaitForReplies(size_t n, int boundMs = 5000) const;

  // Faults: applied to the next matching replies, in the order injected.
  void InjectFault(const Fault& fault);
  void ClearFaults();
  // Lets a held reply (or the rest of a split one) go out.
  void ReleaseHeld();
  bool HasHeldReply() const;
  bool WaitForHeld(int boundMs = 5000) const;

  // A reply frame: address 0, the command, the arguments, units × 128 data
  // bytes (zeros without data) and the CRC.
  static std::vector<uint8_t> MakeFrame(uint8_t command, uint8_t arg1, uint8_t arg2, const uint8_t* data,
                                        int units);
  // An Acknowledge, Arg1 1 when accepted and 0 when refused.
  static std::vector<uint8_t> Ack(bool accepted);

 protected:
  UnitPeer();
  // The unit's answer to one request with a good CRC (empty: no answer).
  // Runs on the peer's thread; the unit guards its own state.
  virtual std::vector<uint8_t> Answer(const std::vector<uint8_t>& request) = 0;
  // Told of a byte dropped while looking for a frame start, and of a frame
  // whose CRC is wrong (units that count line faults).
  virtual void FrameStartLost() {}
  virtual void BadFrameReceived() {}
  // The peer's thread answers only between StartPeer (the end of the unit's
  // constructor) and StopPeer (the start of its destructor).
  void StartPeer();
  void StopPeer();

 private:
  struct Source {
    int fd = -1;
    Transport transport = Transport::Pty;
    std::vector<uint8_t> accum;
    int64_t firstByteUs = 0;
  };
  struct Held {
    int fd = -1;
    std::vector<uint8_t> bytes;
    int64_t dueUs = -1;  // -1: until released
  };

  void Run();
  void Wake();
  void Feed(Source& src);
  void Deliver(Source& src, uint8_t command, std::vector<uint8_t> reply);
  void WriteAll(int fd, const uint8_t* data, size_t n, bool paced);
  void CloseSource(Source& src);
  static int64_t NowUs();

  mutable std::mutex m_;
  mutable std::condition_variable cv_;
  std::thread thread_;
  bool stop_ = false;
  int wakeFd_ = -1;
  int ptyMaster_ = -1, ptySlave_ = -1;
  std::string ptyPath_;
  int listenFd_ = -1;
  int tcpPort_ = 0;
  Source pty_, tcp_;
  int baud_ = 0;

  std::vector<Received> frames_;
  size_t replies_ = 0;
  size_t handled_ = 0;
  std::deque<Fault> faults_;
  std::vector<Held> held_;
  bool releaseHeld_ = false;
  bool dropLine_ = false;
  bool stopListening_ = false;
};

}  // namespace bench
