#include "tests/bench/rb7_unit/SimulatedRb7Unit.h"

#include <algorithm>
#include <cstring>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"

namespace bench {

using unitproto::ReplyCodeOf;
using unitproto::UnitCommand;

SimulatedRb7Unit::SimulatedRb7Unit()
    : image_(size_t(kImageBlocks) * kBlockSize, 0),
      registers_(128, 0),
      clockText_("2024/08/27  19:56:30 Tuesday"),
      min_("6045550123"),
      mdn_("6045550199"),
      rssi_("12"),
      portStates_{12, 12, 1} {
  for (size_t i = 0; i < image_.size(); ++i) image_[i] = uint8_t(i / kBlockSize * 31 + i * 7);
  SetHardware(kUnitType, 2, 5, 5201234);
  SetFirmwareVersion(1, 20);
  StartPeer();
}

SimulatedRb7Unit::~SimulatedRb7Unit() { StopPeer(); }

void SimulatedRb7Unit::SetHardware(uint8_t type, uint8_t major, uint8_t minor, uint32_t serial) {
  std::lock_guard<std::mutex> lock(state_);
  const uint8_t record[8] = {type, major, minor, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8),
                             uint8_t(serial), 0};
  std::memcpy(hardware_, record, sizeof record);
  firmware_[0] = type;
}

void SimulatedRb7Unit::SetFirmwareVersion(uint8_t major, uint8_t minor) {
  std::lock_guard<std::mutex> lock(state_);
  firmware_[1] = major;
  firmware_[2] = minor;
}

void SimulatedRb7Unit::SetFlashCounts(uint16_t bad, uint16_t garbage) {
  std::lock_guard<std::mutex> lock(state_);
  bad_ = bad;
  garbage_ = garbage;
}

std::vector<uint8_t> SimulatedRb7Unit::Image() const {
  std::lock_guard<std::mutex> lock(state_);
  return image_;
}

void SimulatedRb7Unit::SetImage(const std::vector<uint8_t>& image) {
  std::lock_guard<std::mutex> lock(state_);
  image_ = image;
  image_.resize(size_t(kImageBlocks) * kBlockSize);
}

void SimulatedRb7Unit::SetDatabaseBlocksToSend(int n) {
  std::lock_guard<std::mutex> lock(state_);
  databaseBlocksToSend_ = n;
}

std::vector<std::vector<uint8_t>> SimulatedRb7Unit::VoiceBlocks() const {
  std::lock_guard<std::mutex> lock(state_);
  return voice_;
}

void SimulatedRb7Unit::SetVoiceBlocks(const std::vector<std::vector<uint8_t>>& blocks) {
  std::lock_guard<std::mutex> lock(state_);
  voice_ = blocks;
}

std::vector<std::vector<uint8_t>> SimulatedRb7Unit::VocabularyBlocks() const {
  std::lock_guard<std::mutex> lock(state_);
  return vocabulary_;
}

int SimulatedRb7Unit::Mode() const {
  std::lock_guard<std::mutex> lock(state_);
  return mode_;
}

std::vector<int> SimulatedRb7Unit::PreparedKinds() const {
  std::lock_guard<std::mutex> lock(state_);
  return prepared_;
}

void SimulatedRb7Unit::SetRegisters(const std::vector<uint8_t>& records, int replyPage) {
  std::lock_guard<std::mutex> lock(state_);
  registers_ = records;
  registers_.resize(128);
  registerPage_ = replyPage;
}

void SimulatedRb7Unit::SetClockText(const std::string& text) {
  std::lock_guard<std::mutex> lock(state_);
  clockText_ = text;
}

std::string SimulatedRb7Unit::ClockSet() const {
  std::lock_guard<std::mutex> lock(state_);
  return clockSet_;
}

void SimulatedRb7Unit::SetIndicators(uint8_t bits) {
  std::lock_guard<std::mutex> lock(state_);
  indicators_ = bits;
}

