// A simulated VESK main module: the backplane master on the master side of a
// pseudo-terminal. It sends frames as (data, flag) pairs, reads the replies,
// checks that each carries address 0, a correct CRC and the flag only on the
// address byte, records them, and injects faults.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace mainmodule {

struct Frame {
  uint8_t address = 0, command = 0, arg1 = 0, arg2 = 0, units = 0;
  std::vector<uint8_t> data;  // units * 128 bytes
  std::string Text() const;   // the data as a zero-terminated text
};

// A tunnel of the module that the main module serves: the status bit that
// says a request is waiting, and the tunnel's address base (ORed with the
// module's address) where the request is fetched and the answer goes.
struct TunnelKind {
  int statusBit;
  uint8_t addressBase;
};
constexpr TunnelKind kRemotePcTunnel{3, 0xE0};
constexpr TunnelKind kWebTunnel{11, 0xD0};

// The main module's answer to a fetched request (both whole frames, CRC
// included); empty for none.
using TunnelAnswer = std::function<std::vector<uint8_t>(const std::vector<uint8_t>& request)>;

// When the answer to a fetched request goes back.
struct TunnelTiming {
  enum Kind { InTime, Late, Never } kind = InTime;
  int delayMs = 0;  // Late: after this long
};

struct ReplyRecord {
  Frame frame;
  bool crcOk = false;
  bool addressZero = false;
  bool flagsOk = false;  // flag 1 on the address byte only
};

class MainModule {
 public:
  MainModule();
  ~MainModule();
  MainModule(const MainModule&) = delete;
  MainModule& operator=(const MainModule&) = delete;

  bool ok() const { return master_ >= 0; }
  const std::string& SlavePath() const { return slavePath_; }

  // One exchange: sends the frame and waits for the next reply.
  std::optional<Frame> Request(uint8_t address, uint8_t command, uint8_t arg1, uint8_t arg2,
                               const uint8_t* data = nullptr, uint8_t units = 0, int timeoutMs = 3000);
  // Sends a frame that gets no reply (broadcasts, SyncLedFlash).
  void Send(uint8_t address, uint8_t command, uint8_t arg1, uint8_t arg2, const uint8_t* data = nullptr,
            uint8_t units = 0);
  // Sends raw bytes (already in pairs), for faults.
  void SendRaw(const std::vector<uint8_t>& bytes);
  // Waits for the next reply.
  std::optional<Frame> WaitReply(int timeoutMs);

  // Commands.
  std::optional<int> ReadStatus(uint8_t address);
  std::optional<int> ReadErrorCondition(uint8_t address);
  std::optional<int> ReadMode(uint8_t address);
  bool SetMode(uint8_t address, uint8_t mode);
  std::optional<uint16_t> ReadBlockCrc(uint8_t address, uint8_t block);
  // WriteDatabaseBlock; the Acknowledge's Arg1, or nullopt without a reply.
  std::optional<int> WriteDatabaseBlock(uint8_t address, uint8_t block, const std::vector<uint8_t>& bytes);
  // Programs the module: SetMode PROGRAM, the blocks, SetMode RUN.
  bool Program(uint8_t address, const std::map<int, std::vector<uint8_t>>& blocks);
  // Sends an upgrade archive block by block with the editor's transaction
  // ids; returns the Acknowledge Arg1 of each block (-1: no reply).
  std::vector<int> SendUpgrade(uint8_t address, const std::vector<uint8_t>& archive);
  static uint8_t UpgradeTransactionId(size_t index, size_t count);

  // Faults.
  void SendBadCrc(uint8_t address, uint8_t command);
  void SendTruncated(uint8_t address, uint8_t command, size_t keepBytes);
  void SendUnits(uint8_t address, uint8_t command, uint8_t units);  // e.g. 9: over-long
  void SendNoise(size_t pairs);  // data characters outside any frame

  // Tunnels: while polling, a status word with the tunnel's bit makes the
  // main module fetch the request (FetchTunnelFrame at base | address), hand
  // it to answer and send the answer to base | address, in time or as the
  // queued timings say.
  void ServeTunnel(TunnelKind kind, TunnelAnswer answer);
  // The timings of the answers to the next fetched requests, in order; a
  // request with none queued is answered in time.
  void QueueTunnelTiming(TunnelKind kind, TunnelTiming timing);
  std::vector<std::vector<uint8_t>> TunnelRequests(TunnelKind kind);  // fetched, in order
  size_t TunnelAnswersSent(TunnelKind kind);
  bool WaitForTunnelRequests(TunnelKind kind, size_t n, int timeoutMs);
  bool WaitForTunnelAnswers(TunnelKind kind, size_t n, int timeoutMs);

  // Polls with ReadStatus every periodMs on a thread of its own, and serves
  // the tunnels.
  void StartPolling(uint8_t address, int periodMs);
  void StopPolling();

  std::vector<ReplyRecord> Replies();
  int BadReplies();  // wrong CRC, address or flags
  // Time from the last byte written to the first reply byte read, of the last Request.
  std::chrono::nanoseconds LastRoundTrip() const { return lastRoundTrip_; }

 private:
  void WriteFrame(uint8_t address, uint8_t command, uint8_t arg1, uint8_t arg2, const uint8_t* data,
                  uint8_t units);
  void WriteAll(const uint8_t* bytes, size_t n);
  std::optional<Frame> ReadReplyLocked(int timeoutMs);
  void ReactToStatus(uint8_t address, int status);
  void SendDueAnswers(uint8_t address);

  struct Tunnel {
    TunnelKind kind;
    TunnelAnswer answer;
    std::deque<TunnelTiming> timings;
    std::vector<std::vector<uint8_t>> requests;
    size_t answersSent = 0;
  };
  struct PendingAnswer {
    TunnelKind kind;
    std::vector<uint8_t> frame;
    std::chrono::steady_clock::time_point due;
  };
  Tunnel* FindTunnel(TunnelKind kind);  // with tunnelMutex_ held
  std::mutex tunnelMutex_;
  std::condition_variable tunnelChanged_;
  std::vector<Tunnel> tunnels_;
  std::vector<PendingAnswer> pendingAnswers_;

  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  std::mutex bus_;
  std::mutex recordMutex_;
  std::vector<ReplyRecord> replies_;
  std::vector<uint8_t> pending_;  // bytes read but not yet parsed
  std::chrono::steady_clock::time_point lastWrite_;
  std::chrono::nanoseconds lastRoundTrip_{0};
  std::thread poller_;
  std::atomic<bool> polling_{false};
};

}  // namespace mainmodule
