// The wire-format parsers as tables: what each takes from valid frames, and
// that every length or count that reaches past the bytes there is refused.
#include <gtest/gtest.h>

#include "platform/cip/CipCodec.h"
#include "tests/bench/cip/Scanner.h"

namespace {

using cipbench::Bytes;
using namespace cip;

TEST(CipCodec, EncapsulationHeaderNeedsAllOf24Bytes) {
  Bytes message = cipbench::Encapsulation(encap::SendRRData, 0x11223344, Bytes(6, 0xAB));
  EncapHeader h;
  ASSERT_TRUE(ParseEncapHeader(message.data(), message.size(), &h));
  EXPECT_EQ(h.command, encap::SendRRData);
  EXPECT_EQ(h.length, 6);
  EXPECT_EQ(h.session, 0x11223344u);
  EXPECT_EQ(h.context[7], 0xC7);
  for (size_t n : {size_t(0), size_t(1), size_t(23)}) EXPECT_FALSE(ParseEncapHeader(message.data(), n, &h)) << n;
}

TEST(CipCodec, CommonPacketFormatItemsStayInsideTheirBytes) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool ok;
    int count;
  } cases[] = {
      {"no items", {0x00, 0x00}, true, 0},
      {"null address and 2 data bytes", {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB2, 0x00, 0x02, 0x00, 0xAA, 0xBB}, true, 2},
      {"item length past the end", {0x01, 0x00, 0xB2, 0x00, 0x03, 0x00, 0xAA, 0xBB}, false, 0},
      {"item count past the items", {0x02, 0x00, 0x00, 0x00, 0x00, 0x00}, false, 0},
      {"count above what is taken", {0x05, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, 0},
      {"length 0xFFFF", {0x01, 0x00, 0xB1, 0x00, 0xFF, 0xFF, 0x01}, false, 0},
      {"cut in an item header", {0x01, 0x00, 0xB1, 0x00, 0x01}, false, 0},
      {"no count", {0x01}, false, 0},
  };
  for (const Case& c : cases) {
    Cpf cpf;
    EXPECT_EQ(ParseCpf(c.bytes.data(), c.bytes.size(), &cpf), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(cpf.count, c.count) << c.what;
    }
  }
  Cpf cpf;
  Bytes two{0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB2, 0x00, 0x02, 0x00, 0xAA, 0xBB};
  ASSERT_TRUE(ParseCpf(two.data(), two.size(), &cpf));
  const CpfItem* data = cpf.Find(cpf::UnconnectedData);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->length, 2);
  EXPECT_EQ(data->data[1], 0xBB);
}

TEST(CipCodec, PathSegments) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool ok;
    int32_t classId;
    int64_t instance;
    int32_t attribute;
    int points;
    int32_t point0, point1;
  } cases[] = {
      {"8-bit class, instance, attribute", {0x20, 0x04, 0x24, 0x65, 0x30, 0x03}, true, 4, 101, 3, 0, -1, -1},
      {"16-bit instance", {0x20, 0x04, 0x25, 0x00, 0x2D, 0x01}, true, 4, 301, -1, 0, -1, -1},
      {"32-bit instance", {0x20, 0x01, 0x26, 0x00, 0x01, 0x00, 0x01, 0x00}, true, 1, 0x10001, -1, 0, -1, -1},
      {"16-bit class", {0x21, 0x00, 0xF5, 0x00, 0x24, 0x01}, true, 0xF5, 1, -1, 0, -1, -1},
      {"connection points", {0x20, 0x04, 0x24, 0x66, 0x2D, 0x00, 0x2D, 0x01, 0x2C, 0x65}, true, 4, 102, -1, 2, 301, 101},
      {"three connection points", {0x2C, 0x01, 0x2C, 0x02, 0x2C, 0x03}, false, -1, -1, -1, 0, -1, -1},
      {"32-bit class", {0x22, 0x00, 0x01, 0x00, 0x00, 0x00}, false, -1, -1, -1, 0, -1, -1},
      {"cut 16-bit value", {0x20, 0x04, 0x25, 0x00, 0x2D}, false, -1, -1, -1, 0, -1, -1},
      {"cut 8-bit value", {0x20}, false, -1, -1, -1, 0, -1, -1},
      {"member segment", {0x28, 0x01}, false, -1, -1, -1, 0, -1, -1},
      {"reserved logical format", {0x23, 0x01}, false, -1, -1, -1, 0, -1, -1},
      {"symbolic segment", {0x91, 0x01, 0x41, 0x00}, false, -1, -1, -1, 0, -1, -1},
      {"empty", {}, true, -1, -1, -1, 0, -1, -1},
  };
  for (const Case& c : cases) {
    Epath p;
    ASSERT_EQ(ParseEpath(c.bytes.data(), c.bytes.size(), &p), c.ok) << c.what;
    if (!c.ok) continue;
    EXPECT_EQ(p.classId, c.classId) << c.what;
    EXPECT_EQ(p.instance, c.instance) << c.what;
    EXPECT_EQ(p.attribute, c.attribute) << c.what;
    EXPECT_EQ(p.connectionPointCount, c.points) << c.what;
    EXPECT_EQ(p.connectionPoints[0], c.point0) << c.what;
    EXPECT_EQ(p.connectionPoints[1], c.point1) << c.what;
  }
}

