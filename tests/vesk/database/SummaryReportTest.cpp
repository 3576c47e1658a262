#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/GoldenText.h"
#include "tests/vesk/database/SummaryTestDatabase.h"
#include "vesk/database/Checks.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/Summary.h"
#include "vesk/database/SummaryReport.h"

namespace {

using Lines = std::vector<std::string>;

class SummaryReportTest : public SummaryDatabaseTest {
 protected:
  static Lines Report(bool errorsOnly) {
    platform::Strings list;
    list.Add("left over from before");
    BuildSummaryReport(list, errorsOnly);
    return list.Lines();
  }
  static long IndexOf(const Lines& lines, const std::string& line, long from = 0) {
    auto it = std::find(lines.begin() + from, lines.end(), line);
    return it == lines.end() ? -1 : long(it - lines.begin());
  }
  static Lines Slice(const Lines& lines, long from, long to) { return Lines(lines.begin() + from, lines.begin() + to); }
  static Lines Errors() {
    platform::Strings list;
    CheckDatabaseErrors(list);
    return list.Lines();
  }
  static Lines Warnings() {
    platform::Strings list;
    CheckDatabaseWarnings(list);
    return list.Lines();
  }
};

TEST_F(SummaryReportTest, ErrorsOnlyHasTitleSiteAndErrors) {
  table::General().SiteName = "North Station";
  Lines expected = {"Vantrel VESK Alarm Reporting Unit", "", "Site Name:  North Station", "", "",
                    "DATBASE ERRORS AND WARNINGS", " "};
  const Lines errors = Errors();
  ASSERT_FALSE(errors.empty());
  expected.insert(expected.end(), errors.begin(), errors.end());
  EXPECT_EQ(Report(true), expected);
}

TEST_F(SummaryReportTest, SectionsInOrder) {
  SetModule(3, ModuleTypes::P2);
  SetModule(1, ModuleTypes::T1);
  SetDirectory(4, {"P5551234V\n", "W30\n"});
  SetDirectory(31, {"X\n"});
  table::Group(0).ShiftDirectory[0] = 4;
  const Lines r = Report(false);

  EXPECT_EQ(Slice(r, 0, 5), Lines({SummaryTitle, "", "Site Name:  Default Database", "", ""}));
  const char* const headings[] = {"CONFIGURED HARDWARE MODULES", "ALARM DEFINITIONS", "GENERAL SYSTEM SETTINGS",
                                  "GROUP SETTINGS", "DIRECTORY SETTINGS", "DATBASE ERRORS AND WARNINGS"};
  long at = 5;
  std::vector<long> starts;
  for (const char* h : headings) {
    SCOPED_TRACE(h);
    EXPECT_EQ(r.at(size_t(at)), h);
    starts.push_back(at);
    EXPECT_EQ(r.at(size_t(at + 1)), h == std::string("DATBASE ERRORS AND WARNINGS") ? " " : "");
    const long next = IndexOf(r, "\f", at);
    if (h == std::string("DATBASE ERRORS AND WARNINGS")) {
      EXPECT_EQ(next, -1);
      break;
    }
    // Each section ends with an empty line and a form feed.
    ASSERT_GT(next, at);
    EXPECT_EQ(r.at(size_t(next - 1)), "");
    at = next + 1;
  }

  // Modules: slots in order, each block closed by its empty line.
  Lines modules;
  for (int s = 0; s < 16; ++s) {
    platform::Strings part;
    SummaryOfModule(table::Module(s), part, s);
    modules.insert(modules.end(), part.Lines().begin(), part.Lines().end());
  }
  EXPECT_EQ(Slice(r, starts[0] + 2, starts[1] - 2), modules);
  EXPECT_EQ(r.at(size_t(starts[0] + 2)), "M7340-M1, address = 0");

  // Alarms: block 0 of the P2's database is local hardware; then its two
  // reporting points (the automatic relays), each followed by an empty line.
  const long block0 = starts[1] + 2;
  EXPECT_EQ(r.at(size_t(block0)), "Block 0:\tLocal Hardware\n");
  EXPECT_EQ(r.at(size_t(block0 + 1)).substr(0, 5), "0-6:\t");
  const long relay2 = IndexOf(r, "", block0 + 1) + 1;
  EXPECT_EQ(r.at(size_t(relay2)).substr(0, 5), "0-7:\t");
  EXPECT_EQ(IndexOf(r, "", relay2), starts[2] - 3);  // the empty line after the last point

  // Directories: only the two with commands, each after its number.
  const Lines dirs = Slice(r, starts[4] + 2, starts[5] - 2);
  EXPECT_EQ(dirs, Lines({"Directory 5", "\t 1: Phone 555-1234", "\t 2: Wait 30 seconds", "", "Directory 32",
                         "\t 1: Auto acknowledge alarms", "", ""}));

  // Errors then warnings close the report.
  Lines closing = Errors();
  const Lines warnings = Warnings();
  closing.insert(closing.end(), warnings.begin(), warnings.end());
  EXPECT_EQ(Slice(r, starts[5] + 2, long(r.size())), closing);
  EXPECT_FALSE(warnings.empty());
}

TEST_F(SummaryReportTest, BlocksServedByTheLastPlcModuleAreRemote) {
  SetModule(2, ModuleTypes::P1);
  SetModule(6, ModuleTypes::B1);
  SetModule(9, ModuleTypes::T1);
  table::Block(1).SetDefaults(1, 2, BlockKinds::Bit, BlockProtocols::RtuMaster);
  table::Block(2).SetDefaults(2, 6, BlockKinds::Bit, BlockProtocols::RtuMaster);
  table::Block(1).Decode();
  table::Block(2).Decode();
  AlarmDbaseObject& quiet = table::Point(20);  // block 1, not reporting
  quiet.SetType(PointTypes::DigitalInput, 20, 0);
  AlarmDbaseObject& loud = table::Point(33);  // block 2, reporting
  loud.SetType(PointTypes::PlcBit, 33, 0);
  loud.GroupEnable = 1;
  AlarmDbaseObject& other = table::Point(34);  // enable byte 2 is not listed
  other.SetType(PointTypes::PlcBit, 34, 0);
  other.GroupEnable = 2;

  const Lines r = Report(false);
  const long block1 = IndexOf(r, "Block 1:\tLocal Hardware\n\t\tUsing: Modbus RTU Master\n"
                                 "\t\tUnit ID: 1, bit registers starting at:  00017\n");
  ASSERT_GT(block1, 0);
  EXPECT_EQ(r.at(size_t(block1 + 1)).substr(0, 15), "Block 2:\tRemote");
  EXPECT_EQ(r.at(size_t(block1 + 2)).substr(0, 5), "2-2:\t");
  EXPECT_EQ(r.at(size_t(block1 + 3 + 5)), "");
  EXPECT_EQ(r.at(size_t(block1 + 3 + 6)), "");
  EXPECT_EQ(r.at(size_t(block1 + 3 + 7)), "\f");
  EXPECT_EQ(IndexOf(r, "Block 3:\tLocal Hardware\n"), -1);
}

// The whole report of the default database, line by line, against the text
// it must read.
TEST_F(SummaryReportTest, DefaultDatabaseReadsAsItsGoldenFile) {
  EXPECT_TRUE(golden::MatchesFile(golden::JoinEntries(Report(false)),
                                  std::string(GOLDEN_DIR) + "/DefaultDatabaseSummary.txt"));
}

}  // namespace
