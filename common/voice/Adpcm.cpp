#include "common/voice/Adpcm.h"

namespace voice {

namespace {

constexpr int kStepSizes[49] = {16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,  45,   50,   55,   60,   66,  73,
                                80,  88,  97,  107, 118, 130, 143, 157, 173, 190, 209, 230,  253,  279,  307,  337,
                                371, 408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
// The step index change by the code's low three bits.
constexpr int kAdpcmIndexStep[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

}  // namespace

int OkiAdpcmDecoder::Decode(uint8_t code) {
  const int step = kStepSizes[stepIndex_];
  int diff = step / 8;
  if (code & 0x01) diff += step / 4;
  if (code & 0x02) diff += step / 2;
  if (code & 0x04) diff += step;
  predictor_ += (code & 0x08) ? -diff : diff;
  if (predictor_ > 2047) predictor_ = 2047;
  if (predictor_ < -2047) predictor_ = -2047;
  stepIndex_ += kAdpcmIndexStep[code & 0x07];
  if (stepIndex_ < 0) stepIndex_ = 0;
  if (stepIndex_ > 48) stepIndex_ = 48;
  return predictor_ + 2048;
}

void DecodeAdpcm(OkiAdpcmDecoder& decoder, const uint8_t* bytes, size_t n, bool highNibbleFirst,
                 std::vector<int32_t>& out) {
  out.reserve(out.size() + 2 * n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t hi = bytes[i] >> 4, lo = bytes[i] & 0x0F;
    out.push_back(decoder.Decode(highNibbleFirst ? hi : lo));
    out.push_back(decoder.Decode(highNibbleFirst ? lo : hi));
  }
}

}  // namespace voice
