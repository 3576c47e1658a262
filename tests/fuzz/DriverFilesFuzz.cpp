// The driver information files the USB forms read: a package's version line
// and the findings of an installed file, with any bytes. The version found
// must stay within its 29 characters and without blanks, a comparison must
// give 0, 1 or 2, and the findings table must stop at 30 entries.
#include <cstdlib>
#include <string>

#include "common/usb/DriverFiles.h"
#include "common/usb/UsbProducts.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t repeats = in.Byte();
  const std::string installed = in.Text(64);
  const std::string text = in.RestText();
  const std::string version = DriverVersionOf(text.substr(0, kDriverVersionTextSize));
  if (version.size() > 29 || version.find(' ') != std::string::npos) std::abort();
  const int order = CompareDriverVersions(version, installed);
  if (order < 0 || order > 2) std::abort();
  std::vector<DriverFileEntry> table;
  const std::vector<uint16_t> keys(std::begin(kDriverScanKeys), std::end(kDriverScanKeys));
  for (int i = 0; i <= repeats % 16; ++i)
    AddInstalledDriverFindings(text.substr(0, kInstalledDriverTextSize), keys, table);
  if (table.size() > kDriverFileTableSize) std::abort();
  return 0;
}
