#include "rb7/shell/VerifyChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "rb7/database/Database.h"

using namespace rb7;

namespace {

using Lines = std::vector<std::string>;

// A database with one named input in group 1, group 1 complete, one shift
// changed manually and a phone number in its directory: nothing to report.
class VerifyChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDatabase();
    DefaultDatabase();
    for (int p = 0; p < kPointCount; ++p) Point(p)->Enabled = 0;
    Point(0)->Enabled = 1;
    Point(0)->Type = PointType::DigitalInput;
    Point(0)->Name = "Pump";
    Point(0)->Group = 0;
    for (int g = 0; g < kGroupCount; ++g) Group(g)->Enabled = g == 0 ? 1 : 0;
    Group(0)->Name = "Crew";
    Group(0)->AckCode = "12";
    Group(0)->InterrogateCode = "34";
    General()->ShiftCount = 1;
    for (int& days : General()->ShiftDays) days = 0;
    General()->PhoneLevel = 0;
    for (int d = 0; d < kDirectoryCount; ++d) SetLines(d, {});
    SetLines(0, {"P5551234"});
  }
  void TearDown() override { DestroyDatabase(); }

  static void SetLines(int d, const Lines& lines) {
    DirectoryDbaseObject& dir = *Directory(d);
    for (int i = 0; i < DirectoryDbaseObject::kLineCount; ++i)
      dir.Lines[i] = i < int(lines.size()) ? lines[i] + "\n" : std::string();
    uint8_t changed = 0;
    dir.Encode(&changed);
  }
  // Group g (1-based) enabled, named, with both codes and an input in it.
  static void AddGroup(int g) {
    Group(g - 1)->Enabled = 1;
    Group(g - 1)->Name = "Group";
    Group(g - 1)->AckCode = "1";
    Group(g - 1)->InterrogateCode = "2";
    Point(g - 1)->Enabled = 1;
    Point(g - 1)->Type = PointType::DigitalInput;
    Point(g - 1)->Name = "In";
    Point(g - 1)->Group = g - 1;
  }
  static Lines Findings(const VerifySection& s) { return Lines(s.Lines.begin() + 1, s.Lines.end() - 1); }
};

TEST_F(VerifyChecks, CleanDatabaseReportsNothing) {
  const VerifySection errors = CheckErrors(1), warnings = CheckWarnings(1);
  EXPECT_EQ(errors.Lines, (Lines{"Test for Errors:", "\tnone found", ""}));
  EXPECT_EQ(warnings.Lines, (Lines{"Test for Warnings:", "\tnone found", ""}));
  EXPECT_FALSE(errors.Found);
  EXPECT_FALSE(warnings.Found);
}

struct ErrorCase {
  const char* name;
  std::function<void()> setup;
  int groupsInUse;
  Lines expected;
};

TEST_F(VerifyChecks, ErrorTable) {
  const ErrorCase cases[] = {
      {"only shift-select and toggle inputs",
       [] {
         Point(0)->Type = PointType::PushButton;
         Point(1)->Enabled = 1;
         Point(1)->Type = PointType::ShiftToggle;
         Point(1)->Name = "Toggle";
       },
       1, {"\tThere are no inputs enabled."}},
      {"one group, one shift names neither", [] { SetLines(0, {"N", "W5"}); }, 1, {"\tThe directory is empty."}},
      {"a text message destination is not empty", [] { SetLines(0, {"G5551234"}); }, 1, {}},
      {"empty directory without an input in its group",
       [] {
         AddGroup(2);
         Point(1)->Group = 0;
       },
       2, {}},
      {"two groups, one shift", [] { AddGroup(2); }, 2, {"\tThe Group 2 directory is empty."}},
      {"two groups, two shifts",
       [] {
         AddGroup(2);
         General()->ShiftCount = 2;
         SetLines(1, {"Y"});
         SetLines(4, {"R"});
       },
       2, {"\tThe Group 2 directory for Shift 2 is empty."}},
      {"one group, two shifts", [] { General()->ShiftCount = 2; }, 1, {"\tThe directory for Shift 2 is empty."}},
      {"groups beyond the number in use are not tested", [] { AddGroup(3); }, 2, {}},
      // Shifts beginning at set times: the shifts with a day mask are tested.
      {"shifts by time: the used shift's empty directory",
       [] {
         General()->ShiftCount = 0;
         General()->ShiftDays[0] = 0x7f;
         General()->ShiftDays[2] = 0x01;
       },
       1, {"\tThe directory for Shift 3 is empty."}},
      {"shifts by time: one used shift names no shift",
       [] {
         General()->ShiftCount = 0;
         General()->ShiftDays[1] = 0x3e;
       },
       1, {"\tThe directory is empty."}},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.setup();
    const VerifySection s = CheckErrors(c.groupsInUse);
    if (c.expected.empty()) EXPECT_EQ(Findings(s), Lines{"\tnone found"});
    else EXPECT_EQ(Findings(s), c.expected);
    EXPECT_EQ(s.Found, !c.expected.empty());
  }
}

struct WarningCase {
  const char* name;
  std::function<void()> setup;
  int groupsInUse;
  Lines expected;  // all findings, in order
};

