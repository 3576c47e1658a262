#include "common/voice/MuLaw.h"

#include <array>
#include <cmath>

namespace voice {

namespace {

// The step k (-127..127) of a magnitude on the curve: x and the curve's
// value are held in single precision, the logarithms in double.
int CurveStep(bool negative, float x) {
  if (x > 1.0f) x = 1.0f;
  const double y = std::log(1.0 + 255.0 * double(x)) / std::log(256.0);
  const float f = float(negative ? -y : y);
  return int(f * 127.0f);  // truncated toward zero
}

uint8_t StepByte(bool negative, int k) {
  if (!negative) return k >= 1 ? uint8_t(256 - k) : uint8_t(0x7F);
  return k != 0 ? uint8_t(128 - (k < 0 ? -k : k)) : uint8_t(0xFF);
}

std::array<uint8_t, 4096> BuildTable12() {
  std::array<uint8_t, 4096> table{};
  for (int s = 0; s < 4096; ++s) {
    const int a = s - 2048;
    const bool negative = a < 0;
    const int m = negative ? -a : a;
    table[size_t(s)] = StepByte(negative, CurveStep(negative, float(m) / 2047.0f));
  }
  return table;
}

}  // namespace

uint8_t EncodeMuLaw(int16_t sample) {
  const bool negative = sample < 0;
  const int m = sample == -32768 ? 32767 : (negative ? -int(sample) : int(sample));
  return StepByte(negative, CurveStep(negative, float(m) / 32767.0f));
}

int16_t DecodeMuLaw(uint8_t byte) {
  const uint8_t b = uint8_t(~byte);
  const int exponent = (b >> 4) & 0x07;
  const int mantissa = b & 0x0F;
  const int magnitude = (((mantissa << 3) + 0x84) << exponent) - 0x84;
  return int16_t((b & 0x80) ? -magnitude : magnitude);
}

uint8_t EncodeMuLaw12(int sample) {
  static const std::array<uint8_t, 4096> table = BuildTable12();
  if (sample < 0) sample = 0;
  if (sample > 4095) sample = 4095;
  return table[size_t(sample)];
}

}  // namespace voice
