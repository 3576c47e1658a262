#include "common/link/ReplyAccumulator.h"

#include <algorithm>
#include <cstring>

namespace unitlink {

void ReplyHandover::HandOver(const uint8_t* bytes, int length) {
  {
    std::lock_guard<std::mutex> lock(m_);
    const int n = std::max(0, std::min(length, kCapacity));
    std::memcpy(reply_, bytes, size_t(n));
    length_ = n;
  }
  ready_.store(1, std::memory_order_release);
}

int ReplyHandover::Take(uint8_t* out, size_t room) {
  ready_.store(0, std::memory_order_release);
  std::lock_guard<std::mutex> lock(m_);
  std::memcpy(out, reply_, std::min(room, sizeof reply_));
  return length_;
}

int ReplyAccumulator::Length() const {
  std::lock_guard<std::mutex> lock(m_);
  return length_;
}

void ReplyAccumulator::EmptyLocked(size_t zeroed) {
  std::memset(buf_, 0, std::min(zeroed, sizeof buf_));
  length_ = 0;
}

void ReplyAccumulator::Empty() {
  std::lock_guard<std::mutex> lock(m_);
  EmptyLocked(1031);
}

void ReplyAccumulator::Reset() {
  std::lock_guard<std::mutex> lock(m_);
  length_ = 0;
}

std::vector<uint8_t> ReplyAccumulator::Bytes() const {
  std::lock_guard<std::mutex> lock(m_);
  return std::vector<uint8_t>(buf_, buf_ + length_);
}

bool ReplyAccumulator::Contains(const char* text) const {
  std::lock_guard<std::mutex> lock(m_);
  return FindText(text, length_, buf_);
}

bool FindText(const char* text, int n, const uint8_t* buffer) {
  const size_t len = std::strlen(text);
  if (!buffer || n <= 0 || len == 0 || size_t(n) < len) return false;
  for (size_t i = 0; i + len <= size_t(n); ++i)
    if (std::memcmp(buffer + i, text, len) == 0) return true;
  return false;
}

}  // namespace unitlink
