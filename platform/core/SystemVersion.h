// What the editors know of the operating system they run on: the USB search
// words its texts and chooses its driver installers by it. It is decided
// once per run. This system is not Windows: the record then says so, names
// the system in its own words and tells a 64-bit machine from a 32-bit one;
// it is never Windows 2000. Tests put in a record of their own, Windows
// included, so that every way of wording the version can be reached.
#pragma once
#include <string>

namespace platform {

struct SystemVersion {
  bool known = false;  // the version could be read

  // Windows' own description (only a test's record holds one).
  bool windowsNt = false;    // a Windows of the NT family
  int major = 0, minor = 0;  // its version
  int productType = 1;       // 1 workstation; other values are servers
  unsigned suiteMask = 0;    // the suite bits of the edition
  unsigned productKind = 0;  // the product type code of the edition (version 6)
  bool serverR2 = false;     // the R2 release of the version 5.2 server

  // The processor architecture: 0 x86 (32-bit), 6 Itanium, 9 x64.
  int architecture = 0;

  // Any other system: its name and version in its own words, for example
  // "Debian GNU/Linux 12 (bookworm)".
  std::string systemText;
};

enum : int { kArchitectureX86 = 0, kArchitectureItanium = 6, kArchitectureX64 = 9 };

// The record of this system (or the one a test set).
const SystemVersion& ThisSystemVersion();
// Tests: ThisSystemVersion returns this record from now on; nullptr gives
// this system's own again. The record must outlive its use.
void SetSystemVersion(const SystemVersion* record);

}  // namespace platform
