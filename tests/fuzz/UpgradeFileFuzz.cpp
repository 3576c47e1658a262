// Upgrade files as the firmware dialog loads them: the file is read into
// memory, prepared as a module upgrade file (padding, header, NEWCOLDGO,
// size limit) and read as a P2 archive's version text, and every block the
// upgrade machine would send is read back from the copy.
#include <cstring>

#include "common/upgrade/UpgradeFileCopy.h"
#include "tests/fuzz/FuzzSupport.h"
#include "vesk/unitcomm/engine/UpgradeFile.h"

namespace {

// Reads the blocks of a transfer the way the upgrade machine does.
void SendAll(const upgrade::UpgradeFileCopy& copy, int first, int count) {
  upgrade::BlockReader reader;
  reader.Attach(&copy);
  reader.Seek(first);
  uint8_t block[upgrade::kBlockSize] = {};
  uint16_t crc = 0xFFFF;
  for (int i = 0; i < count && i < 1000; ++i) {
    reader.ReadNext(block);
    crc ^= block[i % upgrade::kBlockSize];
  }
  (void)crc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::TempFolder() + "/fuzz.upg";
  if (!fuzz::WriteFile(path, data, size)) return 0;
  upgrade::UpgradeFileCopy module, archive;
  if (module.Read(path) != upgrade::UpgradeFileCopy::ReadResult::Ok) return 0;
  archive = module;
  UpgradeLoadResult r;
  if (PrepareModuleUpgradeFile(module, r) == UpgradeFileCheck::Accepted) {
    const int total = r.FileType == kMainModuleType ? r.BlockTotal : r.BootBlockCount + r.BlockTotal;
    SendAll(module, r.HeaderBlock, total);
    if (r.ColdGoBlock != 255) SendAll(module, r.ColdGoBlock, r.BootBlockCount);
  }
  UpgradeLoadResult p2;
  if (ReadP2ArchiveVersion(archive, p2) == UpgradeFileCheck::Accepted) {
    SendAll(archive, 0, p2.BlockTotal);
    for (int i = 0; i < p2.BlockTotal && i < 1000; ++i) P2TransactionId(i, p2.BlockTotal);
  }
  return 0;
}
