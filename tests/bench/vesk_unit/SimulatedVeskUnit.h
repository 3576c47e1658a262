// A simulated VESK main module for the tests and benchmarks: it answers the
// unit protocol (address 0, CRC high byte first) on a pseudo-terminal and on
// a loopback TCP port, keeps the state the commands read and write, records
// every frame it receives, and injects faults on demand.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class SimulatedVeskUnit {
 public:
  static constexpr int kImageBlocks = 43;
  static constexpr int kBlockSize = 1024;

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
  struct Module {
    uint8_t hardware[8] = {};  // type, hw major, hw minor, serial (4, high first), spare
    uint8_t firmware[8] = {};  // type, fw major, fw minor, further bytes
    std::string status, errors, minMdn;
    uint8_t portState = 0;
    // Port states still to answer, in order, before portState (the last of
    // a scripted sequence) is answered for good.
    std::deque<uint8_t> portStates;
  };

  SimulatedVeskUnit();
  ~SimulatedVeskUnit();
  SimulatedVeskUnit(const SimulatedVeskUnit&) = delete;
  SimulatedVeskUnit& operator=(const SimulatedVeskUnit&) = delete;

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

  // Unit state.
  void SetModule(int slot, uint8_t type, uint8_t hwMajor, uint8_t hwMinor, uint32_t serial,
                 uint8_t fwMajor, uint8_t fwMinor);
  void SetMainFirmware(uint8_t major, uint8_t minor);
  void SetModuleTexts(int slot, const std::string& status, const std::string& errors);
  // ReadPortState of the slot's module answers these states in turn; the
  // last one is answered again and again once the others have gone.
  void ScriptPortStates(int slot, const std::vector<uint8_t>& states);
  Module GetModule(int slot) const;
  std::vector<uint8_t> Image() const;
  void SetImage(const std::vector<uint8_t>& image);  // 43 × 1024 bytes
  // Blocks ReadDatabaseBlock answers with before sending the last-block mark
  // (43 by default).
  void SetDatabaseBlocksToSend(int n);
  std::vector<std::vector<uint8_t>> VoiceBlocks() const;
  void SetVoiceBlocks(const std::vector<std::vector<uint8_t>>& blocks);
  bool VoiceLastBlockReceived() const;
  std::vector<std::vector<uint8_t>> VocabularyBlocks() const;
  std::vector<std::vector<uint8_t>> EventLogBlocks() const;
  void SetEventLogBlocks(const std::vector<std::vector<uint8_t>>& blocks);
  void SetDiagnosticsBlocks(const std::vector<std::vector<uint8_t>>& blocks);
  void SetPointValues(int block, const uint8_t values[128]);
  std::string ClockText() const;
  void SetClockText(const std::string& text);
  int Mode() const;
  int LastPreparedKind() const;
  void SetCounters(uint16_t bad, uint16_t garbage);
  void SetErrorCondition(uint8_t bits);
  // The unit's boot code, as the firmware dialog finds it when the unit was
  // powered up for an upgrade: ReadModuleStatus goes unanswered; a firmware
  // block (0xC5) is acknowledged with its number counted from the first
  // block after PrepareTransfer (the first is answered 1, the next 2 ...,
  // and a block sent again gets the same answer), an upgrade-file block
  // (0xC9) with its id + 1; StartFlashWrite is accepted when it carries the
  // CRC of the firmware blocks received (255, 255 for an upgrade file) and
  // refused otherwise.
  void SetBootCodeMode(bool on);
  // The blocks of the last transfer after PrepareTransfer, in order (a block
  // sent again replaces the one before it).
  std::vector<std::vector<uint8_t>> FirmwareBlocks() const;
  // StartFlashWrite requests received, and how many were accepted.
  int FlashWriteRequests() const;
  int FlashWritesAccepted() const;
  // An answer to ReadErrorCondition: the error bits, and the block count or
  // block number in Arg2 (-1: the number of blocks of the last transfer).
  struct ErrorReply {
    uint8_t bits = 0;
    int arg2 = -1;
  };
  // ReadErrorCondition after the n-th StartFlashWrite (counted from 1) is
  // answered with these in turn, the last one again and again; after a
  // write without a script, with the bits of SetErrorCondition.
  void ScriptErrorReplies(int flashWrite, const std::vector<ErrorReply>& replies);
  // The firmware version that the module which received the last accepted
  // flash write reports once it has restarted (at the next SetMode after
  // the write): 0.0 for its first `zeroReads` ReadFirmwareConfig answers,
  // then this version. Without it the module keeps its version.
  void SetVersionAfterRestart(uint8_t major, uint8_t minor, int zeroReads = 0);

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

  // The unit's answer to one request frame (address 0, CRC included), as it
  // answers on its lines; empty when it gives none. Other peers (the main
  // module behind a P2 module's tunnel) answer with it too.
  std::vector<uint8_t> Answer(const std::vector<uint8_t>& request);

  // Faults: applied to the next matching replies, in the order injected.
  void InjectFault(const Fault& fault);
  void ClearFaults();
  // Lets a held reply (or the rest of a split one) go out.
  void ReleaseHeld();
  bool HasHeldReply() const;
  bool WaitForHeld(int boundMs = 5000) const;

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
  void StoreFirmwareBlock(int id, const uint8_t* data, size_t length);  // under m_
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

  std::vector<uint8_t> image_;
  int databaseBlocksToSend_ = kImageBlocks;
  std::vector<std::vector<uint8_t>> voice_, vocabulary_, eventLog_, diagnostics_;
  bool voiceLastReceived_ = false;
  Module modules_[16];
  uint8_t points_[32][128] = {};
  std::string clock_;
  int mode_ = 1;
  int prepared_ = -1;
  uint16_t bad_ = 0, garbage_ = 0;
  uint8_t errorBits_ = 0;
  bool bootCode_ = false;
  int firstBlockArg2_ = -1;  // Arg2 of the first 0xC5 block after PrepareTransfer
  int lastBlockId_ = -1;     // Arg2 (0xC5) or id (0xC9) of the block stored last
  bool archive_ = false;     // the blocks are an upgrade file's (0xC9)
  std::vector<std::vector<uint8_t>> firmware_;
  int flashWrites_ = 0, flashWritesAccepted_ = 0;
  std::map<int, std::deque<ErrorReply>> errorReplies_;  // by flash write
  int targetSlot_ = 0;             // the module the firmware blocks went to
  bool restartVersionSet_ = false;
  uint8_t restartMajor_ = 0, restartMinor_ = 0;
  int restartZeroReads_ = 0;
  bool restartPending_ = false;    // an accepted write waits for the restart
  int zeroReadsLeft_ = 0;          // ReadFirmwareConfig answers still 0.0
  size_t handled_ = 0;

  std::vector<Received> frames_;
  size_t replies_ = 0;
  std::deque<Fault> faults_;
  std::vector<Held> held_;
  bool releaseHeld_ = false;
  bool dropLine_ = false;
  bool stopListening_ = false;
};

}  // namespace bench
