// Mutated frames through the adapter's message handling, without sockets:
// valid requests of every kind with bytes changed, length and count fields
// set to extremes, cuts and junk appended. Each mutated frame lies in a heap
// block of exactly its size, so that this test, built with the address
// sanitizer, catches any read past a frame; every reply must be a
// well-formed encapsulation message, and the adapter must still answer
// correctly afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "platform/cip/CipApi.h"
#include "platform/cip/CipDevice.h"
#include "tests/bench/cip/Scanner.h"
#include "tests/platform/cip/TestApplication.h"

namespace {

using cipbench::Bytes;
using namespace cip;

constexpr uint32_t kPeer = 0x7F010A01;  // 127.1.10.1

std::atomic<int> datagramsSent{0};
void CountDatagram(uint32_t ip, uint16_t port, const uint8_t*, size_t size) {
  if (ip == kPeer && port == kEipIoPort && size >= 20) ++datagramsSent;
}

// Each message of the replies, length field against what follows.
bool WellFormed(const std::vector<uint8_t>& replies) {
  size_t at = 0;
  while (at < replies.size()) {
    EncapHeader h;
    if (!ParseEncapHeader(replies.data() + at, replies.size() - at, &h)) return false;
    at += kEncapHeaderSize + h.length;
    if (at > replies.size()) return false;
  }
  return true;
}

class CipFuzz : public ::testing::Test {
 protected:
  void SetUp() override {
    ciptest::ResetApp();
    ciptest::FakeClock::Install();
    configureNetworkInterface("10.1.2.3", "255.0.0.0", "10.0.0.1");
    configureListenAddress("127.0.0.30");
    ASSERT_EQ(CIP_Init(7), 0);
    CipSetDatagramSender(CountDatagram);
    Register();
  }
  void TearDown() override {
    CipSetDatagramSender(nullptr);
    shutdownCIP();
    ciptest::FakeClock::Remove();
  }

  std::vector<uint8_t> Process(const Bytes& message) {
    // A block of exactly the message's size: a read past it is caught.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[message.size() ? message.size() : 1]);
    std::copy(message.begin(), message.end(), exact.get());
    std::vector<uint8_t> reply;
    if (!CipProcessEncapsulation(session, exact.get(), message.size(), reply)) {
      CipSessionClosed(session);
      session = Session{session.id + 1, kPeer, 0};
      Register();
    }
    return reply;
  }
  void Datagram(const Bytes& datagram) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[datagram.size() ? datagram.size() : 1]);
    std::copy(datagram.begin(), datagram.end(), exact.get());
    CipProcessIoDatagram(kPeer, exact.get(), datagram.size());
  }
  void Register() {
    std::vector<uint8_t> reply;
    Bytes message = cipbench::Encapsulation(encap::RegisterSession, 0, {1, 0, 0, 0});
    CipProcessEncapsulation(session, message.data(), message.size(), reply);
    ASSERT_NE(session.handle, 0u);
  }
  Bytes RR(const Bytes& mr) { return cipbench::Encapsulation(encap::SendRRData, session.handle, cipbench::SendRRDataBody(mr)); }

  Session session{1, kPeer, 0};
};

