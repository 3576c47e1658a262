#include "tests/bench/mainmodule/MainModule.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "common/unitframe/UnitFrame.h"

namespace mainmodule {

using Clock = std::chrono::steady_clock;

std::string Frame::Text() const {
  return std::string(reinterpret_cast<const char*>(data.data()), strnlen(reinterpret_cast<const char*>(data.data()), data.size()));
}

MainModule::MainModule() {
  if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
    master_ = slave_ = -1;
    return;
  }
  struct termios tio;
  tcgetattr(slave_, &tio);
  cfmakeraw(&tio);
  tcsetattr(slave_, TCSANOW, &tio);
  char name[128];
  if (ttyname_r(slave_, name, sizeof name) == 0) slavePath_ = name;
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
}

MainModule::~MainModule() {
  StopPolling();
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void MainModule::WriteAll(const uint8_t* bytes, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t w = write(master_, bytes + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    done += size_t(w);
  }
  lastWrite_ = Clock::now();
}

void MainModule::WriteFrame(uint8_t address, uint8_t command, uint8_t arg1, uint8_t arg2, const uint8_t* data,
                            uint8_t units) {
  uint8_t frame[unitproto::kMaxFrameLength];
  size_t n = 5 + 128 * size_t(units);
  frame[0] = address;
  frame[1] = command;
  frame[2] = arg1;
  frame[3] = arg2;
  frame[4] = units;
  if (units) {
    if (data) memcpy(frame + 5, data, n - 5);
    else memset(frame + 5, 0, n - 5);
  }
  unitproto::AppendCrc(frame, n);
  std::vector<uint8_t> pairs;
  for (size_t i = 0; i < n + 2; ++i) {
    pairs.push_back(frame[i]);
    pairs.push_back(i == 0 ? 1 : 0);
  }
  WriteAll(pairs.data(), pairs.size());
}

void MainModule::Send(uint8_t address, uint8_t command, uint8_t arg1, uint8_t arg2, const uint8_t* data,
                      uint8_t units) {
  std::lock_guard<std::mutex> lock(bus_);
  WriteFrame(address, command, arg1, arg2, data, units);
}

void MainModule::SendRaw(const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(bus_);
  WriteAll(bytes.data(), bytes.size());
}

std::optional<Frame> MainModule::ReadReplyLocked(int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  bool first = true;
  for (;;) {
    // A reply starts at a flagged byte; look for a whole one in what was read.
    size_t start = 0;
    while (start + 1 < pending_.size() && !(pending_[start + 1] & 1)) start += 2;
    if (start) pending_.erase(pending_.begin(), pending_.begin() + long(start));
    if (pending_.size() >= 10) {
      size_t units = pending_[8];
      size_t length = 7 + 128 * units;
      if (units > 8) {
        pending_.erase(pending_.begin(), pending_.begin() + 2);
        continue;
      }
      if (pending_.size() >= 2 * length) {
        ReplyRecord rec;
        std::vector<uint8_t> bytes(length);
        rec.flagsOk = true;
        for (size_t i = 0; i < length; ++i) {
          bytes[i] = pending_[2 * i];
          if ((pending_[2 * i + 1] != 0) != (i == 0)) rec.flagsOk = false;
        }
        pending_.erase(pending_.begin(), pending_.begin() + long(2 * length));
        rec.crcOk = unitproto::CheckFrameCrc(bytes.data(), length);
        rec.addressZero = bytes[0] == 0;
        rec.frame.address = bytes[0];
        rec.frame.command = bytes[1];
        rec.frame.arg1 = bytes[2];
        rec.frame.arg2 = bytes[3];
        rec.frame.units = bytes[4];
        rec.frame.data.assign(bytes.begin() + 5, bytes.begin() + 5 + long(128 * units));
        std::lock_guard<std::mutex> lock(recordMutex_);
        replies_.push_back(rec);
        return rec.frame;
      }
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    struct pollfd pfd = {master_, POLLIN, 0};
    int r = poll(&pfd, 1, int(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return std::nullopt;
    uint8_t buf[8192];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return std::nullopt;
    if (first) {
      lastRoundTrip_ = Clock::now() - lastWrite_;
      first = false;
    }
    pending_.insert(pending_.end(), buf, buf + n);
  }
}

std::optional<Frame> MainModule::WaitReply(int timeoutMs) {
  std::lock_guard<std::mutex> lock(bus_);
  return ReadReplyLocked(timeoutMs);
}

std::optional<Frame> MainModule::Request(uint8_t address, uint8_t command, uint8_t arg1, uint8_t arg2,
                                         const uint8_t* data, uint8_t units, int timeoutMs) {
  std::lock_guard<std::mutex> lock(bus_);
  WriteFrame(address, command, arg1, arg2, data, units);
  return ReadReplyLocked(timeoutMs);
}

std::optional<int> MainModule::ReadStatus(uint8_t address) {
  auto r = Request(address, 0x01, 0, 0);
  if (!r || r->command != 0x81) return std::nullopt;
  return (r->arg1 << 8) | r->arg2;
}

std::optional<int> MainModule::ReadErrorCondition(uint8_t address) {
  auto r = Request(address, 0x13, 0, 0);
  if (!r || r->command != 0x93) return std::nullopt;
  return r->arg1;
}

std::optional<int> MainModule::ReadMode(uint8_t address) {
  auto r = Request(address, 0x21, 0, 0);
  if (!r || r->command != 0xA1) return std::nullopt;
  return r->arg1;
}

bool MainModule::SetMode(uint8_t address, uint8_t mode) {
  auto r = Request(address, 0xA1, mode, 0);
  return r && r->command == 0x00 && r->arg1 == 1;
}

std::optional<uint16_t> MainModule::ReadBlockCrc(uint8_t address, uint8_t block) {
  auto r = Request(address, 0x24, block, 0);
  if (!r || r->command != 0xA4) return std::nullopt;
  return uint16_t((r->arg1 << 8) | r->arg2);
}

std::optional<int> MainModule::WriteDatabaseBlock(uint8_t address, uint8_t block, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> data(1024, 0);
  std::copy(bytes.begin(), bytes.begin() + long(std::min<size_t>(bytes.size(), 1024)), data.begin());
  auto r = Request(address, 0xC2, block, 0, data.data(), 8);
  if (!r || r->command != 0x00) return std::nullopt;
  return r->arg1;
}

bool MainModule::Program(uint8_t address, const std::map<int, std::vector<uint8_t>>& blocks) {
  if (!SetMode(address, 2)) return false;
  for (auto& [number, bytes] : blocks) {
    auto ack = WriteDatabaseBlock(address, uint8_t(number), bytes);
    if (!ack || *ack != 1) return false;
  }
  return SetMode(address, 1);
}

uint8_t MainModule::UpgradeTransactionId(size_t index, size_t count) {
  if (index == 0) return 0;
  if (index + 1 == count) return 255;
  uint8_t id = uint8_t(index % 256);
  if (id == 0) return 0x76;
  if (id == 255) return 0x89;
  return id;
}

std::vector<int> MainModule::SendUpgrade(uint8_t address, const std::vector<uint8_t>& archive) {
  size_t count = (archive.size() + 1023) / 1024;
  std::vector<int> acks;
  for (size_t i = 0; i < count; ++i) {
    std::vector<uint8_t> block(1024, 0xFF);
    size_t n = std::min<size_t>(1024, archive.size() - i * 1024);
    std::copy(archive.begin() + long(i * 1024), archive.begin() + long(i * 1024 + n), block.begin());
    auto r = Request(address, 0xC9, address, UpgradeTransactionId(i, count), block.data(), 8);
    acks.push_back(r && r->command == 0 ? r->arg1 : -1);
  }
  return acks;
}

void MainModule::SendBadCrc(uint8_t address, uint8_t command) {
  uint8_t frame[7] = {address, command, 0, 0, 0, 0, 0};
  unitproto::AppendCrc(frame, 5);
  frame[6] ^= 0x5A;
  std::vector<uint8_t> pairs;
  for (int i = 0; i < 7; ++i) {
    pairs.push_back(frame[i]);
    pairs.push_back(i == 0);
  }
  SendRaw(pairs);
}

void MainModule::SendTruncated(uint8_t address, uint8_t command, size_t keepBytes) {
  uint8_t frame[7] = {address, command, 0, 0, 0, 0, 0};
  unitproto::AppendCrc(frame, 5);
  std::vector<uint8_t> pairs;
  for (size_t i = 0; i < keepBytes && i < 7; ++i) {
    pairs.push_back(frame[i]);
    pairs.push_back(i == 0);
  }
  SendRaw(pairs);
}

void MainModule::SendUnits(uint8_t address, uint8_t command, uint8_t units) {
  std::vector<uint8_t> frame(7 + 128 * size_t(units), 0);
  frame[0] = address;
  frame[1] = command;
  frame[4] = units;
  unitproto::AppendCrc(frame.data(), frame.size() - 2);
  std::vector<uint8_t> pairs;
  for (size_t i = 0; i < frame.size(); ++i) {
    pairs.push_back(frame[i]);
    pairs.push_back(i == 0);
  }
  SendRaw(pairs);
}

void MainModule::SendNoise(size_t count) {
  std::vector<uint8_t> pairs;
  for (size_t i = 0; i < count; ++i) {
    pairs.push_back(uint8_t(0x37 * i + 0x11));
    pairs.push_back(0);
  }
  SendRaw(pairs);
}

MainModule::Tunnel* MainModule::FindTunnel(TunnelKind kind) {
  for (auto& t : tunnels_)
    if (t.kind.statusBit == kind.statusBit) return &t;
  return nullptr;
}

void MainModule::ServeTunnel(TunnelKind kind, TunnelAnswer answer) {
  std::lock_guard<std::mutex> lock(tunnelMutex_);
  if (Tunnel* t = FindTunnel(kind)) t->answer = std::move(answer);
  else tunnels_.push_back({kind, std::move(answer), {}, {}, 0});
}

void MainModule::QueueTunnelTiming(TunnelKind kind, TunnelTiming timing) {
  std::lock_guard<std::mutex> lock(tunnelMutex_);
  if (Tunnel* t = FindTunnel(kind)) t->timings.push_back(timing);
}

std::vector<std::vector<uint8_t>> MainModule::TunnelRequests(TunnelKind kind) {
  std::lock_guard<std::mutex> lock(tunnelMutex_);
  Tunnel* t = FindTunnel(kind);
  return t ? t->requests : std::vector<std::vector<uint8_t>>{};
}

size_t MainModule::TunnelAnswersSent(TunnelKind kind) {
  std::lock_guard<std::mutex> lock(tunnelMutex_);
  Tunnel* t = FindTunnel(kind);
  return t ? t->answersSent : 0;
}

bool MainModule::WaitForTunnelRequests(TunnelKind kind, size_t n, int timeoutMs) {
  std::unique_lock<std::mutex> lock(tunnelMutex_);
  return tunnelChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    Tunnel* t = FindTunnel(kind);
    return t && t->requests.size() >= n;
  });
}

bool MainModule::WaitForTunnelAnswers(TunnelKind kind, size_t n, int timeoutMs) {
  std::unique_lock<std::mutex> lock(tunnelMutex_);
  return tunnelChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    Tunnel* t = FindTunnel(kind);
    return t && t->answersSent >= n;
  });
}

