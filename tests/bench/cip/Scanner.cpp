#include "tests/bench/cip/Scanner.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace cipbench {

std::string LoopbackAddress(int side, int n) {
  // 200 values of a and 85 groups of three values of b.
  static const unsigned process = unsigned(getpid());
  const unsigned a = 1 + process % 200;
  const unsigned b = 3 * (process / 200 % 85) + unsigned(side);
  return "127." + std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(n);
}

namespace {

void Le16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

void Le32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// A padded logical segment of type (0x20 class, 0x24 instance, 0x2C
// connection point, 0x30 attribute).
void Logical(Bytes& b, uint8_t type, uint32_t value) {
  if (value <= 0xFF) {
    b.push_back(type);
    b.push_back(uint8_t(value));
  } else {
    b.push_back(uint8_t(type | 1));
    b.push_back(0);
    Le16(b, uint16_t(value));
  }
}

Bytes ClassInstance(uint32_t classId, uint32_t instance) {
  Bytes p;
  Logical(p, 0x20, classId);
  Logical(p, 0x24, instance);
  return p;
}

Bytes WithPath(uint8_t service, const Bytes& path, const Bytes& data) {
  Bytes b{service, uint8_t(path.size() / 2)};
  Append(b, path);
  Append(b, data);
  return b;
}

uint16_t Params(unsigned type, unsigned size) { return uint16_t((type << 13) | (2u << 10) | (size & 0x1FF)); }

sockaddr_in Address(const std::string& ip, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
  return a;
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// ------------------------------------------------------------------ builders

Bytes Encapsulation(uint16_t command, uint32_t session, const Bytes& data, uint32_t options) {
  Bytes b;
  Le16(b, command);
  Le16(b, uint16_t(data.size()));
  Le32(b, session);
  Le32(b, 0);
  for (int i = 0; i < 8; ++i) b.push_back(uint8_t(0xC0 + i));  // sender context
  Le32(b, options);
  Append(b, data);
  return b;
}

Bytes MrRequest(uint8_t service, uint32_t classId, uint32_t instance, int attribute, const Bytes& data) {
  Bytes path = ClassInstance(classId, instance);
  if (attribute >= 0) Logical(path, 0x30, uint32_t(attribute));
  return WithPath(service, path, data);
}

Bytes SendRRDataBody(const Bytes& mrRequest) {
  Bytes b;
  Le32(b, 0);  // interface handle
  Le16(b, 5);  // timeout
  Le16(b, 2);
  Le16(b, cip::cpf::NullAddress);
  Le16(b, 0);
  Le16(b, cip::cpf::UnconnectedData);
  Le16(b, uint16_t(mrRequest.size()));
  Append(b, mrRequest);
  return b;
}

Bytes SendUnitDataBody(uint32_t connectionId, uint16_t sequenceCount, const Bytes& mrRequest) {
  Bytes b;
  Le32(b, 0);
  Le16(b, 0);
  Le16(b, 2);
  Le16(b, cip::cpf::ConnectedAddress);
  Le16(b, 4);
  Le32(b, connectionId);
  Le16(b, cip::cpf::ConnectedData);
  Le16(b, uint16_t(mrRequest.size() + 2));
  Le16(b, sequenceCount);
  Append(b, mrRequest);
  return b;
}

Bytes UnconnectedSend(const Bytes& mrRequest, const Bytes& route) {
  Bytes data{0x07, 0xF9};  // time tick and ticks
  Le16(data, uint16_t(mrRequest.size()));
  Append(data, mrRequest);
  if (mrRequest.size() % 2) data.push_back(0);
  data.push_back(uint8_t(route.size() / 2));
  data.push_back(0);
  Append(data, route);
  return WithPath(cip::service::UnconnectedSend, ClassInstance(cip::cls::ConnectionManager, 1), data);
}

ForwardOpenParams ExclusiveOwner(unsigned consumed, unsigned consumedBytes, unsigned produced, unsigned producedBytes) {
  ForwardOpenParams p;
  p.consumed = consumed;
  p.produced = produced;
  p.otSize = consumedBytes + 6;
  p.toSize = producedBytes + 2;
  return p;
}

Bytes ForwardOpenRequest(const ForwardOpenParams& p) {
  Bytes path;
  if (p.withKey) {
    path.push_back(0x34);
    path.push_back(0x04);
    Le16(path, p.key.vendor);
    Le16(path, p.key.deviceType);
    Le16(path, p.key.productCode);
    path.push_back(p.key.majorRevision);
    path.push_back(p.key.minorRevision);
  }
  if (p.transportClass == 3) {
    Append(path, ClassInstance(cip::cls::MessageRouter, 1));
  } else {
    Append(path, ClassInstance(cip::cls::Assembly, p.configInstance));
    Logical(path, 0x2C, p.consumed);
    Logical(path, 0x2C, p.produced);
    if (!p.configData.empty()) {
      path.push_back(0x80);
      path.push_back(uint8_t(p.configData.size() / 2));
      Append(path, p.configData);
    }
  }
  Bytes d{0x0A, 0x0E};  // time tick and ticks
  Le32(d, 0);           // O->T id: the adapter chooses
  Le32(d, p.toConnectionId);
  Le16(d, p.serial);
  Le16(d, p.vendor);
  Le32(d, p.originatorSerial);
  d.push_back(p.multiplier);
  d.insert(d.end(), 3, 0);
  Le32(d, p.otRpiUs);
  Le16(d, Params(p.otType, p.otSize));
  Le32(d, p.toRpiUs);
  Le16(d, Params(p.toType, p.toSize));
  d.push_back(p.transportClass == 3 ? 0xA3 : uint8_t(p.transportClass));
  d.push_back(uint8_t(path.size() / 2));
  Append(d, path);
  Bytes fo = WithPath(cip::service::ForwardOpen, ClassInstance(cip::cls::ConnectionManager, 1), d);
  return p.viaUnconnectedSend ? UnconnectedSend(fo) : fo;
}

Bytes ForwardCloseRequest(const ForwardOpenParams& p) {
  Bytes path = p.transportClass == 3 ? ClassInstance(cip::cls::MessageRouter, 1)
                                     : ClassInstance(cip::cls::Assembly, p.configInstance);
  if (p.transportClass != 3) {
    Logical(path, 0x2C, p.consumed);
    Logical(path, 0x2C, p.produced);
  }
  Bytes d{0x0A, 0x0E};
  Le16(d, p.serial);
  Le16(d, p.vendor);
  Le32(d, p.originatorSerial);
  d.push_back(uint8_t(path.size() / 2));
  d.push_back(0);
  Append(d, path);
  Bytes fc = WithPath(cip::service::ForwardClose, ClassInstance(cip::cls::ConnectionManager, 1), d);
  return p.viaUnconnectedSend ? UnconnectedSend(fc) : fc;
}

Bytes IoDatagram(uint32_t connectionId, uint32_t sequence, uint16_t count, uint32_t runIdle, const Bytes& data,
                 bool withHeader) {
  Bytes b;
  Le16(b, 2);
  Le16(b, cip::cpf::SequencedAddress);
  Le16(b, 8);
  Le32(b, connectionId);
  Le32(b, sequence);
  Le16(b, cip::cpf::ConnectedData);
  Le16(b, uint16_t(data.size() + 2 + (withHeader ? 4 : 0)));
  Le16(b, count);
  if (withHeader) Le32(b, runIdle);
  Append(b, data);
  return b;
}

// ------------------------------------------------------------------ scanner

Scanner::Scanner(std::string scannerIp, std::string adapterIp)
    : scannerIp_(std::move(scannerIp)), adapterIp_(std::move(adapterIp)) {}

Scanner::~Scanner() {
  Disconnect();
  if (udp_ >= 0) close(udp_);
}

bool Scanner::Connect(int timeoutMs) {
  Disconnect();
  int64_t deadline = NowMs() + timeoutMs;
  // The adapter may still be starting: try again until the deadline.
  while (NowMs() < deadline) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in local = Address(scannerIp_, 0);
    sockaddr_in remote = Address(adapterIp_, cip::kEipTcpPort);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0) {
      fd_ = fd;
      return true;
    }
    close(fd);
    usleep(20000);
  }
  return false;
}

