// A simulated Rb7 unit for the tests: it answers the unit protocol on a
// pseudo-terminal as the Rb7 editor relies on its unit to (one reply of the
// expected kind per request, address 0, hardware type 32, PROGRAM and RUN
// mode, PrepareTransfer before a transfer, the end mark Arg1 = Arg2 = 0xFF
// after its database or voice blocks, the two flash counts in the record
// replies, the live point values, the clock text, the cellular module's
// status text with its "MIN:", "MDN:" and "RSSI:" lines, the port states
// of a MIN and MDN write, and an event log of blocks) and keeps what it is
// sent. The line, the frames received and the
// faults are the shared peer's.
#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/bench/unit_peer/UnitPeer.h"

namespace bench {

class SimulatedRb7Unit : public UnitPeer {
 public:
  static constexpr int kBlockSize = 1024;
  static constexpr int kImageBlocks = 9;
  static constexpr uint8_t kUnitType = 32;

  SimulatedRb7Unit();
  ~SimulatedRb7Unit() override;

  // The hardware record: type, hardware version, serial number.
  void SetHardware(uint8_t type, uint8_t major, uint8_t minor, uint32_t serial);
  // The firmware record's version.
  void SetFirmwareVersion(uint8_t major, uint8_t minor);
  // The counts reported in Arg1 and Arg2 of the hardware ("Bad:") and the
  // firmware ("Grbg:") record replies.
  void SetFlashCounts(uint16_t bad, uint16_t garbage);

  // The database image (9 blocks of 1024 bytes).
  std::vector<uint8_t> Image() const;
  void SetImage(const std::vector<uint8_t>& image);
  // Database blocks sent before the end mark (9: the editor never sees one).
  void SetDatabaseBlocksToSend(int n);

  // The voice message blocks as the unit keeps them: in file order, the
  // table of block counts first. On a read the unit sends the phrase blocks
  // first and the table last.
  std::vector<std::vector<uint8_t>> VoiceBlocks() const;
  void SetVoiceBlocks(const std::vector<std::vector<uint8_t>>& blocks);
  std::vector<std::vector<uint8_t>> VocabularyBlocks() const;

  // 2 PROGRAM, 1 RUN (the mode of the last SetMode).
  int Mode() const;
  // The PrepareTransfer kinds received, in order.
  std::vector<int> PreparedKinds() const;

  // The 16 point value records (128 bytes) of a register reply, and the
  // page the reply names (-1: the page asked for).
  void SetRegisters(const std::vector<uint8_t>& records, int replyPage = -1);

  // The clock text a ReadClock reply holds, and the last one SetClock sent.
  void SetClockText(const std::string& text);
  std::string ClockSet() const;

  // The cellular module: the indicator bits of the status reply (Arg2),
  // its numbers and signal strength as the status text shows them, or a
  // status text of its own (up to 128 bytes; no zero byte after 128).
  void SetIndicators(uint8_t bits);
  void SetCellular(const std::string& min, const std::string& mdn, const std::string& rssi);
  void SetStatusText(const std::string& text);
  // The MIN and MDN the last WriteMinMdn carried (its data bytes 0-9 and
  // 10-19); they show in the status text from then on.
  std::string MinWritten() const;
  std::string MdnWritten() const;
  // The port states answered after a MIN and MDN write, in order, the last
  // one repeated (12 writing, then 1 finished).
  void SetPortStates(const std::vector<uint8_t>& states);

  // The event log: blocks of 16 records (1024 bytes each); a block asked
  // for beyond them holds empty records. EraseEventLog empties it.
  void SetEventLog(const std::vector<std::vector<uint8_t>>& blocks);
  size_t EventLogBlocks() const;
  // The block answered for every number beyond the log (empty records
  // unless set).
  void SetEventLogBeyond(const std::vector<uint8_t>& block);

 protected:
  std::vector<uint8_t> Answer(const std::vector<uint8_t>& request) override;

 private:
  mutable std::mutex state_;
  uint8_t hardware_[8] = {};
  uint8_t firmware_[8] = {};
  uint16_t bad_ = 0, garbage_ = 0;
  std::vector<uint8_t> image_;
  int databaseBlocksToSend_ = kImageBlocks;
  std::vector<std::vector<uint8_t>> voice_, vocabulary_;
  int mode_ = 1;
  std::vector<int> prepared_;
  std::vector<uint8_t> registers_;
  int registerPage_ = -1;
  std::string clockText_, clockSet_;
  uint8_t indicators_ = 0;
  std::string min_, mdn_, rssi_, minWritten_, mdnWritten_;
  std::optional<std::string> statusText_;
  std::vector<uint8_t> portStates_;
  size_t portStateAt_ = 0;
  std::vector<std::vector<uint8_t>> eventLog_;
  std::vector<uint8_t> eventLogBeyond_;
};

}  // namespace bench
