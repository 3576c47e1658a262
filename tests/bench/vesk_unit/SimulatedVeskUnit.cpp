#include "tests/bench/vesk_unit/SimulatedVeskUnit.h"

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"

#include <algorithm>
#include <cstring>

namespace bench {

using unitproto::UnitCommand;
namespace {
constexpr uint8_t C(UnitCommand c) { return uint8_t(c); }

void TextInto(uint8_t* out, size_t n, const std::string& text) {
  std::memset(out, 0, n);
  std::memcpy(out, text.data(), std::min(n, text.size()));
}
}  // namespace

SimulatedVeskUnit::SimulatedVeskUnit() : image_(size_t(kImageBlocks) * kBlockSize, 0) {
  for (size_t i = 0; i < image_.size(); ++i) image_[i] = uint8_t(i / kBlockSize + i * 13);
  SetModule(0, 16, 1, 3, 1234567, 2, 5);
  // A clock text as the unit answers it: date, two blanks, time, weekday.
  clock_ = "2026/01/01  12:00:00 Thursday";
  StartPeer();
}

SimulatedVeskUnit::~SimulatedVeskUnit() { StopPeer(); }

void SimulatedVeskUnit::FrameStartLost() {
  std::lock_guard<std::mutex> lock(state_);
  ++garbage_;
}

void SimulatedVeskUnit::BadFrameReceived() {
  std::lock_guard<std::mutex> lock(state_);
  ++bad_;
}

void SimulatedVeskUnit::SetModule(int slot, uint8_t type, uint8_t hwMajor, uint8_t hwMinor, uint32_t serial,
                                  uint8_t fwMajor, uint8_t fwMinor) {
  std::lock_guard<std::mutex> lock(state_);
  Module& m = modules_[slot & 15];
  uint8_t hw[8] = {type, hwMajor, hwMinor, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8),
                   uint8_t(serial), 0};
  uint8_t fw[8] = {type, fwMajor, fwMinor, 0, 0, 0, 0, 0};
  std::memcpy(m.hardware, hw, 8);
  std::memcpy(m.firmware, fw, 8);
}

void SimulatedVeskUnit::SetMainFirmware(uint8_t major, uint8_t minor) {
  std::lock_guard<std::mutex> lock(state_);
  modules_[0].firmware[1] = major;
  modules_[0].firmware[2] = minor;
}

void SimulatedVeskUnit::SetModuleTexts(int slot, const std::string& status, const std::string& errors) {
  std::lock_guard<std::mutex> lock(state_);
  modules_[slot & 15].status = status;
  modules_[slot & 15].errors = errors;
}

SimulatedVeskUnit::Module SimulatedVeskUnit::GetModule(int slot) const {
  std::lock_guard<std::mutex> lock(state_);
  return modules_[slot & 15];
}

std::vector<uint8_t> SimulatedVeskUnit::Image() const {
  std::lock_guard<std::mutex> lock(state_);
  return image_;
}

void SimulatedVeskUnit::SetImage(const std::vector<uint8_t>& image) {
  std::lock_guard<std::mutex> lock(state_);
  image_ = image;
  image_.resize(size_t(kImageBlocks) * kBlockSize);
}

void SimulatedVeskUnit::SetDatabaseBlocksToSend(int n) {
  std::lock_guard<std::mutex> lock(state_);
  databaseBlocksToSend_ = n;
}

std::vector<std::vector<uint8_t>> SimulatedVeskUnit::VoiceBlocks() const {
  std::lock_guard<std::mutex> lock(state_);
  return voice_;
}

void SimulatedVeskUnit::SetVoiceBlocks(const std::vector<std::vector<uint8_t>>& blocks) {
  std::lock_guard<std::mutex> lock(state_);
  voice_ = blocks;
}

bool SimulatedVeskUnit::VoiceLastBlockReceived() const {
  std::lock_guard<std::mutex> lock(state_);
  return voiceLastReceived_;
}

std::vector<std::vector<uint8_t>> SimulatedVeskUnit::VocabularyBlocks() const {
  std::lock_guard<std::mutex> lock(state_);
  return vocabulary_;
}

std::vector<std::vector<uint8_t>> SimulatedVeskUnit::EventLogBlocks() const {
  std::lock_guard<std::mutex> lock(state_);
  return eventLog_;
}