void Scanner::Disconnect() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  session_ = 0;
}

bool Scanner::SendRaw(const Bytes& bytes) {
  if (fd_ < 0) return false;
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return true;
}

bool Scanner::ReadExactly(uint8_t* out, size_t n, int timeoutMs) {
  int64_t deadline = NowMs() + timeoutMs;
  size_t got = 0;
  while (got < n) {
    int left = int(deadline - NowMs());
    if (left <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) return false;
    ssize_t r = recv(fd_, out + got, n - got, 0);
    if (r <= 0) return false;
    got += size_t(r);
  }
  return true;
}

std::optional<EncapReply> Scanner::ReadReply(int timeoutMs) {
  if (fd_ < 0) return std::nullopt;
  uint8_t header[cip::kEncapHeaderSize];
  if (!ReadExactly(header, sizeof header, timeoutMs)) return std::nullopt;
  EncapReply r;
  cip::ParseEncapHeader(header, sizeof header, &r.header);
  r.data.resize(r.header.length);
  if (r.header.length && !ReadExactly(r.data.data(), r.data.size(), timeoutMs)) return std::nullopt;
  return r;
}

bool Scanner::WaitClosed(int timeoutMs) {
  int64_t deadline = NowMs() + timeoutMs;
  while (fd_ >= 0 && NowMs() < deadline) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, int(deadline - NowMs())) <= 0) continue;
    uint8_t b[256];
    ssize_t n = recv(fd_, b, sizeof b, 0);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return true;
  }
  return false;
}

