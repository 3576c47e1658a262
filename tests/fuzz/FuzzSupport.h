// Small helpers shared by the fuzz targets: reading an input piece by piece,
// a private temporary folder for the targets that read files, and stand-ins
// for the calls that would flush the machine's disks on every input.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz {

// Takes an input apart from the front; past its end every read gives 0 or
// nothing.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  size_t Left() const { return at_ < size_ ? size_ - at_ : 0; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t Word() { return uint16_t(Byte() << 8 | Byte()); }
  double Double() {
    uint8_t b[8] = {};
    for (uint8_t& x : b) x = Byte();
    double v;
    std::memcpy(&v, b, sizeof v);
    return v;
  }
  std::vector<uint8_t> Bytes(size_t n) {
    n = std::min(n, Left());
    std::vector<uint8_t> out(data_ + at_, data_ + at_ + n);
    at_ += n;
    return out;
  }
  std::vector<uint8_t> Rest() { return Bytes(Left()); }
  // A text of up to max bytes, its length taken from the input first.
  std::string Text(size_t max) {
    const size_t n = std::min<size_t>(Byte(), max);
    std::vector<uint8_t> b = Bytes(n);
    return std::string(b.begin(), b.end());
  }
  std::string RestText() {
    std::vector<uint8_t> b = Rest();
    return std::string(b.begin(), b.end());
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A folder of this process, removed when it ends.
const std::string& TempFolder();
// Writes bytes to a file (replacing it); false when it cannot.
bool WriteFile(const std::string& path, const void* data, size_t size);
inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteFile(path, bytes.data(), bytes.size());
}
// Starts the widget application on the offscreen platform (once).
void StartQtApplication();

}  // namespace fuzz