// One mechanism for every tunnel: its status bit asks for a fetch at its
// base | address; the fetched request goes to the tunnel's answer, which is
// sent back to the same address when its timing says.
void MainModule::ReactToStatus(uint8_t address, int status) {
  std::vector<TunnelKind> waiting;
  {
    std::lock_guard<std::mutex> lock(tunnelMutex_);
    for (auto& t : tunnels_)
      if (status & (1 << t.kind.statusBit)) waiting.push_back(t.kind);
  }
  for (TunnelKind kind : waiting) {
    auto r = Request(uint8_t(kind.addressBase | address), 0x41, 0, 0);
    if (!r) continue;
    std::vector<uint8_t> request(7 + r->data.size(), 0);
    unitproto::BuildFrame(request.data(), r->address, r->command, r->arg1, r->arg2, r->units,
                          r->data.empty() ? nullptr : r->data.data());
    TunnelAnswer answer;
    TunnelTiming timing;
    {
      std::lock_guard<std::mutex> lock(tunnelMutex_);
      Tunnel* t = FindTunnel(kind);
      t->requests.push_back(request);
      if (!t->timings.empty()) {
        timing = t->timings.front();
        t->timings.pop_front();
      }
      answer = t->answer;
      tunnelChanged_.notify_all();
    }
    std::vector<uint8_t> frame = answer ? answer(request) : std::vector<uint8_t>{};
    if (frame.size() < 7 || timing.kind == TunnelTiming::Never) continue;
    auto due = Clock::now() + std::chrono::milliseconds(timing.kind == TunnelTiming::Late ? timing.delayMs : 0);
    std::lock_guard<std::mutex> lock(tunnelMutex_);
    pendingAnswers_.push_back({kind, std::move(frame), due});
  }
  SendDueAnswers(address);
}

