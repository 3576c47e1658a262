#include "tests/bench/vesk_unit/SimulatedVeskUnit.h"

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace bench {

using unitproto::UnitCommand;
namespace {
constexpr uint8_t C(UnitCommand c) { return uint8_t(c); }

std::vector<uint8_t> MakeFrame(uint8_t cmd, uint8_t a1, uint8_t a2, const uint8_t* data, int units) {
  std::vector<uint8_t> out(static_cast<size_t>(unitproto::FrameLengthFor(uint8_t(units))));
  unitproto::BuildFrame(out.data(), 0, cmd, a1, a2, uint8_t(units), data);
  return out;
}
std::vector<uint8_t> Ack(bool accepted) { return MakeFrame(0x00, accepted ? 1 : 0, 0, nullptr, 0); }
void Recrc(std::vector<uint8_t>& f) { unitproto::AppendCrc(f.data(), f.size() - 2); }
void TextInto(uint8_t* out, size_t n, const std::string& text) {
  std::memset(out, 0, n);
  std::memcpy(out, text.data(), std::min(n, text.size()));
}
}  // namespace

SimulatedVeskUnit::SimulatedVeskUnit() : image_(size_t(kImageBlocks) * kBlockSize, 0) {
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  for (size_t i = 0; i < image_.size(); ++i) image_[i] = uint8_t(i / kBlockSize + i * 13);
  SetModule(0, 16, 1, 3, 1234567, 2, 5);
  clock_ = "2026/01/01 12:00:00 5";
  thread_ = std::thread([this] { Run(); });
}

SimulatedVeskUnit::~SimulatedVeskUnit() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  Wake();
  thread_.join();
  for (int fd : {ptyMaster_, ptySlave_, listenFd_, tcp_.fd, wakeFd_})
    if (fd >= 0) ::close(fd);
}

int64_t SimulatedVeskUnit::NowUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void SimulatedVeskUnit::Wake() {
  uint64_t one = 1;
  ssize_t r = ::write(wakeFd_, &one, sizeof one);
  (void)r;
}

bool SimulatedVeskUnit::StartPty() {
  int master = -1, slave = -1;
  char name[128];
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return false;
  termios t{};
  tcgetattr(slave, &t);
  cfmakeraw(&t);
  tcsetattr(slave, TCSANOW, &t);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  {
    std::lock_guard<std::mutex> lock(m_);
    ptyMaster_ = master;
    // The slave stays open here so that the line does not hang up between
    // the editor's sessions.
    ptySlave_ = slave;
    ptyPath_ = name;
    pty_ = Source{};
    pty_.fd = master;
    pty_.transport = Transport::Pty;
  }
  Wake();
  return true;
}

void SimulatedVeskUnit::InjectBytes(const std::vector<uint8_t>& bytes) {
  int fd;
  {
    std::lock_guard<std::mutex> lock(m_);
    fd = pty_.fd;
  }
  if (fd >= 0) WriteAll(fd, bytes.data(), bytes.size(), false);
}

void SimulatedVeskUnit::DropLine() {
  std::unique_lock<std::mutex> lock(m_);
  dropLine_ = true;
  Wake();
  cv_.wait_for(lock, std::chrono::seconds(5), [&] { return !dropLine_; });
}

void SimulatedVeskUnit::SetBaud(int baud) {
  std::lock_guard<std::mutex> lock(m_);
  baud_ = baud;
}

int SimulatedVeskUnit::StartTcp() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return 0;
  }
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  std::lock_guard<std::mutex> lock(m_);
  listenFd_ = fd;
  tcpPort_ = ntohs(a.sin_port);
  Wake();
  return tcpPort_;
}

void SimulatedVeskUnit::StopListening() {
  std::unique_lock<std::mutex> lock(m_);
  stopListening_ = true;
  Wake();
  cv_.wait_for(lock, std::chrono::seconds(5), [&] { return !stopListening_; });
}

bool SimulatedVeskUnit::TcpClientConnected() const {
  std::lock_guard<std::mutex> lock(m_);
  return tcp_.fd >= 0;
}

void SimulatedVeskUnit::SetModule(int slot, uint8_t type, uint8_t hwMajor, uint8_t hwMinor, uint32_t serial,
                                  uint8_t fwMajor, uint8_t fwMinor) {
  std::lock_guard<std::mutex> lock(m_);
  Module& m = modules_[slot & 15];
  uint8_t hw[8] = {type, hwMajor, hwMinor, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8),
                   uint8_t(serial), 0};
  uint8_t fw[8] = {type, fwMajor, fwMinor, 0, 0, 0, 0, 0};
  std::memcpy(m.hardware, hw, 8);
  std::memcpy(m.firmware, fw, 8);
}

