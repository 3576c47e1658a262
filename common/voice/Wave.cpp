#include "common/voice/Wave.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "common/voice/MuLaw.h"
#include "common/voice/Phrase.h"
#include "common/voice/VoiceText.h"
#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"

namespace voice {

namespace {

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return at + 2 <= b.size() ? uint16_t(b[at] | b[at + 1] << 8) : 0;
}
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                                  uint32_t(b[at + 3]) << 24
                            : 0;
}
bool IdAt(const std::vector<uint8_t>& b, size_t at, const char* id) {
  return at + 4 <= b.size() && std::memcmp(b.data() + at, id, 4) == 0;
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void PutId(std::vector<uint8_t>& b, const void* id) {
  const auto* p = static_cast<const uint8_t*>(id);
  b.insert(b.end(), p, p + 4);
}

void SetData(WaveInfo& info, size_t fileSize, uint64_t offset, uint64_t declared) {
  if (offset > fileSize) offset = fileSize;
  info.dataOffset = size_t(offset);
  info.dataSize = size_t(std::min<uint64_t>(declared, fileSize - offset));
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::vector<int16_t> Samples(const std::vector<uint8_t>& file, const WaveInfo& info) {
  std::vector<int16_t> samples(info.dataSize / 2);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(Le16(file, info.dataOffset + 2 * i));
  return samples;
}

}  // namespace

WaveInfo ParseWave(const std::vector<uint8_t>& file) {
  WaveInfo info;
  info.riff = IdAt(file, 0, "RIFF");
  info.wave = IdAt(file, 8, "WAVE");
  const uint32_t formatSize = Le32(file, 16);
  info.formatTag = Le16(file, 20);
  info.channels = Le16(file, 22);
  info.sampleRate = Le32(file, 24);
  info.byteRate = Le32(file, 28);
  info.blockAlign = Le16(file, 32);
  info.bitsPerSample = Le16(file, 34);
  const uint64_t afterFormat = 36 + uint64_t(formatSize > 16 ? formatSize - 16 : 0);

  // The chunk after the format chunk (after a fact chunk, the next one) is
  // the data chunk of files that name theirs otherwise.
  uint64_t fallback = afterFormat;
  for (uint64_t pos = afterFormat; pos + 8 <= file.size();) {
    const uint32_t size = Le32(file, size_t(pos) + 4);
    if (IdAt(file, size_t(pos), "data")) {
      SetData(info, file.size(), pos + 8, size);
      return info;
    }
    if (IdAt(file, size_t(pos), "fact") && !info.hasFact) {
      info.hasFact = true;
      std::memcpy(info.factId, file.data() + pos, 4);
      info.factValue = Le32(file, size_t(pos) + 8);
      if (pos == afterFormat) fallback = pos + 12;
    }
    pos += 8 + uint64_t(size) + (size & 1);
  }
  SetData(info, file.size(), fallback + 8, fallback + 8 <= file.size() ? Le32(file, size_t(fallback) + 4) : 0);
  return info;
}

std::vector<uint8_t> MonoWaveFile(const std::vector<int16_t>& samples, const WaveInfo* factFrom) {
  const bool fact = factFrom && factFrom->hasFact;
  const uint32_t dataSize = uint32_t(2 * samples.size());
  std::vector<uint8_t> out;
  out.reserve(56 + dataSize);
  PutId(out, "RIFF");
  Put32(out, (fact ? 48 : 36) + dataSize);
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, kSampleRate);
  Put32(out, 2 * kSampleRate);
  Put16(out, 2);
  Put16(out, 16);
  if (fact) {
    PutId(out, factFrom->factId);
    Put32(out, 4);
    Put32(out, factFrom->factValue);
  }
  PutId(out, "data");
  Put32(out, dataSize);
  for (int16_t s : samples) Put16(out, uint16_t(s));
  return out;
}

bool WriteWaveFile(const std::string& path, const std::vector<int16_t>& samples) {
  return platform::WriteFileAtomically(path, MonoWaveFile(samples));
}

