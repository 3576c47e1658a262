#include "common/voice/Phrase.h"

#include <algorithm>

#include "common/voice/VoiceText.h"
#include "platform/core/Formatting.h"

namespace voice {

std::vector<uint8_t> NameBlock(const std::string& name, uint8_t fill) {
  std::vector<uint8_t> block(kPhraseBlock, fill);
  std::fill(block.begin(), block.begin() + kNameSize, 0);
  std::copy_n(name.begin(), std::min(name.size(), kNameSize), block.begin());
  return block;
}

void FillLastBlock(std::vector<uint8_t>& phrase) {
  const size_t rest = phrase.size() % kPhraseBlock;
  if (rest != 0) phrase.insert(phrase.end(), kPhraseBlock - rest, 0xFF);
}

std::vector<uint8_t> BuildPhrase(const std::string& name, uint8_t nameFill, const std::vector<uint8_t>& mulaw) {
  std::vector<uint8_t> phrase = NameBlock(name, nameFill);
  phrase.reserve(kPhraseBlock + mulaw.size() + kPhraseBlock);
  phrase.insert(phrase.end(), mulaw.begin(), mulaw.end());
  FillLastBlock(phrase);
  return phrase;
}

std::string PhraseName(const uint8_t* phrase, size_t n) { return FieldName(phrase, n); }

std::string PhraseName(const std::vector<uint8_t>& phrase) { return FieldName(phrase.data(), phrase.size()); }

double DurationSeconds(unsigned count) { return count == 0 ? 0.0 : (count - 1) * 0.0625; }

std::string DurationText(unsigned count) {
  return platform::FloatToStrF(DurationSeconds(count), platform::FloatFormat::Fixed, 15, 3);
}

}  // namespace voice
