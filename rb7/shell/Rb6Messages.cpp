#include "rb7/shell/Rb6Messages.h"

#include "common/voice/Phrase.h"

namespace rb7 {

std::vector<voice::LegacyMessage> ReadRb6Messages(const std::vector<uint8_t>& file, bool& overflow) {
  return voice::ReadCountedMessages(file, voice::CountedMessageRules{kRb6Messages, true, kRb6MaxBlocks}, overflow);
}

Rb6PhraseName DefaultRb6Name(int m) {
  if (m < 30) return {"Alarm" + std::to_string(m + 1), "Alarm " + std::to_string(m + 1)};
  if (m < 36) return {"Group" + std::to_string(m - 29), "Group " + std::to_string(m - 29)};
  return {"SiteID", "SiteID"};
}

Rb6PhraseName Rb6DatabaseName(const std::vector<uint8_t>& database, int m) {
  size_t at = 0;
  if (m < 30) at = 2048 + 80 * size_t(m);
  else if (m == 30) at = 4448;
  else at = 64 * size_t(m) - 448;
  std::string name;
  if (at + 16 <= database.size()) name.assign(reinterpret_cast<const char*>(database.data() + at), 16);
  for (char& c : name)
    if (c == '/' || c == '\\') c = '_';
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
  const size_t zero = name.find('\0');
  if (zero != std::string::npos) name.erase(zero);
  if (name.empty()) {
    if (m < 30) name = "Alarm" + std::to_string(m + 1);
    else if (m == 30) name = "SiteID";
    else name = "Group" + std::to_string(m - 30);
  }
  return {name, name};
}

std::vector<uint8_t> Rb6Phrase(voice::OkiAdpcmDecoder& decoder, const voice::LegacyMessage& message,
                               const std::string& embeddedName, int levelPercent) {
  decoder.StartMessage();
  std::vector<int32_t> samples;
  voice::DecodeAdpcm(decoder, message.adpcm.data(), message.adpcm.size(), false, samples);
  return voice::BuildPhrase(embeddedName, 0x00, voice::FinishZtwPhrase(std::move(samples), levelPercent));
}

}  // namespace rb7
