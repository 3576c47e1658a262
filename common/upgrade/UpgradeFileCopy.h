// The in-memory copy of a firmware upgrade file that an editor sends to its
// unit block by block. The chosen file is only ever read: padding and any
// block an editor's loader adds go to the copy, and every block is sent
// from it, so a file loaded twice gives the same blocks both times. Blocks
// are 1024 bytes; every read is bounded to the copy. What a file must hold
// to be accepted is each editor's own check.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace upgrade {

constexpr int kBlockSize = 1024;
// The largest file taken into memory (far above any module's firmware).
constexpr size_t kMaxFileBytes = size_t(64) << 20;

class UpgradeFileCopy {
 public:
  enum class ReadResult { Ok, CannotOpen, TooLarge };

  // Reads the whole file into the copy. On any failure the copy is empty.
  ReadResult Read(const std::string& path, size_t limit = kMaxFileBytes);
  void Clear() { bytes_.clear(); }
  bool Empty() const { return bytes_.empty(); }
  size_t Length() const { return bytes_.size(); }
  // Whole blocks in the copy (a shorter tail does not count).
  int WholeBlocks() const { return int(bytes_.size() / kBlockSize); }
  // Appends fill bytes up to the next whole block; returns how many.
  size_t PadToBlocks(uint8_t fill);
  // A block lying wholly in the copy, or nullptr.
  const uint8_t* Block(int index) const;
  uint8_t* BlockForWriting(int index);
  // True when the block lies in the copy and begins with text.
  bool BlockStartsWith(int index, std::string_view text) const;
  // The first block from `from` on (at most `count` of them, -1: to the end)
  // that begins with text; -1 when none does.
  int FindBlockStartingWith(std::string_view text, int from = 0, int count = -1) const;
  // Appends one block (kBlockSize bytes) after the last whole block.
  void AppendBlock(const uint8_t* block);
  // The first n bytes of the copy (fewer when the copy is shorter).
  std::string_view Head(size_t n) const;
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Steps through the blocks of a copy in order, as an upgrade transfer sends
// them.
class BlockReader {
 public:
  void Attach(const UpgradeFileCopy* copy) { copy_ = copy; }
  void Seek(int block) { next_ = block < 0 ? 0 : block; }
  // Copies the next block into out (kBlockSize bytes) and moves on. Beyond
  // the copy out is left as it was and false returned, so a transfer that
  // asks for more blocks than the copy holds sends the last one again.
  bool ReadNext(uint8_t* out);
  int Position() const { return next_; }

 private:
  const UpgradeFileCopy* copy_ = nullptr;
  int next_ = 0;
};

}  // namespace upgrade
