// The version word and text kept of the system, for this system and for the
// Windows versions the forms word their texts for.
#include <gtest/gtest.h>

#include "common/usb/SystemDescription.h"

namespace {

using platform::SystemVersion;

SystemVersion Windows(int major, int minor, int type, int arch, unsigned suite = 0, unsigned kind = 0) {
  SystemVersion v;
  v.known = v.windowsNt = true;
  v.major = major;
  v.minor = minor;
  v.productType = type;
  v.architecture = arch;
  v.suiteMask = suite;
  v.productKind = kind;
  return v;
}

TEST(SystemDescription, WordsEachSystem) {
  constexpr int x86 = platform::kArchitectureX86, x64 = platform::kArchitectureX64,
                ia64 = platform::kArchitectureItanium;
  SystemVersion r2 = Windows(5, 2, 3, x86);
  r2.serverR2 = true;
  SystemVersion linux64;
  linux64.known = true;
  linux64.architecture = x64;
  linux64.systemText = "Debian GNU/Linux 12 (bookworm)";
  SystemVersion linux32 = linux64;
  linux32.architecture = x86;
  struct Case {
    SystemVersion v;
    uint16_t version;
    const char* text;  // nullptr: no text
    bool windows2000;
  } cases[] = {
      {linux64, 0x100, "Debian GNU/Linux 12 (bookworm), 64-bit", false},
      {linux32, 0x000, "Debian GNU/Linux 12 (bookworm), 32-bit", false},
      {Windows(6, 1, 1, x64, 0, 48), 0x161, "Windows 7 Professional, 64-bit", false},
      {Windows(6, 0, 3, x86, 0, 8), 0x060, "Windows Server 2008 Datacenter Edition, 32-bit", false},
      {Windows(6, 2, 1, x64, 0, 48), 0x162, "Windows 8 Professional, 64-bit", false},
      {Windows(6, 1, 1, ia64, 0, 15), 0x061, "Windows 7 Enterprise Edition for Itanium-based Systems", false},
      {Windows(5, 1, 1, x86, 0x200), 0x051, "Windows XP Home Edition", false},
      {Windows(5, 1, 1, x86), 0x051, "Windows XP Professional", false},
      {Windows(5, 2, 1, x64), 0x152, "Windows XP Professional x64 Edition", false},
      {Windows(5, 2, 3, x64, 0x80), 0x152, "Windows Server 2003, Datacenter x64 Edition", false},
      {Windows(5, 2, 3, ia64, 0x2), 0x152, "Windows Server 2003, Enterprise Edition for Itanium-based Systems", false},
      {Windows(5, 2, 3, x86, 0x400), 0x052, "Windows Server 2003, Web Edition", false},
      {r2, 0x052, "Windows Server 2003 R2, Standard Edition", false},
      {Windows(5, 0, 1, x86), 0x050, "Windows 2000 Professional", true},
      {Windows(5, 0, 3, x86, 0x2), 0x050, "Windows 2000 Advanced Server", true},
      {Windows(4, 0, 1, x86), 0x000, nullptr, false},
  };
  for (const Case& c : cases) {
    const SystemDescription d = DescribeSystem(c.v);
    EXPECT_EQ(d.version, c.version) << (c.text ? c.text : "NT 4");
    EXPECT_EQ(d.hasText, c.text != nullptr);
    if (c.text) {
      EXPECT_EQ(d.text, c.text);
    }
    EXPECT_EQ(d.isWindows2000, c.windows2000) << (c.text ? c.text : "NT 4");
  }
}

}  // namespace
