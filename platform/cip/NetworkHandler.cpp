// The adapter's sockets: the encapsulation listener on TCP 44818, the TCP
// connections of the scanners and the class-1 socket on UDP 2222, all on the
// listen address only.
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "platform/cip/CipApi.h"
#include "platform/cip/CipDevice.h"

using namespace cip;

namespace {

constexpr int kMaxClients = 16;
constexpr int kMostDatagramsPerPass = 64;
constexpr int64_t kPollLimitUs = 10000;
// A TCP connection without traffic for this long, and whose peer holds no
// connection, is closed.
constexpr int64_t kSessionInactivityUs = 120000000;

struct Client {
  int fd = -1;
  Session session;
  std::vector<uint8_t> in;  // the message being read: header, then data
  size_t skip = 0;          // data bytes of an over-long message still to drop
  EncapHeader skipped;      // its header, answered once it has been dropped
  int64_t lastUs = 0;
};

int listenFd = -1;
int udpFd = -1;
Client clients[kMaxClients];
int nextSessionId = 1;

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

sockaddr_in Address(uint32_t ip, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(ip);
  return a;
}

int BoundSocket(int type, uint32_t ip, uint16_t port) {
  int fd = socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a = Address(ip, port);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || (type == SOCK_STREAM && listen(fd, 8) != 0)) {
    close(fd);
    return -1;
  }
  return fd;
}

void SendDatagram(uint32_t ip, uint16_t port, const uint8_t* data, size_t size) {
  if (udpFd < 0) return;
  sockaddr_in a = Address(ip, port);
  sendto(udpFd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

void DropClient(Client& c) {
  if (c.fd < 0) return;
  CipSessionClosed(c.session);
  CloseFd(c.fd);
  c = Client{};
}

// A reply goes out whole or the connection is dropped: a peer that does not
// read its replies gets no buffer here.
bool SendAll(Client& c, const std::vector<uint8_t>& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(c.fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return true;
}

// Takes the bytes read from a client, message by message; false when the
// connection is to be closed.
bool Consume(Client& c, const uint8_t* data, size_t size) {
  std::vector<uint8_t> reply;
  while (size > 0) {
    if (c.skip > 0) {
      size_t n = size < c.skip ? size : c.skip;
      c.skip -= n;
      data += n;
      size -= n;
      if (c.skip == 0) {
        Writer w(reply);
        PutEncapHeader(w, ReplyHeader(c.skipped, encap::StatusInvalidLength));
      }
      continue;
    }
    size_t want = kEncapHeaderSize;
    EncapHeader h;
    if (c.in.size() >= kEncapHeaderSize) {
      ParseEncapHeader(c.in.data(), c.in.size(), &h);
      want += h.length;
    }
    size_t n = want - c.in.size();
    if (n > size) n = size;
    c.in.insert(c.in.end(), data, data + n);
    data += n;
    size -= n;
    if (c.in.size() < kEncapHeaderSize) break;
    ParseEncapHeader(c.in.data(), c.in.size(), &h);
    if (h.length > kMaxEncapData) {
      c.skip = h.length;
      c.skipped = h;
      c.in.clear();
      continue;
    }
    if (c.in.size() < kEncapHeaderSize + h.length) continue;
    bool keep = CipProcessEncapsulation(c.session, c.in.data(), c.in.size(), reply);
    c.in.clear();
    if (!keep) {
      SendAll(c, reply);  // what was answered before the session ended
      return false;
    }
  }
  return reply.empty() || SendAll(c, reply);
}

// Takes the waiting connections; false when the listening socket itself failed.
bool Accept(int64_t now) {
  for (;;) {
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      switch (errno) {
        case EAGAIN:
        case EINTR:
        case ECONNABORTED:
        case EPROTO:
        case EPERM:
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM:
          return true;  // nothing waiting, or this one connection failed
        default:
          return false;
      }
    }
    Client* slot = nullptr;
    for (auto& c : clients)
      if (c.fd < 0) {
        slot = &c;
        break;
      }
    if (!slot) {
      close(fd);  // every slot taken
      continue;
    }
    *slot = Client{};
    slot->fd = fd;
    slot->session.id = nextSessionId++;
    if (nextSessionId <= 0) nextSessionId = 1;
    slot->session.peerIp = ntohl(peer.sin_addr.s_addr);
    slot->lastUs = now;
  }
}

void ReadClient(Client& c, int64_t now) {
  uint8_t buffer[4096];
  ssize_t n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (n <= 0 || !Consume(c, buffer, size_t(n))) {
    DropClient(c);
    return;
  }
  c.lastUs = now;
}

// False on an error of the socket itself.
bool ReadDatagrams() {
  uint8_t buffer[2048];
  for (int i = 0; i < kMostDatagramsPerPass; ++i) {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t n = recvfrom(udpFd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
      if (errno == EBADF || errno == ENOTSOCK || errno == EINVAL) return false;
      continue;  // an error a datagram left behind (ICMP): the socket goes on
    }
    CipProcessIoDatagram(ntohl(from.sin_addr.s_addr), buffer, size_t(n));
  }
  return true;
}

}  // namespace

int NetworkHandler_Init() {
  NetworkHandler_Finish();
  uint32_t ip = CipListenIp();
  if (ip == 0 || !CipObjectsBuilt()) return -1;
  listenFd = BoundSocket(SOCK_STREAM, ip, kEipTcpPort);
  udpFd = BoundSocket(SOCK_DGRAM, ip, kEipIoPort);
  if (listenFd < 0 || udpFd < 0) {
    NetworkHandler_Finish();
    return -1;
  }
  CipSetDatagramSender(SendDatagram);
  return 0;
}

int NetworkHandler_ProcessOnce() {
  if (listenFd < 0 || udpFd < 0) return -1;
  int64_t now = CipNowUs();
  int64_t waitUs = CipRunTimers(now);
  if (waitUs > kPollLimitUs) waitUs = kPollLimitUs;
  pollfd fds[2 + kMaxClients];
  int count = 0;
  fds[count++] = {listenFd, POLLIN, 0};
  fds[count++] = {udpFd, POLLIN, 0};
  Client* polled[kMaxClients];
  for (auto& c : clients) {
    if (c.fd < 0) continue;
    polled[count - 2] = &c;
    fds[count++] = {c.fd, POLLIN, 0};
  }
  timespec limit{0, long(waitUs * 1000)};
  int rc = ppoll(fds, nfds_t(count), &limit, nullptr);
  if (rc < 0 && errno != EINTR) return -1;
  now = CipNowUs();
  if (rc > 0) {
    // The listening socket reports no hang-up or error while it is sound.
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL) || fds[1].revents & POLLNVAL) return -1;
    if (fds[1].revents & POLLERR) {
      int err = 0;
      socklen_t len = sizeof err;
      getsockopt(udpFd, SOL_SOCKET, SO_ERROR, &err, &len);  // clears an error a datagram left
    }
    if ((fds[1].revents & POLLIN) && !ReadDatagrams()) return -1;
    for (int i = 2; i < count; ++i)
      if (fds[i].revents) ReadClient(*polled[i - 2], now);
    if ((fds[0].revents & POLLIN) && !Accept(now)) return -1;
  }
  for (auto& c : clients)
    if (c.fd >= 0 && now - c.lastUs > kSessionInactivityUs && !CipPeerHasConnections(c.session.peerIp)) DropClient(c);
  CipRunTimers(now);
  return 0;
}

int NetworkHandler_Finish() {
  for (auto& c : clients) DropClient(c);
  CloseFd(listenFd);
  CloseFd(udpFd);
  CipSetDatagramSender(nullptr);
  return 0;
}
