#include <gtest/gtest.h>

#include <vector>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/backplane.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Frame(uint8_t address, uint8_t command, uint8_t units = 0, uint8_t fill = 0) {
  Bytes f(7 + 128 * size_t(units), fill);
  f[0] = address;
  f[1] = command;
  f[2] = 0x12;
  f[3] = 0x34;
  f[4] = units;
  unitproto::AppendCrc(f.data(), f.size() - 2);
  return f;
}

Bytes Pairs(const Bytes& frame, size_t keep = SIZE_MAX) {
  Bytes p;
  for (size_t i = 0; i < frame.size() && i < keep; ++i) {
    p.push_back(frame[i]);
    p.push_back(i == 0 ? 1 : 0);
  }
  return p;
}

Bytes Noise(size_t n) {
  Bytes p;
  for (size_t i = 0; i < n; ++i) {
    p.push_back(uint8_t(i * 31 + 7));
    p.push_back(0);
  }
  return p;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct Case {
  const char* name;
  Bytes stream;
  std::vector<Bytes> expected;  // the frames handed on, in order
};

// Feeds the stream in chunks as reads would return it, handing on each
// complete frame the way the backplane thread does.
std::vector<Bytes> Parse(const Bytes& stream, size_t chunk) {
  std::vector<Bytes> frames;
  BackplaneFrameReader reader;
  reader.Restart();
  for (size_t i = 0; i < stream.size(); i += chunk) {
    size_t n = std::min(chunk, stream.size() - i), taken = 0;
    while (taken < n) {
      taken += reader.Feed(stream.data() + i + taken, n - taken);
      if (reader.Complete()) {
        frames.emplace_back(reader.last, reader.last + reader.lastLength);
        reader.Restart();
      }
    }
  }
  return frames;
}

TEST(BackplaneFrameReader, ParsesThePairStreamInAnyChunking) {
  Bytes status = Frame(3, 0x01);
  Bytes block = Frame(3, 0xC2, 8, 0xA5);
  Bytes one = Frame(3, 0x3A, 1, 0x20);
  Bytes units9 = Frame(3, 0x01, 9);
  Bytes twoUnits = Frame(3, 0x01, 2);
  const Case cases[] = {
      {"plain frame", Pairs(status), {status}},
      {"eight units", Pairs(block), {block}},
      {"one unit", Pairs(one), {one}},
      {"two units are still a frame", Pairs(twoUnits), {twoUnits}},
      {"noise before the address character", Cat({Noise(9), Pairs(status)}), {status}},
      {"bytes after a complete frame are not stored", Cat({Pairs(status), Noise(5)}), {status}},
      {"truncated frame then a new address character", Cat({Pairs(block, 300), Pairs(status)}), {status}},
      {"frame cut after its header then another", Cat({Pairs(one, 5), Pairs(status)}), {status}},
      {"nine data units are dropped", Pairs(units9), {}},
      {"dropped frame, then the next is received", Cat({Pairs(units9), Pairs(one)}), {one}},
      {"noise only", Noise(40), {}},
      {"frames back to back are all handed on", Cat({Pairs(one), Pairs(status), Noise(3), Pairs(block)}),
       {one, status, block}},
      {"a started frame is not handed on", Cat({Pairs(status), Pairs(one, 20)}), {status}},
  };
  for (const Case& c : cases) {
    for (size_t chunk : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(64), c.stream.size()}) {
      SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
      EXPECT_EQ(Parse(c.stream, chunk), c.expected);
    }
  }
}

TEST(BackplaneFrameReader, AnOddByteAtTheEndOfAReadStartsTheNextRead) {
  Bytes status = Frame(3, 0x01);
  Bytes stream = Pairs(status);
  BackplaneFrameReader reader;
  reader.Restart();
  reader.Feed(stream.data(), 5);  // ends inside the third pair
  EXPECT_FALSE(reader.Complete());
  // The next call of the reader starts afresh, but keeps the odd byte.
  reader.Restart();
  reader.Feed(stream.data() + 5, stream.size() - 5);
  EXPECT_FALSE(reader.Complete()) << "a frame that began before the restart is not completed";
  reader.Feed(stream.data(), stream.size());
  ASSERT_TRUE(reader.Complete());
  EXPECT_EQ(Bytes(reader.last, reader.last + reader.lastLength), status);
}

TEST(BackplaneFrameReader, RepliesAreWrittenWithTheFlagOnTheAddressByteOnly) {
  Bytes reply = Frame(0, 0x81, 1, 0x01);  // data bytes of value 1 must stay unflagged
  std::vector<uint8_t> out(2 * reply.size());
  ASSERT_EQ(BackplaneEncodePairs(reply.data(), reply.size(), out.data()), 2 * reply.size());
  for (size_t i = 0; i < reply.size(); ++i) {
    EXPECT_EQ(out[2 * i], reply[i]);
    EXPECT_EQ(out[2 * i + 1], i == 0 ? 1 : 0) << "byte " << i;
  }
}

}  // namespace
