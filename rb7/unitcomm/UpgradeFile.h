// The Rb7 unit's firmware upgrade file (".upg") as the firmware dialog loads
// it: a sequence of 1024-byte blocks, one of which is the header ("CODE
// START", the module type name, the firmware version and the range of
// hardware it runs on). Every block of the file, from the first on, goes to
// the unit; the header's index and the number of blocks from it travel with
// each block. Everything here works on the in-memory copy of the chosen file
// (common/upgrade), never on the file itself, and has no widget.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/upgrade/UpgradeFileCopy.h"

namespace rb7 {

// The block numbers travel as single bytes: a longer file cannot be described.
constexpr int kMaxUpgradeBlocks = 255;
constexpr const char* kUpgradeSignature = "CODE START";

// Header offsets.
constexpr int kHeaderTypeName = 10;  // 7 characters: model (5), module letter, module digit
constexpr int kHeaderTypeNameSize = 7;
constexpr int kHeaderFwMajor = 18, kHeaderFwMinor = 19;
constexpr int kHeaderHardware = 20;  // high nibble: highest hardware major; low: code of the lowest

// What a load found, as the firmware dialog holds it.
struct UpgradeFileInfo {
  char FileTypeName[kHeaderTypeNameSize + 1] = {};
  uint8_t FileModuleType = 0;
  uint8_t FileFwMajor = 0, FileFwMinor = 0;
  uint8_t FileHwHighest = 0, FileHwLowest = 0;
  uint8_t HeaderBlock = 0;
  uint8_t TotalBlocks = 0;
  uint8_t BlocksFromHeader = 0;
};

enum class UpgradeFileCheck { Ready, NoHeader, TooLarge };

// Pads the copy with 0xFF to whole blocks, refuses a copy of more than 255
// blocks, finds the first block that begins with the signature and takes
// the header's fields from it.
UpgradeFileCheck PrepareUpgradeFile(upgrade::UpgradeFileCopy& copy, UpgradeFileInfo& info);

// The module type a header names by its letter (and, for 'W', its digit);
// 0, which fits no unit, for a letter that names no module.
uint8_t ModuleTypeOfLetter(char letter, char digit);

// Whether the file runs on the unit's hardware (major.minor).
enum class HardwareFit { Fits, ForNewerHardware, ForOlderHardware };
HardwareFit CheckHardwareFit(const UpgradeFileInfo& file, uint8_t hwMajor, uint8_t hwMinor);

// The file's firmware against the unit's: -1 older, 0 the same, 1 newer.
int CompareFirmware(const UpgradeFileInfo& file, uint8_t fwMajor, uint8_t fwMinor);

// The lines of the file information list.
std::vector<std::string> UpgradeFileLines(const UpgradeFileInfo& file);

// "05" for 5: two digits at least.
std::string TwoDigitText(int value);

}  // namespace rb7
