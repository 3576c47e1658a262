// Small generated files for the voice tests: wave files of any header, and
// files in a temporary folder.
#pragma once
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/SafeFile.h"

namespace voicetest {

inline void Le16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void Le32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void Id(std::vector<uint8_t>& b, const char* id) { b.insert(b.end(), id, id + 4); }

// A wave file as a recorder or an editor would write it.
struct WaveSpec {
  const char* riff = "RIFF";
  const char* wave = "WAVE";
  int tag = 1, channels = 1, rate = 8000, bits = 16;
  int formatExtra = 0;                 // bytes after the 16 of the format chunk
  bool fact = false;                   // a fact chunk (value 1234) after the format chunk
  std::vector<std::pair<std::string, std::vector<uint8_t>>> chunksBeforeData;
  const char* dataId = "data";
  int declaredExtra = 0;               // the data size field says this much more than there is
  std::vector<int16_t> samples;        // interleaved when channels > 1
  std::vector<uint8_t> trailing;       // bytes after the data chunk
};

inline std::vector<uint8_t> MakeWave(const WaveSpec& w) {
  std::vector<uint8_t> b;
  Id(b, w.riff);
  Le32(b, 0);
  Id(b, w.wave);
  Id(b, "fmt ");
  Le32(b, uint32_t(16 + w.formatExtra));
  Le16(b, uint32_t(w.tag));
  Le16(b, uint32_t(w.channels));
  Le32(b, uint32_t(w.rate));
  Le32(b, uint32_t(w.rate * w.channels * w.bits / 8));
  Le16(b, uint32_t(w.channels * w.bits / 8));
  Le16(b, uint32_t(w.bits));
  b.insert(b.end(), size_t(w.formatExtra), 0);
  if (w.fact) {
    Id(b, "fact");
    Le32(b, 4);
    Le32(b, 1234);
  }
  for (const auto& [id, bytes] : w.chunksBeforeData) {
    Id(b, id.c_str());
    Le32(b, uint32_t(bytes.size()));
    b.insert(b.end(), bytes.begin(), bytes.end());
    if (bytes.size() % 2) b.push_back(0);  // chunks start on even bytes
  }
  Id(b, w.dataId);
  Le32(b, uint32_t(2 * w.samples.size() + size_t(w.declaredExtra)));
  for (int16_t s : w.samples) Le16(b, uint16_t(s));
  b.insert(b.end(), w.trailing.begin(), w.trailing.end());
  const uint32_t riffSize = uint32_t(b.size() - 8);
  std::memcpy(b.data() + 4, &riffSize, 4);
  return b;
}

inline uint32_t ReadLe32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
inline int16_t ReadLe16(const std::vector<uint8_t>& b, size_t at) { return int16_t(b[at] | b[at + 1] << 8); }

// Records of a ZTQ message file: data records (byte 0 = 1) whose 254 sound
// bytes are `fill`, and the end record of a message.
inline void ZtqData(std::vector<uint8_t>& file, int records, uint8_t fill) {
  for (int r = 0; r < records; ++r) {
    file.push_back(1);
    file.push_back(0);
    file.insert(file.end(), 254, fill);
  }
}
inline void ZtqEnd(std::vector<uint8_t>& file) { file.insert(file.end(), 256, 0); }

// A ZTW message file: the counts, three 0xFF in its unused part, then each
// message (number, sound bytes) in its blocks, ended by two 0xFF and filler.
inline std::vector<uint8_t> ZtwFile(const std::vector<std::pair<int, std::vector<uint8_t>>>& messages) {
  std::vector<uint8_t> file(4096, 0);
  file[4000] = file[4001] = file[4002] = 0xFF;
  for (const auto& [number, bytes] : messages) {
    const size_t blocks = (bytes.size() + 2 + 4095) / 4096;
    file[2 * size_t(number)] = uint8_t(blocks >> 8);
    file[2 * size_t(number) + 1] = uint8_t(blocks);
  }
  for (const auto& [number, bytes] : messages) {
    std::vector<uint8_t> space((bytes.size() + 2 + 4095) / 4096 * 4096, 0x33);
    std::copy(bytes.begin(), bytes.end(), space.begin());
    space[bytes.size()] = space[bytes.size() + 1] = 0xFF;
    file.insert(file.end(), space.begin(), space.end());
  }
  return file;
}

// A temporary folder with helpers for its files.
class Folder {
 public:
  std::string Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    platform::WriteFileAtomically(Path(name), bytes);
    return Path(name);
  }
  std::vector<uint8_t> Read(const std::string& path) const {
    std::vector<uint8_t> out;
    platform::ReadWholeFile(path, out);
    return out;
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace voicetest
