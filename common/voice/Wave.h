// Wave files and the conversions between them and phrase files. The editors'
// wave files are 16-bit PCM at 8000 samples per second, little-endian.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace voice {

constexpr int kSampleRate = 8000;

// What a wave file's header says. The chunks between the format chunk and
// the "data" chunk are skipped (a "fact" chunk is kept for copies); when no
// chunk is named "data", the chunk header after the format chunk (and after
// a "fact" chunk) is taken as the data chunk. The data never runs past the
// end of the file.
struct WaveInfo {
  bool riff = false;  // bytes 0-3 are "RIFF"
  bool wave = false;  // bytes 8-11 are "WAVE"
  uint16_t formatTag = 0, channels = 0, blockAlign = 0, bitsPerSample = 0;
  uint32_t sampleRate = 0, byteRate = 0;
  bool hasFact = false;
  uint8_t factId[4] = {};
  uint32_t factValue = 0;
  size_t dataOffset = 0;  // the first audio byte
  size_t dataSize = 0;    // audio bytes in the file
};
WaveInfo ParseWave(const std::vector<uint8_t>& file);

// A 16-bit mono PCM wave file of 8000 samples per second: the 44-byte header
// (or, with a fact chunk, 56 bytes) and the samples.
std::vector<uint8_t> MonoWaveFile(const std::vector<int16_t>& samples, const WaveInfo* factFrom = nullptr);
// Writes one; false when the file cannot be written.
bool WriteWaveFile(const std::string& path, const std::vector<int16_t>& samples);
// The 16-bit samples of a wave file's data; false when it cannot be read.
bool ReadWaveSamples(const std::string& path, std::vector<int16_t>& samples);

// The path of a stereo file's mono copy: beside it, its name without its
// extension followed by "_mono.wav".
std::string MonoCopyPath(const std::string& path);

// Checks a chosen wave file (RIFF, WAVE, PCM, 8000 samples per second, 16
// bits) and yields the file to use: the chosen one when it is mono, else its
// mono copy (made after telling the user). Nothing, after an error box, when
// the file is refused.
// The rules of one editor for the mono copy: whether a fact chunk of the
// chosen file is carried into the copy, and whether an existing file of the
// copy's name is replaced only after the user agreed ("Save As..." box).
struct MonoCopyRules {
  bool copyFact = true;
  bool askBeforeReplacing = false;
};
std::optional<std::string> AcceptWaveFile(const std::string& path, const MonoCopyRules& rules = MonoCopyRules{});

// Writes the phrase file of a wave file's samples with the embedded name;
// false after an error box.
bool WaveToPhrase(const std::string& phrasePath, const std::string& wavePath, const std::string& name);
// Writes the wave file of a phrase file's sound and returns the phrase's
// name; nothing after an error box (a phrase file shorter than its name
// block included).
std::optional<std::string> PhraseToWave(const std::string& wavePath, const std::string& phrasePath);

}  // namespace voice