std::optional<EncapReply> Scanner::Exchange(uint16_t command, const Bytes& data, int timeoutMs) {
  if (!SendRaw(Encapsulation(command, session_, data))) return std::nullopt;
  return ReadReply(timeoutMs);
}

bool Scanner::RegisterSession() {
  auto r = Exchange(cip::encap::RegisterSession, {0x01, 0x00, 0x00, 0x00});
  if (!r || r->header.status != 0 || r->header.session == 0) return false;
  session_ = r->header.session;
  return true;
}

std::optional<MrResult> Scanner::Request(const Bytes& mrRequest, int timeoutMs) {
  auto r = Exchange(cip::encap::SendRRData, SendRRDataBody(mrRequest), timeoutMs);
  if (!r || r->header.status != 0 || r->data.size() < 6) return std::nullopt;
  cip::Cpf c;
  if (!cip::ParseCpf(r->data.data() + 6, r->data.size() - 6, &c)) return std::nullopt;
  const cip::CpfItem* item = c.Find(cip::cpf::UnconnectedData);
  cip::MrReply reply;
  if (!item || !cip::ParseMrReply(item->data, item->length, &reply)) return std::nullopt;
  MrResult m;
  m.service = reply.service;
  m.generalStatus = reply.generalStatus;
  m.additional.assign(reply.additional, reply.additional + reply.additionalCount);
  m.data.assign(reply.data, reply.data + reply.dataSize);
  return m;
}

std::optional<MrResult> Scanner::GetAttributeSingle(uint32_t classId, uint32_t instance, int attribute) {
  return Request(MrRequest(cip::service::GetAttributeSingle, classId, instance, attribute));
}

std::optional<MrResult> Scanner::GetAttributesAll(uint32_t classId, uint32_t instance) {
  return Request(MrRequest(cip::service::GetAttributesAll, classId, instance));
}

std::optional<MrResult> Scanner::SetAttributeSingle(uint32_t classId, uint32_t instance, int attribute,
                                                   const Bytes& data) {
  return Request(MrRequest(cip::service::SetAttributeSingle, classId, instance, attribute, data));
}

ForwardOpenResult Scanner::ForwardOpen(const ForwardOpenParams& p) {
  ForwardOpenResult result;
  auto m = Request(ForwardOpenRequest(p));
  if (!m) return result;
  result.replied = true;
  result.generalStatus = m->generalStatus;
  result.additional = m->additional;
  if (m->generalStatus == 0 && m->data.size() >= 26) {
    cip::Reader r(m->data.data(), m->data.size());
    result.otId = r.U32();
    result.toId = r.U32();
    r.Skip(8);
    result.otApi = r.U32();
    result.toApi = r.U32();
  }
  return result;
}

std::optional<MrResult> Scanner::ForwardClose(const ForwardOpenParams& p) { return Request(ForwardCloseRequest(p)); }

