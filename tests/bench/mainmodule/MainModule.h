// A simulated VESK main module: the backplane master on the master side of a
// pseudo-terminal. It sends frames as (data, flag) pairs, reads the replies,
// checks that each carries address 0, a correct CRC and the flag only on the
// address byte, records them, and injects faults.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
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

  // Polls with ReadStatus every periodMs on a thread of its own.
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