void SimulatedVeskUnit::SetEventLogBlocks(const std::vector<std::vector<uint8_t>>& blocks) {
  std::lock_guard<std::mutex> lock(state_);
  eventLog_ = blocks;
}

void SimulatedVeskUnit::SetDiagnosticsBlocks(const std::vector<std::vector<uint8_t>>& blocks) {
  std::lock_guard<std::mutex> lock(state_);
  diagnostics_ = blocks;
}

void SimulatedVeskUnit::SetPointValues(int block, const uint8_t values[128]) {
  std::lock_guard<std::mutex> lock(state_);
  std::memcpy(points_[block & 31], values, 128);
}

std::string SimulatedVeskUnit::ClockText() const {
  std::lock_guard<std::mutex> lock(state_);
  return clock_;
}

void SimulatedVeskUnit::SetClockText(const std::string& text) {
  std::lock_guard<std::mutex> lock(state_);
  clock_ = text;
}

int SimulatedVeskUnit::Mode() const {
  std::lock_guard<std::mutex> lock(state_);
  return mode_;
}

int SimulatedVeskUnit::LastPreparedKind() const {
  std::lock_guard<std::mutex> lock(state_);
  return prepared_;
}

void SimulatedVeskUnit::SetCounters(uint16_t bad, uint16_t garbage) {
  std::lock_guard<std::mutex> lock(state_);
  bad_ = bad;
  garbage_ = garbage;
}

void SimulatedVeskUnit::SetErrorCondition(uint8_t bits) {
  std::lock_guard<std::mutex> lock(state_);
  errorBits_ = bits;
}

void SimulatedVeskUnit::ScriptPortStates(int slot, const std::vector<uint8_t>& states) {
  std::lock_guard<std::mutex> lock(state_);
  Module& m = modules_[slot & 15];
  m.portStates.assign(states.begin(), states.end());
  if (!m.portStates.empty()) {
    m.portState = m.portStates.back();
    m.portStates.pop_back();
  }
}

void SimulatedVeskUnit::SetBootCodeMode(bool on) {
  std::lock_guard<std::mutex> lock(state_);
  bootCode_ = on;
}

std::vector<std::vector<uint8_t>> SimulatedVeskUnit::FirmwareBlocks() const {
  std::lock_guard<std::mutex> lock(state_);
  return firmware_;
}

int SimulatedVeskUnit::FlashWriteRequests() const {
  std::lock_guard<std::mutex> lock(state_);
  return flashWrites_;
}

int SimulatedVeskUnit::FlashWritesAccepted() const {
  std::lock_guard<std::mutex> lock(state_);
  return flashWritesAccepted_;
}

void SimulatedVeskUnit::ScriptErrorReplies(int flashWrite, const std::vector<ErrorReply>& replies) {
  std::lock_guard<std::mutex> lock(state_);
  errorReplies_[flashWrite] = std::deque<ErrorReply>(replies.begin(), replies.end());
}

void SimulatedVeskUnit::SetVersionAfterRestart(uint8_t major, uint8_t minor, int zeroReads) {
  std::lock_guard<std::mutex> lock(state_);
  restartVersionSet_ = true;
  restartMajor_ = major;
  restartMinor_ = minor;
  restartZeroReads_ = zeroReads;
}

void SimulatedVeskUnit::SetHardwareWritable(bool on) {
  std::lock_guard<std::mutex> lock(state_);
  hardwareWritable_ = on;
}

void SimulatedVeskUnit::StoreFirmwareBlock(int id, const uint8_t* data, size_t length) {
  std::vector<uint8_t> block(data, data + length);
  // A block sent again (after a bad reply) replaces the one before it.
  if (id == lastBlockId_ && !firmware_.empty()) firmware_.back() = std::move(block);
  else firmware_.push_back(std::move(block));
  lastBlockId_ = id;
}

