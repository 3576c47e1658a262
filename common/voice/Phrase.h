// A phrase: a run of 512-byte blocks, the first holding the phrase's name
// (16 bytes, zero-filled; a 16-character name has no terminator) and fill,
// the others one mu-law byte per sample, the last block filled with 0xFF.
// A phrase file is exactly one phrase.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace voice {

constexpr size_t kPhraseBlock = 512;
constexpr size_t kNameSize = 16;

// The first block: the name cut to 16 bytes, zero bytes to 16, then `fill`
// (0xFF in the editors' own phrases, 0 in the converters').
std::vector<uint8_t> NameBlock(const std::string& name, uint8_t fill);
// Appends 0xFF up to the next multiple of 512 bytes (none when it is one).
void FillLastBlock(std::vector<uint8_t>& phrase);
// A whole phrase: the name block, the mu-law bytes and the fill.
std::vector<uint8_t> BuildPhrase(const std::string& name, uint8_t nameFill, const std::vector<uint8_t>& mulaw);
// The name of a phrase (or of a message's first block) of n bytes.
std::string PhraseName(const uint8_t* phrase, size_t n);
std::string PhraseName(const std::vector<uint8_t>& phrase);

// The shown length of a message of `count` blocks: the first block holds no
// sound, each other block 1/16 s; 0 for no block.
double DurationSeconds(unsigned count);
// The same with three decimals ("0.000", "10.000").
std::string DurationText(unsigned count);

}  // namespace voice