bool ReadWaveSamples(const std::string& path, std::vector<int16_t>& samples) {
  std::vector<uint8_t> file;
  if (!platform::ReadWholeFile(path, file)) return false;
  samples = Samples(file, ParseWave(file));
  return true;
}

std::string MonoCopyPath(const std::string& path) {
  const std::string folder = FolderPart(path);
  std::string name = FileNamePart(path);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return folder + name + "_mono.wav";
}

std::optional<std::string> AcceptWaveFile(const std::string& path, const MonoCopyRules& rules) {
  std::vector<uint8_t> file;
  if (!platform::ReadWholeFile(path, file)) {
    ErrorBox("Error opening " + FileNamePart(path));
    return std::nullopt;
  }
  const WaveInfo info = ParseWave(file);
  const char* refusal = nullptr;
  std::string text;
  if (!info.riff || !info.wave) refusal = "This is not a wave file!";
  else if (info.formatTag != 1) refusal = "The format is not PCM!";
  else if (info.sampleRate != kSampleRate)
    text = "The sample rate is " + std::to_string(info.sampleRate) + ", it should be 8000 per second!";
  else if (info.bitsPerSample != 16)
    text = "The bits per sample is " + std::to_string(info.bitsPerSample) + ", it should be 16!";
  if (refusal) text = refusal;
  if (!text.empty()) {
    ErrorBox(text);
    return std::nullopt;
  }
  if (info.channels == 1) return path;

  const std::string copy = MonoCopyPath(path);
  ErrorBox(std::string("The file is in stereo format - should be mono!") + "\nThe file will be saved in mono format: \n" +
           copy);
  if (rules.askBeforeReplacing && Exists(copy) &&
      platform::MessageBox("Save As...", copy + " exists - overwrite?", platform::MsgIcon::Warning,
                           platform::mbOKCancel) != platform::mrOk)
    return std::nullopt;
  // The first sample of each complete frame (two channels, or as many as
  // the header names).
  const size_t frame = 2 * size_t(info.channels > 2 ? info.channels : 2);
  std::vector<int16_t> left(info.dataSize / frame);
  for (size_t i = 0; i < left.size(); ++i) left[i] = int16_t(Le16(file, info.dataOffset + i * frame));
  if (!platform::WriteFileAtomically(copy, MonoWaveFile(left, rules.copyFact ? &info : nullptr))) {
    ErrorBox("Unable to open the requested wave file:\n" + copy);
    return std::nullopt;
  }
  return copy;
}

bool WaveToPhrase(const std::string& phrasePath, const std::string& wavePath, const std::string& name) {
  std::vector<uint8_t> file;
  if (!platform::ReadWholeFile(wavePath, file)) {
    ErrorBox("Error opening " + FileNamePart(wavePath));
    return false;
  }
  const WaveInfo info = ParseWave(file);
  std::vector<uint8_t> mulaw(info.dataSize / 2);
  for (size_t i = 0; i < mulaw.size(); ++i) mulaw[i] = EncodeMuLaw(int16_t(Le16(file, info.dataOffset + 2 * i)));
  if (!platform::WriteFileAtomically(phrasePath, BuildPhrase(name, 0xFF, mulaw))) {
    ErrorBox("Error opening " + FileNamePart(phrasePath));
    return false;
  }
  return true;
}

std::optional<std::string> PhraseToWave(const std::string& wavePath, const std::string& phrasePath) {
  std::vector<uint8_t> phrase;
  if (!platform::ReadWholeFile(phrasePath, phrase)) {
    ErrorBox("Error opening " + FileNamePart(phrasePath));
    return std::nullopt;
  }
  if (phrase.size() < kPhraseBlock) {
    ErrorBox("Cannot perform this operation - " + FileNamePart(phrasePath) + " is not a phrase file!");
    return std::nullopt;
  }
  std::vector<int16_t> samples(phrase.size() - kPhraseBlock);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = DecodeMuLaw(phrase[kPhraseBlock + i]);
  if (!platform::WriteFileAtomically(wavePath, MonoWaveFile(samples))) {
    ErrorBox("Error opening " + FileNamePart(wavePath));
    return std::nullopt;
  }
  return PhraseName(phrase);
}

}  // namespace voice
