#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/vesk/database/SummaryTestDatabase.h"
#include "vesk/database/Checks.h"
#include "vesk/database/PointTypes.h"

namespace {

using Lines = std::vector<std::string>;
using table::Directory;
using table::General;
using table::Group;
using table::Point;

const Lines kNoGroups = {"ERROR: No groups are enabled.", "\t(Operation->Group1->Enable->This Group)"};
const Lines kNoPorts = {"ERROR: No callout ports are specified.", "\t(Operation->General->Callout Ports)"};
const Lines kEmptyDirectories = {"ERROR: All configured directories are empty.", "\t(Operation->Directory Properties)",
                                 "\t"};
const Lines kAutonomous = {"ERROR: Autonomous Mode is enabled but Directory 32 is empty.",
                           "\t(Operation->Directory Properties->Dir 32)"};
const Lines kNoAlarms = {"ERROR: There are no alarms enabled.", "\t(Hardware->Module I/O->Edit->Using Group)", "\t"};

Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
  all.push_back("");  // one empty line closes the errors
  return all;
}

class ChecksTest : public SummaryDatabaseTest {
 protected:
  // A database without findings: group 1 calls directory 1, which phones
  // through the T1 module in slot 1.
  void MakeClean() {
    SetModule(1, ModuleTypes::T1);
    General().PhonePortPrimary = 1;
    SetDirectory(0, {"P5551234V\n"});
  }
  Lines Errors(bool* result = nullptr) {
    platform::Strings list;
    const bool found = CheckDatabaseErrors(list);
    if (result) *result = found;
    return list.Lines();
  }
  Lines Warnings() {
    platform::Strings list;
    CheckDatabaseWarnings(list);
    return list.Lines();
  }
};

TEST_F(ChecksTest, DefaultDatabaseHasNoPortsAndOnlyEmptyDirectories) {
  bool found = false;
  EXPECT_EQ(Errors(&found), Join({kNoPorts, kEmptyDirectories}));
  EXPECT_TRUE(found);
  EXPECT_EQ(Warnings(), Lines({"WARNING:\tEnabled group 1 uses empty directory 1"}));
}

TEST_F(ChecksTest, CleanDatabaseAppendsNothing) {
  MakeClean();
  bool found = true;
  EXPECT_EQ(Errors(&found), Lines{});
  EXPECT_FALSE(found);
  EXPECT_EQ(Warnings(), Lines{});
}

