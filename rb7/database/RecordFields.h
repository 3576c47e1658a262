// Field access inside stored records: fixed-width Windows-1252 texts
// (zero-filled, no terminating zero when full) and big-endian 16-bit numbers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace rb7::rec {

// The text from off up to the first zero byte, at most width bytes.
inline std::string GetText(const uint8_t* record, size_t off, size_t width) {
  const char* p = reinterpret_cast<const char*>(record + off);
  size_t n = 0;
  while (n < width && p[n] != '\0') ++n;
  return std::string(p, n);
}

// At most width bytes of the text; the rest of the field stays as it is (the
// encoders build into a zeroed buffer).
inline void PutText(uint8_t* record, size_t off, size_t width, const std::string& text) {
  std::memcpy(record + off, text.data(), text.size() < width ? text.size() : width);
}

inline int GetU16(const uint8_t* record, size_t off) { return (record[off] << 8) | record[off + 1]; }

inline int GetS16(const uint8_t* record, size_t off) {
  int v = GetU16(record, off);
  return v > 32767 ? v - 65536 : v;
}

// The low 16 bits of v, high byte first.
inline void PutU16(uint8_t* record, size_t off, int v) {
  record[off] = uint8_t((v >> 8) & 0xFF);
  record[off + 1] = uint8_t(v & 0xFF);
}

// Copies built over stored when any byte differs; true when it did.
inline bool Replace(uint8_t* stored, const uint8_t* built, size_t size) {
  if (std::memcmp(stored, built, size) == 0) return false;
  std::memcpy(stored, built, size);
  return true;
}

}  // namespace rb7::rec
