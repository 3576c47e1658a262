// Rb7 upgrade files and factory record files as the firmware dialog reads
// them: the file is read into memory (at most 255 blocks), padded, its
// header found and its fields checked against a range of unit hardware, its
// information lines built, and every block the transfer would send read back
// from the copy; the same bytes are also read as a "serial52.cfg" record.
#include <cstdint>

#include "common/upgrade/UpgradeFileCopy.h"
#include "rb7/unitcomm/FactoryRecord.h"
#include "rb7/unitcomm/UpgradeFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::TempFolder() + "/fuzz.upg";
  if (!fuzz::WriteFile(path, data, size)) return 0;

  rb7::FactoryRecord record;
  if (record.Read(path)) {
    uint8_t hardware[128];
    record.HardwareConfigData(hardware);
    (void)rb7::SerialNumberText(record.SerialNumber());
    (void)rb7::TwoDigitVersionText(record.HwMajor(), record.HwMinor());
  }

  upgrade::UpgradeFileCopy copy;
  if (copy.Read(path, size_t(rb7::kMaxUpgradeBlocks) * upgrade::kBlockSize) != upgrade::UpgradeFileCopy::ReadResult::Ok)
    return 0;
  rb7::UpgradeFileInfo info;
  if (rb7::PrepareUpgradeFile(copy, info) != rb7::UpgradeFileCheck::Ready) return 0;
  for (uint8_t major : {0, 1, 2, 4, 15})
    for (uint8_t minor : {0, 2, 5}) (void)rb7::CheckHardwareFit(info, major, minor);
  (void)rb7::CompareFirmware(info, 1, 20);
  (void)rb7::UpgradeFileLines(info);
  upgrade::BlockReader reader;
  reader.Attach(&copy);
  uint8_t block[upgrade::kBlockSize];
  for (int i = 0; i < info.TotalBlocks; ++i)
    if (!reader.ReadNext(block)) __builtin_trap();  // the copy holds every block it counts
  return 0;
}
