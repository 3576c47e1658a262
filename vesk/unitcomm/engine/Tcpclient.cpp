#include "vesk/unitcomm/engine/Tcpclient.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/core/Clock.h"

// ---------------------------------------------------------------------------
// Client socket

TClientSocket::~TClientSocket() {
  if (fd_ >= 0) ::close(fd_);
}

void TClientSocket::Open() {
  if (active_) return;
  if (OnConnecting) OnConnecting();
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(Port));
  // Only a dotted IPv4 address is accepted as the unit's address.
  if (inet_pton(AF_INET, Address.c_str(), &a.sin_addr) != 1) {
    if (OnError) OnError(EINVAL);
    throw ESocketError("invalid address", EINVAL);
  }
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    int e = errno;
    if (OnError) OnError(e);
    throw ESocketError(std::strerror(e), e);
  }
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    int e = errno;
    ::close(fd);
    if (OnError) OnError(e);
    throw ESocketError(std::strerror(e), e);
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  fd_ = fd;
  active_.store(true, std::memory_order_release);
  if (OnConnect) OnConnect();
}

void TClientSocket::Shutdown() {
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void TClientSocket::Close() {
  if (!active_) return;
  active_.store(false, std::memory_order_release);
  if (BeforeClose) BeforeClose();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (OnDisconnect) OnDisconnect();
}

// ---------------------------------------------------------------------------
// The link

void TcpHandover::Put(const uint8_t* frame, int length, int replyLength) {
  std::lock_guard<std::mutex> lock(m_);
  const int n = std::max(0, std::min(length, int(sizeof frame_)));
  std::memcpy(frame_, frame, size_t(n));
  FrameLength = n;
  ReplyLength = replyLength;
  Sent = 0;
  Receiving = 0;
  generation_.fetch_add(1, std::memory_order_acq_rel);
  SendRequest.store(1, std::memory_order_release);
}

uint64_t TcpHandover::Take(uint8_t* out, int* length) {
  std::lock_guard<std::mutex> lock(m_);
  int n = FrameLength.load();
  if (n < 0 || n > int(sizeof frame_)) n = 0;
  std::memcpy(out, frame_, size_t(n));
  *length = n;
  return generation_.load(std::memory_order_acquire);
}

bool TcpLink::Open() {
  try {
    socket_.Open();
  } catch (const ESocketError&) {
    return false;
  }
  return socket_.Active();
}

void TcpLink::SendFrame(const uint8_t* frame, int length, int replyLength) {
  Handover.Put(frame, length, replyLength);
  if (thread_) thread_->Wake();
}

void TcpLink::Close() { socket_.Close(); }

unitlink::LinkState TcpLink::State() const {
  return socket_.Active() ? unitlink::LinkState::Open : unitlink::LinkState::Closed;
}

// ---------------------------------------------------------------------------
// Client thread

TClientThread::TClientThread(TcpLink& link, TClientSocket& socket) : link_(link), socket_(socket) {
  // A write to a socket the peer closed must not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  thread_ = std::thread([this] { Execute(); });
}

TClientThread::~TClientThread() {
  Terminate();
  Join();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void TClientThread::Terminate() {
  terminated_.store(true, std::memory_order_release);
  Wake();
}

void TClientThread::Join() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TClientThread::SetPaused(bool paused) {
  paused_.store(paused, std::memory_order_release);
  Wake();
  if (!paused || std::this_thread::get_id() == thread_.get_id()) return;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
  while (!Holding() && !Finished() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
}

void TClientThread::Wake() {
  if (wakeFd_ < 0) return;
  uint64_t one = 1;
  ssize_t r = ::write(wakeFd_, &one, sizeof one);
  (void)r;
}

void TClientThread::SetName() {
  pthread_setname_np(pthread_self(), "client_thread");
  // Lower than normal priority; refused quietly where not allowed.
  setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 5);
}

void TClientThread::Execute() {
  SetName();
  const int fd = socket_.Handle();
  uint8_t tx[1031];
  int txLength = 0;
  uint64_t generation = 0;
  uint8_t rx[1050];
  int count = 0;
  int64_t sliceStart = platform::TickMs();
  int64_t lastProgress = sliceStart;
  bool failed = false;
  auto drainWake = [this] {
    uint64_t v;
    while (::read(wakeFd_, &v, sizeof v) > 0) {
    }
  };
  while (!Terminated() && socket_.Active()) {
    if (Paused()) {
      holding_.store(true, std::memory_order_release);
      pollfd p{wakeFd_, POLLIN, 0};
      ::poll(&p, 1, 50);
      drainWake();
      continue;
    }
    holding_.store(false, std::memory_order_release);
    TcpHandover& h = link_.Handover;
    bool sending = h.SendRequest.load(std::memory_order_acquire) != 0;
    if (sending) {
      if (h.Generation() != generation || txLength == 0) {
        // A new request takes over, even in the middle of the last one. What
        // is left of an abandoned reply is read away first, so it cannot be
        // taken for the answer to this frame.
        generation = h.Take(tx, &txLength);
        count = 0;
        uint8_t junk[1024];
        for (;;) {
          ssize_t n = ::recv(fd, junk, sizeof junk, MSG_DONTWAIT);
          if (n > 0) continue;
          if (n == 0) failed = true;
          break;
        }
        if (failed) break;
        lastProgress = platform::TickMs();
      }
      if (count < txLength) {
        ssize_t n = ::send(fd, tx + count, size_t(txLength - count), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
          count += int(n);
          lastProgress = platform::TickMs();
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
          if (platform::TickMs() - lastProgress >= kStreamTimeoutMs) {
            failed = true;
            break;
          }
          pollfd p[2] = {{fd, POLLOUT, 0}, {wakeFd_, POLLIN, 0}};
          ::poll(p, 2, 10);
          drainWake();
        } else {
          failed = true;
          break;
        }
        count_.store(count, std::memory_order_release);
        continue;
      }
      // Written: only now is the request done, unless a newer one came.
      if (h.Generation() != generation) continue;
      h.SendRequest.store(0, std::memory_order_release);
      h.Receiving.store(1, std::memory_order_release);
      h.Sent.store(1, std::memory_order_release);
      count = 0;
      count_.store(0, std::memory_order_release);
      sliceStart = platform::TickMs();
      continue;
    }
    if (h.Receiving.load(std::memory_order_acquire)) {
      int want = std::min<int>(h.ReplyLength.load(), int(sizeof rx));
      if (count < want) {
        pollfd p[2] = {{fd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        ::poll(p, 2, 10);
        drainWake();
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
          ssize_t n = ::recv(fd, rx + count, size_t(want - count), MSG_DONTWAIT);
          if (n > 0) {
            count += int(n);
            count_.store(count, std::memory_order_release);
            sliceStart = platform::TickMs();
          } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            failed = true;  // the peer closed the connection, or the socket failed
            break;
          }
        } else if (platform::TickMs() - sliceStart >= kSliceMs) {
          // No data within the slice: what came so far is dropped and the
          // reply is read again from its start.
          count = 0;
          count_.store(0, std::memory_order_release);
          sliceStart = platform::TickMs();
        }
      }
      if (count >= want && want > 0 && h.Receiving.load(std::memory_order_acquire) &&
          !h.SendRequest.load(std::memory_order_acquire)) {
        if (unitlink::LinkListener* listener = link_.Listener()) listener->LinkBytes(link_, rx, want);
        h.Receiving.store(0, std::memory_order_release);
        count = 0;
        count_.store(0, std::memory_order_release);
      }
      continue;
    }
    // Idle: wait for a request (or the peer closing).
    pollfd p[2] = {{wakeFd_, POLLIN, 0}, {fd, POLLRDHUP, 0}};
    ::poll(p, 2, 50);
    drainWake();
    if (p[1].revents & (POLLRDHUP | POLLHUP | POLLERR)) {
      char c;
      ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        failed = true;
        break;
      }
    }
  }
  // A frame handed over just before the connection closes still goes out
  // (bounded), so closing right after a send never drops the frame.
  TcpHandover& h = link_.Handover;
  if (!failed && h.SendRequest.load(std::memory_order_acquire)) {
    if (h.Generation() != generation || txLength == 0) {
      h.Take(tx, &txLength);
      count = 0;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    while (count < txLength && std::chrono::steady_clock::now() < end) {
      ssize_t n = ::send(fd, tx + count, size_t(txLength - count), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        count += int(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 10);
      } else {
        break;
      }
    }
  }
  if (failed && !Terminated()) {
    terminated_.store(true, std::memory_order_release);
    if (link_.OnFailed) link_.OnFailed();
  }
  finished_.store(true, std::memory_order_release);
}
