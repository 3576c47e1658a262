// The adapter stack against the test scanner on loopback: encapsulation
// commands, the objects' attributes, Forward Open accepted and refused,
// class-1 I/O in both directions, sequence counts, time-outs, explicit
// connections and the network handler's failures. Each test has its own pair
// of addresses (LoopbackPair).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/cip/CipApi.h"
#include "platform/cip/CipCodec.h"
#include "platform/cip/DeviceData.h"
#include "tests/bench/cip/Scanner.h"
#include "tests/platform/cip/TestApplication.h"

namespace {

using cipbench::Bytes;
using cipbench::ForwardOpenParams;
using cipbench::LoopbackPair;
using cipbench::Scanner;
using ciptest::CountOf;
using ciptest::FakeClock;
using ciptest::WaitFor;
using namespace cip;

// An adapter on a loopback address ending in n with the test application, and
// a scanner on another.
struct Bench {
  explicit Bench(int n, bool fakeClock = false) : pair(n), runner(pair.adapter), scanner(pair.scanner, pair.adapter) {
    ciptest::ResetApp();
    if (fakeClock) FakeClock::Install();
    configureNetworkInterface("192.168.1.20", "255.255.255.0", "192.168.1.1");
    const uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    configureMACAddress(mac);
    setDeviceSerialNumber(850001234);
    started = runner.Start();
  }
  ~Bench() {
    runner.Stop();
    FakeClock::Remove();
  }
  bool Ready() { return started && scanner.Connect() && scanner.RegisterSession(); }

  LoopbackPair pair;
  ciptest::StackRunner runner;
  Scanner scanner;
  bool started = false;
};

// The connection of point 0: O->T 150 (8 bytes), T->O 100 (4 bytes).
ForwardOpenParams Point0() { return cipbench::ExclusiveOwner(150, 8, 100, 4); }

uint32_t Le32At(const Bytes& b, size_t at) {
  return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}

TEST(CipStack, EncapsulationCommands) {
  Bench b(11);
  ASSERT_TRUE(b.started);
  Scanner& s = b.scanner;
  ASSERT_TRUE(s.Connect());

  auto identity = s.Exchange(encap::ListIdentity, {});
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->header.status, 0u);
  EXPECT_EQ(identity->header.context[0], 0xC0) << "the sender context comes back";
  Cpf cpf;
  ASSERT_TRUE(ParseCpf(identity->data.data(), identity->data.size(), &cpf));
  ASSERT_EQ(cpf.count, 1);
  ASSERT_EQ(cpf.items[0].type, cpf::ListIdentity);
  Bytes item(cpf.items[0].data, cpf.items[0].data + cpf.items[0].length);
  in_addr adapter{};
  ASSERT_EQ(inet_pton(AF_INET, b.pair.adapter.c_str(), &adapter), 1);
  const auto* octet = reinterpret_cast<const uint8_t*>(&adapter.s_addr);
  Bytes expectedStart{0x01, 0x00, 0x00, 0x02, 0xAF, 0x12, octet[0], octet[1], octet[2], octet[3]};
  EXPECT_EQ(Bytes(item.begin(), item.begin() + 10), expectedStart) << "version, family, port 44818, address";
  Bytes identityData{0x01, 0x00, 0x0C, 0x00, 0xE9, 0xFD, 0x01, 0x02};
  EXPECT_EQ(Bytes(item.begin() + 18, item.begin() + 26), identityData) << "vendor 1, type 12, product 65001, 1.2";
  EXPECT_EQ(Le32At(item, 28), 850001234u);
  EXPECT_EQ(std::string(item.begin() + 33, item.begin() + 41), "M7340-P2");
  EXPECT_EQ(item[32], 8);