TEST(CipCodec, KeyPortAndDataSegments) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool ok;
  } cases[] = {
      {"key", {0x34, 0x04, 0x01, 0x00, 0x0C, 0x00, 0xE9, 0xFD, 0x81, 0x02}, true},
      {"key of another format", {0x34, 0x05, 0x01, 0x00, 0x0C, 0x00, 0xE9, 0xFD, 0x81, 0x02}, false},
      {"cut key", {0x34, 0x04, 0x01, 0x00, 0x0C}, false},
      {"port 1 link 0", {0x01, 0x00}, true},
      {"port with a 3-byte link address", {0x12, 0x03, 0x0A, 0x0B, 0x0C, 0x00}, true},
      {"link address size past the end", {0x12, 0x09, 0x0A}, false},
      {"link address size 0", {0x12, 0x00}, false},
      {"extended port number", {0x0F, 0x12, 0x00, 0x05}, true},
      {"port 0", {0x00, 0x00}, false},
      {"data segment of 2 words", {0x80, 0x02, 1, 2, 3, 4}, true},
      {"data segment past the end", {0x80, 0x05, 1, 2}, false},
  };
  for (const Case& c : cases) {
    Epath p;
    EXPECT_EQ(ParseEpath(c.bytes.data(), c.bytes.size(), &p), c.ok) << c.what;
  }
  Epath p;
  Bytes key{0x34, 0x04, 0x01, 0x00, 0x0C, 0x00, 0xE9, 0xFD, 0x81, 0x02, 0x01, 0x00, 0x80, 0x01, 0x55, 0x66};
  ASSERT_TRUE(ParseEpath(key.data(), key.size(), &p));
  EXPECT_TRUE(p.hasKey);
  EXPECT_EQ(p.key.productCode, 65001);
  EXPECT_EQ(p.key.majorRevision, 0x81);
  EXPECT_EQ(p.port, 1);
  EXPECT_EQ(p.linkAddress, 0);
  ASSERT_EQ(p.dataSize, 2u);
  EXPECT_EQ(p.data[1], 0x66);
}

TEST(CipCodec, MessageRouterRequestPathSizeIsBounded) {
  Bytes request = cipbench::MrRequest(service::GetAttributeSingle, cls::Assembly, 301, 3, {0xAA});
  MrRequest rq;
  ASSERT_TRUE(ParseMrRequest(request.data(), request.size(), &rq));
  EXPECT_EQ(rq.path.instance, 301);
  EXPECT_EQ(rq.path.attribute, 3);
  ASSERT_EQ(rq.dataSize, 1u);
  EXPECT_EQ(rq.data[0], 0xAA);
  request[1] = 0x7F;  // path size in words far past the end
  EXPECT_FALSE(ParseMrRequest(request.data(), request.size(), &rq));
  EXPECT_FALSE(ParseMrRequest(request.data(), 1, &rq));
}