void SimulatedVeskUnit::SetMainFirmware(uint8_t major, uint8_t minor) {
  std::lock_guard<std::mutex> lock(m_);
  modules_[0].firmware[1] = major;
  modules_[0].firmware[2] = minor;
}

void SimulatedVeskUnit::SetModuleTexts(int slot, const std::string& status, const std::string& errors) {
  std::lock_guard<std::mutex> lock(m_);
  modules_[slot & 15].status = status;
  modules_[slot & 15].errors = errors;
}

void SimulatedVeskUnit::ScriptPortStates(int slot, const std::vector<uint8_t>& states) {
  std::lock_guard<std::mutex> lock(m_);
  Module& m = modules_[slot & 15];
  m.portStates.assign(states.begin(), states.end());
  if (!m.portStates.empty()) {
    m.portState = m.portStates.back();
    m.portStates.pop_back();
  }
}

SimulatedVeskUnit::Module SimulatedVeskUnit::GetModule(int slot) const {
  std::lock_guard<std::mutex> lock(m_);
  return modules_[slot & 15];
}

std::vector<uint8_t> SimulatedVeskUnit::Image() const {
  std::lock_guard<std::mutex> lock(m_);
  return image_;
}

void SimulatedVeskUnit::SetImage(const std::vector<uint8_t>& image) {
  std::lock_guard<std::mutex> lock(m_);
  image_ = image;
  image_.resize(size_t(kImageBlocks) * kBlockSize);
}

void SimulatedVeskUnit::SetDatabaseBlocksToSend(int n) {
  std::lock_guard<std::mutex> lock(m_);
  databaseBlocksToSend_ = n;
}

std::vector<std::vector<uint8_t>> SimulatedVeskUnit::VoiceBlocks() const {
  std::lock_guard<std::mutex> lock(m_);
  return voice_;
}

void SimulatedVeskUnit::SetVoiceBlocks(const std::vector<std::vector<uint8_t>>& blocks) {
  std::lock_guard<std::mutex> lock(m_);
  voice_ = blocks;
}

bool SimulatedVeskUnit::VoiceLastBlockReceived() const {
  std::lock_guard<std::mutex> lock(m_);
  return voiceLastReceived_;
}

std::vector<std::vector<uint8_t>> SimulatedVeskUnit::VocabularyBlocks() const {
  std::lock_guard<std::mutex> lock(m_);
  return vocabulary_;
}

std::vector<std::vector<uint8_t>> SimulatedVeskUnit::EventLogBlocks() const {
  std::lock_guard<std::mutex> lock(m_);
  return eventLog_;
}

void SimulatedVeskUnit::SetEventLogBlocks(const std::vector<std::vector<uint8_t>>& blocks) {
  std::lock_guard<std::mutex> lock(m_);
  eventLog_ = blocks;
}

void SimulatedVeskUnit::SetDiagnosticsBlocks(const std::vector<std::vector<uint8_t>>& blocks) {
  std::lock_guard<std::mutex> lock(m_);
  diagnostics_ = blocks;
}

void SimulatedVeskUnit::SetPointValues(int block, const uint8_t values[128]) {
  std::lock_guard<std::mutex> lock(m_);
  std::memcpy(points_[block & 31], values, 128);
}

std::string SimulatedVeskUnit::ClockText() const {
  std::lock_guard<std::mutex> lock(m_);
  return clock_;
}

void SimulatedVeskUnit::SetClockText(const std::string& text) {
  std::lock_guard<std::mutex> lock(m_);
  clock_ = text;
}

int SimulatedVeskUnit::Mode() const {
  std::lock_guard<std::mutex> lock(m_);
  return mode_;
}

int SimulatedVeskUnit::LastPreparedKind() const {
  std::lock_guard<std::mutex> lock(m_);
  return prepared_;
}

void SimulatedVeskUnit::SetCounters(uint16_t bad, uint16_t garbage) {
  std::lock_guard<std::mutex> lock(m_);
  bad_ = bad;
  garbage_ = garbage;
}

void SimulatedVeskUnit::SetErrorCondition(uint8_t bits) {
  std::lock_guard<std::mutex> lock(m_);
  errorBits_ = bits;
}

void SimulatedVeskUnit::SetBootCodeMode(bool on) {
  std::lock_guard<std::mutex> lock(m_);
  bootCode_ = on;
}

std::vector<std::vector<uint8_t>> SimulatedVeskUnit::FirmwareBlocks() const {
  std::lock_guard<std::mutex> lock(m_);
  return firmware_;
}

