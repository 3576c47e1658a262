#include <gtest/gtest.h>

#include <algorithm>

#include "common/voice/Adpcm.h"

namespace {

using voice::OkiAdpcmDecoder;

TEST(Adpcm, CodesMoveThePredictorByTheStepTable) {
  OkiAdpcmDecoder d;
  // step 16: 16/8 = 2; index -1 stays 0
  EXPECT_EQ(d.Decode(0x0), 2050);
  EXPECT_EQ(d.StepIndex(), 0);
  // step 16: 2 + 4 + 8 + 16 = 30; index + 8
  EXPECT_EQ(d.Decode(0x7), 2080);
  EXPECT_EQ(d.StepIndex(), 8);
  // step 34: 4 + 8 + 17 + 34 = 63, negative; index + 8
  EXPECT_EQ(d.Decode(0xF), 2017);
  EXPECT_EQ(d.StepIndex(), 16);
  // step 73: 9 + 18 + 36 = 63 (bits 0 and 1), negative; index - 1
  EXPECT_EQ(d.Decode(0xB), 2017 - (9 + 18 + 36));
  EXPECT_EQ(d.StepIndex(), 15);
}

TEST(Adpcm, PredictorAndStepIndexStayInTheirRanges) {
  OkiAdpcmDecoder d;
  int sample = 0;
  for (int i = 0; i < 200; ++i) sample = d.Decode(0x7);
  EXPECT_EQ(sample, 4095);
  EXPECT_EQ(d.StepIndex(), 48);
  for (int i = 0; i < 200; ++i) sample = d.Decode(0xF);
  EXPECT_EQ(sample, 1);
  EXPECT_EQ(d.Predictor(), -2047);
}

TEST(Adpcm, ANewMessageRestartsTheStepButKeepsThePredictor) {
  OkiAdpcmDecoder d;
  for (int i = 0; i < 10; ++i) d.Decode(0x7);
  const int predictor = d.Predictor();
  d.StartMessage();
  EXPECT_EQ(d.StepIndex(), 0);
  EXPECT_EQ(d.Predictor(), predictor);
  EXPECT_EQ(d.Decode(0x0), std::min(predictor + 2, 2047) + 2048);
}

TEST(Adpcm, BytesGiveTwoSamplesInTheFilesNibbleOrder) {
  const uint8_t bytes[] = {0x70};
  OkiAdpcmDecoder high, low;
  std::vector<int32_t> a, b;
  voice::DecodeAdpcm(high, bytes, 1, true, a);   // 7 then 0
  voice::DecodeAdpcm(low, bytes, 1, false, b);   // 0 then 7
  EXPECT_EQ(a, (std::vector<int32_t>{2048 + 30, 2048 + 30 + 34 / 8}));
  EXPECT_EQ(b, (std::vector<int32_t>{2050, 2050 + 30}));
}

}  // namespace
