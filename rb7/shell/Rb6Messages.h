// The Rb6 unit's voice message file and database names, as the message
// converter turns them into Rb7 phrase files: 37 counts of 4096-byte blocks
// at the start of the file, the messages' 4-bit OKI ADPCM sound (low nibble
// first) from byte 4096; a 4704-byte Rb6 database file gives the names. No
// widget.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/voice/Adpcm.h"
#include "common/voice/LegacyMessages.h"

namespace rb7 {

constexpr int kRb6Messages = 37;
constexpr size_t kRb6DatabaseSize = 4704;
// The most blocks one message may count (the converter's source buffer).
constexpr unsigned kRb6MaxBlocks = 1220;

// The messages whose count is not 0, in file order (a message whose sound
// starts with its end mark, or whose blocks lie beyond the end of the file,
// comes back without sound). overflow is set, and the messages before it
// returned, when a message counts more than kRb6MaxBlocks blocks or holds
// more than the converter's buffer.
std::vector<voice::LegacyMessage> ReadRb6Messages(const std::vector<uint8_t>& file, bool& overflow);

// A message's phrase file name (without ".phr") and the name inside it.
struct Rb6PhraseName {
  std::string file;
  std::string embedded;
};
// Default names: Alarm1 ... Alarm30 ("Alarm 1" inside), Group1 ... Group6
// ("Group 1" inside), SiteID.
Rb6PhraseName DefaultRb6Name(int message);
// The name in the database's field of the message: "/" and "\" become "_",
// blanks and zero bytes are cut from the end of the field, and the text up
// to its first zero byte remains; an empty one falls back to Alarm1 ...
// Alarm30, SiteID (message 30) and Group1 ... Group6 (messages 31-36). The
// same text names the file and goes inside it.
Rb6PhraseName Rb6DatabaseName(const std::vector<uint8_t>& database, int message);

// One message as the bytes of its phrase file: decoded (the decoder's step
// index starts again, its predictor goes on), centred, brought to the level
// (percent of full scale; below 0 not levelled), encoded with the 12-bit
// mu-law table, after a name block of zeros and before the 0xFF fill.
std::vector<uint8_t> Rb6Phrase(voice::OkiAdpcmDecoder& decoder, const voice::LegacyMessage& message,
                               const std::string& embeddedName, int levelPercent);

}  // namespace rb7