void SimulatedRb7Unit::SetCellular(const std::string& min, const std::string& mdn, const std::string& rssi) {
  std::lock_guard<std::mutex> lock(state_);
  min_ = min;
  mdn_ = mdn;
  rssi_ = rssi;
  statusText_.reset();
}

void SimulatedRb7Unit::SetStatusText(const std::string& text) {
  std::lock_guard<std::mutex> lock(state_);
  statusText_ = text;
}

std::string SimulatedRb7Unit::MinWritten() const {
  std::lock_guard<std::mutex> lock(state_);
  return minWritten_;
}

std::string SimulatedRb7Unit::MdnWritten() const {
  std::lock_guard<std::mutex> lock(state_);
  return mdnWritten_;
}

void SimulatedRb7Unit::SetPortStates(const std::vector<uint8_t>& states) {
  std::lock_guard<std::mutex> lock(state_);
  portStates_ = states;
  portStateAt_ = 0;
}

void SimulatedRb7Unit::SetEventLog(const std::vector<std::vector<uint8_t>>& blocks) {
  std::lock_guard<std::mutex> lock(state_);
  eventLog_ = blocks;
}

size_t SimulatedRb7Unit::EventLogBlocks() const {
  std::lock_guard<std::mutex> lock(state_);
  return eventLog_.size();
}

void SimulatedRb7Unit::SetEventLogBeyond(const std::vector<uint8_t>& block) {
  std::lock_guard<std::mutex> lock(state_);
  eventLogBeyond_ = block;
}

