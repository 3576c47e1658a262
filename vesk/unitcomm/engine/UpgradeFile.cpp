#include "vesk/unitcomm/engine/UpgradeFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* kHeaderMark = "CODE START";
constexpr const char* kColdGoMark = "NEWCOLDGO";
// A main-module file may be longer than 127 blocks by the allowance in its
// NEWCOLDGO block's byte 13.
constexpr int kMainModuleAllowance = 5;

// The six parameter bytes (offsets 10-15) of the NEWCOLDGO block by type.
void ColdGoParameters(int type, uint8_t out[6]) {
  static const uint8_t kMain[6] = {32, 73, 32, kMainModuleAllowance, 0, 76};
  static const uint8_t kCellular[6] = {23, 0, 20, 3, 3, 0};
  static const uint8_t kTelco[6] = {20, 80, 20, 3, 0, 80};
  static const uint8_t kDigital[6] = {18, 80, 16, 4, 2, 80};
  static const uint8_t kAnalog[6] = {18, 80, 16, 3, 2, 80};
  static const uint8_t kPlc[6] = {23, 0, 20, 3, 3, 3};
  const uint8_t* p = nullptr;
  switch (type) {
    case 16: p = kMain; break;
    case 32: case 33: case 34: case 35: p = kCellular; break;
    case 48: p = kTelco; break;
    case 64: p = kDigital; break;
    case 80: p = kAnalog; break;
    case 128: case 129: case 144: p = kPlc; break;
    default: break;
  }
  if (p) std::memcpy(out, p, 6);
  else std::memset(out, 0, 6);
}

// The last two bytes of a block of a 127-block image are 0xFF.
void MarkEndOfFlash(uint8_t* block) {
  if (!block) return;
  block[1022] = 0xFF;
  block[1023] = 0xFF;
}

// Reads up to four blank-separated decimal numbers from text; a number that
// is missing reads as 0, one too large for an int as the largest.
void ReadNumbers(std::string_view text, int* out, int count) {
  for (int n = 0; n < count; ++n) out[n] = 0;
  size_t i = 0;
  for (int n = 0; n < count; ++n) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return;  // no further number
    long long v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (v < INT_MAX) v = v * 10 + (text[i] - '0');
      ++i;
    }
    if (v > INT_MAX) v = INT_MAX;
    out[n] = int(negative ? -v : v);
  }
}

}  // namespace

int ModuleTypeOfName(const char* name) {
  const char digit = name[6];
  switch (name[5]) {
    case 'A': return 80;
    case 'B': return 144;
    case 'D': return 64;
    case 'M': return 16;
    case 'P': return digit == '2' ? 129 : 128;
    case 'T': return 48;
    case 'W': return digit == '4' ? 35 : digit == '3' ? 34 : digit == '2' ? 33 : 32;
    default: return kNoModuleType;
  }
}

bool IsOldBootFormat(int major, int minor) { return major < 2 || minor < 17; }

void WriteNewColdGoBlock(uint8_t* block, int type) {
  std::memset(block, 0, upgrade::kBlockSize);
  std::memcpy(block, kColdGoMark, 9);
  ColdGoParameters(type, block + 10);
}

UpgradeFileCheck PrepareModuleUpgradeFile(upgrade::UpgradeFileCopy& copy, UpgradeLoadResult& r) {
  copy.PadToBlocks(0xFF);
  const int header = copy.FindBlockStartingWith(kHeaderMark, 0, kHeaderScanBlocks);
  if (header < 0) return UpgradeFileCheck::NoHeader;
  const uint8_t* h = copy.Block(header);
  std::memcpy(r.FileTypeName, h + 10, 7);
  r.FileTypeName[7] = 0;
  r.FileType = ModuleTypeOfName(r.FileTypeName);
  // The versions are signed bytes; the hardware range is two nibbles.
  r.FileFirmwareMajor = int8_t(h[18]);
  r.FileFirmwareMinor = int8_t(h[19]);
  r.FileHardwareHighest = h[20] >> 4;
  r.FileHardwareLowest = h[20] & 0x0F;
  r.OldBootFormat = IsOldBootFormat(r.FileFirmwareMajor, r.FileFirmwareMinor) ? 1 : 0;
  r.HeaderBlock = uint8_t(header);

  if (copy.FindBlockStartingWith(kColdGoMark) < 0) {
    uint8_t block[upgrade::kBlockSize];
    WriteNewColdGoBlock(block, r.FileType);
    copy.AppendBlock(block);
    // The leading blocks follow it, where they become boot-code blocks.
    for (int i = 0; i < header; ++i) {
      const bool endOfFlash = copy.WholeBlocks() == 126;
      std::memcpy(block, copy.Block(i), upgrade::kBlockSize);
      if (endOfFlash) MarkEndOfFlash(block);
      copy.AppendBlock(block);
    }
  }

  const int blocks = copy.WholeBlocks();
  const bool main = r.FileType == kMainModuleType;
  if ((main ? blocks - kMainModuleAllowance : blocks) > kHeaderScanBlocks) return UpgradeFileCheck::TooLarge;
  if (blocks == 127) MarkEndOfFlash(copy.BlockForWriting(126));

  r.BlockTotal = main && !r.OldBootFormat ? blocks - 2 * header - 1 : blocks - header;
  r.ColdGoBlock = 255;
  r.BootBlockCount = 0;
  const int coldGo = copy.FindBlockStartingWith(kColdGoMark);
  if (coldGo >= 0) {
    r.ColdGoBlock = uint8_t(coldGo);
    r.BootBlockCount = uint8_t(blocks - coldGo);
  }
  return UpgradeFileCheck::Accepted;
}

UpgradeFileCheck ReadP2ArchiveVersion(const upgrade::UpgradeFileCopy& copy, UpgradeLoadResult& r) {
  const std::string_view window = copy.Head(kP2VersionWindow);
  const size_t p = window.find("M7340");
  if (p == std::string_view::npos) return UpgradeFileCheck::NoHeader;
  const std::string_view text = window.substr(p);
  std::memset(r.FileTypeName, 0, sizeof r.FileTypeName);
  std::memcpy(r.FileTypeName, text.data(), std::min<size_t>(7, text.size()));
  r.FileType = text.find("M7340P2") != std::string_view::npos ? kP2ModuleType : kNotP2ArchiveType;
  int numbers[4];
  ReadNumbers(text.size() > 7 ? text.substr(7) : std::string_view(), numbers, 4);
  r.FileFirmwareMajor = numbers[0];
  r.FileFirmwareMinor = numbers[1];
  r.FileHardwareHighest = numbers[2];
  r.FileHardwareLowest = numbers[3];
  r.HeaderBlock = 0;
  r.ColdGoBlock = 0;
  r.BootBlockCount = 0;
  r.OldBootFormat = 0;
  // A tail shorter than a block is not sent.
  r.BlockTotal = copy.WholeBlocks();
  return UpgradeFileCheck::Accepted;
}

uint8_t P2TransactionId(int index, int total) {
  if (index == 0) return 0;
  if (index == total - 1) return 255;
  const uint8_t id = uint8_t(index % 256);
  if (id == 0) return 0x76;
  if (id == 255) return 0x89;
  return id;
}
