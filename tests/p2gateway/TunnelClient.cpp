#include "tests/p2gateway/TunnelClient.h"

#include <arpa/inet.h>
#include <algorithm>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/unitframe/UnitFrame.h"

namespace tunneltest {

int ConnectLoopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(uint16_t(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::optional<std::vector<uint8_t>> ReadUnitFrame(int fd, int timeoutMs) {
  std::vector<uint8_t> got;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (got.size() < 5 || got.size() < size_t(unitproto::FrameLengthFor(got[4]))) {
    int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    pollfd p = {fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, left) != 1) return std::nullopt;
    uint8_t buf[2048];
    size_t want = got.size() < 5 ? 5 - got.size() : size_t(unitproto::FrameLengthFor(got[4])) - got.size();
    ssize_t n = recv(fd, buf, std::min(want, sizeof buf), 0);
    if (n <= 0) return std::nullopt;
    got.insert(got.end(), buf, buf + n);
  }
  return got;
}

std::vector<uint8_t> RequestFrame(uint8_t command, uint8_t arg1, uint8_t arg2, uint8_t units, uint8_t fill) {
  std::vector<uint8_t> data(128 * size_t(units), fill);
  std::vector<uint8_t> frame(size_t(unitproto::FrameLengthFor(units)));
  unitproto::BuildFrame(frame.data(), 0, command, arg1, arg2, units, units ? data.data() : nullptr);
  return frame;
}

}  // namespace tunneltest
