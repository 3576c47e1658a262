// An EtherNet/IP scanner for the tests: encapsulation requests over TCP,
// explicit requests, Forward Open and Forward Close, and class-1 I/O over UDP
// port 2222 on its own loopback address. It builds every request byte by
// byte from the protocol's layouts, so that the adapter's parsers meet
// frames they did not write.
//
// EtherNet/IP fixes its ports (TCP 44818, UDP 2222): each test that opens an
// adapter takes a number n of its own and puts the adapter and its scanner on
// loopback addresses ending in n (LoopbackPair), so tests run side by side.
// The rest of the address is the test process's own, so that test runs of
// other builds on the same machine, running the same test at the same time,
// take other addresses.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/cip/CipCodec.h"

namespace cipbench {

// 127.a.b.n, with a and b of this process; side 0 is the adapter's, 1 its
// scanner's, 2 another peer's.
std::string LoopbackAddress(int side, int n);

struct LoopbackPair {
  explicit LoopbackPair(int n) : adapter(LoopbackAddress(0, n)), scanner(LoopbackAddress(1, n)) {}
  std::string adapter, scanner;
};

using Bytes = std::vector<uint8_t>;

// ------------------------------------------------------------ request builders

Bytes Encapsulation(uint16_t command, uint32_t session, const Bytes& data, uint32_t options = 0);
// A Message Router request to class/instance (and attribute when >= 0).
Bytes MrRequest(uint8_t service, uint32_t classId, uint32_t instance, int attribute = -1, const Bytes& data = {});
// SendRRData data: interface handle, timeout, null address item, unconnected data item.
Bytes SendRRDataBody(const Bytes& mrRequest);
// SendUnitData data for a class-3 connection.
Bytes SendUnitDataBody(uint32_t connectionId, uint16_t sequenceCount, const Bytes& mrRequest);
// An Unconnected Send to the Connection Manager around a request, routed to
// port 1, link 0 (or the route given).
Bytes UnconnectedSend(const Bytes& mrRequest, const Bytes& route = {0x01, 0x00});

struct ForwardOpenParams {
  unsigned transportClass = 1;
  unsigned configInstance = 102;
  unsigned consumed = 0;  // O->T connection point (the adapter's output assembly)
  unsigned produced = 0;  // T->O connection point (its input assembly)
  unsigned otSize = 0;    // connection sizes in bytes, headers included
  unsigned toSize = 0;
  unsigned otType = cip::conntype::PointToPoint, toType = cip::conntype::PointToPoint;
  uint32_t otRpiUs = 10000, toRpiUs = 10000;
  uint8_t multiplier = 0;  // the time-out is RPI x (4 << multiplier)
  uint16_t serial = 0x0101;
  uint16_t vendor = 0x2222;
  uint32_t originatorSerial = 0x33333333;
  uint32_t toConnectionId = 0x70000001;
  bool withKey = false;
  cip::ElectronicKey key;
  Bytes configData;          // a data segment when not empty
  bool viaUnconnectedSend = false;
};
// A class-1 exclusive owner of consumed (O->T, consumedBytes of data) and
// produced (T->O, producedBytes): the connection sizes add the sequence
// count and, O->T, the run/idle header.
ForwardOpenParams ExclusiveOwner(unsigned consumed, unsigned consumedBytes, unsigned produced = 101,
                                 unsigned producedBytes = 32);
// The Forward Open request (in an Unconnected Send when asked).
Bytes ForwardOpenRequest(const ForwardOpenParams& p);
Bytes ForwardCloseRequest(const ForwardOpenParams& p);
// One class-1 O->T datagram; without the header the data follows the count.
Bytes IoDatagram(uint32_t connectionId, uint32_t sequence, uint16_t count, uint32_t runIdle, const Bytes& data,
                 bool withHeader = true);

// ------------------------------------------------------------------ replies

struct EncapReply {
  cip::EncapHeader header;
  Bytes data;
};

struct MrResult {
  uint8_t service = 0;
  uint8_t generalStatus = 0;
  std::vector<uint16_t> additional;
  Bytes data;
};

struct ForwardOpenResult {
  bool replied = false;
  uint8_t generalStatus = 0xFF;
  std::vector<uint16_t> additional;
  uint32_t otId = 0, toId = 0, otApi = 0, toApi = 0;
};

struct IoDatagramIn {
  uint32_t connectionId = 0;
  uint32_t sequence = 0;
  uint16_t count = 0;
  Bytes data;
};

// ------------------------------------------------------------------ scanner

class Scanner {
 public:
  Scanner(std::string scannerIp, std::string adapterIp);
  ~Scanner();
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  // TCP from the scanner's address to the adapter's port 44818.
  bool Connect(int timeoutMs = 3000);
  void Disconnect();
  bool connected() const { return fd_ >= 0; }
  bool SendRaw(const Bytes& bytes);
  // The next encapsulation message from the adapter.
  std::optional<EncapReply> ReadReply(int timeoutMs = 3000);
  // True when the adapter closed the connection within timeoutMs.
  bool WaitClosed(int timeoutMs);
  std::optional<EncapReply> Exchange(uint16_t command, const Bytes& data, int timeoutMs = 3000);

