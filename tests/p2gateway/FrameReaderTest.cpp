#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/backplane.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Frame(uint8_t address, uint8_t command, uint8_t units = 0, uint8_t fill = 0, uint8_t arg2 = 0x34) {
  Bytes f(7 + 128 * size_t(units), fill);
  f[0] = address;
  f[1] = command;
  f[2] = 0x12;
  f[3] = arg2;
  f[4] = units;
  unitproto::AppendCrc(f.data(), f.size() - 2);
  return f;
}

Bytes BadCrc(Bytes f) {
  f.back() ^= 0x5A;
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

// The frames of one read as the backplane thread hands them on, this
// module being at address 3. Arg2 tells the copies of a request apart.
TEST(BackplaneFrameQueue, OnlyTheNewestRequestOfOneReadIsHandedOnAndEveryOtherFrameInOrder) {
  auto status = [](uint8_t copy) { return Frame(3, 0x01, 0, 0, copy); };
  Bytes snooped = Frame(0x00, 0xB0, 1, 0x11);
  Bytes snoopedAlt = Frame(0x20, 0xB0, 1, 0x22);
  Bytes clock = Frame(255, 0xB4, 1, '0');
  Bytes ledsOther = Frame(5, 0xD0), ledsOwn = Frame(3, 0xD0);
  Bytes otherModule = Frame(5, 0x01);
  Bytes remotePc = Frame(0xE3, 0x41), web = Frame(0xD3, 0x41), tunnelAnswer = Frame(0xE3, 0x81, 1, 0x33);
  struct QueueCase {
    const char* name;
    std::vector<Bytes> read;      // the frames of one read
    std::vector<Bytes> expected;  // the frames handed on, in order
  };
  const QueueCase cases[] = {
      {"a lone request", {status(1)}, {status(1)}},
      {"repeated requests: the newest", {status(1), status(2), status(3)}, {status(3)}},
      {"frames needing no answer are all taken, in order",
       {status(1), snooped, clock, status(2), ledsOther, snoopedAlt, ledsOwn},
       {snooped, clock, status(2), ledsOther, snoopedAlt, ledsOwn}},
      {"the tunnels ask this module for an answer", {remotePc, web, tunnelAnswer, status(2)}, {status(2)}},
      {"another module's request supersedes nothing", {status(1), otherModule}, {status(1), otherModule}},
      {"a request that fails its CRC supersedes nothing", {status(1), BadCrc(status(2))},
       {status(1), BadCrc(status(2))}},
  };
  for (const QueueCase& c : cases) {
    SCOPED_TRACE(c.name);
    BackplaneFrameQueue queue;
    for (const Bytes& f : c.read) queue.Add(f.data(), int(f.size()));
    std::vector<Bytes> handed;
    uint8_t out[kBackplaneBufferSize];
    int length = 0;
    while (queue.Next(3, out, &length)) handed.emplace_back(out, out + length);
    EXPECT_EQ(handed, c.expected);
    EXPECT_TRUE(queue.Empty());
  }
}

// The reader on a pseudo-terminal, as the backplane thread calls it: frames
// the main module wrote before the thread read are one read.
class BackplaneReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gwtest::ResetModule();
    struct termios raw;
    cfmakeraw(&raw);
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, &raw, nullptr), 0);
    savedFd_ = backplaneFD;
    backplaneFD = slave_;
  }
  void TearDown() override {
    backplaneFD = savedFd_;
    close(master_);
    close(slave_);
  }
  void Write(const Bytes& pairs) { ASSERT_EQ(write(master_, pairs.data(), pairs.size()), ssize_t(pairs.size())); }
  // The frame the next call hands on; a call that finds none within the
  // deadline is released with a frame the test never expects.
  Bytes Read() {
    auto call = std::async(std::launch::async, [] {
      BackplaneRead();
      return Bytes(backplaneRx, backplaneRx + unitproto::FrameLengthFor(backplaneRx[4]));
    });
    if (call.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << "no frame handed on";
      Write(Pairs(Frame(9, 0x7F)));
    }
    return call.get();
  }
  int master_ = -1, slave_ = -1, savedFd_ = -1;
};

TEST_F(BackplaneReadTest, TheMainModulesRepeatedRequestsAreAnsweredOnce) {
  // Three ReadRegisterBlock requests that waited while the module was busy,
  // with a register-block answer of another module between them.
  Bytes first = Frame(3, 0x30, 0, 0, 1), second = Frame(3, 0x30, 0, 0, 2), third = Frame(3, 0x30, 0, 0, 3);
  Bytes snooped = Frame(0x00, 0xB0, 1, 0x11);
  Write(Cat({Pairs(first), Pairs(second), Pairs(snooped), Pairs(third)}));
  EXPECT_EQ(Read(), snooped);
  EXPECT_EQ(Read(), third);
  // Nothing of that read is left over: the next request is the next frame.
  Bytes next = Frame(3, 0x01);
  Write(Pairs(next));
  EXPECT_EQ(Read(), next);
}

TEST_F(BackplaneReadTest, AFrameStartedInAReadIsWaitedForAndReplacesTheRequestBeforeIt) {
  Bytes older = Frame(3, 0x30, 0, 0, 1), newer = Frame(3, 0xC2, 8, 0xA5);
  Bytes pairs = Cat({Pairs(older), Pairs(newer)});
  const size_t cut = Pairs(older).size() + 40;
  Write(Bytes(pairs.begin(), pairs.begin() + long(cut)));
  auto call = std::async(std::launch::async, [this] { return Read(); });
  // The call is still waiting for the rest of the newer frame.
  EXPECT_EQ(call.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  Write(Bytes(pairs.begin() + long(cut), pairs.end()));
  EXPECT_EQ(call.get(), newer);
}

}  // namespace
