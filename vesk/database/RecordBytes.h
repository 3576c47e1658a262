// Byte-level helpers shared by the record classes: bounded texts, big-endian
// 16-bit values and the "store only when a byte differs" rule of every encode.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace RecordBytes {

// The text at p up to its first zero byte, never more than room bytes (a text
// that fills its room has no terminator).
inline std::string ReadText(const uint8_t* p, size_t room) {
  size_t n = 0;
  while (n < room && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Copies at most room bytes of the text to p; the bytes after a shorter text
// are left as they are (the caller starts from zeros or blanks).
inline void WriteText(uint8_t* p, const std::string& text, size_t room) {
  std::memcpy(p, text.data(), text.size() < room ? text.size() : room);
}

inline int GetU16(const uint8_t* p) { return (p[0] << 8) | p[1]; }
inline int GetS16(const uint8_t* p) { return int16_t(uint16_t(GetU16(p))); }

// The low 16 bits of the value, high byte first.
inline void PutU16(uint8_t* p, int value) {
  p[0] = uint8_t(unsigned(value) >> 8);
  p[1] = uint8_t(value);
}

// Stores the rebuilt bytes when any differs from the stored ones and then sets
// the changed flag; an unchanged record leaves both alone.
inline void StoreIfChanged(uint8_t* stored, const uint8_t* built, size_t size, uint8_t* changed) {
  if (std::memcmp(stored, built, size) == 0) return;
  std::memcpy(stored, built, size);
  if (changed) *changed = 1;
}

}  // namespace RecordBytes