  bool RegisterSession();
  uint32_t session() const { return session_; }
  void SetSession(uint32_t handle) { session_ = handle; }

  // SendRRData with a Message Router request; the reply.
  std::optional<MrResult> Request(const Bytes& mrRequest, int timeoutMs = 3000);
  std::optional<MrResult> GetAttributeSingle(uint32_t classId, uint32_t instance, int attribute);
  std::optional<MrResult> GetAttributesAll(uint32_t classId, uint32_t instance);
  std::optional<MrResult> SetAttributeSingle(uint32_t classId, uint32_t instance, int attribute, const Bytes& data);
  ForwardOpenResult ForwardOpen(const ForwardOpenParams& p);
  std::optional<MrResult> ForwardClose(const ForwardOpenParams& p);

  // Class-1 I/O from the scanner's address, port 2222.
  bool OpenIo();
  bool SendIo(const Bytes& datagram);
  bool SendIo(uint32_t otId, uint32_t sequence, uint16_t count, uint32_t runIdle, const Bytes& data);
  // The next T->O datagram that carries connectionId (0: any).
  std::optional<IoDatagramIn> ReceiveIo(int timeoutMs, uint32_t connectionId = 0);

 private:
  bool ReadExactly(uint8_t* out, size_t n, int timeoutMs);
  std::string scannerIp_, adapterIp_;
  int fd_ = -1;
  int udp_ = -1;
  uint32_t session_ = 0;
};

// A scanner that keeps a class-1 connection busy on a thread of its own:
// every period it sends its output data, with a sequence count that advances
// (or stays when told), and it keeps the last input data received.
class CyclicExchange {
 public:
  CyclicExchange(Scanner& scanner, uint32_t otId, uint32_t toId, int periodMs);
  ~CyclicExchange();
  void SetOutput(const Bytes& data);
  void SetRunIdle(uint32_t header);
  void HoldCount(bool hold);  // the sequence count stays while held
  void Start();
  void Stop();
  // The last T->O data, and how many datagrams arrived.
  Bytes LastInput();
  int Received();
  uint16_t Count();
  // How many datagrams it has sent.
  uint32_t Sent();

 private:
  void Run();
  Scanner& scanner_;
  uint32_t otId_, toId_;
  int periodMs_;
  std::mutex mutex_;
  Bytes output_, input_;
  uint32_t runIdle_ = 1;
  bool hold_ = false;
  uint32_t sequence_ = 0;
  uint16_t count_ = 0;
  int received_ = 0;
  std::atomic<bool> running_{false};
  std::thread thread_;
};

// The socket of this process bound to ip:port (a listening SOCK_STREAM or a
// SOCK_DGRAM), or -1: for tests that break an adapter's own socket.
int FindSocket(const std::string& ip, uint16_t port, int type);

}  // namespace cipbench
