// Field access inside the Rb7 records by offset, on the shared record byte
// mechanics (common/record): fixed-width Windows-1252 texts (zero-filled, no
// terminating zero when full) and big-endian 16-bit numbers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/record/RecordBytes.h"

namespace rb7::rec {

// The text from off up to the first zero byte, at most width bytes.
inline std::string GetText(const uint8_t* record, size_t off, size_t width) {
  return recordbytes::ReadText(record + off, width);
}

// At most width bytes of the text; the rest of the field stays as it is.
inline void PutText(uint8_t* record, size_t off, size_t width, const std::string& text) {
  recordbytes::WriteText(record + off, text, width);
}

inline int GetU16(const uint8_t* record, size_t off) { return recordbytes::GetU16(record + off); }
inline int GetS16(const uint8_t* record, size_t off) { return recordbytes::GetS16(record + off); }
inline void PutU16(uint8_t* record, size_t off, int v) { recordbytes::PutU16(record + off, v); }

using recordbytes::Replace;

}  // namespace rb7::rec
