#include <gtest/gtest.h>

#include <set>

#include "common/voice/MuLaw.h"

namespace {

using voice::DecodeMuLaw;
using voice::EncodeMuLaw;
using voice::EncodeMuLaw12;

TEST(MuLaw, EncoderGivesTheUnitsBytes) {
  const struct {
    int sample;
    uint8_t byte;
  } cases[] = {
      {0, 0x7F},     {1, 0x7F},     {2, 0x7F},    {-1, 0xFF},     {-2, 0xFF},     {10, 0xFF},
      {100, 0xF3},   {-100, 0x73},  {1000, 0xCF}, {10000, 0x9C},  {32767, 0x81},  {-32767, 0x01},
      {-32768, 0x01}, {-1000, 0x4F},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeMuLaw(int16_t(c.sample)), c.byte) << c.sample;
}

// The step (0-127) a byte stands for: positive samples 0x7F (step 0), then
// 0xFF down to 0x81; negative samples 0xFF (step 0), then 0x7F down to 0x01.
int Step(int byte, bool negative) {
  if (!negative) return byte == 0x7F ? 0 : 256 - byte;
  return byte == 0xFF ? 0 : 128 - byte;
}

TEST(MuLaw, EncoderNeverWritesTheTwoZeroCodesAndItsStepGrowsWithLoudness) {
  std::set<int> seen;
  int lastPositive = 0, lastNegative = 0;
  for (int m = 0; m <= 32767; ++m) {
    const int pos = EncodeMuLaw(int16_t(m)), neg = EncodeMuLaw(int16_t(-m - 1));
    seen.insert(pos);
    seen.insert(neg);
    const int p = Step(pos, false), n = Step(neg, true);
    ASSERT_GE(p, lastPositive) << m;
    ASSERT_GE(n, lastNegative) << m;
    ASSERT_LE(p, 127) << m;
    ASSERT_LE(n, 127) << m;
    lastPositive = p;
    lastNegative = n;
  }
  EXPECT_EQ(lastPositive, 127);
  EXPECT_EQ(lastNegative, 127);
  EXPECT_FALSE(seen.count(0x00));
  EXPECT_FALSE(seen.count(0x80));
}

TEST(MuLaw, DecoderIsTheG711Expansion) {
  const struct {
    uint8_t byte;
    int sample;
  } cases[] = {
      {0x00, -32124}, {0x01, -31100}, {0x10, -15996}, {0x7E, -8}, {0x7F, 0},
      {0x80, 32124},  {0x81, 31100},  {0x90, 15996},  {0xFE, 8},  {0xFF, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeMuLaw(c.byte), c.sample) << int(c.byte);
  // Encoding after decoding keeps the sign of every code.
  for (int b = 1; b < 256; ++b) {
    const int s = DecodeMuLaw(uint8_t(b));
    if (s > 100) {
      EXPECT_GE(EncodeMuLaw(int16_t(s)), 0x81) << b;
    } else if (s < -100) {
      EXPECT_LE(EncodeMuLaw(int16_t(s)), 0x7F) << b;
    }
  }
}

TEST(MuLaw, TwelveBitFormCentresOn2048AndLimitsItsRange) {
  const struct {
    int sample;
    uint8_t byte;
  } cases[] = {
      {0, 0x01}, {2048, 0x7F}, {4095, 0x81}, {-7, 0x01}, {5000, 0x81}, {2047, 0x7E}, {2049, 0xFE},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeMuLaw12(c.sample), c.byte) << c.sample;
}

}  // namespace
