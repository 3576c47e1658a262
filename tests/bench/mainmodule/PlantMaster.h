// The main module as a plant runs it with a P2 module: it takes the module's
// share of the VESK editor's database image, programs the module with it,
// and polls it, announcing its own points on the bus and reading what the
// status word asks for.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "tests/bench/mainmodule/MainModule.h"
#include "tests/bench/mainmodule/VeskDatabase.h"

namespace mainmodule {

// The blocks the main module sends a P2 module, from the editor's 44032-byte
// database image: blocks 0x00-0x1F are image blocks 8-39 (the point
// records), block 0x20 is image block 40 (module and alarm-block records),
// and block 0x30 is composed from the directory, general and group records.
std::map<int, Block> P2BlocksOfImage(const uint8_t* image);
// The alarm blocks that the image's block records give to a module slot.
std::vector<int> BlocksOfSlot(const uint8_t* image, int slot);

// One point's record of a ReadRegisterBlock answer.
struct PointRecord {
  int value = 0;  // the 16-bit value, sign-extended
  int state = 0, flags = 0, error = 0;
};

class PlantMaster {
 public:
  using Clock = std::chrono::steady_clock;

  PlantMaster(MainModule& mm, uint8_t address);
  ~PlantMaster();
  PlantMaster(const PlantMaster&) = delete;
  PlantMaster& operator=(const PlantMaster&) = delete;

  // Point offset (0-15) of the main module's own block 0, as it announces it.
  void SetOwnPoint(int offset, int16_t value, uint8_t state = 0);

  // Polls on a thread of its own: each round announces block 0, reads the
  // status word, reads the blocks while bit 0 asks for it and the PLC
  // requests while bit 9 does, then waits pauseMs.
  void Start(std::vector<int> blocks, int pauseMs);
  void Stop();

  // The arrival of the first ReadRegisterBlock answer at or after since in
  // which the point's record satisfies the condition; nullopt after timeoutMs.
  std::optional<Clock::time_point> WaitForPoint(int point, const std::function<bool(const PointRecord&)>& condition,
                                                int timeoutMs, Clock::time_point since = {});
  // Whether the request word arrived with ReadPlcRequest, within timeoutMs.
  bool WaitForRequest(uint16_t word, int timeoutMs);

 private:
  struct Answer {
    int block;
    std::vector<uint8_t> records;
    Clock::time_point at;
  };
  void Round(const std::vector<int>& blocks);

  MainModule& mm_;
  uint8_t address_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<uint8_t> own_ = std::vector<uint8_t>(128, 0);
  std::vector<Answer> answers_;
  std::vector<uint16_t> requests_;
  std::atomic<bool> running_{false};
  std::thread thread_;
};

}  // namespace mainmodule
