#include "tests/bench/unit_peer/UnitPeer.h"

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

namespace {
void Recrc(std::vector<uint8_t>& f) { unitproto::AppendCrc(f.data(), f.size() - 2); }
}  // namespace

std::vector<uint8_t> UnitPeer::MakeFrame(uint8_t cmd, uint8_t a1, uint8_t a2, const uint8_t* data, int units) {
  std::vector<uint8_t> out(static_cast<size_t>(unitproto::FrameLengthFor(uint8_t(units))));
  unitproto::BuildFrame(out.data(), 0, cmd, a1, a2, uint8_t(units), data);
  return out;
}

std::vector<uint8_t> UnitPeer::Ack(bool accepted) { return MakeFrame(0x00, accepted ? 1 : 0, 0, nullptr, 0); }

UnitPeer::UnitPeer() { wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

UnitPeer::~UnitPeer() {
  StopPeer();
  for (int fd : {ptyMaster_, ptySlave_, listenFd_, tcp_.fd, wakeFd_})
    if (fd >= 0) ::close(fd);
}

void UnitPeer::StartPeer() {
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

void UnitPeer::StopPeer() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  Wake();
  thread_.join();
}

int64_t UnitPeer::NowUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void UnitPeer::Wake() {
  uint64_t one = 1;
  ssize_t r = ::write(wakeFd_, &one, sizeof one);
  (void)r;
}

bool UnitPeer::StartPty() {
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

void UnitPeer::InjectBytes(const std::vector<uint8_t>& bytes) {
  int fd;
  {
    std::lock_guard<std::mutex> lock(m_);
    fd = pty_.fd;
  }
  if (fd >= 0) WriteAll(fd, bytes.data(), bytes.size(), false);
}

void UnitPeer::DropLine() {
  std::unique_lock<std::mutex> lock(m_);
  dropLine_ = true;
  Wake();
  cv_.wait_for(lock, std::chrono::seconds(5), [&] { return !dropLine_; });
}

void UnitPeer::SetBaud(int baud) {
  std::lock_guard<std::mutex> lock(m_);
  baud_ = baud;
}

int UnitPeer::StartTcp() {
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

void UnitPeer::StopListening() {
  std::unique_lock<std::mutex> lock(m_);
  stopListening_ = true;
  Wake();
  cv_.wait_for(lock, std::chrono::seconds(5), [&] { return !stopListening_; });
}

bool UnitPeer::TcpClientConnected() const {
  std::lock_guard<std::mutex> lock(m_);
  return tcp_.fd >= 0;
}

std::vector<UnitPeer::Received> UnitPeer::Frames() const {
  std::lock_guard<std::mutex> lock(m_);
  return frames_;
}

size_t UnitPeer::FrameCount() const {
  std::lock_guard<std::mutex> lock(m_);
  return frames_.size();
}

std::vector<uint8_t> UnitPeer::Commands() const {
  std::lock_guard<std::mutex> lock(m_);
  std::vector<uint8_t> out;
  for (const auto& f : frames_) out.push_back(f.bytes.size() > 1 ? f.bytes[1] : 0);
  return out;
}

void UnitPeer::ClearFrames() {
  std::lock_guard<std::mutex> lock(m_);
  frames_.clear();
  replies_ = 0;
}

bool UnitPeer::WaitForFrames(size_t n, int boundMs) const {
  std::unique_lock<std::mutex> lock(m_);
  return cv_.wait_for(lock, std::chrono::milliseconds(boundMs), [&] { return frames_.size() >= n; });
}

size_t UnitPeer::FramesHandled() const {
  std::lock_guard<std::mutex> lock(m_);
  return handled_;
}

size_t UnitPeer::RepliesSent() const {
  std::lock_guard<std::mutex> lock(m_);
  return replies_;
}

bool UnitPeer::WaitForReplies(size_t n, int boundMs) const {
  std::unique_lock<std::mutex> lock(m_);
  return cv_.wait_for(lock, std::chrono::milliseconds(boundMs), [&] { return replies_ >= n; });
}

void UnitPeer::InjectFault(const Fault& fault) {
  std::lock_guard<std::mutex> lock(m_);
  faults_.push_back(fault);
}

void UnitPeer::ClearFaults() {
  std::lock_guard<std::mutex> lock(m_);
  faults_.clear();
}

void UnitPeer::ReleaseHeld() {
  {
    std::lock_guard<std::mutex> lock(m_);
    releaseHeld_ = true;
  }
  Wake();
}

bool UnitPeer::HasHeldReply() const {
  std::lock_guard<std::mutex> lock(m_);
  return !held_.empty();
}

bool UnitPeer::WaitForHeld(int boundMs) const {
  std::unique_lock<std::mutex> lock(m_);
  return cv_.wait_for(lock, std::chrono::milliseconds(boundMs), [&] { return !held_.empty(); });
}

void UnitPeer::WriteAll(int fd, const uint8_t* data, size_t n, bool paced) {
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
    if (!WriteFully(fd, data + done, part)) return;
    done += part;
  }
}

bool WriteFully(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  while (fd >= 0 && done < n) {
    ssize_t w = ::send(fd, p + done, n - done, MSG_NOSIGNAL);
    if (w < 0 && errno == ENOTSOCK) w = ::write(fd, p + done, n - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd out{fd, POLLOUT, 0};
        ::poll(&out, 1, 100);
        continue;
      }
      return false;
    }
    done += size_t(w);
  }
  return done == n;
}

void UnitPeer::CloseSource(Source& src) {
  if (src.fd < 0) return;
  held_.erase(std::remove_if(held_.begin(), held_.end(), [&](const Held& h) { return h.fd == src.fd; }),
              held_.end());
  ::close(src.fd);
  if (src.fd == ptyMaster_) ptyMaster_ = -1;
  src.fd = -1;
  src.accum.clear();
}

void UnitPeer::Deliver(Source& src, uint8_t command, std::vector<uint8_t> reply) {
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
      case FaultKind::WrongReplyCode:
        reply[unitproto::fbCommand] = 0x7F;
        Recrc(reply);
        break;
      case FaultKind::WrongBlock:
        reply[unitproto::fbArg2] = uint8_t(reply[unitproto::fbArg2] + 1);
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

void UnitPeer::Feed(Source& src) {
  while (src.fd >= 0 && src.accum.size() >= size_t(unitproto::kHeaderLength)) {
    uint8_t units = src.accum[unitproto::fbDataUnits];
    if (!unitproto::ValidDataUnits(units)) {
      src.accum.erase(src.accum.begin());  // not a frame start: resynchronise
      FrameStartLost();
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
      baud = baud_;
      cv_.notify_all();
    }
    if (!ok) BadFrameReceived();
    if (src.transport == Transport::Pty && baud > 0) {
      int64_t due = src.firstByteUs + int64_t(len * 10 * 1000000ull / unsigned(baud));
      int64_t wait = due - NowUs();
      if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
    }
    src.firstByteUs = NowUs();
    if (ok) {
      std::vector<uint8_t> reply = Answer(frame);
      if (!reply.empty()) Deliver(src, frame[unitproto::fbCommand], std::move(reply));
    }
    std::lock_guard<std::mutex> lock(m_);
    ++handled_;
    cv_.notify_all();
  }
}

void UnitPeer::Run() {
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
