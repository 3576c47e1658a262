#include "common/upgrade/UpgradeFileCopy.h"

#include <cstdio>
#include <cstring>

namespace upgrade {

UpgradeFileCopy::ReadResult UpgradeFileCopy::Read(const std::string& path, size_t limit) {
  bytes_.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return ReadResult::CannotOpen;
  std::vector<uint8_t> bytes;
  uint8_t chunk[64 * 1024];
  ReadResult result = ReadResult::Ok;
  for (;;) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, f);
    if (got == 0) break;
    if (bytes.size() + got > limit) {
      result = ReadResult::TooLarge;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  // A read error is a file that cannot be used.
  if (result == ReadResult::Ok && std::ferror(f)) result = ReadResult::CannotOpen;
  std::fclose(f);
  if (result == ReadResult::Ok) bytes_ = std::move(bytes);
  return result;
}

size_t UpgradeFileCopy::PadToBlocks(uint8_t fill) {
  const size_t tail = bytes_.size() % kBlockSize;
  if (tail == 0) return 0;
  const size_t added = kBlockSize - tail;
  bytes_.insert(bytes_.end(), added, fill);
  return added;
}

const uint8_t* UpgradeFileCopy::Block(int index) const {
  if (index < 0 || index >= WholeBlocks()) return nullptr;
  return bytes_.data() + size_t(index) * kBlockSize;
}

uint8_t* UpgradeFileCopy::BlockForWriting(int index) {
  if (index < 0 || index >= WholeBlocks()) return nullptr;
  return bytes_.data() + size_t(index) * kBlockSize;
}

bool UpgradeFileCopy::BlockStartsWith(int index, std::string_view text) const {
  const uint8_t* b = Block(index);
  return b && text.size() <= size_t(kBlockSize) && std::memcmp(b, text.data(), text.size()) == 0;
}

int UpgradeFileCopy::FindBlockStartingWith(std::string_view text, int from, int count) const {
  int end = WholeBlocks();
  if (count >= 0 && from + count < end) end = from + count;
  for (int i = from < 0 ? 0 : from; i < end; ++i)
    if (BlockStartsWith(i, text)) return i;
  return -1;
}

void UpgradeFileCopy::AppendBlock(const uint8_t* block) {
  bytes_.resize(size_t(WholeBlocks()) * kBlockSize);
  bytes_.insert(bytes_.end(), block, block + kBlockSize);
}

std::string_view UpgradeFileCopy::Head(size_t n) const {
  return std::string_view(reinterpret_cast<const char*>(bytes_.data()), n < bytes_.size() ? n : bytes_.size());
}

bool BlockReader::ReadNext(uint8_t* out) {
  const uint8_t* b = copy_ ? copy_->Block(next_) : nullptr;
  if (!b) return false;
  std::memcpy(out, b, kBlockSize);
  ++next_;
  return true;
}

}  // namespace upgrade