TEST_F(ChecksTest, ErrorsComeInTheirOrder) {
  struct Case {
    const char* name;
    std::function<void()> edit;
    Lines expected;
  };
  const Case cases[] = {
      {"no group enabled also leaves no directory", [] { Group(0).Enabled = 0; },
       Join({kNoGroups, kEmptyDirectories})},
      {"time-controlled shifts without a start time", [] { General().ShiftChangeMode = 0; }, Join({kEmptyDirectories})},
      {"time-controlled shift 2 in use names a directory",
       [] {
         General().ShiftChangeMode = 0;
         General().ShiftDays[1] = 0x1F;
         Group(0).ShiftDirectory[0] = 5;  // shift 1 is not in use
         Group(0).ShiftDirectory[1] = 0;
       },
       Lines{}},
      {"enable value 2 counts as enabled but calls no directory", [] { Group(0).Enabled = 2; },
       Join({kEmptyDirectories})},
      {"hand shifts look at shifts 1 to N",
       [] {
         General().ShiftChangeMode = 3;
         Group(0).ShiftDirectory[0] = 4;
         Group(0).ShiftDirectory[1] = 5;
         Group(0).ShiftDirectory[2] = 0;
       },
       Lines{}},
      {"shift 4 beyond the shifts used is not looked at",
       [] {
         General().ShiftChangeMode = 3;
         for (int k = 0; k < 3; ++k) Group(0).ShiftDirectory[k] = 4;
         Group(0).ShiftDirectory[3] = 0;
       },
       Join({kEmptyDirectories})},
      {"radio or e-mail port alone is a callout port",
       [] {
         General().PhonePortPrimary = 0;
         General().EmailPortPrimary = 1;
       },
       Lines{}},
      {"autonomous operation with an empty directory 32", [] { General().Autonomous = 1; }, Join({kAutonomous})},
      {"autonomous operation 2 is not checked", [] { General().Autonomous = 2; }, Lines{}},
      {"no point reports to a group",
       [] {
         for (int p = 0; p < 512; ++p) Point(p).GroupEnable = 0;
       },
       Join({kNoAlarms})},
      {"everything missing",
       [] {
         Group(0).Enabled = 0;
         General().PhonePortPrimary = 0;
         General().Autonomous = 1;
         for (int p = 0; p < 512; ++p) Point(p).GroupEnable = 0;
       },
       Join({kNoGroups, kNoPorts, kEmptyDirectories, kAutonomous, kNoAlarms})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultDatabase();
    DecodeDatabase();
    MakeClean();
    c.edit();
    bool found = false;
    EXPECT_EQ(Errors(&found), c.expected);
    EXPECT_EQ(found, !c.expected.empty());
  }
}

// Directory indexes and shift counts from a damaged file stay inside the
// group's eight shifts and the 32 directories.
TEST_F(ChecksTest, OutOfRangeShiftsAndDirectoriesAreSkipped) {
  MakeClean();
  General().ShiftChangeMode = 200;
  for (int k = 0; k < 8; ++k) Group(0).ShiftDirectory[k] = 40 + k;
  Group(0).ShiftDirectory[7] = 0;  // only the eighth shift names a real directory
  EXPECT_EQ(Errors(), Lines{});
  EXPECT_EQ(Warnings(), Lines{});

  Group(0).ShiftDirectory[7] = 255;
  EXPECT_EQ(Errors(), Join({kEmptyDirectories}));
}

TEST_F(ChecksTest, EachWarning) {
  struct Case {
    const char* name;
    std::function<void()> edit;
    Lines expected;
  };
  const Case cases[] = {
      {"enabled group with an empty directory", [] { Group(0).ShiftDirectory[0] = 4; },
       {"WARNING:\tEnabled group 1 uses empty directory 5"}},
      {"hand shifts: each empty directory of shifts 1 to N",
       [] {
         General().ShiftChangeMode = 3;
         Group(0).ShiftDirectory[1] = 1;
         Group(0).ShiftDirectory[2] = 6;
         Group(2).Enabled = 1;
         Group(2).ShiftDirectory[0] = 0;
         Group(2).ShiftDirectory[1] = 0;
         Group(2).ShiftDirectory[2] = 0;
       },
       {"WARNING:\tEnabled group 1 uses empty directory 2", "WARNING:\tEnabled group 1 uses empty directory 7"}},
      {"time-controlled shifts never name empty directories",
       [] {
         General().ShiftChangeMode = 0;
         General().ShiftDays[0] = 0x7F;
         General().ShiftDays[2] = 0x7F;
         Group(0).ShiftDirectory[0] = 9;
       },
       Lines{}},
      {"no acknowledge code", [] { Group(0).AckCode.clear(); }, {"WARNING:\tEnabled group 1 has no acknowledge code"}},
      {"both timers 0",
       [] {
         Group(0).ShortTimer = 0;
         Group(0).LongTimer = 0;
       },
       {"WARNING:\tEnabled group 1 has both short and long timers set to 0"}},
      {"a disabled group is not looked at",
       [] {
         Group(4).AckCode.clear();
         Group(4).ShortTimer = Group(4).LongTimer = 0;
         Group(4).ShiftDirectory[0] = 30;
       },
       Lines{}},
      {"directory without a reporting command, one line for five commands",
       [] { SetDirectory(1, {"W10\n", "W20\n", "W30\n", "X\n", "W5\n"}); },
       {"WARNING:\tDirectory 2 contains no alarm reporting commands",
        "WARNING:\tLines following [AUTO ACK] will be ignored in Directory 2"}},
      {"two auto acknowledge lines followed by commands",
       [] { SetDirectory(0, {"P5551234V\n", "X\n", "P5550001V\n", "X\n", "P5550002V\n", "X\n"}); },
       {"WARNING:\tLines following [AUTO ACK] will be ignored in Directory 1",
        "WARNING:\tLines following [AUTO ACK] will be ignored in Directory 1"}},
      {"radio and e-mail without a module for them",
       [] { SetDirectory(0, {"P5551234V\n", "RV\n", "Yops@site.example\n"}); SetModule(1, ModuleTypes::W1 + 1); },
       {"WARNING:\tThe requested RADIO operation cannot be performed with this combination of modules",
        "WARNING:\tThe requested EMAIL operation cannot be performed with this combination of modules"}},
      {"dialling without a dialling module",
       [] { SetModule(1, ModuleTypes::P2); },
       {"WARNING:\tThe requested DIAL operation cannot be performed with this combination of modules"}},
      {"a P1 module serves e-mail",
       [] { SetDirectory(0, {"P5551234V\n", "Yops@site.example\n"}); SetModule(2, ModuleTypes::P1); },
       Lines{}},
      {"no site name", [] { General().SiteName.clear(); },
       {"WARNING:\tThere is no Site Name entered in the M7340-M1 module"}},
      {"autonomous operation 2 without its code",
       [] {
         General().Autonomous = 2;
         General().AutoAckCode.clear();
       },
       {"WARNING:\tAutonomous mode is enabled but its acknowledge code is empty"}},
      {"security level without an access code", [] { General().SecurityLevel = 2; },
       {"WARNING:\tThe security level is 3 but the access code is empty"}},
      {"hand shifts without a shift change code",
       [] {
         General().ShiftChangeMode = 2;
         General().ShiftChangeCode.clear();
       },
       {"WARNING:\t2 shifts have been selected but the shift change code is empty"}},
      {"time-controlled shifts without times", [] { General().ShiftChangeMode = 0; },
       {"WARNING:\tTime controlled shifts have been selected but no times have been specified"}},
      {"time-controlled shifts with one time",
       [] {
         General().ShiftChangeMode = 0;
         General().ShiftDays[3] = 0x01;
         Group(0).ShiftDirectory[3] = 0;
       },
       {"WARNING:\tTime controlled shifts have been selected but only 1 time has been specified"}},
      {"counters without a reset code, first and last point",
       [] {
         Point(0).SetType(PointTypes::Totalizer, 0, 0);
         Point(0).GroupEnable = 1;
         Point(511).SetType(PointTypes::Accumulator, 511, 0);
         Point(511).GroupEnable = 1;
         Point(40).SetType(PointTypes::Totalizer, 40, 0);  // not reporting
         Point(41).SetType(PointTypes::Totalizer, 41, 0);
         Point(41).GroupEnable = 1;
         Point(41).TxCode = "12";
       },
       {"WARNING:\tThere is no way to clear the totalizer value of Input 0-1",
        "WARNING:\tThere is no way to clear the accumulator value of Input 31-16"}},
      {"relays: on code, off code and on timer",
       [] {
         auto relay = [](int p, const char* on, const char* off, int timer) {
           Point(p).SetType(PointTypes::Relay, p, 0);
           Point(p).GroupEnable = 1;
           Point(p).TxCode = on;
           Point(p).OffCode = off;
           Point(p).OnDebounce = timer;
         };
         relay(1, "1", "", 5);     // timed relay needs no off code
         relay(17, "1", "", 0);   // on/off relay without off code
         relay(18, "", "2", 0);   // no on code
         relay(19, "", "", 0);    // neither
         relay(20, "1", "2", 0);  // complete
       },
       {"WARNING:\tThere is no off code for Relay 1-2", "WARNING:\tThere is no on code for Relay 1-3",
        "WARNING:\tThere is no on code for Relay 1-4", "WARNING:\tThere is no off code for Relay 1-4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultDatabase();
    DecodeDatabase();
    MakeClean();
    c.edit();
    EXPECT_EQ(Warnings(), c.expected);
  }
}

}  // namespace
