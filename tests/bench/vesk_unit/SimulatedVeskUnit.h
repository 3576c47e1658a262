// A simulated VESK main module for the tests and benchmarks: it answers the
// unit protocol (address 0, CRC high byte first) on a pseudo-terminal and on
// a loopback TCP port and keeps the state the commands read and write; the
// line, the frames received and the faults are the shared peer's.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/bench/unit_peer/UnitPeer.h"

namespace bench {

class SimulatedVeskUnit : public UnitPeer {
 public:
  static constexpr int kImageBlocks = 43;
  static constexpr int kBlockSize = 1024;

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
  ~SimulatedVeskUnit() override;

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
  // Off: WriteHardwareConfig is acknowledged but its records are not
  // stored (a module whose configuration memory does not take the write).
  void SetHardwareWritable(bool on);

  // The unit's answer to one request frame (address 0, CRC included), as it
  // answers on its lines; empty when it gives none. Other peers (the main
  // module behind a P2 module's tunnel) answer with it too.
  std::vector<uint8_t> Answer(const std::vector<uint8_t>& request) override;

 protected:
  // Line faults count as the unit's bad frames and garbage bytes.
  void FrameStartLost() override;
  void BadFrameReceived() override;

 private:
  mutable std::mutex state_;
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
  bool hardwareWritable_ = true;

  void StoreFirmwareBlock(int id, const uint8_t* data, size_t length);  // under state_
};

}  // namespace bench
