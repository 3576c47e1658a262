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
  bool complete;
  Bytes expected;  // the frame handed on
};

TEST(BackplaneFrameReader, ParsesThePairStreamInAnyChunking) {
  Bytes status = Frame(3, 0x01);
  Bytes block = Frame(3, 0xC2, 8, 0xA5);
  Bytes one = Frame(3, 0x3A, 1, 0x20);
  Bytes units9 = Frame(3, 0x01, 9);
  Bytes bigButValid = Frame(3, 0x01, 2);
  const Case cases[] = {
      {"plain frame", Pairs(status), true, status},
      {"eight units", Pairs(block), true, block},
      {"one unit", Pairs(one), true, one},
      {"two units are still a frame", Pairs(bigButValid), true, bigButValid},
      {"noise before the address character", Cat({Noise(9), Pairs(status)}), true, status},
      {"bytes after a complete frame are not stored", Cat({Pairs(status), Noise(5)}), true, status},
      {"truncated frame then a new address character", Cat({Pairs(block, 300), Pairs(status)}), true, status},
      {"frame cut after its header then another", Cat({Pairs(one, 5), Pairs(status)}), true, status},
      {"nine data units are dropped", Pairs(units9), false, {}},
      {"dropped frame, then the next is received", Cat({Pairs(units9), Pairs(one)}), true, one},
      {"noise only", Noise(40), false, {}},
      {"a newer frame replaces the older", Cat({Pairs(one), Pairs(status)}), true, status},
      {"frame plus a started one is not yet done", Cat({Pairs(status), Pairs(one, 20)}), false, {}},
  };
  for (const Case& c : cases) {
    for (size_t chunk : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(64), c.stream.size()}) {
      SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
      BackplaneFrameReader reader;
      reader.Restart();
      for (size_t i = 0; i < c.stream.size(); i += chunk)
        reader.Feed(c.stream.data() + i, std::min(chunk, c.stream.size() - i));
      ASSERT_EQ(reader.Complete(), c.complete);
      if (c.complete) {
        ASSERT_EQ(size_t(reader.lastLength), c.expected.size());
        EXPECT_EQ(Bytes(reader.last, reader.last + reader.lastLength), c.expected);
      }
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