TEST_F(CipFuzz, MutatedRequestsAreHandledWithinTheirBytes) {
  cipbench::ForwardOpenParams io = cipbench::ExclusiveOwner(150, 8, 100, 4);
  cipbench::ForwardOpenParams routed = io;
  routed.viaUnconnectedSend = true;
  routed.serial = 0x0707;
  routed.consumed = 151;
  routed.otSize = 8;
  routed.withKey = true;
  routed.configData = Bytes(10, 3);
  cipbench::ForwardOpenParams explicitConnection;
  explicitConnection.transportClass = 3;
  explicitConnection.otSize = explicitConnection.toSize = 200;
  explicitConnection.serial = 0x0808;

  const std::vector<Bytes> seeds = {
      cipbench::Encapsulation(encap::ListIdentity, 0, {}),
      cipbench::Encapsulation(encap::ListServices, 0, {}),
      cipbench::Encapsulation(encap::RegisterSession, 0, {1, 0, 0, 0}),
      cipbench::Encapsulation(encap::UnRegisterSession, session.handle, {}),
      RR(cipbench::MrRequest(service::GetAttributesAll, cls::Identity, 1)),
      RR(cipbench::MrRequest(service::GetAttributeSingle, cls::TcpIp, 1, 5)),
      RR(cipbench::MrRequest(service::GetAttributeSingle, cls::Assembly, 100, 3)),
      RR(cipbench::MrRequest(service::SetAttributeSingle, cls::Assembly, 150, 3, Bytes(8, 0x42))),
      RR(cipbench::MrRequest(service::Reset, cls::Identity, 1, -1, {0})),
      RR(cipbench::ForwardOpenRequest(io)),
      RR(cipbench::ForwardOpenRequest(routed)),
      RR(cipbench::ForwardOpenRequest(explicitConnection)),
      RR(cipbench::ForwardCloseRequest(io)),
      RR(cipbench::UnconnectedSend(cipbench::MrRequest(service::GetAttributeSingle, cls::Identity, 1, 7))),
      cipbench::Encapsulation(encap::SendUnitData, session.handle,
                              cipbench::SendUnitDataBody(0x00070000, 1,
                                                         cipbench::MrRequest(service::GetAttributeSingle, cls::Identity, 1, 1))),
  };
  std::mt19937 random(20240611);
  auto pick = [&random](size_t n) { return size_t(random() % (n ? n : 1)); };
  int replies = 0;
  for (int round = 0; round < 20000; ++round) {
    for (const Bytes& seed : seeds) {
      Bytes m = seed;
      if (m[4] | m[5] | m[6] | m[7])  // the session of the seed: the one registered now
        for (int i = 0; i < 4; ++i) m[4 + size_t(i)] = uint8_t(session.handle >> (8 * i));
      switch (random() % 6) {
        case 0:  // a few bytes changed
          for (int i = 0, n = 1 + int(random() % 4); i < n && !m.empty(); ++i) m[pick(m.size())] = uint8_t(random());
          break;
        case 1:  // a 16-bit field (a length, a count, a size) to an extreme
          if (m.size() >= 2) {
            size_t at = pick(m.size() - 1);
            uint16_t v = random() % 2 ? 0xFFFF : uint16_t(random() % 64);
            m[at] = uint8_t(v);
            m[at + 1] = uint8_t(v >> 8);
          }
          break;
        case 2:  // cut short, with the header's length left as it was
          m.resize(pick(m.size()));
          break;
        case 3:  // cut short and the header's length made to agree
          m.resize(kEncapHeaderSize + pick(m.size() - kEncapHeaderSize));
          m[2] = uint8_t(m.size() - kEncapHeaderSize);
          m[3] = uint8_t((m.size() - kEncapHeaderSize) >> 8);
          break;
        case 4:  // junk after the data, counted in the header's length
          for (int i = 0, n = 1 + int(random() % 40); i < n; ++i) m.push_back(uint8_t(random()));
          m[2] = uint8_t(m.size() - kEncapHeaderSize);
          m[3] = uint8_t((m.size() - kEncapHeaderSize) >> 8);
          break;
        default:  // a byte inside the request's own fields, past the encapsulation
          if (m.size() > 40) m[40 + pick(m.size() - 40)] ^= uint8_t(1u << (random() % 8));
          break;
      }
      std::vector<uint8_t> reply = Process(m);
      ASSERT_TRUE(WellFormed(reply)) << "round " << round;
      replies += !reply.empty();
    }
    if (round % 50 == 0) {
      ciptest::FakeClock::Advance(5000);
      CipRunTimers(ciptest::FakeClock::Now());
    }
  }
  EXPECT_GT(replies, 100000) << "most mutated requests are still answered";

  // Afterwards a plain request gets its plain answer.
  std::vector<uint8_t> reply = Process(RR(cipbench::MrRequest(service::GetAttributeSingle, cls::Identity, 1, 3)));
  ASSERT_GE(reply.size(), 2u);
  EXPECT_EQ(reply[reply.size() - 2], 0xE9);
  EXPECT_EQ(reply[reply.size() - 1], 0xFD);
}

TEST_F(CipFuzz, MutatedIoDatagramsAreHandledWithinTheirBytes) {
  cipbench::ForwardOpenParams p = cipbench::ExclusiveOwner(150, 8, 100, 4);
  std::vector<uint8_t> reply = Process(RR(cipbench::ForwardOpenRequest(p)));
  // The reply: header, handle, timeout, item count, null item, data item
  // header, then the Message Router reply whose data opens with the O->T id.
  const size_t mr = kEncapHeaderSize + 6 + 2 + 4 + 4;
  ASSERT_GE(reply.size(), mr + 8);
  ASSERT_EQ(reply[mr + 2], 0) << "Forward Open accepted";
  uint32_t otId = uint32_t(reply[mr + 4]) | (uint32_t(reply[mr + 5]) << 8) | (uint32_t(reply[mr + 6]) << 16) |
                  (uint32_t(reply[mr + 7]) << 24);

  std::mt19937 random(77);
  uint32_t sequence = 1;
  for (int round = 0; round < 100000; ++round) {
    const Bytes good = cipbench::IoDatagram(otId, sequence++, uint16_t(round), 1, Bytes(8, uint8_t(round)));
    Bytes d = good;
    switch (random() % 4) {
      case 0:
        d[size_t(random() % d.size())] = uint8_t(random());
        break;
      case 1:
        d.resize(size_t(random() % d.size()));
        break;
      case 2: {
        size_t at = size_t(random() % (d.size() - 1));
        d[at] = 0xFF;
        d[at + 1] = 0xFF;
        break;
      }
      default:
        break;  // unchanged: it must be taken
    }
    // The encapsulation sequence number and the sequence count stay as sent,
    // so that one far ahead does not hold back the datagrams after it.
    for (size_t i : {10, 11, 12, 13, 18, 19})
      if (i < d.size()) d[i] = good[i];
    Datagram(d);
    if (round % 100 == 0) {
      ciptest::FakeClock::Advance(1000);
      CipRunTimers(ciptest::FakeClock::Now());
    }
  }
  EXPECT_GT(ciptest::CountOf("received", 150), 20000);
  EXPECT_GT(datagramsSent.load(), 0) << "the connection produced all along";
  EXPECT_EQ(CipOpenIoConnections(), 1);
}

}  // namespace