int SimulatedVeskUnit::FlashWriteRequests() const {
  std::lock_guard<std::mutex> lock(m_);
  return flashWrites_;
}

int SimulatedVeskUnit::FlashWritesAccepted() const {
  std::lock_guard<std::mutex> lock(m_);
  return flashWritesAccepted_;
}

void SimulatedVeskUnit::ScriptErrorReplies(int flashWrite, const std::vector<ErrorReply>& replies) {
  std::lock_guard<std::mutex> lock(m_);
  errorReplies_[flashWrite] = std::deque<ErrorReply>(replies.begin(), replies.end());
}

void SimulatedVeskUnit::SetVersionAfterRestart(uint8_t major, uint8_t minor, int zeroReads) {
  std::lock_guard<std::mutex> lock(m_);
  restartVersionSet_ = true;
  restartMajor_ = major;
  restartMinor_ = minor;
  restartZeroReads_ = zeroReads;
}

size_t SimulatedVeskUnit::FramesHandled() const {
  std::lock_guard<std::mutex> lock(m_);
  return handled_;
}

void SimulatedVeskUnit::StoreFirmwareBlock(int id, const uint8_t* data, size_t length) {
  std::vector<uint8_t> block(data, data + length);
  // A block sent again (after a bad reply) replaces the one before it.
  if (id == lastBlockId_ && !firmware_.empty()) firmware_.back() = std::move(block);
  else firmware_.push_back(std::move(block));
  lastBlockId_ = id;
}

std::vector<SimulatedVeskUnit::Received> SimulatedVeskUnit::Frames() const {
  std::lock_guard<std::mutex> lock(m_);
  return frames_;
}

size_t SimulatedVeskUnit::FrameCount() const {
  std::lock_guard<std::mutex> lock(m_);
  return frames_.size();
}

std::vector<uint8_t> SimulatedVeskUnit::Commands() const {
  std::lock_guard<std::mutex> lock(m_);
  std::vector<uint8_t> out;
  for (const auto& f : frames_) out.push_back(f.bytes.size() > 1 ? f.bytes[1] : 0);
  return out;
}

void SimulatedVeskUnit::ClearFrames() {
  std::lock_guard<std::mutex> lock(m_);
  frames_.clear();
  replies_ = 0;
}

bool SimulatedVeskUnit::WaitForFrames(size_t n, int boundMs) const {
  std::unique_lock<std::mutex> lock(m_);
  return cv_.wait_for(lock, std::chrono::milliseconds(boundMs), [&] { return frames_.size() >= n; });
}

size_t SimulatedVeskUnit::RepliesSent() const {
  std::lock_guard<std::mutex> lock(m_);
  return replies_;
}

bool SimulatedVeskUnit::WaitForReplies(size_t n, int boundMs) const {
  std::unique_lock<std::mutex> lock(m_);
  return cv_.wait_for(lock, std::chrono::milliseconds(boundMs), [&] { return replies_ >= n; });
}

void SimulatedVeskUnit::InjectFault(const Fault& fault) {
  std::lock_guard<std::mutex> lock(m_);
  faults_.push_back(fault);
}

void SimulatedVeskUnit::ClearFaults() {
  std::lock_guard<std::mutex> lock(m_);
  faults_.clear();
}

void SimulatedVeskUnit::ReleaseHeld() {
  {
    std::lock_guard<std::mutex> lock(m_);
    releaseHeld_ = true;
  }
  Wake();
}

bool SimulatedVeskUnit::HasHeldReply() const {
  std::lock_guard<std::mutex> lock(m_);
  return !held_.empty();
}

bool SimulatedVeskUnit::WaitForHeld(int boundMs) const {
  std::unique_lock<std::mutex> lock(m_);
  return cv_.wait_for(lock, std::chrono::milliseconds(boundMs), [&] { return !held_.empty(); });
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
  std::lock_guard<std::mutex> lock(m_);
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
      for (int i = 0; i < 16 && size_t(8 * i + 8) <= dataLen; ++i) std::memcpy(modules_[i].hardware, data + 8 * i, 8);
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

void SimulatedVeskUnit::WriteAll(int fd, const uint8_t* data, size_t n, bool paced) {
  int baud;
  {
    std::lock_guard<std::mutex> lock(m_);
    baud = baud_;
  }
  const int64_t start = NowUs();
  const size_t chunk = paced && baud > 0 ? 8 : n;
  size_t done = 0;
  while (done < n) {
    size_t part = std::min(chunk, n - done);
    if (paced && baud > 0) {
      // Each byte is 10 bits on the line; a chunk leaves when its last byte
      // would have been shifted out.
      int64_t due = start + int64_t((done + part) * 10 * 1000000ull / unsigned(baud));
      int64_t wait = due - NowUs();
      if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
    }
    ssize_t w = ::send(fd, data + done, part, MSG_NOSIGNAL);
    if (w < 0 && errno == ENOTSOCK) w = ::write(fd, data + done, part);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      return;
    }
    done += size_t(w);
  }
}

