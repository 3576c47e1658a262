#include "platform/df1d/Daemon.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace df1 {
namespace {

constexpr int kCodeArgument = 0xD1;  // the client's command cannot be sent
constexpr int kCodeChecksum = 0xFE;
constexpr int kCodeNoResponse = 0xFF;
constexpr size_t kMinMessage = 7;    // DST, SRC, CMD, STS, TNS, FNC
constexpr uint8_t kReplyBit = 0x40;
constexpr int kLineWriteMs = 2000;

std::string Errno(const std::string& what) { return what + ": " + strerror(errno); }

}  // namespace

Daemon::Daemon(const DaemonConfig& config)
    : config_(config), check_(config.crc ? Check::Crc : Check::Bcc), receiver_(check_) {}

Daemon::~Daemon() {
  for (auto& c : clients_) close(c.fd);
  for (int fd : {lineFd_, listenFd_, stopPipe_[0], stopPipe_[1]})
    if (fd >= 0) close(fd);
}

bool Daemon::Open(std::string* error) {
  if (pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    *error = Errno("pipe");
    return false;
  }
  lineFd_ = open(config_.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (lineFd_ < 0) {
    *error = Errno(config_.device);
    return false;
  }
  termios tio{};
  if (tcgetattr(lineFd_, &tio) != 0) {
    *error = Errno(config_.device);
    return false;
  }
  cfmakeraw(&tio);
  tio.c_cflag &= ~tcflag_t(CSTOPB | PARENB | CRTSCTS | CSIZE);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  cfsetispeed(&tio, speed_t(config_.speed));
  cfsetospeed(&tio, speed_t(config_.speed));
  if (tcsetattr(lineFd_, TCSANOW, &tio) != 0) {
    *error = Errno(config_.device);
    return false;
  }
  tcflush(lineFd_, TCIOFLUSH);

  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) {
    *error = Errno("socket");
    return false;
  }
  int one = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(uint16_t(config_.port));
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(listenFd_, 8) != 0) {
    *error = Errno("127.0.0.1:" + std::to_string(config_.port));
    return false;
  }
  return true;
}

void Daemon::Stop() {
  char c = 0;
  if (stopPipe_[1] >= 0) (void)!write(stopPipe_[1], &c, 1);
}

int Daemon::Run() {
  for (;;) {
    std::vector<pollfd> fds{{stopPipe_[0], POLLIN, 0}, {lineFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
    for (auto& c : clients_) fds.push_back({c.fd, POLLIN, 0});
    int wait = -1;
    if (state_ != kIdle) wait = int(std::max(0LL, deadline_ - MonotonicMs()));
    int rc = poll(fds.data(), nfds_t(fds.size()), wait);
    if (rc < 0 && errno != EINTR) return 1;
    if (rc > 0) {
      if (fds[0].revents) return 0;
      if (fds[1].revents & POLLIN) {
        if (!ReadLine()) return 1;
      } else if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        return 1;  // the line hung up
      }
      if (fds[2].revents & POLLIN) Accept();
      // Clients by their descriptors: the list may change while they are served.
      for (size_t i = 3; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        for (auto& c : clients_) {
          if (c.fd != fds[i].fd || c.gone) continue;
          if (!ServeClient(c)) c.gone = true;
          break;
        }
      }
    }
    SweepClients();
    if (lineFailed_) return 1;
    if (state_ != kIdle && MonotonicMs() >= deadline_) OnTimeout();
    if (state_ == kIdle && !queue_.empty()) StartNext();
    if (lineFailed_) return 1;
  }
}

void Daemon::Accept() {
  int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  clients_.push_back(Client{nextClientId_++, fd, WireReader(), std::string()});
}

bool Daemon::ServeClient(Client& client) {
  uint8_t buf[2048];
  ssize_t n = recv(client.fd, buf, sizeof buf, MSG_DONTWAIT);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) return false;
  client.reader.Feed(buf, size_t(n));
  uint8_t kind = 0;
  std::vector<uint8_t> payload;
  while (client.reader.Next(&kind, &payload)) {
    if (kind == kWireHello) {
      client.name.assign(payload.begin(), payload.end());
    } else if (kind == kWireMessage) {
      if (payload.size() < 6) return false;  // not even a transaction number
      if (payload.size() < kMinMessage || payload.size() > kMaxMessage) {
        SendToClient(client.id, kWireFailure, {payload[4], payload[5], uint8_t(kCodeArgument)});
        continue;
      }
      queue_.push_back(Command{client.id, payload[4], payload[5], payload});
    }
  }
  return !client.reader.Broken();
}