bool Scanner::OpenIo() {
  if (udp_ >= 0) return true;
  udp_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (udp_ < 0) return false;
  int one = 1;
  setsockopt(udp_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in local = Address(scannerIp_, cip::kEipIoPort);
  if (bind(udp_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    close(udp_);
    udp_ = -1;
    return false;
  }
  return true;
}

bool Scanner::SendIo(const Bytes& datagram) {
  if (udp_ < 0) return false;
  sockaddr_in remote = Address(adapterIp_, cip::kEipIoPort);
  return sendto(udp_, datagram.data(), datagram.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&remote),
                sizeof remote) == ssize_t(datagram.size());
}

bool Scanner::SendIo(uint32_t otId, uint32_t sequence, uint16_t count, uint32_t runIdle, const Bytes& data) {
  return SendIo(IoDatagram(otId, sequence, count, runIdle, data));
}

std::optional<IoDatagramIn> Scanner::ReceiveIo(int timeoutMs, uint32_t connectionId) {
  if (udp_ < 0) return std::nullopt;
  int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    int left = int(deadline - NowMs());
    pollfd p{udp_, POLLIN, 0};
    if (poll(&p, 1, left > 0 ? left : 0) <= 0) return std::nullopt;
    uint8_t buffer[2048];
    ssize_t n = recv(udp_, buffer, sizeof buffer, 0);
    if (n <= 0) continue;
    cip::IoPacket packet;
    if (!cip::ParseIoPacket(buffer, size_t(n), &packet) || packet.size < 2) continue;
    if (connectionId && packet.connectionId != connectionId) continue;
    IoDatagramIn in;
    in.connectionId = packet.connectionId;
    in.sequence = packet.sequence;
    in.count = uint16_t(packet.data[0] | (packet.data[1] << 8));
    in.data.assign(packet.data + 2, packet.data + packet.size);
    return in;
  }
}

// ------------------------------------------------------------ cyclic exchange

CyclicExchange::CyclicExchange(Scanner& scanner, uint32_t otId, uint32_t toId, int periodMs)
    : scanner_(scanner), otId_(otId), toId_(toId), periodMs_(periodMs) {}

CyclicExchange::~CyclicExchange() { Stop(); }

void CyclicExchange::SetOutput(const Bytes& data) {
  std::lock_guard<std::mutex> lock(mutex_);
  output_ = data;
}

void CyclicExchange::SetRunIdle(uint32_t header) {
  std::lock_guard<std::mutex> lock(mutex_);
  runIdle_ = header;
}

void CyclicExchange::HoldCount(bool hold) {
  std::lock_guard<std::mutex> lock(mutex_);
  hold_ = hold;
}

void CyclicExchange::Start() {
  if (running_.exchange(true)) return;
  thread_ = std::thread([this] { Run(); });
}

void CyclicExchange::Stop() {
  if (!running_.exchange(false)) return;
  if (thread_.joinable()) thread_.join();
}

Bytes CyclicExchange::LastInput() {
  std::lock_guard<std::mutex> lock(mutex_);
  return input_;
}

int CyclicExchange::Received() {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

uint32_t CyclicExchange::Sent() {
  std::lock_guard<std::mutex> lock(mutex_);
  return sequence_;
}

uint16_t CyclicExchange::Count() {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

void CyclicExchange::Run() {
  while (running_.load()) {
    int64_t due = NowMs() + periodMs_;
    for (int left = periodMs_; left > 0; left = int(due - NowMs())) {
      auto in = scanner_.ReceiveIo(left, toId_);
      if (!in) break;
      std::lock_guard<std::mutex> lock(mutex_);
      input_ = in->data;
      ++received_;
    }
    Bytes datagram;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!hold_ || sequence_ == 0) ++count_;
      ++sequence_;
      datagram = IoDatagram(otId_, sequence_, count_, runIdle_, output_);
    }
    scanner_.SendIo(datagram);
  }
}

int FindSocket(const std::string& ip, uint16_t port, int type) {
  for (int fd = 3; fd < 4096; ++fd) {
    int t = 0;
    socklen_t tl = sizeof t;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &t, &tl) != 0 || t != type) continue;
    int listening = 0;
    socklen_t ll = sizeof listening;
    if (type == SOCK_STREAM && (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &ll) != 0 || !listening))
      continue;  // an accepted connection shares the listener's address
    sockaddr_in a{};
    socklen_t al = sizeof a;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &al) != 0 || a.sin_family != AF_INET) continue;
    sockaddr_in want = Address(ip, port);
    if (a.sin_port == want.sin_port && a.sin_addr.s_addr == want.sin_addr.s_addr) return fd;
  }
  return -1;
}

}  // namespace cipbench
