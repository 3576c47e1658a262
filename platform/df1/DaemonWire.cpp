#include "platform/df1/DaemonWire.h"

#include <ctime>

namespace df1 {

std::vector<uint8_t> WireFrame(uint8_t kind, const uint8_t* payload, size_t n) {
  size_t length = n + 1;
  std::vector<uint8_t> out(n + 3);
  out[0] = uint8_t(length >> 8);
  out[1] = uint8_t(length);
  out[2] = kind;
  for (size_t i = 0; i < n; ++i) out[3 + i] = payload[i];
  return out;
}

long long MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

bool WireReader::Next(uint8_t* kind, std::vector<uint8_t>* payload) {
  if (broken_ || buffer_.size() < 2) return false;
  size_t length = size_t(buffer_[0]) << 8 | buffer_[1];
  if (length == 0 || length > kWireMaxPayload + 1) {
    broken_ = true;
    return false;
  }
  if (buffer_.size() < 2 + length) return false;
  *kind = buffer_[2];
  payload->assign(buffer_.begin() + 3, buffer_.begin() + 2 + long(length));
  buffer_.erase(buffer_.begin(), buffer_.begin() + 2 + long(length));
  return true;
}

}  // namespace df1