  auto services = s.Exchange(encap::ListServices, {});
  ASSERT_TRUE(services);
  ASSERT_TRUE(ParseCpf(services->data.data(), services->data.size(), &cpf));
  ASSERT_EQ(cpf.items[0].type, cpf::ListServices);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cpf.items[0].data) + 4), "Communications");

  struct Case {
    const char* what;
    uint16_t command;
    Bytes data;
    uint32_t status;
  } before[] = {
      {"SendRRData before a session", encap::SendRRData, cipbench::SendRRDataBody({0x0E, 0x00}), encap::StatusInvalidSession},
      {"unknown command", 0x0099, {}, encap::StatusInvalidCommand},
      {"protocol version 2", encap::RegisterSession, {0x02, 0x00, 0x00, 0x00}, encap::StatusUnsupportedProtocol},
      {"RegisterSession without its data", encap::RegisterSession, {}, encap::StatusInvalidLength},
  };
  for (const Case& c : before) {
    auto r = s.Exchange(c.command, c.data);
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->header.status, c.status) << c.what;
  }
  ASSERT_TRUE(s.RegisterSession());
  auto again = s.Exchange(encap::RegisterSession, {0x01, 0x00, 0x00, 0x00});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->header.status, encap::StatusInvalidCommand) << "one session per connection";

  uint32_t session = s.session();
  s.SetSession(session + 1);
  auto wrong = s.Exchange(encap::SendRRData, cipbench::SendRRDataBody({0x0E, 0x00}));
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->header.status, encap::StatusInvalidSession);
  s.SetSession(session);

  // An over-long message is skipped whole and answered; the next is read as usual.
  ASSERT_TRUE(s.SendRaw(cipbench::Encapsulation(encap::SendRRData, session, Bytes(3000, 0x5A))));
  auto skipped = s.ReadReply();
  ASSERT_TRUE(skipped);
  EXPECT_EQ(skipped->header.status, encap::StatusInvalidLength);
  // Options that are not 0: the message is dropped without a reply.
  ASSERT_TRUE(s.SendRaw(cipbench::Encapsulation(encap::ListServices, session, {}, 1)));
  auto name = s.GetAttributeSingle(cls::Identity, 1, 7);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->generalStatus, 0);

  ASSERT_TRUE(s.SendRaw(cipbench::Encapsulation(encap::UnRegisterSession, session, {})));
  EXPECT_TRUE(s.WaitClosed(3000)) << "UnRegisterSession ends the TCP connection";
}

