// The voice files that come from outside: an Rb7 voice message file (read
// from disk or built from what a unit sent) taken into the editor's image
// and edited, an Rb6 message file and database read by the converter, and a
// WAV file checked, copied to mono and turned into a phrase.
#include <cstdlib>
#include <string>

#include "common/voice/Phrase.h"
#include "common/voice/Wave.h"
#include "rb7/shell/Rb6Messages.h"
#include "rb7/shell/VoiceMessageFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void MessageFile(fuzz::Input& in, bool takeNames) {
  static rb7::VoiceMessageFile file;
  const uint8_t entry = in.Byte() % rb7::kMessageEntries;
  const size_t blocks = in.Byte() % 8;
  if (file.LoadImage(in.Rest(), takeNames) != rb7::VoiceMessageFile::LoadResult::Loaded) return;
  for (int e = 0; e < rb7::kMessageEntries; ++e) {
    if (!file.MessageImage.Usable(e) || file.Entries[size_t(e)].BlockCount != file.MessageImage.Count(e)) std::abort();
    std::vector<uint8_t> phrase;
    if (!file.MessageImage.Message(e, phrase)) std::abort();
  }
  const std::vector<uint8_t> phrase(blocks * voice::kPhraseBlock, 0x5A);
  if (file.MessageImage.Put(entry, phrase.data(), blocks) != voice::MessageImage::EditResult::Done) std::abort();
  file.MessageImage.StoreName(entry, "fuzz");
  file.MessageImage.Erase((entry + 1) % rb7::kMessageEntries);
  if ((file.MessageImage.FileBytes().size() - 16) % 1024 != 0) std::abort();
}

void Rb6Files(fuzz::Input& in) {
  const std::vector<uint8_t> bytes = in.Rest();
  bool overflow = false;
  voice::OkiAdpcmDecoder decoder;
  for (const voice::LegacyMessage& m : rb7::ReadRb6Messages(bytes, overflow)) {
    if (m.number < 0 || m.number >= rb7::kRb6Messages) std::abort();
    const rb7::Rb6PhraseName name = rb7::Rb6DatabaseName(bytes, m.number);
    if (name.file.empty() || name.file.find('/') != std::string::npos) std::abort();
    if (rb7::Rb6Phrase(decoder, m, name.embedded, m.number % 2 ? 50 : -1).size() % voice::kPhraseBlock != 0)
      std::abort();
  }
}

void WaveFile(fuzz::Input& in) {
  const std::vector<uint8_t> bytes = in.Rest();
  const voice::WaveInfo info = voice::ParseWave(bytes);
  if (info.dataOffset > bytes.size() || info.dataSize > bytes.size() - info.dataOffset) std::abort();
  const std::string wav = fuzz::TempFolder() + "/in.wav";
  if (!fuzz::WriteFile(wav, bytes)) return;
  const std::optional<std::string> accepted = voice::AcceptWaveFile(wav, voice::MonoCopyRules{false, true});
  if (!accepted) return;
  const std::string phrase = fuzz::TempFolder() + "/in.phr";
  if (voice::WaveToPhrase(phrase, *accepted, "")) voice::PhraseToWave(fuzz::TempFolder() + "/out.wav", phrase);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t what = in.Byte();
  switch (what % 3) {
    case 0: MessageFile(in, what & 8); break;
    case 1: Rb6Files(in); break;
    default: WaveFile(in); break;
  }
  return 0;
}