void SimulatedVeskUnit::CloseSource(Source& src) {
  if (src.fd < 0) return;
  held_.erase(std::remove_if(held_.begin(), held_.end(), [&](const Held& h) { return h.fd == src.fd; }),
              held_.end());
  ::close(src.fd);
  if (src.fd == ptyMaster_) ptyMaster_ = -1;
  src.fd = -1;
  src.accum.clear();
}

void SimulatedVeskUnit::Deliver(Source& src, uint8_t command, std::vector<uint8_t> reply) {
  Fault fault;
  bool faulted = false;
  {
    std::lock_guard<std::mutex> lock(m_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
      if (it->command >= 0 && it->command != command) continue;
      if (it->after > 0) {
        --it->after;  // this reply still goes out as it is
        break;
      }
      fault = *it;
      faulted = true;
      if (--it->count <= 0) faults_.erase(it);
      break;
    }
  }
  bool paced = src.transport == Transport::Pty;
  auto due = [](int delayMs) { return delayMs < 0 ? int64_t(-1) : NowUs() + int64_t(delayMs) * 1000; };
  if (faulted) {
    switch (fault.kind) {
      case FaultKind::NoReply:
        return;
      case FaultKind::LateReply: {
        std::lock_guard<std::mutex> lock(m_);
        held_.push_back({src.fd, std::move(reply), due(fault.delayMs)});
        cv_.notify_all();
        return;
      }
      case FaultKind::BadCrc:
        reply[reply.size() - 1] ^= 0xFF;
        break;
      case FaultKind::RefuseWrite:
        if (reply[unitproto::fbCommand] == 0) {
          reply[unitproto::fbArg1] = 0;
          Recrc(reply);
        }
        break;
      case FaultKind::WrongBlock:
        reply[unitproto::fbArg2] = uint8_t(reply[unitproto::fbArg2] + 1);
        Recrc(reply);
        break;
      case FaultKind::WrongReplyCode:
        reply[unitproto::fbCommand] = 0x7F;
        Recrc(reply);
        break;
      case FaultKind::SplitReply: {
        size_t first = std::min(reply.size(), size_t(std::max(0, fault.splitAt)));
        WriteAll(src.fd, reply.data(), first, paced);
        std::lock_guard<std::mutex> lock(m_);
        held_.push_back({src.fd, std::vector<uint8_t>(reply.begin() + long(first), reply.end()), due(fault.delayMs)});
        ++replies_;
        cv_.notify_all();
        return;
      }
      case FaultKind::CloseConnection: {
        std::lock_guard<std::mutex> lock(m_);
        CloseSource(src);
        cv_.notify_all();
        return;
      }
    }
  }
  WriteAll(src.fd, reply.data(), reply.size(), paced);
  std::lock_guard<std::mutex> lock(m_);
  ++replies_;
  cv_.notify_all();
}

void SimulatedVeskUnit::Feed(Source& src) {
  while (src.fd >= 0 && src.accum.size() >= size_t(unitproto::kHeaderLength)) {
    uint8_t units = src.accum[unitproto::fbDataUnits];
    if (!unitproto::ValidDataUnits(units)) {
      src.accum.erase(src.accum.begin());  // not a frame start: resynchronise
      std::lock_guard<std::mutex> lock(m_);
      ++garbage_;
      continue;
    }
    size_t len = size_t(unitproto::FrameLengthFor(units));
    if (src.accum.size() < len) return;
    std::vector<uint8_t> frame(src.accum.begin(), src.accum.begin() + long(len));
    src.accum.erase(src.accum.begin(), src.accum.begin() + long(len));
    bool ok = unitproto::CheckFrameCrc(frame.data(), frame.size());
    int baud;
    {
      std::lock_guard<std::mutex> lock(m_);
      frames_.push_back({frame, ok, src.transport});
      if (!ok) ++bad_;
      baud = baud_;
      cv_.notify_all();
    }
    if (src.transport == Transport::Pty && baud > 0) {
      int64_t due = src.firstByteUs + int64_t(len * 10 * 1000000ull / unsigned(baud));
      int64_t wait = due - NowUs();
      if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
    }
    src.firstByteUs = NowUs();
    if (!ok) {
      std::lock_guard<std::mutex> lock(m_);
      ++handled_;
      cv_.notify_all();
      continue;
    }
    std::vector<uint8_t> reply = Answer(frame);
    if (!reply.empty()) Deliver(src, frame[unitproto::fbCommand], std::move(reply));
    std::lock_guard<std::mutex> lock(m_);
    ++handled_;
    cv_.notify_all();
  }
}