// The commands a client left queued go with it; its command already on the
// line runs to its end, and the reply is dropped.
void Daemon::SweepClients() {
  for (size_t k = 0; k < clients_.size();) {
    if (!clients_[k].gone) {
      ++k;
      continue;
    }
    int id = clients_[k].id;
    close(clients_[k].fd);
    clients_.erase(clients_.begin() + long(k));
    for (auto it = queue_.begin(); it != queue_.end();) it = it->client == id ? queue_.erase(it) : it + 1;
  }
}

void Daemon::SendToClient(int id, uint8_t kind, const std::vector<uint8_t>& payload) {
  for (auto& c : clients_) {
    if (c.id != id || c.gone) continue;
    std::vector<uint8_t> frame = WireFrame(kind, payload.data(), payload.size());
    // A client that does not take its reply at once is given up.
    ssize_t n = send(c.fd, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n != ssize_t(frame.size())) c.gone = true;
    return;
  }
}

void Daemon::WriteLine(const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  const long long deadline = MonotonicMs() + kLineWriteMs;
  while (done < bytes.size()) {
    ssize_t n = write(lineFd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      lineFailed_ = true;
      return;
    }
    long long left = deadline - MonotonicMs();
    if (left <= 0) return;  // the line does not take bytes: the message goes unanswered
    pollfd p = {lineFd_, POLLOUT, 0};
    poll(&p, 1, int(left));
  }
}

bool Daemon::ReadLine() {
  uint8_t buf[512];
  ssize_t n = read(lineFd_, buf, sizeof buf);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  if (n <= 0) return false;
  // A reply that is still arriving keeps its wait open.
  if (state_ == kWaitReply) deadline_ = MonotonicMs() + config_.timeoutMs;
  std::vector<Event> events;
  receiver_.Feed(buf, size_t(n), events);
  for (const Event& e : events) OnLinkEvent(e);
  return !lineFailed_;
}

void Daemon::OnLinkEvent(const Event& e) {
  switch (e.kind) {
    case Event::Ack:
      if (state_ == kWaitAck) {
        state_ = kWaitReply;
        deadline_ = MonotonicMs() + config_.timeoutMs;
      }
      break;
    case Event::Nak:
      if (state_ != kWaitAck) break;
      if (naks_ < config_.nakRetries) {
        ++naks_;
        WriteLine(frame_);
        deadline_ = MonotonicMs() + config_.timeoutMs;
      } else {
        Fail(kCodeChecksum);
      }
      break;
    case Event::Enq:
      WriteLine(Response(lastResponse_));
      break;
    case Event::BadMessage:
      lastResponse_ = kNak;
      WriteLine(Response(kNak));
      if (state_ != kIdle) sawBadFrame_ = true;
      break;
    case Event::Message: {
      lastResponse_ = kAck;
      WriteLine(Response(kAck));
      bool duplicate = config_.duplicateDetect && e.message == lastReceived_;
      lastReceived_ = e.message;
      if (duplicate || state_ == kIdle) break;
      const auto& m = e.message;
      // The reply may come before the response to the command when that
      // response was lost: the reply acknowledges the command as well.
      bool reply = m.size() >= 6 && m[2] == (current_.message[2] | kReplyBit) && m[4] == uint8_t(lineTns_) &&
                   m[5] == uint8_t(lineTns_ >> 8);
      if (reply) Complete(m);
      break;
    }
  }
}

void Daemon::StartNext() {
  current_ = queue_.front();
  queue_.pop_front();
  ++lineTns_;
  std::vector<uint8_t> m = current_.message;
  m[4] = uint8_t(lineTns_);
  m[5] = uint8_t(lineTns_ >> 8);
  frame_ = EncodeFrame(m, check_);
  naks_ = enqs_ = 0;
  sawBadFrame_ = false;
  state_ = kWaitAck;
  deadline_ = MonotonicMs() + config_.timeoutMs;
  WriteLine(frame_);
}

void Daemon::OnTimeout() {
  if (state_ == kWaitAck && enqs_ < config_.enqRetries) {
    ++enqs_;
    WriteLine(Response(kEnq));
    deadline_ = MonotonicMs() + config_.timeoutMs;
    return;
  }
  Fail(sawBadFrame_ ? kCodeChecksum : kCodeNoResponse);
}

void Daemon::Complete(std::vector<uint8_t> reply) {
  state_ = kIdle;
  reply[4] = current_.tnsLow;
  reply[5] = current_.tnsHigh;
  SendToClient(current_.client, kWireMessage, reply);
}

void Daemon::Fail(int code) {
  state_ = kIdle;
  SendToClient(current_.client, kWireFailure, {current_.tnsLow, current_.tnsHigh, uint8_t(code)});
}

}  // namespace df1
