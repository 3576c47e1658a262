// The VESK module upgrade file (".upg") and the P2 module's upgrade archive:
// how the firmware dialog's loader reads them and which blocks its upgrade
// machine sends. Everything works on the in-memory copy of the chosen file
// (common/upgrade), never on the file itself.
//
// An upgrade file is a sequence of 1024-byte blocks: leading blocks, the
// header block ("CODE START", the type name, the versions and the hardware
// range), the operating code, and the NEWCOLDGO block with the boot code
// after it. A P2 archive is sent whole; a version text in its first 1024
// bytes ("M7340P2" and four numbers) tells what it holds.
#pragma once
#include <cstdint>
#include <string>

#include "common/upgrade/UpgradeFileCopy.h"

constexpr int kMainModuleType = 16;
constexpr int kP2ModuleType = 129;
// FileType of a P2 archive whose version text does not name the P2.
constexpr int kNotP2ArchiveType = 255;
// The type of a name whose module letter names no module: it fits none.
constexpr int kNoModuleType = -1;
// The header scan looks at no more blocks than this.
constexpr int kHeaderScanBlocks = 127;
// The name of the archive a P2 module below 2.00 is given first.
constexpr const char* kP2StepOneArchive = "M7340P2 V2.00.UPG";
// The window of a P2 archive that holds its version text.
constexpr size_t kP2VersionWindow = 1024;

// The module type a header's type name gives ("M7340A1" ...: the letter at
// position 5 and the digit at position 6); kNoModuleType for another letter.
int ModuleTypeOfName(const char* name);
// Old boot format: firmware major below 2 or minor below 17 (two separate
// tests: 3.05 is old, 2.17 new).
bool IsOldBootFormat(int major, int minor);
// Writes the NEWCOLDGO block the loader adds for a module type (1024 bytes).
void WriteNewColdGoBlock(uint8_t* block, int type);

// What a load found, as the firmware dialog holds it.
struct UpgradeLoadResult {
  std::string FileName;              // full path of the loaded file
  int FileType = 0;                  // ModuleType of the file (see the constants above)
  char FileTypeName[8] = {};         // the 7-character type name and a terminating zero
  int FileFirmwareMajor = 0, FileFirmwareMinor = 0;
  int FileHardwareHighest = 0, FileHardwareLowest = 0;
  uint8_t OldBootFormat = 0;
  uint8_t HeaderBlock = 0;           // index of the header block (0 for a P2 archive)
  int BlockTotal = 0;                // blocks of the operating-code transfer
  uint8_t ColdGoBlock = 255;         // index of the NEWCOLDGO block; 255 none; 0 for a P2 archive
  uint8_t BootBlockCount = 0;        // blocks from ColdGoBlock to the end

  bool IsP2Archive() const { return FileType == kP2ModuleType; }
};

enum class UpgradeFileCheck { Accepted, NoHeader, TooLarge };

// A module upgrade file: pads the copy to whole blocks with 0xFF, finds the
// header within the first 127 blocks, adds a NEWCOLDGO block (and copies of
// the leading blocks) when the file has none, applies the size limit, sets
// the last two bytes of block 126 to 0xFF, and derives the block numbers.
UpgradeFileCheck PrepareModuleUpgradeFile(upgrade::UpgradeFileCopy& copy, UpgradeLoadResult& result);
// A P2 archive: reads its version text (within the first 1024 bytes only);
// nothing is padded or added.
UpgradeFileCheck ReadP2ArchiveVersion(const upgrade::UpgradeFileCopy& copy, UpgradeLoadResult& result);

// The transaction id of a P2 archive block: 0 for the first block, 255 for
// the last (of more than one), otherwise the index modulo 256 with 0 sent
// as 0x76 and 255 as 0x89 (so that neither reads as the first or last).
uint8_t P2TransactionId(int index, int total);