TEST_F(VerifyChecks, WarningTable) {
  const char* kNoPhones = "\tThere are no telephone numbers in any of the directories.";
  const WarningCase cases[] = {
      {"unnamed inputs, supply and system alarm are inputs",
       [] {
         Point(0)->Name.clear();
         Point(11)->Enabled = 1;
         Point(11)->Type = PointType::InternalStatus;
         Point(11)->Name.clear();
       },
       1, {"Input 1 does not have a name.", "Input 12 does not have a name."}},
      {"reset codes of totalizer and accumulator",
       [] {
         Point(0)->Type = PointType::Totalizer;
         Point(1)->Enabled = 1;
         Point(1)->Type = PointType::Accumulator;
         Point(1)->Name = "";
         Point(1)->Code = "";
         Point(2)->Enabled = 1;
         Point(2)->Type = PointType::DigitalInput;
         Point(2)->Name = "Door";
         Point(2)->Code = "";
       },
       1,
       {"Input 2 does not have a name.", "\tA DTMF code is required to reset the Totalizer at Pump (Input 1).",
        "\tA DTMF code is required to reset the Accumulator at input 2."}},
      {"outputs: names and relay codes, one output after the other",
       [] {
         for (int n : {0, 1, 2}) {
           Point(12 + n)->Enabled = 1;
           Point(12 + n)->Code = "";
           Point(12 + n)->OffCode = "";
         }
         Point(12)->Type = PointType::ManualRelay;
         Point(12)->Name = "";
         Point(13)->Type = PointType::TimedRelay;
         Point(13)->Name = "Horn";
         Point(14)->Type = PointType::ManualRelay;
         Point(14)->Name = "Lamp";
         Point(14)->Code = "9";
       },
       1,
       {"Output 1 does not have a name.", "\tA DTMF code is required to turn on Output 1.",
        "\tA DTMF code is required to turn off Output 1.", "\tA DTMF code is required to turn on Horn (Output 2).",
        "\tA DTMF code is required to turn off Lamp (Output 3)."}},
      {"one group: codes without group number",
       [] {
         Group(0)->Name.clear();
         Group(0)->AckCode.clear();
         Group(0)->InterrogateCode.clear();
       },
       1, {"There is no acknowledge code", "There is no interrogate code"}},
      {"several groups: name and codes per group",
       [] {
         AddGroup(2);
         SetLines(4, {"P5559876"});
         Group(1)->Name.clear();
         Group(1)->AckCode.clear();
         Group(1)->InterrogateCode.clear();
       },
       2,
       {"Group 2 does not have a name.", "Group 2 does not have an acknowledge code.",
        "Group 2 does not have an interrogate code."}},
      {"second security level without access code",
       [] {
         General()->PhoneLevel = 1;
         General()->AccessCode.clear();
       },
       1, {"The selected security operation requires an Access Code"}},
      {"no phone command in the used shifts",
       [] {
         SetLines(0, {"Y"});
         SetLines(1, {"P5551234"});
       },
       1, {kNoPhones}},
      {"six digits warn, seven and eleven do not",
       [] { SetLines(0, {"P555123", "P5551234", "P15551234567", "P555-1234"}); }, 1,
       {"\tLine 1 of the directory contains a phone number that is less than seven digits.",
        "\tLine 4 of the directory contains a phone number that is less than seven digits."}},
      {"short numbers in every shift directory of an enabled group",
       [] {
         AddGroup(2);
         General()->ShiftCount = 2;
         SetLines(1, {"P5551234"});
         SetLines(4, {"P5551234"});
         SetLines(5, {"P5551234"});
         SetLines(7, {"R", "P12"});
       },
       2, {"\tLine 2 of the directory for Group 2, Shift 4 contains a phone number that is less than seven digits."}},
      {"short number, one group, two shifts",
       [] {
         General()->ShiftCount = 2;
         SetLines(1, {"P12345"});
       },
       1, {"\tLine 1 of the directory for Shift 2 contains a phone number that is less than seven digits."}},
      {"short number, two groups, one shift",
       [] {
         AddGroup(2);
         SetLines(4, {"P12345"});
       },
       2,
       {"\tLine 1 of the directory for Group 2 contains a phone number that is less than seven digits."}},
      // Shifts beginning at set times: the phone numbers of the shifts with
      // a day mask count, however the shifts are numbered.
      {"shifts by time: a number in a used shift",
       [] {
         General()->ShiftCount = 0;
         General()->ShiftDays[2] = 0x7f;
         SetLines(0, {"Y"});
         SetLines(2, {"P5551234"});
       },
       1, {}},
      {"shifts by time: a number only in an unused shift",
       [] {
         General()->ShiftCount = 0;
         General()->ShiftDays[2] = 0x7f;
         General()->ShiftDays[3] = 0x01;
         SetLines(2, {"Y"});
         SetLines(3, {"R"});
       },
       1, {kNoPhones}},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.setup();
    const VerifySection s = CheckWarnings(c.groupsInUse);
    if (c.expected.empty()) EXPECT_EQ(Findings(s), Lines{"\tnone found"});
    else EXPECT_EQ(Findings(s), c.expected);
    EXPECT_EQ(s.Found, !c.expected.empty());
  }
}

TEST(VerifyCellphone, Table) {
  struct Case {
    CellphoneState cell;
    Lines expected;
  } cases[] = {
      {{false, "", 0, true}, {"\tnone found"}},
      {{true, "5551234567", 3, false}, {"\tnone found"}},
      {{true, "", 2, true},
       {"\tThe MIN has not been programmed in the cellphone",
        "\tThe received signal strength to the cellphone is very low", "\tThe cellphone is roaming"}},
  };
  for (const Case& c : cases) {
    const VerifySection s = CheckCellphone(c.cell);
    Lines expected{"Test Cellphone:"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    expected.push_back("");
    EXPECT_EQ(s.Lines, expected);
    EXPECT_EQ(s.Found, c.expected.front() != "\tnone found");
  }
}

}  // namespace
