// Byte codings shared by both editors' databases: Base64 (RFC 4648, used for
// the stored e-mail passwords) and the two-digit BCD bytes of times. No Qt:
// the module's mail sender decodes the passwords with it too.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// Standard Base64 of the text's bytes: alphabet A-Z a-z 0-9 + /, "=" fill to
// a multiple of four characters, no line breaks. An empty text gives "".
std::string EncodeBase64(const std::string& bytes);
// The bytes of a standard Base64 text (padded to a multiple of four
// characters); false for any other text, with *bytes unchanged.
bool DecodeBase64(const std::string& text, std::string* bytes);

// (b >> 4) * 10 + (b & 0x0F); nibbles above 9 are taken as they are.
int BcdToInt(uint8_t b);
// (n / 10) * 16 + n % 10, meant for 0-99; other values give a byte that is
// not BCD (the low 8 bits of that formula).
uint8_t IntToBcd(int n);

}  // namespace platform