// The unit's answer to one request (empty: no answer).
std::vector<uint8_t> SimulatedVeskUnit::Answer(const std::vector<uint8_t>& req) {
  using unitproto::fbArg1;
  using unitproto::fbArg2;
  using unitproto::fbCommand;
  using unitproto::fbData;
  uint8_t cmd = req[fbCommand], a1 = req[fbArg1], a2 = req[fbArg2];
  int block = a1 * 256 + a2;
  const uint8_t* data = req.data() + fbData;
  size_t dataLen = req.size() - 7;
  std::lock_guard<std::mutex> lock(state_);
  uint8_t buf[1024] = {};
  switch (cmd) {
    case C(UnitCommand::ReadErrorCondition): {
      ErrorReply reply{errorBits_, -1};
      auto script = errorReplies_.find(flashWrites_);
      if (script != errorReplies_.end() && !script->second.empty()) {
        reply = script->second.front();
        if (script->second.size() > 1) script->second.pop_front();
      }
      const int arg2 = reply.arg2 >= 0 ? reply.arg2 : int(firmware_.size());
      return MakeFrame(0x93, reply.bits, uint8_t(arg2), nullptr, 0);
    }
    case C(UnitCommand::ReadPortState): {
      Module& m = modules_[a2 & 15];
      uint8_t state = m.portState;
      if (!m.portStates.empty()) {
        state = m.portStates.front();
        m.portStates.pop_front();
      }
      return MakeFrame(0xA2, 0, state, nullptr, 0);
    }
    case C(UnitCommand::ReadRegisterBlock):
      return MakeFrame(0xB0, a1, 0, points_[a1 & 31], 1);
    case C(UnitCommand::ReadClock):
      TextInto(buf, 128, clock_);
      return MakeFrame(0xB4, 0, 0, buf, 1);
    case C(UnitCommand::ReadHardwareConfig):
    case C(UnitCommand::ReadFirmwareConfig): {
      bool hw = cmd == C(UnitCommand::ReadHardwareConfig);
      for (int i = 0; i < 16; ++i) std::memcpy(buf + 8 * i, hw ? modules_[i].hardware : modules_[i].firmware, 8);
      uint16_t counter = hw ? bad_ : garbage_;
      // A module that restarted after its upgrade reports 0.0 for a while.
      if (!hw && zeroReadsLeft_ > 0 && --zeroReadsLeft_ == 0) {
        modules_[targetSlot_].firmware[1] = restartMajor_;
        modules_[targetSlot_].firmware[2] = restartMinor_;
      }
      return MakeFrame(uint8_t(cmd | 0x80), uint8_t(counter >> 8), uint8_t(counter), buf, 1);
    }
    case C(UnitCommand::ReadModuleStatus):
      if (bootCode_) return {};  // the boot code runs no system software
      [[fallthrough]];
    case C(UnitCommand::ReadModuleErrors): {
      const Module& m = modules_[a1 & 15];
      TextInto(buf, 127, cmd == C(UnitCommand::ReadModuleStatus) ? m.status : m.errors);
      return MakeFrame(uint8_t(cmd | 0x80), a1, 0, buf, 1);
    }
    case C(UnitCommand::ReadDatabaseBlock):
      if (block >= databaseBlocksToSend_ || block >= kImageBlocks) return MakeFrame(0xC2, 0xFF, 0xFF, buf, 8);
      return MakeFrame(0xC2, a1, a2, image_.data() + size_t(block) * kBlockSize, 8);
    case C(UnitCommand::ReadVoiceBlock):
      if (block >= int(voice_.size())) return MakeFrame(0xC3, 0xFF, 0xFF, buf, 8);
      std::memcpy(buf, voice_[size_t(block)].data(), std::min<size_t>(1024, voice_[size_t(block)].size()));
      return MakeFrame(0xC3, a1, a2, buf, 8);
    case C(UnitCommand::ReadVocabularyBlock):
    case C(UnitCommand::ReadSpareBlock):
      if (cmd == C(UnitCommand::ReadVocabularyBlock) && block < int(vocabulary_.size()))
        std::memcpy(buf, vocabulary_[size_t(block)].data(), std::min<size_t>(1024, vocabulary_[size_t(block)].size()));
      return MakeFrame(uint8_t(cmd | 0x80), a1, a2, buf, 8);
    case C(UnitCommand::ReadEventLogBlock):
      // Beyond the log every record is empty (all 0xFF).
      if (block >= int(eventLog_.size())) {
        std::memset(buf, 0xFF, sizeof buf);
        return MakeFrame(0xC7, a1, a2, buf, 8);
      }
      std::memcpy(buf, eventLog_[size_t(block)].data(), std::min<size_t>(1024, eventLog_[size_t(block)].size()));
      return MakeFrame(0xC7, a1, a2, buf, 8);
    case C(UnitCommand::ReadDiagnosticsBlock):
      if (block < int(diagnostics_.size()))
        std::memcpy(buf, diagnostics_[size_t(block)].data(), std::min<size_t>(1024, diagnostics_[size_t(block)].size()));
      return MakeFrame(0xC8, a1, a2, buf, 8);
    case C(UnitCommand::SetMode):
      mode_ = a1;
      if (restartPending_) {
        // The upgraded module restarts.
        restartPending_ = false;
        zeroReadsLeft_ = restartZeroReads_;
        modules_[targetSlot_].firmware[1] = restartZeroReads_ > 0 ? 0 : restartMajor_;
        modules_[targetSlot_].firmware[2] = restartZeroReads_ > 0 ? 0 : restartMinor_;
      }
      return Ack(true);
    case C(UnitCommand::PrepareTransfer):
      prepared_ = a1;
      if (a1 == 7) voiceLastReceived_ = false;
      if (a1 == 9) {
        firstBlockArg2_ = -1;
        lastBlockId_ = -1;
        archive_ = false;
        firmware_.clear();
      }
      return Ack(true);
    case C(UnitCommand::StartFlashWrite): {
      ++flashWrites_;
      if (!bootCode_) return Ack(true);
      bool accepted;
      if (archive_) {
        accepted = a1 == 0xFF && a2 == 0xFF;  // an upgrade file carries no CRC
      } else {
        uint16_t crc = unitproto::kCrcStart;
        for (const auto& b : firmware_) crc = unitproto::GetBufferCrc(b.data(), b.size(), crc);
        accepted = a1 == uint8_t(crc >> 8) && a2 == uint8_t(crc);
      }
      if (accepted) {
        ++flashWritesAccepted_;
        restartPending_ = restartVersionSet_;
      }
      return Ack(accepted);
    }
    case C(UnitCommand::WriteMinMdn):
      modules_[a2 & 15].minMdn.assign(reinterpret_cast<const char*>(data), dataLen);
      return Ack(true);
    case C(UnitCommand::SetClock):
      clock_.assign(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), dataLen));
      return Ack(true);
    case C(UnitCommand::WriteHardwareConfig):
      // A record of type 0 leaves that module's record as it is (the factory
      // write carries one record and zeros).
      for (int i = 0; hardwareWritable_ && i < 16 && size_t(8 * i + 8) <= dataLen; ++i)
        if (data[8 * i] != 0) std::memcpy(modules_[i].hardware, data + 8 * i, 8);
      return Ack(true);
    case C(UnitCommand::WriteDatabaseBlock):
      if (block >= kImageBlocks || dataLen != 1024) return Ack(false);
      std::memcpy(image_.data() + size_t(block) * kBlockSize, data, 1024);
      return Ack(true);
    case C(UnitCommand::WriteVoiceBlock):
    case C(UnitCommand::WriteVocabularyBlock): {
      auto& store = cmd == C(UnitCommand::WriteVoiceBlock) ? voice_ : vocabulary_;
      bool last = cmd == C(UnitCommand::WriteVoiceBlock) && block == 0xFFFF;
      size_t at = last ? store.size() : size_t(block);
      if (at >= store.size()) store.resize(at + 1);
      store[at].assign(data, data + dataLen);
      if (last) voiceLastReceived_ = true;
      return Ack(true);
    }
    case C(UnitCommand::WriteFirmwareBlock):
      targetSlot_ = a1 & 15;
      if (!bootCode_) return MakeFrame(0x45, a1, uint8_t(a2 + 1), nullptr, 0);
      if (firstBlockArg2_ < 0) firstBlockArg2_ = a2;
      StoreFirmwareBlock(a2, data, dataLen);
      return MakeFrame(0x45, a1, uint8_t(a2 - firstBlockArg2_ + 1), nullptr, 0);
    case C(UnitCommand::EraseEventLog):
      eventLog_.clear();
      return Ack(true);
    case C(UnitCommand::WriteUpgradeFileBlock):
      targetSlot_ = a1 & 15;
      if (bootCode_) {
        archive_ = true;
        StoreFirmwareBlock(a2, data, dataLen);
      }
      return MakeFrame(0x45, a1, uint8_t(a2 + 1), nullptr, 0);
    default:
      return Ack(false);
  }
}

}  // namespace bench
