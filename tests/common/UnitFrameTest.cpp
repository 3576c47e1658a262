#include "common/unitframe/UnitFrame.h"

#include <gtest/gtest.h>
#include <vector>

using namespace unitproto;

TEST(UnitFrame, CrcOfTheKnownFrames) {
  struct Case { std::vector<uint8_t> frame; } cases[] = {
      {{0x00, 0xA1, 0x02, 0x00, 0x00, 0x3C, 0xA6}},  // SetMode PROGRAM
      {{0x00, 0xA1, 0x01, 0x00, 0x00, 0x3C, 0x56}},  // SetMode RUN
      {{0x00, 0x35, 0x00, 0x00, 0x00, 0xCC, 0x2B}},  // ReadHardwareConfig
      {{0x00, 0x00, 0x01, 0x00, 0x00, 0xC0, 0x75}},  // accepting Acknowledge
  };
  for (auto& c : cases) {
    uint8_t out[kMaxFrameLength];
    int n = BuildFrame(out, c.frame[0], c.frame[1], c.frame[2], c.frame[3], 0, nullptr);
    ASSERT_EQ(n, 7);
    EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.frame);
    EXPECT_TRUE(CheckFrameCrc(c.frame.data(), c.frame.size()));
    std::swap(c.frame[5], c.frame[6]);  // low byte first is wrong
    EXPECT_FALSE(CheckFrameCrc(c.frame.data(), c.frame.size()));
  }
}

TEST(UnitFrame, DecodeChecksLengthUnitsAndCrc) {
  uint8_t data[1024];
  for (int i = 0; i < 1024; ++i) data[i] = uint8_t(i * 7);
  uint8_t out[kMaxFrameLength];
  ASSERT_EQ(BuildFrame(out, 0, 0xC2, 0, 5, 8, data), 1031);
  UnitFrame f;
  ASSERT_TRUE(DecodeFrame(out, 1031, f));
  EXPECT_EQ(f.Arg2, 5);
  EXPECT_EQ(f.Data[1023], uint8_t(1023 * 7));
  EXPECT_FALSE(DecodeFrame(out, 1030, f));
  out[100] ^= 1;
  EXPECT_FALSE(DecodeFrame(out, 1031, f));
  EXPECT_EQ(BuildFrame(out, 0, 1, 0, 0, 2, nullptr), 0);  // 2 units: not a frame
}

// The running CRC of several buffers, each continuing from the last, is the
// CRC of their bytes joined; the CRC-16/MODBUS check value confirms the
// algorithm.
TEST(UnitFrame, CrcContinuesFromAGivenValue) {
  const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(GetBufferCrc(check, sizeof check), 0x4B37);
  std::vector<uint8_t> blocks(3 * 1024);
  for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = uint8_t(i * 31 + i / 1024);
  uint16_t running = kCrcStart;
  for (int b = 0; b < 3; ++b) running = GetBufferCrc(blocks.data() + b * 1024, 1024, running);
  EXPECT_EQ(running, GetBufferCrc(blocks.data(), blocks.size()));
  EXPECT_EQ(GetBufferCrc(check, 0, 0x1234), 0x1234);
}
