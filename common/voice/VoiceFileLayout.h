// The voice message file as the editors write it and the unit transfers it:
// a 16-byte header (a model tag followed by zero bytes), a table of 16-bit
// big-endian block counts, one per entry, then the messages in entry order,
// each a run of 512-byte blocks, and 0xFF fill so that everything after the
// header is a whole number of 1024-byte transfer blocks.
//
// Header-only, so that the transfer machines use the same definition as the
// editors' readers and writers without linking them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace voice {

struct VoiceFileLayout {
  static constexpr size_t HeaderSize = 16;
  static constexpr size_t TransferBlock = 1024;  // the unit's block
  static constexpr size_t MessageBlock = 512;    // a message's block
  const char* tag;   // the header's text; zero bytes follow it
  int tableEntries;  // 16-bit counts in the table
  int usedEntries;   // entries the editor shows; the others are carried along

  constexpr size_t TableSize() const { return 2 * size_t(tableEntries); }
  // The offset of the first message; also the size of a file without one.
  constexpr size_t MessagesOffset() const { return HeaderSize + TableSize(); }
};

// The VESK unit's file (".msg"): 1024 counts; entries 0-511 the points,
// 512 the site, 513-520 groups 1-8, 521 the autonomous message.
inline constexpr VoiceFileLayout VeskVoiceFile{"M7340MSG10", 1024, 522};
// The Rb7 unit's file (".msg"): 512 counts (one transfer block); entries
// 0-9 the inputs, 10 and 11 the supply input and the system alarm, 12-15
// the outputs, 16 the site, 17-22 groups 1-6.
inline constexpr VoiceFileLayout Rb7VoiceFile{"M7352MSG10", 512, 23};

// True when the 16 header bytes hold the layout's tag followed by a zero byte
// (the bytes after that zero are not examined).
inline bool HasVoiceHeader(const VoiceFileLayout& layout, const uint8_t* header) {
  const size_t n = std::strlen(layout.tag);
  return std::memcmp(header, layout.tag, n) == 0 && header[n] == 0;
}

// The header as written: the tag and zero bytes.
inline std::vector<uint8_t> VoiceHeader(const VoiceFileLayout& layout) {
  std::vector<uint8_t> header(VoiceFileLayout::HeaderSize, 0);
  std::memcpy(header.data(), layout.tag, std::strlen(layout.tag));
  return header;
}

// The file made from what the unit sends on a read: the unit sends the
// message blocks first and the count table last; the file has the header,
// then the table, then the blocks. The received bytes hold at least the table.
inline std::vector<uint8_t> VoiceFileFromUnitBlocks(const VoiceFileLayout& layout,
                                                    const std::vector<uint8_t>& received) {
  std::vector<uint8_t> out = VoiceHeader(layout);
  const size_t table = layout.TableSize();
  out.insert(out.end(), received.end() - ptrdiff_t(table), received.end());
  out.insert(out.end(), received.begin(), received.end() - ptrdiff_t(table));
  return out;
}

}  // namespace voice
