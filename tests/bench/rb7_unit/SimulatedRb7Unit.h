// A simulated Rb7 unit for the tests: it answers the unit protocol on a
// pseudo-terminal as the Rb7 editor relies on its unit to (one reply of the
// expected kind per request, address 0, hardware type 32, PROGRAM and RUN
// mode, PrepareTransfer before a transfer, the end mark Arg1 = Arg2 = 0xFF
// after its database or voice blocks, the two flash counts in the record
// replies) and keeps what it is sent. The line, the frames received and the
// faults are the shared peer's.
#pragma once
#include <cstdint>
#include <mutex>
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
};

}  // namespace bench