void MainModule::SendDueAnswers(uint8_t address) {
  std::vector<PendingAnswer> due;
  {
    std::lock_guard<std::mutex> lock(tunnelMutex_);
    auto now = Clock::now();
    for (auto it = pendingAnswers_.begin(); it != pendingAnswers_.end();) {
      if (it->due > now) {
        ++it;
        continue;
      }
      due.push_back(std::move(*it));
      it = pendingAnswers_.erase(it);
    }
  }
  for (auto& a : due) {
    const std::vector<uint8_t>& f = a.frame;
    uint8_t units = f[4] <= 8 && f.size() >= 7 + 128 * size_t(f[4]) ? f[4] : 0;
    Request(uint8_t(a.kind.addressBase | address), f[1], f[2], f[3], units ? f.data() + 5 : nullptr, units);
    std::lock_guard<std::mutex> lock(tunnelMutex_);
    if (Tunnel* t = FindTunnel(a.kind)) ++t->answersSent;
    tunnelChanged_.notify_all();
  }
}

void MainModule::StartPolling(uint8_t address, int periodMs) {
  StopPolling();
  polling_ = true;
  poller_ = std::thread([this, address, periodMs] {
    while (polling_) {
      if (auto status = ReadStatus(address)) ReactToStatus(address, *status);
      for (int waited = 0; polling_ && waited < periodMs; waited += 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        SendDueAnswers(address);
      }
    }
  });
}

void MainModule::StopPolling() {
  polling_ = false;
  if (poller_.joinable()) poller_.join();
}

std::vector<ReplyRecord> MainModule::Replies() {
  std::lock_guard<std::mutex> lock(recordMutex_);
  return replies_;
}

int MainModule::BadReplies() {
  std::lock_guard<std::mutex> lock(recordMutex_);
  int bad = 0;
  for (auto& r : replies_)
    if (!r.crcOk || !r.addressZero || !r.flagsOk) ++bad;
  return bad;
}

}  // namespace mainmodule
