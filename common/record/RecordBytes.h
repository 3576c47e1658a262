// Byte mechanics of stored records, shared by both editors' databases:
// fixed-width Windows-1252 texts (a text that fills its field has no
// terminating zero), big-endian 16-bit numbers, and the rule of every encode
// that the stored bytes change only when a rebuilt byte differs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace recordbytes {

// The text at p up to its first zero byte, never more than room bytes.
inline std::string ReadText(const uint8_t* p, size_t room) {
  size_t n = 0;
  while (n < room && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Copies at most room bytes of the text to p; the bytes after a shorter text
// are left as they are (the encoders build into zeroed or blank buffers).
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

// Copies the rebuilt bytes over the stored ones when any differs; true when
// it did.
inline bool Replace(uint8_t* stored, const uint8_t* built, size_t size) {
  if (std::memcmp(stored, built, size) == 0) return false;
  std::memcpy(stored, built, size);
  return true;
}

// Replace, and then the changed flag set; an unchanged record leaves both
// alone (encode never clears the flag).
inline void StoreIfChanged(uint8_t* stored, const uint8_t* built, size_t size, uint8_t* changed) {
  if (Replace(stored, built, size) && changed) *changed = 1;
}

}  // namespace recordbytes
