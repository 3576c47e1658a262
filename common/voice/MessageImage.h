// The editors' in-memory copy of a voice message file, byte for byte as read
// or as it will be written: header, count table, the messages and any fill
// that was read. Positions are always worked out from the count table in the
// image (64-bit: the counts can add up to more than 4 GB).
//
// A file whose counts add up to more blocks than it holds is kept as read;
// the entries whose blocks do not lie inside the image are not usable: they
// are never moved, filled, erased or extracted.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/voice/VoiceFileLayout.h"

namespace voice {

class MessageImage {
 public:
  // The largest image kept in memory (a file or an edit beyond it is refused
  // as memory that cannot be had).
  static constexpr size_t MaxImageSize = size_t(1) << 30;
  static constexpr size_t MaxBlocks = 0xFFFF;  // a 16-bit count

  explicit MessageImage(const VoiceFileLayout& layout);
  const VoiceFileLayout& Layout() const { return layout_; }

  // The empty file: the header and a table of zero counts.
  void Clear();

  enum class LoadResult { Loaded, NotMessageFile, NoMemory };
  // Takes a whole file as the image. Refused, leaving the image as it was: a
  // file without the layout's header or too short for its table
  // (NotMessageFile), a file beyond MaxImageSize (NoMemory).
  LoadResult Load(std::vector<uint8_t> file);

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  size_t Size() const { return bytes_.size(); }

  // The table's count of an entry (any table entry).
  uint16_t Count(int entry) const;
  // Where the message of a used entry starts.
  uint64_t Offset(int entry) const;
  // True when the entry's blocks lie inside the image.
  bool Usable(int entry) const;
  // True when the messages of every used entry lie inside the image.
  bool Complete() const;
  // The name in the entry's first block; empty without blocks or when the
  // entry is not usable.
  std::string StoredName(int entry) const;

  enum class EditResult { Done, Corrupt, NoMemory, TooLong };
  // Puts `blocks` 512-byte blocks into the entry in place of its message,
  // moving the messages after it (more than MaxBlocks: TooLong).
  EditResult Put(int entry, const uint8_t* phrase, size_t blocks);
  // Removes the entry's message (nothing to do for a count of 0).
  EditResult Erase(int entry);
  // Writes the name (zero-padded to 16 bytes) into the entry's first block.
  void StoreName(int entry, const std::string& name);
  // The entry's blocks; false when the entry is not usable.
  bool Message(int entry, std::vector<uint8_t>& out) const;

  // The file to write: the image, then 0xFF up to the next length at which
  // everything after the header is whole transfer blocks. The image keeps
  // its length.
  std::vector<uint8_t> FileBytes() const;

 private:
  void SetCount(int entry, size_t count);
  VoiceFileLayout layout_;
  std::vector<uint8_t> bytes_;
};

}  // namespace voice