TEST(CipStack, ObjectAttributes) {
  Bench b(12);
  ASSERT_TRUE(b.Ready());
  ciptest::SetProduced(0, 0x41);
  ciptest::SetProduced(3, 0x44);
  struct Case {
    const char* what;
    Bytes request;
    uint8_t status;
    Bytes data;  // expected reply data (checked when not empty)
  } cases[] = {
      {"identity, all", cipbench::MrRequest(service::GetAttributesAll, cls::Identity, 1), 0,
       {0x01, 0x00, 0x0C, 0x00, 0xE9, 0xFD, 0x01, 0x02, 0x34, 0x00, 0x52, 0xFD, 0xA9, 0x32, 0x08, 'M', '7', '3', '4',
        '0', '-', 'P', '2'}},
      {"identity serial", cipbench::MrRequest(service::GetAttributeSingle, cls::Identity, 1, 6), 0,
       {0x52, 0xFD, 0xA9, 0x32}},
      {"identity attribute 8", cipbench::MrRequest(service::GetAttributeSingle, cls::Identity, 1, 8),
       status::AttributeNotSupported, {}},
      {"identity instance 2", cipbench::MrRequest(service::GetAttributeSingle, cls::Identity, 2, 1),
       status::PathDestinationUnknown, {}},
      {"identity, unknown service", cipbench::MrRequest(0x4B, cls::Identity, 1), status::ServiceNotSupported, {}},
      {"message router object list", cipbench::MrRequest(service::GetAttributeSingle, cls::MessageRouter, 1, 1), 0,
       {0x06, 0x00, 0x01, 0x00, 0x02, 0x00, 0x04, 0x00, 0x06, 0x00, 0xF5, 0x00, 0xF6, 0x00}},
      {"assembly data", cipbench::MrRequest(service::GetAttributeSingle, cls::Assembly, 100, 3), 0,
       {0x41, 0x00, 0x00, 0x44}},
      {"assembly size", cipbench::MrRequest(service::GetAttributeSingle, cls::Assembly, 150, 4), 0, {0x08, 0x00}},
      {"assembly class, highest instance", cipbench::MrRequest(service::GetAttributeSingle, cls::Assembly, 0, 2), 0,
       {0x97, 0x00}},
      {"assembly that does not exist", cipbench::MrRequest(service::GetAttributeSingle, cls::Assembly, 999, 3),
       status::PathDestinationUnknown, {}},
      {"assembly data too short", cipbench::MrRequest(service::SetAttributeSingle, cls::Assembly, 150, 3, Bytes(7, 1)),
       status::NotEnoughData, {}},
      {"assembly data too long", cipbench::MrRequest(service::SetAttributeSingle, cls::Assembly, 150, 3, Bytes(9, 1)),
       status::TooMuchData, {}},
      {"assembly size is not settable", cipbench::MrRequest(service::SetAttributeSingle, cls::Assembly, 150, 4, {8, 0}),
       status::AttributeNotSettable, {}},
      {"TCP/IP interface configuration", cipbench::MrRequest(service::GetAttributeSingle, cls::TcpIp, 1, 5), 0,
       {20, 1, 168, 192, 0, 255, 255, 255, 1, 1, 168, 192, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"TCP/IP link object", cipbench::MrRequest(service::GetAttributeSingle, cls::TcpIp, 1, 4), 0,
       {0x02, 0x00, 0x20, 0xF6, 0x24, 0x01}},
      {"TCP/IP is not set through the network", cipbench::MrRequest(service::SetAttributeSingle, cls::TcpIp, 1, 5, Bytes(22)),
       status::AttributeNotSettable, {}},
      {"Ethernet link address", cipbench::MrRequest(service::GetAttributeSingle, cls::EthernetLink, 1, 3), 0,
       {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
      {"unknown class", cipbench::MrRequest(service::GetAttributeSingle, 0x99, 1, 1), status::PathDestinationUnknown, {}},
      {"path without an instance", {0x0E, 0x01, 0x20, 0x01}, status::PathSegmentError, {}},
      {"path size past the request", {0x0E, 0x09, 0x20, 0x01}, status::PathSegmentError, {}},
      {"Forward Close of nothing", cipbench::ForwardCloseRequest(Point0()), status::ConnectionFailure, {}},
  };
  for (const Case& c : cases) {
    auto r = b.scanner.Request(c.request);
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->service, uint8_t(c.request[0] | 0x80)) << c.what;
    EXPECT_EQ(r->generalStatus, c.status) << c.what;
    if (!c.data.empty()) {
      EXPECT_EQ(r->data, c.data) << c.what;
    }
  }
  EXPECT_GE(ciptest::BeforeSendCalls(), 1) << "an assembly is refreshed before it is read";

  auto set = b.scanner.SetAttributeSingle(cls::Assembly, 150, 3, {1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_TRUE(set);
  EXPECT_EQ(set->generalStatus, 0);
  ASSERT_TRUE(WaitFor([] { return CountOf("received", 150) == 1; }));
  EXPECT_EQ(ciptest::ConsumedSeen(), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));

  auto reset = b.scanner.Request(cipbench::MrRequest(service::Reset, cls::Identity, 1, -1, {0x01}));
  ASSERT_TRUE(reset);
  EXPECT_EQ(reset->generalStatus, 0);
  EXPECT_EQ(CountOf("reset", 1), 1);
}

TEST(CipStack, ForwardOpenAcceptedDirectAndThroughUnconnectedSend) {
  Bench b(13);
  ASSERT_TRUE(b.Ready());
  ASSERT_TRUE(b.scanner.OpenIo());
  ciptest::SetProduced(1, 0x77);
  for (bool routed : {false, true}) {
    ForwardOpenParams p = Point0();
    p.viaUnconnectedSend = routed;
    p.serial = routed ? 0x0202 : 0x0101;
    p.toConnectionId = routed ? 0x70000002 : 0x70000001;
    p.otRpiUs = 20000;
    p.toRpiUs = 15000;
    auto fo = b.scanner.ForwardOpen(p);
    ASSERT_TRUE(fo.replied) << routed;
    ASSERT_EQ(fo.generalStatus, 0) << routed;
    EXPECT_NE(fo.otId, 0u);
    EXPECT_EQ(fo.toId, p.toConnectionId);
    EXPECT_EQ(fo.otApi, 20000u);
    EXPECT_EQ(fo.toApi, 15000u);
    EXPECT_EQ(CountOf("opened", 150), routed ? 2 : 1);
    auto in = b.scanner.ReceiveIo(3000, p.toConnectionId);
    ASSERT_TRUE(in) << "the adapter produces at the T->O interval";
    EXPECT_EQ(in->data, (Bytes{0x00, 0x77, 0x00, 0x00}));
    auto next = b.scanner.ReceiveIo(3000, p.toConnectionId);
    ASSERT_TRUE(next);
    EXPECT_GT(next->sequence, in->sequence);
    EXPECT_EQ(uint16_t(next->count - in->count), 1) << "new data each time: the count advances";

    auto close = b.scanner.ForwardClose(p);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->generalStatus, 0) << routed;
    EXPECT_EQ(CountOf("closed", 150), routed ? 2 : 1);
    EXPECT_EQ(CipOpenIoConnections(), 0);
  }
}

TEST(CipStack, ForwardOpenRefusals) {
  Bench b(14);
  ASSERT_TRUE(b.Ready());
  struct Case {
    const char* what;
    void (*change)(ForwardOpenParams&);
    uint16_t extended;
    int additional;  // -1: none
  } cases[] = {
      {"no connection point consumes 999", [](ForwardOpenParams& p) { p.consumed = 999; },
       connstatus::InvalidConsumingPath, -1},
      {"point 0 does not produce 120", [](ForwardOpenParams& p) { p.produced = 120; }, connstatus::InvalidProducingPath,
       -1},
      {"point 0 is not configured by 103", [](ForwardOpenParams& p) { p.configInstance = 103; },
       connstatus::InvalidConfigurationPath, -1},
      {"configuration data of the wrong size", [](ForwardOpenParams& p) { p.configData = {1, 2, 3, 4}; },
       connstatus::InvalidConfigurationPath, -1},
      {"O->T size without the run/idle header", [](ForwardOpenParams& p) { p.otSize = 10; },
       connstatus::InvalidConnectionSize, 14},
      {"T->O size with a header", [](ForwardOpenParams& p) { p.toSize = 10; }, connstatus::InvalidConnectionSize, 6},
      {"transport class 2", [](ForwardOpenParams& p) { p.transportClass = 2; }, connstatus::TransportNotSupported, -1},
      {"multicast T->O", [](ForwardOpenParams& p) { p.toType = conntype::Multicast; }, connstatus::InvalidNetworkParams,
       -1},
      {"RPI of 0", [](ForwardOpenParams& p) { p.otRpiUs = 0; }, connstatus::RpiNotSupported, -1},
      {"time-out multiplier 8", [](ForwardOpenParams& p) { p.multiplier = 8; }, connstatus::InvalidNetworkParams, -1},
      {"another vendor's key",
       [](ForwardOpenParams& p) {
         p.withKey = true;
         p.key.vendor = 2;
       },
       connstatus::VendorOrProductMismatch, -1},
      {"another device type",
       [](ForwardOpenParams& p) {
         p.withKey = true;
         p.key.deviceType = 7;
       },
       connstatus::DeviceTypeMismatch, -1},
      {"major revision 2",
       [](ForwardOpenParams& p) {
         p.withKey = true;
         p.key.majorRevision = 2;
       },
       connstatus::RevisionMismatch, -1},
      {"minor revision 3, compatible",
       [](ForwardOpenParams& p) {
         p.withKey = true;
         p.key.majorRevision = 0x81;
         p.key.minorRevision = 3;
       },
       connstatus::RevisionMismatch, -1},
  };
  for (const Case& c : cases) {
    ForwardOpenParams p = Point0();
    c.change(p);
    auto fo = b.scanner.ForwardOpen(p);
    ASSERT_TRUE(fo.replied) << c.what;
    EXPECT_EQ(fo.generalStatus, status::ConnectionFailure) << c.what;
    ASSERT_GE(fo.additional.size(), 1u) << c.what;
    EXPECT_EQ(fo.additional[0], c.extended) << c.what;
    if (c.additional >= 0) {
      ASSERT_EQ(fo.additional.size(), 2u) << c.what;
      EXPECT_EQ(fo.additional[1], c.additional) << c.what << ": the size the adapter needs";
    }
  }
  EXPECT_EQ(CipOpenIoConnections(), 0);

  // A key that fits (compatible with 1.1) opens; a second owner of 150 does not.
  ForwardOpenParams owner = Point0();
  owner.withKey = true;
  owner.key = {kVendorId, kDeviceType, kProductCode, 0x81, 1};
  ASSERT_EQ(b.scanner.ForwardOpen(owner).generalStatus, 0);
  auto duplicate = b.scanner.ForwardOpen(owner);
  ASSERT_EQ(duplicate.generalStatus, status::ConnectionFailure);
  EXPECT_EQ(duplicate.additional[0], connstatus::DuplicateForwardOpen);
  ForwardOpenParams second = Point0();
  second.serial = 0x0999;
  auto conflict = b.scanner.ForwardOpen(second);
  ASSERT_EQ(conflict.generalStatus, status::ConnectionFailure);
  EXPECT_EQ(conflict.additional[0], connstatus::OwnershipConflict);
  ForwardOpenParams small = Point0();
  small.serial = 0x0998;
  small.consumed = 151;
  small.otSize = 2 + 6;
  EXPECT_EQ(b.scanner.ForwardOpen(small).generalStatus, 0) << "point 1 has an owner of its own";
  EXPECT_EQ(CipOpenIoConnections(), 2);

  auto cut = b.scanner.Request({service::ForwardOpen, 0x02, 0x20, 0x06, 0x24, 0x01, 0x0A, 0x0E, 0x00});
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->generalStatus, status::NotEnoughData);
}

TEST(CipStack, ClassOneDataBothWaysWithRunIdleAndTheOriginatorOnly) {
  Bench b(15);
  ASSERT_TRUE(b.Ready());
  ASSERT_TRUE(b.scanner.OpenIo());
  auto fo = b.scanner.ForwardOpen(Point0());
  ASSERT_EQ(fo.generalStatus, 0);

  ASSERT_TRUE(b.scanner.SendIo(fo.otId, 1, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_TRUE(WaitFor([] { return CountOf("received", 150) == 1; }));
  EXPECT_EQ(ciptest::ConsumedSeen(), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(CountOf("runidle", 1), 1) << "the header changed from 0 to run";

  ASSERT_TRUE(b.scanner.SendIo(fo.otId, 2, 2, 0, {9, 9, 9, 9, 9, 9, 9, 9}));
  ASSERT_TRUE(WaitFor([] { return CountOf("received", 150) == 2; }));
  EXPECT_EQ(CountOf("runidle", 0), 1) << "idle";
  EXPECT_EQ(ciptest::ConsumedSeen(), Bytes(8, 9));

  // Datagrams that change nothing: another sender, another connection id, a
  // size other than the assembly's. A good one after them shows they were seen.
  Scanner stranger(cipbench::LoopbackAddress(2, 15), b.pair.adapter);
  ASSERT_TRUE(stranger.OpenIo());
  ASSERT_TRUE(stranger.SendIo(fo.otId, 3, 3, 0, {7, 7, 7, 7, 7, 7, 7, 7}));
  ASSERT_TRUE(b.scanner.SendIo(fo.otId + 1, 4, 4, 0, {7, 7, 7, 7, 7, 7, 7, 7}));
  ASSERT_TRUE(b.scanner.SendIo(fo.otId, 5, 5, 0, {7, 7, 7}));
  ASSERT_TRUE(b.scanner.SendIo(fo.otId, 6, 6, 0, {5, 5, 5, 5, 5, 5, 5, 5}));
  ASSERT_TRUE(WaitFor([] { return CountOf("received", 150) == 3; }));
  EXPECT_EQ(ciptest::ConsumedSeen(), Bytes(8, 5));
  EXPECT_EQ(CountOf("unmodified", 150), 0);

  // A header without data (idle): the assembly keeps its data.
  ASSERT_TRUE(b.scanner.SendIo(fo.otId, 7, 7, 1, {}));
  ASSERT_TRUE(WaitFor([] { return CountOf("runidle", 1) == 2; }));
  EXPECT_EQ(CountOf("received", 150), 3);
  EXPECT_EQ(ciptest::ConsumedSeen(), Bytes(8, 5));

  ciptest::SetProduced(2, 0x5C);
  ASSERT_TRUE(WaitFor([&] {
    auto in = b.scanner.ReceiveIo(100, fo.toId);
    return in && in->data.size() == 4 && in->data[2] == 0x5C;
  }));
}

TEST(CipStack, SequenceCountsRepeatingAndAdvancing) {
  Bench b(16);
  ASSERT_TRUE(b.Ready());
  ASSERT_TRUE(b.scanner.OpenIo());
  auto fo = b.scanner.ForwardOpen(Point0());
  ASSERT_EQ(fo.generalStatus, 0);
  struct Step {
    uint16_t count;
    bool newData;
  } steps[] = {
      {0, true},        // the first packet is new, whatever its count
      {0, false},       // the same count again
      {1, true},
      {1, false},
      {0, false},       // older
      {0x8000, true},   // 0x7FFF ahead
      {0x0001, false},  // 0x7FFF behind
      {0xFFFF, true},
      {0x0000, true},   // past the wrap
  };
  uint32_t sequence = 100;
  int received = 0, unmodified = 0;
  for (const Step& s : steps) {
    uint8_t mark = uint8_t(sequence);
    ASSERT_TRUE(b.scanner.SendIo(fo.otId, ++sequence, s.count, 1, Bytes(8, mark)));
    (s.newData ? received : unmodified)++;
    ASSERT_TRUE(WaitFor([&] { return CountOf("received", 150) == received && CountOf("unmodified", 150) == unmodified; }))
        << "count " << s.count;
    const Bytes seen = ciptest::ConsumedSeen();
    ASSERT_EQ(seen.size(), 8u);
    if (s.newData) {
      EXPECT_EQ(seen[0], mark) << "count " << s.count;
    } else {
      EXPECT_NE(seen[0], mark) << "count " << s.count << " must not write";
    }
  }
  // A datagram whose encapsulation sequence number is not newer is a
  // duplicate: neither data nor an unmodified call.
  ASSERT_TRUE(b.scanner.SendIo(fo.otId, sequence, 5, 1, Bytes(8, 0xEE)));
  ASSERT_TRUE(b.scanner.SendIo(fo.otId, sequence + 1, 6, 1, Bytes(8, 0xEF)));
  ASSERT_TRUE(WaitFor([&] { return CountOf("received", 150) == received + 1; }));
  EXPECT_EQ(CountOf("unmodified", 150), unmodified);
  EXPECT_EQ(ciptest::ConsumedSeen(), Bytes(8, 0xEF));
}

TEST(CipStack, ConnectionTimesOutWhenTheOriginatorFallsSilent) {
  Bench b(17, true);
  ASSERT_TRUE(b.Ready());
  ASSERT_TRUE(b.scanner.OpenIo());
  ForwardOpenParams p = Point0();
  p.multiplier = 1;  // 10 ms x 8
  auto fo = b.scanner.ForwardOpen(p);
  ASSERT_EQ(fo.generalStatus, 0);

  // The first time-out is at least 10 s, for an originator that is slow to start.
  FakeClock::Advance(9000000);
  ASSERT_TRUE(b.scanner.SendIo(fo.otId, 1, 1, 1, Bytes(8, 1)));
  ASSERT_TRUE(WaitFor([] { return CountOf("received", 150) == 1; }));
  EXPECT_EQ(CountOf("timedout", 150), 0);
  // From then on 80 ms of silence end it.
  FakeClock::Advance(70000);
  ASSERT_TRUE(b.scanner.SendIo(fo.otId, 2, 1, 1, Bytes(8, 1)));
  ASSERT_TRUE(WaitFor([] { return CountOf("unmodified", 150) == 1; })) << "a repeated count keeps it alive";
  FakeClock::Advance(70000);
  ASSERT_TRUE(b.scanner.SendIo(fo.otId, 3, 1, 1, Bytes(8, 1)));
  ASSERT_TRUE(WaitFor([] { return CountOf("unmodified", 150) == 2; }));
  EXPECT_EQ(CountOf("timedout", 150), 0);
  FakeClock::Advance(80000);
  ASSERT_TRUE(WaitFor([] { return CountOf("timedout", 150) == 1; }));
  EXPECT_EQ(CipOpenIoConnections(), 0);

  // Data for the closed connection is dropped; the point can be opened again.
  ASSERT_TRUE(b.scanner.SendIo(fo.otId, 4, 2, 1, Bytes(8, 2)));
  p.serial = 0x0102;
  auto again = b.scanner.ForwardOpen(p);
  EXPECT_EQ(again.generalStatus, 0);
  EXPECT_EQ(CountOf("received", 150), 1);

  // A connection that never gets data ends 10 s after it opened.
  FakeClock::Advance(9999000);
  ASSERT_TRUE(b.scanner.GetAttributeSingle(cls::Identity, 1, 1));  // a pass of the handler
  EXPECT_EQ(CountOf("timedout", 150), 1);
  FakeClock::Advance(2000);
  ASSERT_TRUE(WaitFor([] { return CountOf("timedout", 150) == 2; }));
}

TEST(CipStack, ForwardCloseOnlyFromTheOriginator) {
  Bench b(18);
  ASSERT_TRUE(b.Ready());
  ForwardOpenParams p = Point0();
  ASSERT_EQ(b.scanner.ForwardOpen(p).generalStatus, 0);
  Scanner other(cipbench::LoopbackAddress(2, 18), b.pair.adapter);
  ASSERT_TRUE(other.Connect());
  ASSERT_TRUE(other.RegisterSession());
  auto foreign = other.ForwardClose(p);
  ASSERT_TRUE(foreign);
  EXPECT_EQ(foreign->generalStatus, status::ConnectionFailure);
  ASSERT_FALSE(foreign->additional.empty());
  EXPECT_EQ(foreign->additional[0], connstatus::ConnectionNotFound);
  EXPECT_EQ(CipOpenIoConnections(), 1);
  // A class-1 connection outlives the TCP connection it was opened on.
  b.scanner.Disconnect();
  ASSERT_TRUE(b.scanner.Connect());
  ASSERT_TRUE(b.scanner.RegisterSession());
  EXPECT_EQ(CipOpenIoConnections(), 1);
  auto own = b.scanner.ForwardClose(p);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->generalStatus, 0);
  EXPECT_EQ(CipOpenIoConnections(), 0);
}

TEST(CipStack, ExplicitConnectionCarriesRequestsOverSendUnitData) {
  Bench b(19);
  ASSERT_TRUE(b.Ready());
  ForwardOpenParams p;
  p.transportClass = 3;
  p.otSize = 500;
  p.toSize = 500;
  p.toConnectionId = 0x51;
  auto fo = b.scanner.ForwardOpen(p);
  ASSERT_EQ(fo.generalStatus, 0);
  EXPECT_EQ(CipOpenIoConnections(), 0) << "no I/O connection";

  Bytes get = cipbench::MrRequest(service::GetAttributeSingle, cls::Identity, 1, 3);
  // A request for another connection id gets no answer: the next answer is for the good one.
  ASSERT_TRUE(b.scanner.SendRaw(
      cipbench::Encapsulation(encap::SendUnitData, b.scanner.session(), cipbench::SendUnitDataBody(fo.otId + 7, 1, get))));
  auto r = b.scanner.Exchange(encap::SendUnitData, cipbench::SendUnitDataBody(fo.otId, 0x0102, get));
  ASSERT_TRUE(r);
  ASSERT_EQ(r->header.status, 0u);
  Cpf cpf;
  ASSERT_TRUE(ParseCpf(r->data.data() + 6, r->data.size() - 6, &cpf));
  const CpfItem* address = cpf.Find(cpf::ConnectedAddress);
  const CpfItem* data = cpf.Find(cpf::ConnectedData);
  ASSERT_TRUE(address && data);
  EXPECT_EQ(Le32At(Bytes(address->data, address->data + 4), 0), 0x51u) << "the T->O id";
  Bytes payload(data->data, data->data + data->length);
  EXPECT_EQ(payload, (Bytes{0x02, 0x01, 0x8E, 0x00, 0x00, 0x00, 0xE9, 0xFD})) << "count, reply, product code";

  // The connection belongs to its TCP connection: gone with it.
  b.scanner.Disconnect();
  ASSERT_TRUE(b.scanner.Connect());
  ASSERT_TRUE(b.scanner.RegisterSession());
  EXPECT_EQ(b.scanner.ForwardOpen(p).generalStatus, 0) << "the same triad is no duplicate any more";
}

TEST(CipStack, ApplicationStepOncePerTenMilliseconds) {
  ciptest::ResetApp();
  FakeClock::Install();
  ASSERT_EQ(configureListenAddress(cipbench::LoopbackAddress(0, 20).c_str()), 0);
  ASSERT_EQ(CIP_Init(1), 0);
  ASSERT_EQ(NetworkHandler_Init(), 0);
  struct Step {
    int64_t advanceUs;
    int calls;  // in total
  } steps[] = {{0, 0}, {10000, 1}, {5000, 1}, {5000, 2}, {35000, 5}, {1000000, 15}, {10000, 16}};
  for (const Step& s : steps) {
    FakeClock::Advance(s.advanceUs);
    ASSERT_EQ(NetworkHandler_ProcessOnce(), 0);
    EXPECT_EQ(ciptest::HandleCalls(), s.calls) << "after " << s.advanceUs << " us; a long stall is not caught up";
  }
  NetworkHandler_Finish();
  shutdownCIP();
  FakeClock::Remove();
}

TEST(CipStack, NetworkStartFailsCleanlyAndObjectsAreReleased) {
  ciptest::ResetApp();
  EXPECT_EQ(configureListenAddress(""), -1);
  EXPECT_EQ(CIP_Init(1), 0);
  EXPECT_EQ(NetworkHandler_Init(), -1) << "no listen address: never every address";
  EXPECT_EQ(configureListenAddress("0.0.0.0"), -1);
  EXPECT_EQ(NetworkHandler_Init(), -1);

  // TCP 44818 on the address taken by another socket: nothing is left open.
  const std::string address = cipbench::LoopbackAddress(0, 21);
  ASSERT_EQ(configureListenAddress(address.c_str()), 0);
  int blocker = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(kEipTcpPort);
  inet_pton(AF_INET, address.c_str(), &a.sin_addr);
  ASSERT_EQ(bind(blocker, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(blocker, 1), 0);
  EXPECT_EQ(NetworkHandler_Init(), -1);
  EXPECT_EQ(cipbench::FindSocket(address, kEipIoPort, SOCK_DGRAM), -1) << "UDP 2222 closed again";
  close(blocker);
  EXPECT_EQ(NetworkHandler_Init(), 0) << "once the port is free";
  NetworkHandler_Finish();

  EXPECT_EQ(ciptest::LiveAllocations(), 1);
  EXPECT_EQ(CIP_Init(2), 0);
  EXPECT_EQ(ciptest::LiveAllocations(), 1) << "a second CIP_Init releases the first objects";
  EXPECT_EQ(CipAssemblySize(150), 8) << "and builds them once";
  shutdownCIP();
  EXPECT_EQ(ciptest::LiveAllocations(), 0);
  EXPECT_EQ(CipAssemblySize(150), -1);

  ciptest::SetInit([] { return -1; });
  EXPECT_EQ(CIP_Init(3), -1);
  EXPECT_EQ(ciptest::LiveAllocations(), 0) << "a failed IApp_Init leaves nothing";
}

TEST(CipStack, TcpConnectionsAreBoundedInNumberAndIdleTime) {
  Bench b(23, true);
  ASSERT_TRUE(b.started);
  std::vector<std::unique_ptr<Scanner>> scanners;
  for (int i = 0; i < 16; ++i) {
    scanners.push_back(std::make_unique<Scanner>(b.pair.scanner, b.pair.adapter));
    ASSERT_TRUE(scanners.back()->Connect() && scanners.back()->RegisterSession()) << i;
  }
  Scanner extra(b.pair.scanner, b.pair.adapter);
  ASSERT_TRUE(extra.Connect());
  EXPECT_TRUE(extra.WaitClosed(3000)) << "a 17th connection is closed at once";

  // Two minutes without traffic close a connection, unless its peer holds a
  // connection of the adapter.
  FakeClock::Advance(121000000);
  for (auto& s : scanners) EXPECT_TRUE(s->WaitClosed(3000));
  Scanner owner(b.pair.scanner, b.pair.adapter);
  ASSERT_TRUE(owner.Connect() && owner.RegisterSession());
  ForwardOpenParams p = Point0();
  p.otRpiUs = p.toRpiUs = 10000000;
  p.multiplier = 7;  // a time-out of more than an hour
  ASSERT_EQ(owner.ForwardOpen(p).generalStatus, 0);
  FakeClock::Advance(121000000);
  EXPECT_FALSE(owner.WaitClosed(200));
  auto name = owner.GetAttributeSingle(cls::Identity, 1, 7);
  EXPECT_TRUE(name && name->generalStatus == 0) << "still served";
}

TEST(CipStack, ASocketErrorEndsTheNetworkHandler) {
  Bench b(22);
  ASSERT_TRUE(b.Ready());
  int listener = cipbench::FindSocket(b.pair.adapter, kEipTcpPort, SOCK_STREAM);
  ASSERT_GE(listener, 0);
  shutdown(listener, SHUT_RDWR);
  EXPECT_TRUE(WaitFor([&] { return b.runner.Failure() != 0; })) << "NetworkHandler_ProcessOnce reports it";
}

}  // namespace