void SimulatedVeskUnit::Run() {
  for (;;) {
    pollfd fds[4];
    int n = 0;
    int ptyFd, listenFd, tcpFd;
    int timeoutMs = -1;
    {
      std::lock_guard<std::mutex> lock(m_);
      if (stop_) return;
      // Descriptors are closed only here, on the thread that polls them.
      if (dropLine_) {
        CloseSource(pty_);
        dropLine_ = false;
        cv_.notify_all();
      }
      if (stopListening_) {
        if (listenFd_ >= 0) ::close(listenFd_);
        listenFd_ = -1;
        stopListening_ = false;
        cv_.notify_all();
      }
      ptyFd = pty_.fd;
      listenFd = listenFd_;
      tcpFd = tcp_.fd;
      int64_t now = NowUs();
      for (const auto& h : held_)
        if (h.dueUs >= 0) {
          int ms = int(std::max<int64_t>(0, (h.dueUs - now + 999) / 1000));
          timeoutMs = timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
        }
    }
    fds[n++] = {wakeFd_, POLLIN, 0};
    int ptyIdx = -1, listenIdx = -1, tcpIdx = -1;
    if (ptyFd >= 0) { ptyIdx = n; fds[n++] = {ptyFd, POLLIN, 0}; }
    if (listenFd >= 0) { listenIdx = n; fds[n++] = {listenFd, POLLIN, 0}; }
    if (tcpFd >= 0) { tcpIdx = n; fds[n++] = {tcpFd, POLLIN, 0}; }
    int r = ::poll(fds, nfds_t(n), timeoutMs);
    if (r < 0 && errno != EINTR) return;
    if (fds[0].revents & POLLIN) {
      uint64_t v;
      ssize_t x = ::read(wakeFd_, &v, sizeof v);
      (void)x;
    }
    // Held replies whose time has come, or all of them when released.
    std::vector<Held> out;
    {
      std::lock_guard<std::mutex> lock(m_);
      if (stop_) return;
      int64_t now = NowUs();
      for (auto it = held_.begin(); it != held_.end();) {
        if (releaseHeld_ || (it->dueUs >= 0 && it->dueUs <= now)) {
          out.push_back(std::move(*it));
          it = held_.erase(it);
        } else {
          ++it;
        }
      }
      releaseHeld_ = false;
    }
    for (auto& h : out) {
      WriteAll(h.fd, h.bytes.data(), h.bytes.size(), h.fd == ptyFd);
      std::lock_guard<std::mutex> lock(m_);
      ++replies_;
      cv_.notify_all();
    }
    if (r <= 0) continue;
    if (ptyIdx >= 0 && (fds[ptyIdx].revents & POLLIN) && pty_.fd == ptyFd) {
      uint8_t buf[2048];
      ssize_t got = ::read(ptyFd, buf, sizeof buf);
      if (got > 0) {
        if (pty_.accum.empty()) pty_.firstByteUs = NowUs();
        pty_.accum.insert(pty_.accum.end(), buf, buf + got);
        Feed(pty_);
      }
    }
    if (listenIdx >= 0 && (fds[listenIdx].revents & POLLIN)) {
      int c = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) {
        int one = 1;
        setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::lock_guard<std::mutex> lock(m_);
        CloseSource(tcp_);
        tcp_.fd = c;
        tcp_.transport = Transport::Tcp;
        tcpFd = -1;  // the old descriptor is gone
        cv_.notify_all();
      }
    }
    if (tcpIdx >= 0 && tcpFd >= 0 && (fds[tcpIdx].revents & (POLLIN | POLLHUP | POLLERR)) && tcp_.fd == tcpFd) {
      uint8_t buf[2048];
      ssize_t got = ::recv(tcpFd, buf, sizeof buf, 0);
      if (got > 0) {
        tcp_.accum.insert(tcp_.accum.end(), buf, buf + got);
        Feed(tcp_);
      } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        std::lock_guard<std::mutex> lock(m_);
        CloseSource(tcp_);
        cv_.notify_all();
      }
    }
  }
}

}  // namespace bench
