#include "common/voice/MessageImage.h"

#include <algorithm>
#include <new>

#include "common/voice/Phrase.h"

namespace voice {

MessageImage::MessageImage(const VoiceFileLayout& layout) : layout_(layout) { Clear(); }

void MessageImage::Clear() {
  bytes_ = VoiceHeader(layout_);
  bytes_.resize(layout_.MessagesOffset(), 0);
}

MessageImage::LoadResult MessageImage::Load(std::vector<uint8_t> file) {
  if (file.size() < layout_.MessagesOffset() || !HasVoiceHeader(layout_, file.data()))
    return LoadResult::NotMessageFile;
  if (file.size() > MaxImageSize) return LoadResult::NoMemory;
  bytes_ = std::move(file);
  return LoadResult::Loaded;
}

uint16_t MessageImage::Count(int entry) const {
  const size_t at = VoiceFileLayout::HeaderSize + 2 * size_t(entry);
  return uint16_t(bytes_[at] << 8 | bytes_[at + 1]);
}

void MessageImage::SetCount(int entry, size_t count) {
  const size_t at = VoiceFileLayout::HeaderSize + 2 * size_t(entry);
  bytes_[at] = uint8_t(count >> 8);
  bytes_[at + 1] = uint8_t(count);
}

uint64_t MessageImage::Offset(int entry) const {
  uint64_t blocks = 0;
  for (int e = 0; e < entry; ++e) blocks += Count(e);
  return layout_.MessagesOffset() + blocks * kPhraseBlock;
}

bool MessageImage::Usable(int entry) const {
  return Offset(entry) + uint64_t(Count(entry)) * kPhraseBlock <= bytes_.size();
}

bool MessageImage::Complete() const { return Offset(layout_.usedEntries) <= bytes_.size(); }

std::string MessageImage::StoredName(int entry) const {
  if (Count(entry) == 0 || !Usable(entry)) return {};
  return PhraseName(bytes_.data() + Offset(entry), kNameSize);
}

MessageImage::EditResult MessageImage::Put(int entry, const uint8_t* phrase, size_t blocks) {
  if (blocks > MaxBlocks) return EditResult::TooLong;
  if (!Usable(entry)) return EditResult::Corrupt;
  const size_t at = size_t(Offset(entry));
  const size_t oldBytes = size_t(Count(entry)) * kPhraseBlock, newBytes = blocks * kPhraseBlock;
  if (newBytes > oldBytes) {
    if (bytes_.size() + (newBytes - oldBytes) > MaxImageSize) return EditResult::NoMemory;
    try {
      bytes_.insert(bytes_.begin() + ptrdiff_t(at + oldBytes), newBytes - oldBytes, 0);
    } catch (const std::bad_alloc&) {
      return EditResult::NoMemory;
    }
  } else if (newBytes < oldBytes) {
    bytes_.erase(bytes_.begin() + ptrdiff_t(at + newBytes), bytes_.begin() + ptrdiff_t(at + oldBytes));
  }
  SetCount(entry, blocks);
  std::copy_n(phrase, newBytes, bytes_.begin() + ptrdiff_t(at));
  return EditResult::Done;
}

MessageImage::EditResult MessageImage::Erase(int entry) {
  if (Count(entry) == 0) return EditResult::Done;
  if (!Usable(entry)) return EditResult::Corrupt;
  const size_t at = size_t(Offset(entry));
  bytes_.erase(bytes_.begin() + ptrdiff_t(at), bytes_.begin() + ptrdiff_t(at + size_t(Count(entry)) * kPhraseBlock));
  SetCount(entry, 0);
  return EditResult::Done;
}

void MessageImage::StoreName(int entry, const std::string& name) {
  if (Count(entry) == 0 || !Usable(entry)) return;
  auto at = bytes_.begin() + ptrdiff_t(Offset(entry));
  std::fill_n(at, kNameSize, 0);
  std::copy_n(name.begin(), std::min(name.size(), kNameSize), at);
}

bool MessageImage::Message(int entry, std::vector<uint8_t>& out) const {
  if (!Usable(entry)) return false;
  const auto at = bytes_.begin() + ptrdiff_t(Offset(entry));
  out.assign(at, at + ptrdiff_t(size_t(Count(entry)) * kPhraseBlock));
  return true;
}

std::vector<uint8_t> MessageImage::FileBytes() const {
  std::vector<uint8_t> out = bytes_;
  const size_t rest = (out.size() - VoiceFileLayout::HeaderSize) % VoiceFileLayout::TransferBlock;
  if (rest != 0) out.insert(out.end(), VoiceFileLayout::TransferBlock - rest, 0xFF);
  return out;
}

}  // namespace voice
