// Driver information files: the version of a package and what an installed
// file serves.
#include <gtest/gtest.h>

#include "common/usb/DriverFiles.h"

namespace {

TEST(DriverFiles, VersionOfThePackageFile) {
  struct Case {
    const char* text;
    const char* version;
  } cases[] = {
      {"[Version]\r\nDriverVer=09/26/2012,6.7.0.2100\r\nProvider=x", "6.7.0.2100"},
      {"DriverVer=01/01/2010, 6.5.3\nnext", "6.5.3"},                            // the blank after the comma goes
      {"DriverVer = 01/01/2010,6.5", ""},                                        // no "DriverVer="
      {"DriverVer=01/01/2010 6.5\n", ""},                                        // no comma
      {"DriverVer=01/01/2010,", ""},                                             // nothing after it
      {"DriverVer=                                                  ,9.9", ""},  // comma beyond 50 characters
      {"DriverVer=1,123456789012345678901234567890123", "12345678901234567890123456789"},  // at most 29
  };
  for (const Case& c : cases) EXPECT_EQ(DriverVersionOf(c.text), c.version) << c.text;
}

TEST(DriverFiles, VersionsCompareByTheirFirstFourDigits) {
  struct Case {
    const char* candidate;
    const char* installed;
    int result;
  } cases[] = {
      {"6.7.0.2100", "6.5.3", 1},  // 6702 against 6530
      {"6.7", "6.7.0.0", 2},       // both 6700
      {"6.5.3", "6.7.0.2100", 0},      {"", "6.5", 0}, {"6.5", "", 1}, {"", "", 0},
      {"6.7.0.2100", "6.7.0.2999", 2},  // only four digits count
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareDriverVersions(c.candidate, c.installed), c.result) << c.candidate << " / " << c.installed;
}

TEST(DriverFiles, InstalledFilesFindOldSignedAndOtherDrivers) {
  const std::string ports = "{4D36E978-E325-11CE-BFC1-08002BE10318}";
  const std::string modem = "{36FC9E60-c465-11cf-8056-444553540000}";
  const std::vector<uint16_t> keys{0xAC52, 0xAC58, 0xAC40};
  auto kinds = [&](const std::string& text) {
    std::vector<DriverFileEntry> table;
    AddInstalledDriverFindings(text, keys, table);
    std::string out;
    for (const DriverFileEntry& e : table) {
      char item[16];
      std::snprintf(item, sizeof item, "%04X%c ", e.key,
                    e.kind == DriverKind::Old      ? 'o'
                    : e.kind == DriverKind::Signed ? 's'
                                                   : 'x');
      out += item;
    }
    return out;
  };
  // The unit's own id wins over the standard id for its key: old, not signed.
  EXPECT_EQ(kinds("USB\\VID_10C4&PID_AC40 USB\\VID_10C4&PID_EA60 SLABVCP.INF " + ports), "AC52s AC58s AC40o ");
  EXPECT_EQ(kinds("USB\\VID_10C4&PID_EA60 SLABVCP.INF " + ports), "AC52s AC58s AC40s ");
  EXPECT_EQ(kinds("USB\\VID_10C4&PID_AC58 MCCI " + modem), "AC58x ");
  EXPECT_EQ(kinds("usb\\vid_10c4&pid_ea60 slabvcp.inf " + ports), "");  // exact, case included
  EXPECT_EQ(kinds("USB\\VID_10C4&PID_EA60 SLABVCP.INF"), "");           // no class
  // The table stops at 30 entries.
  std::vector<DriverFileEntry> table;
  for (int i = 0; i < 12; ++i) AddInstalledDriverFindings("USB\\VID_10C4&PID_EA60 SLABVCP.INF " + ports, keys, table);
  EXPECT_EQ(table.size(), 30u);
}

}  // namespace