TEST(CipCodec, ForwardOpenFieldsAndEveryCutRefused) {
  cipbench::ForwardOpenParams p;
  p.consumed = 305;
  p.produced = 101;
  p.otSize = 10;
  p.toSize = 34;
  p.multiplier = 2;
  p.otRpiUs = 20000;
  Bytes request = cipbench::ForwardOpenRequest(p);
  MrRequest rq;
  ASSERT_TRUE(ParseMrRequest(request.data(), request.size(), &rq));
  ForwardOpenRequest fo;
  ASSERT_TRUE(ParseForwardOpen(rq.data, rq.dataSize, &fo));
  EXPECT_EQ(fo.toConnectionId, p.toConnectionId);
  EXPECT_EQ(fo.connectionSerial, p.serial);
  EXPECT_EQ(fo.originatorVendor, p.vendor);
  EXPECT_EQ(fo.originatorSerial, p.originatorSerial);
  EXPECT_EQ(fo.timeoutMultiplier, 2);
  EXPECT_EQ(fo.otRpi, 20000u);
  EXPECT_EQ(DecodeNetworkParams(fo.otParams).size, 10u);
  EXPECT_EQ(DecodeNetworkParams(fo.toParams).size, 34u);
  EXPECT_EQ(DecodeNetworkParams(fo.toParams).type, conntype::PointToPoint);
  EXPECT_EQ(fo.transport, 0x01);
  Epath path;
  ASSERT_TRUE(ParseEpath(fo.path, fo.pathSize, &path));
  EXPECT_EQ(path.connectionPoints[0], 305);
  EXPECT_EQ(path.connectionPoints[1], 101);
  for (size_t n = 0; n < rq.dataSize; ++n) EXPECT_FALSE(ParseForwardOpen(rq.data, n, &fo)) << n;

  ForwardCloseRequest fc;
  Bytes close = cipbench::ForwardCloseRequest(p);
  ASSERT_TRUE(ParseMrRequest(close.data(), close.size(), &rq));
  ASSERT_TRUE(ParseForwardClose(rq.data, rq.dataSize, &fc));
  EXPECT_EQ(fc.originatorSerial, p.originatorSerial);
  for (size_t n = 0; n < rq.dataSize; ++n) EXPECT_FALSE(ParseForwardClose(rq.data, n, &fc)) << n;
}

TEST(CipCodec, UnconnectedSendMessageAndRouteAreBounded) {
  // A request of odd size: a pad byte follows it.
  Bytes inner = cipbench::MrRequest(service::GetAttributeSingle, cls::Identity, 1, 7);
  ASSERT_EQ(inner.size() % 2, 0u);
  inner.push_back(0x00);
  Bytes request = cipbench::UnconnectedSend(inner);
  MrRequest rq;
  ASSERT_TRUE(ParseMrRequest(request.data(), request.size(), &rq));
  UnconnectedSendRequest us;
  ASSERT_TRUE(ParseUnconnectedSend(rq.data, rq.dataSize, &us));
  EXPECT_EQ(us.messageSize, inner.size());
  ASSERT_EQ(us.routeSize, 2u);
  EXPECT_EQ(us.route[0], 0x01);
  for (size_t n = 0; n < rq.dataSize; ++n) EXPECT_FALSE(ParseUnconnectedSend(rq.data, n, &us)) << n;
  Bytes data(rq.data, rq.data + rq.dataSize);
  data[2] = 0xF0;  // message size past the end
  EXPECT_FALSE(ParseUnconnectedSend(data.data(), data.size(), &us));
}

TEST(CipCodec, IoDatagrams) {
  Bytes good = cipbench::IoDatagram(0xCAFE, 7, 3, 1, {0x11, 0x22});
  IoPacket packet;
  ASSERT_TRUE(ParseIoPacket(good.data(), good.size(), &packet));
  EXPECT_EQ(packet.connectionId, 0xCAFEu);
  EXPECT_EQ(packet.sequence, 7u);
  ASSERT_EQ(packet.size, 8u);  // count, header, data
  EXPECT_EQ(packet.data[7], 0x22);
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  } cases[] = {
      {"one item", 0, 1},
      {"connected address item instead of sequenced", 2, 0xA1},
      {"address item of 9 bytes", 4, 9},
      {"data item of another type", 14, 0xB2},
      {"data length past the end", 16, 0x40},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    bad[c.at] = c.value;
    EXPECT_FALSE(ParseIoPacket(bad.data(), bad.size(), &packet)) << c.what;
  }
  EXPECT_FALSE(ParseIoPacket(good.data(), good.size() - 1, &packet));
}

TEST(CipCodec, SequenceCountsCompareAcrossTheWrap) {
  struct Case {
    uint16_t a, b;
    bool newer;
  } cases[] = {{2, 1, true}, {1, 1, false}, {1, 2, false}, {0, 0xFFFF, true}, {0x8000, 0, false}, {0x7FFF, 0, true}};
  for (const Case& c : cases) EXPECT_EQ(SequenceNewer16(c.a, c.b), c.newer) << c.a << " vs " << c.b;
  EXPECT_TRUE(SequenceNewer32(0, 0xFFFFFFFFu));
  EXPECT_FALSE(SequenceNewer32(5, 5));
}

}  // namespace