std::vector<uint8_t> SimulatedRb7Unit::Answer(const std::vector<uint8_t>& request) {
  using unitproto::fbArg1;
  using unitproto::fbArg2;
  using unitproto::fbCommand;
  using unitproto::fbData;
  const uint8_t command = request[fbCommand], a1 = request[fbArg1], a2 = request[fbArg2];
  const int block = a1 * 256 + a2;
  const uint8_t* data = request.data() + fbData;
  const size_t dataLength = request.size() - 7;
  std::lock_guard<std::mutex> lock(state_);
  uint8_t buffer[kBlockSize] = {};
  auto copyBlock = [&](const std::vector<uint8_t>& from) {
    std::memcpy(buffer, from.data(), std::min<size_t>(kBlockSize, from.size()));
  };
  switch (command) {
    case UnitCommand::SetMode:
      mode_ = a1;
      return Ack(true);
    case UnitCommand::PrepareTransfer:
      if (a1 < 4 || a1 > 9) return Ack(false);
      prepared_.push_back(a1);
      if (a1 == uint8_t(unitproto::TransferKindCode::UnitReceivesVoice)) voice_.clear();
      if (a1 == uint8_t(unitproto::TransferKindCode::UnitReceivesVocabulary)) vocabulary_.clear();
      return Ack(true);
    case UnitCommand::ReadHardwareConfig:
    case UnitCommand::ReadFirmwareConfig: {
      const bool hardware = command == UnitCommand::ReadHardwareConfig;
      std::memcpy(buffer, hardware ? hardware_ : firmware_, 8);
      const uint16_t count = hardware ? bad_ : garbage_;
      return MakeFrame(uint8_t(command | unitproto::kReadReplyFlag), uint8_t(count >> 8), uint8_t(count), buffer, 1);
    }
    case UnitCommand::ReadDatabaseBlock:
      if (block >= databaseBlocksToSend_ || block >= kImageBlocks)
        return MakeFrame(ReplyCodeOf(UnitCommand::ReadDatabaseBlock), 0xFF, 0xFF, buffer, 8);
      return MakeFrame(ReplyCodeOf(UnitCommand::ReadDatabaseBlock), a1, a2, image_.data() + size_t(block) * kBlockSize,
                       8);
    case UnitCommand::ReadVoiceBlock:
      if (block >= int(voice_.size())) return MakeFrame(ReplyCodeOf(UnitCommand::ReadVoiceBlock), 0xFF, 0xFF, buffer, 8);
      // The table of block counts goes last.
      copyBlock(voice_[size_t(block + 1) % voice_.size()]);
      return MakeFrame(ReplyCodeOf(UnitCommand::ReadVoiceBlock), a1, a2, buffer, 8);
    case UnitCommand::WriteDatabaseBlock:
      if (block >= kImageBlocks || dataLength != kBlockSize) return Ack(false);
      std::memcpy(image_.data() + size_t(block) * kBlockSize, data, kBlockSize);
      return Ack(true);
    case UnitCommand::WriteVoiceBlock:
    case UnitCommand::WriteVocabularyBlock: {
      if (dataLength != kBlockSize) return Ack(false);
      auto& store = command == UnitCommand::WriteVoiceBlock ? voice_ : vocabulary_;
      // The last voice block is numbered 0xFFFF (0xFFFE when it is the only one).
      const bool last = command == UnitCommand::WriteVoiceBlock && block >= 0xFFFE;
      const size_t at = last ? store.size() : size_t(block);
      if (at >= store.size()) store.resize(at + 1);
      store[at].assign(data, data + kBlockSize);
      return Ack(true);
    }
    case UnitCommand::ReadRegisterBlock:
      return MakeFrame(ReplyCodeOf(UnitCommand::ReadRegisterBlock), registerPage_ < 0 ? a1 : uint8_t(registerPage_), 0,
                       registers_.data(), 1);
    case UnitCommand::ReadClock:
      std::memcpy(buffer, clockText_.data(), std::min<size_t>(clockText_.size(), 127));
      return MakeFrame(ReplyCodeOf(UnitCommand::ReadClock), 0, 0, buffer, 1);
    case UnitCommand::SetClock:
      if (dataLength != 128) return Ack(false);
      clockSet_.assign(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), 128));
      return Ack(true);
    case UnitCommand::ReadModuleStatus: {
      const std::string text = statusText_ ? *statusText_
                                           : "MIN:  " + min_ + "\r\nMDN:  " + mdn_ + "\r\nRSSI: " + rssi_ +
                                                 "\r\nESN:  9F03A2C1\r\nPRL:  10024\r\nBAND: PCS\r\nSID:  4139\r\n";
      std::memcpy(buffer, text.data(), std::min<size_t>(text.size(), 128));
      return MakeFrame(ReplyCodeOf(UnitCommand::ReadModuleStatus), 0, indicators_, buffer, 1);
    }
    case UnitCommand::WriteMinMdn:
      if (dataLength != 128) return Ack(false);
      minWritten_.assign(reinterpret_cast<const char*>(data), 10);
      mdnWritten_.assign(reinterpret_cast<const char*>(data) + 10, 10);
      min_ = minWritten_;
      mdn_ = mdnWritten_;
      statusText_.reset();
      portStateAt_ = 0;
      return Ack(true);
    case UnitCommand::ReadPortState: {
      const uint8_t state = portStates_.empty() ? 1 : portStates_[std::min(portStateAt_, portStates_.size() - 1)];
      ++portStateAt_;
      return MakeFrame(ReplyCodeOf(UnitCommand::ReadPortState), 0, state, nullptr, 0);
    }
    case UnitCommand::ReadEventLogBlock:
      std::memset(buffer, 0xFF, sizeof buffer);
      if (block < int(eventLog_.size())) copyBlock(eventLog_[size_t(block)]);
      else if (!eventLogBeyond_.empty()) copyBlock(eventLogBeyond_);
      return MakeFrame(ReplyCodeOf(UnitCommand::ReadEventLogBlock), a1, a2, buffer, 8);
    case UnitCommand::EraseEventLog:
      if (a1 != 0xFF || a2 != 0xFF) return Ack(false);
      eventLog_.clear();
      return Ack(true);
    default:
      return Ack(false);
  }
}

}  // namespace bench
