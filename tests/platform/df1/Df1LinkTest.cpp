// The DF1 link layer: frames with their block checks and doubled DLEs, and
// the receiver's events for whole, split, spoiled and embedded input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/df1/Df1Link.h"

namespace {

using df1::Check;
using df1::Event;
using Bytes = std::vector<uint8_t>;

std::vector<Event> FeedAll(const Bytes& bytes, Check check, bool oneByOne) {
  df1::Receiver r(check);
  std::vector<Event> events;
  if (oneByOne)
    for (uint8_t b : bytes) r.Feed(&b, 1, events);
  else
    r.Feed(bytes.data(), bytes.size(), events);
  return events;
}

std::string Kinds(const std::vector<Event>& events) {
  std::string s;
  for (const auto& e : events) s += "ANEMB"[e.kind];
  return s;
}

TEST(Df1Link, CrcIsTheSixteenBitReflectedCrcWithPresetZero) {
  const char* check = "123456789";
  EXPECT_EQ(df1::Crc16(reinterpret_cast<const uint8_t*>(check), 9), 0xBB3D);
}

TEST(Df1Link, FramesDoubleTheirDlesAndEndWithTheirCheck) {
  struct Case {
    Bytes message;
    Check check;
    Bytes frame;
  } cases[] = {
      {{0x01, 0x10, 0x03}, Check::Bcc, {0x10, 0x02, 0x01, 0x10, 0x10, 0x03, 0x10, 0x03, 0xEC}},
      // The CRC covers the message and the ETX, and goes low byte first.
      {{0x01, 0x10, 0x03}, Check::Crc, {0x10, 0x02, 0x01, 0x10, 0x10, 0x03, 0x10, 0x03, 0x40, 0xC8}},
      {{0x07, 0x11, 0x41, 0x00, 0x53, 0xB9, 0x00, 0x00},
       Check::Bcc,
       {0x10, 0x02, 0x07, 0x11, 0x41, 0x00, 0x53, 0xB9, 0x00, 0x00, 0x10, 0x03, 0x9B}},
      {{0x07, 0x11, 0x41, 0x00, 0x53, 0xB9, 0x00, 0x00},
       Check::Crc,
       {0x10, 0x02, 0x07, 0x11, 0x41, 0x00, 0x53, 0xB9, 0x00, 0x00, 0x10, 0x03, 0x56, 0xA5}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(df1::EncodeFrame(c.message, c.check), c.frame);
    for (bool oneByOne : {false, true}) {
      auto events = FeedAll(c.frame, c.check, oneByOne);
      ASSERT_EQ(Kinds(events), "M");
      EXPECT_EQ(events[0].message, c.message);
    }
  }
}

TEST(Df1Link, TheReceiverTellsResponsesSpoiledFramesAndNoiseApart) {
  const Bytes msg{0x01, 0x02, 0x10, 0x4F};
  Bytes bcc = df1::EncodeFrame(msg, Check::Bcc);
  Bytes crc = df1::EncodeFrame(msg, Check::Crc);
  auto spoiled = [](Bytes f, size_t at) {
    f[at] ^= 0x01;
    return f;
  };
  auto join = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  Bytes tooLong(df1::kMaxMessage + 1, 0x20);
  // A response embedded after the first message byte of a frame.
  Bytes embedded = bcc;
  embedded.insert(embedded.begin() + 3, {0x10, 0x06});
  struct Case {
    const char* what;
    Bytes input;
    Check check;
    std::string kinds;
  } cases[] = {
      {"responses", {0x10, 0x06, 0x10, 0x15, 0x10, 0x05}, Check::Bcc, "ANE"},
      {"noise before a frame is skipped", join({{0x55, 0xAA, 0x03}, bcc}), Check::Bcc, "M"},
      {"a response embedded in a frame", embedded, Check::Bcc, "AM"},
      {"a wrong BCC", spoiled(bcc, bcc.size() - 1), Check::Bcc, "B"},
      {"a data byte changed", spoiled(bcc, 3), Check::Bcc, "B"},
      {"a wrong CRC low byte", spoiled(crc, crc.size() - 2), Check::Crc, "B"},
      {"a wrong CRC high byte", spoiled(crc, crc.size() - 1), Check::Crc, "B"},
      {"a CRC frame read as BCC", crc, Check::Bcc, "B"},
      {"an empty frame", {0x10, 0x02, 0x10, 0x03, 0x00}, Check::Bcc, "B"},
      {"a DLE before a character with no meaning", join({{0x10, 0x02, 0x01, 0x10, 0x41}, bcc}), Check::Bcc, "BM"},
      {"a frame begun again", join({{0x10, 0x02, 0x01, 0x02}, bcc}), Check::Bcc, "BM"},
      {"a frame that is too long", join({{0x10, 0x02}, tooLong, {0x10, 0x03, 0x00}, bcc}), Check::Bcc, "BM"},
      {"a frame after a response", join({{0x10, 0x06}, crc, {0x10, 0x15}}), Check::Crc, "AMN"},
  };
  for (const auto& c : cases) {
    for (bool oneByOne : {false, true}) {
      auto events = FeedAll(c.input, c.check, oneByOne);
      EXPECT_EQ(Kinds(events), c.kinds) << c.what << (oneByOne ? ", byte by byte" : "");
      for (const auto& e : events) {
        if (e.kind != Event::Message) continue;
        EXPECT_EQ(e.message, msg) << c.what;
      }
    }
  }
}

}  // namespace
