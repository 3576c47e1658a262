#include "rb7/unitcomm/UpgradeFile.h"

#include <cstring>

#include "platform/core/Formatting.h"

namespace rb7 {

std::string TwoDigitText(int value) { return platform::ZeroPadded(value, 2); }

uint8_t ModuleTypeOfLetter(char letter, char digit) {
  switch (letter) {
    case 'A': return 0x50;
    case 'D': return 0x40;
    case 'M': return 0x10;
    case 'P': return 0x80;
    case 'T': return 0x30;
    case 'W': return digit == '2' ? 0x21 : 0x20;
    default: return 0;
  }
}

UpgradeFileCheck PrepareUpgradeFile(upgrade::UpgradeFileCopy& copy, UpgradeFileInfo& info) {
  info = UpgradeFileInfo();
  copy.PadToBlocks(0xFF);
  const int blocks = copy.WholeBlocks();
  if (blocks > kMaxUpgradeBlocks) return UpgradeFileCheck::TooLarge;
  const int header = copy.FindBlockStartingWith(kUpgradeSignature);
  if (header < 0) return UpgradeFileCheck::NoHeader;
  const uint8_t* h = copy.Block(header);
  std::memcpy(info.FileTypeName, h + kHeaderTypeName, kHeaderTypeNameSize);
  info.FileModuleType = ModuleTypeOfLetter(char(h[kHeaderTypeName + 5]), char(h[kHeaderTypeName + 6]));
  info.FileFwMajor = h[kHeaderFwMajor];
  info.FileFwMinor = h[kHeaderFwMinor];
  // The byte taken as signed and divided by 16 (truncating): the high
  // nibble for 0x00-0x7F.
  info.FileHwHighest = uint8_t(int8_t(h[kHeaderHardware]) / 16);
  info.FileHwLowest = h[kHeaderHardware] & 0x0F;
  info.HeaderBlock = uint8_t(header);
  info.TotalBlocks = uint8_t(blocks);
  info.BlocksFromHeader = uint8_t(blocks - header);
  return UpgradeFileCheck::Ready;
}

HardwareFit CheckHardwareFit(const UpgradeFileInfo& file, uint8_t hwMajor, uint8_t hwMinor) {
  // Hardware 1.02 takes only files whose lowest hardware is 1.02; any other
  // hardware refuses them.
  if (hwMajor == 1 && hwMinor == 2) {
    if (file.FileHwLowest != 0) return HardwareFit::ForNewerHardware;
  } else if (file.FileHwLowest == 0) {
    return HardwareFit::ForOlderHardware;
  }
  // Hardware 1.05 and later does not run firmware 1.10 or older.
  const bool from105 = (hwMajor == 1 && hwMinor >= 5) || hwMajor >= 2;
  if (from105 && file.FileFwMajor <= 1 && file.FileFwMinor <= 10) return HardwareFit::ForOlderHardware;
  if (hwMajor > file.FileHwHighest) return HardwareFit::ForOlderHardware;
  if (hwMajor < file.FileHwLowest) return HardwareFit::ForNewerHardware;
  return HardwareFit::Fits;
}

int CompareFirmware(const UpgradeFileInfo& file, uint8_t fwMajor, uint8_t fwMinor) {
  if (file.FileFwMajor != fwMajor) return file.FileFwMajor < fwMajor ? -1 : 1;
  if (file.FileFwMinor != fwMinor) return file.FileFwMinor < fwMinor ? -1 : 1;
  return 0;
}

std::vector<std::string> UpgradeFileLines(const UpgradeFileInfo& file) {
  static const char* const kLowest[] = {"1.02", "1.04", "2.00", "3.00", "4.00"};
  static const char* const kHighest[] = {"-1.99", "-2.99", "-3.99", "-4.99"};
  const std::string model(file.FileTypeName, strnlen(file.FileTypeName, 5));
  std::string range = "H/W Compatible: Ver ";
  range += file.FileHwLowest <= 4 ? kLowest[file.FileHwLowest] : "? ";
  range += file.FileHwHighest >= 1 && file.FileHwHighest <= 4 ? kHighest[file.FileHwHighest - 1] : " only";
  return {"Type: " + model, "Firmware Ver: " + TwoDigitText(file.FileFwMajor) + "." + TwoDigitText(file.FileFwMinor),
          range};
}

}  // namespace rb7
