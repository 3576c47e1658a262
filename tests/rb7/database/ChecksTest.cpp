#include "rb7/database/Checks.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "rb7/database/Utilities.h"

using namespace rb7;

namespace {

class Rb7Checks : public rb7test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    DefaultDatabase();
    host.GroupsInUse = 1;
  }
  std::vector<std::string> Errors(bool* result = nullptr) {
    platform::Strings lines;
    const bool found = CheckDatabaseErrors(lines);
    if (result) *result = found;
    return lines.Lines();
  }
  std::vector<std::string> Warnings() {
    platform::Strings lines;
    CheckDatabaseWarnings(lines);
    return lines.Lines();
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(Rb7Checks, DefaultDatabaseHasNoErrors) {
  bool found = true;
  EXPECT_TRUE(Errors(&found).empty());
  EXPECT_FALSE(found);
  // Its only warning: the sender address is still the default.
  EXPECT_EQ(Warnings(), std::vector<std::string>{"WARNING:\tThe Email sender's address is still the default value."});
}

TEST_F(Rb7Checks, EmptyDirectoryAndNoEnabledInput) {
  Directory(0)->Lines[0].clear();
  for (int p = 0; p < 12; ++p) Point(p)->Enabled = 0;
  bool found = false;
  EXPECT_EQ(Errors(&found), (std::vector<std::string>{"ERROR: Callout directory is empty.", "",
                                                       "ERROR: There are no alarms enabled.", ""}));
  EXPECT_TRUE(found);
  EXPECT_TRUE(Has(Warnings(), "WARNING:\tDirectory is empty."));
  // Outputs do not count as enabled alarms.
  EXPECT_EQ(Point(12)->Enabled, 1);
}

TEST_F(Rb7Checks, DestinationsWithoutNumberAreReportedOnceAndEmptied) {
  GeneralDbaseObject& g = *General();
  g.StatusDays = 0x1F;
  g.StatusPhoneDest = "P\n";
  g.StatusTextDest = "G";        // one character: not reported
  Directory(17)->Lines[0] = "Yops@x.example\n";  // longer: not reported
  bool found = false;
  EXPECT_EQ(Errors(&found),
            (std::vector<std::string>{
                "ERROR: In Reports->Status Reports, the Phone number was empty so that report has been disabled.", ""}));
  EXPECT_TRUE(found);
  EXPECT_EQ(g.StatusPhoneDest, "");
  EXPECT_EQ(g.StatusTextDest, "G");
  EXPECT_EQ(host.Changed, 1);
  EXPECT_TRUE(Errors(&found).empty());
  EXPECT_FALSE(found);
}

TEST_F(Rb7Checks, EveryReportDestinationInOrder) {
  GeneralDbaseObject& g = *General();
  g.StatusRepeat = 0x06;
  g.NotifyConditions = 1;
  g.ActivityDays = 0x40;
  Directory(17)->Lines[0] = "Y\n";
  g.StatusPhoneDest = "P\n";
  g.StatusTextDest = "G\n";
  g.NotifyTextDest = "G\n";
  Directory(16)->Lines[0] = "Y\n";
  Directory(18)->Lines[0] = "Y\n";
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "ERROR: In Reports->Status Reports, the Email address was empty so that report has been disabled.",
                          "ERROR: In Reports->Status Reports, the Phone number was empty so that report has been disabled.",
                          "ERROR: In Reports->Status Reports, the SMS number was empty so that report has been disabled.",
                          "ERROR: In Reports->Alarm Notifications, the SMS number was empty so the report has been disabled.",
                          "ERROR: In Reports->Alarm Notifications, the email address was empty so the report has been disabled.",
                          "ERROR: In Reports->Activity Summary Report, the email address was empty so the report has been disabled.",
                          ""}));
  // Reports that are off are not examined.
  g.StatusRepeat = 0;
  g.StatusDays = 0;
  g.StatusPhoneDest = "P\n";
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(g.StatusPhoneDest, "P\n");
}

TEST_F(Rb7Checks, GroupCodesAndTimers) {
  Group(0)->AckCode.clear();
  Group(0)->ShortTimer = Group(0)->LongTimer = 0;
  auto w = Warnings();
  EXPECT_TRUE(Has(w, "WARNING:\tThere is no acknowledge code defined"));
  EXPECT_TRUE(Has(w, "WARNING:\tThe time between callouts is set to 0 minutes"));

  host.GroupsInUse = 2;
  Group(1)->Enabled = 1;
  Group(1)->AckCode.clear();
  Group(2)->AckCode.clear();  // disabled: no line
  Group(0)->AckCode = "1";
  w = Warnings();
  EXPECT_TRUE(Has(w, "WARNING:\tGroup 2 has no acknowledge code"));
  EXPECT_FALSE(Has(w, "WARNING:\tGroup 3 has no acknowledge code"));
  EXPECT_TRUE(Has(w, "WARNING:\tGroup 1 has the time between callouts is set to 0 minutes"));
}

TEST_F(Rb7Checks, CalloutListPrefixes) {
  host.GroupsInUse = 2;
  Group(1)->Enabled = 1;
  General()->ShiftCount = 2;
  General()->ShiftInput = 3;
  Directory(4)->Lines[0].clear();  // group 2, shift 1
  Directory(1)->Lines[0] = "PV\n";  // group 1, shift 2
  auto w = Warnings();
  EXPECT_TRUE(Has(w, "WARNING:\tDirectory for Group 2 Shift 1 is empty."));
  EXPECT_TRUE(Has(w, "WARNING:\tDirectory for Group 1 Shift 2 contains no callout commands."));

  host.GroupsInUse = 1;
  w = Warnings();
  EXPECT_TRUE(Has(w, "WARNING:\tDirectory for Shift 2 contains no callout commands."));
  General()->ShiftCount = 1;
  Directory(0)->Lines[0] = "G\n";
  Directory(0)->Lines[1] = "P5V\n";
  Directory(0)->Lines[2] = "G\n";
  w = Warnings();
  EXPECT_TRUE(Has(w, "WARNING:\tDirectory requires a phone number"));
}

TEST_F(Rb7Checks, LinesAfterAutoAcknowledge) {
  Directory(0)->Lines[0] = "X\n";
  Directory(0)->Lines[1] = "P5551234V\n";
  auto w = Warnings();
  EXPECT_EQ(std::count(w.begin(), w.end(), "WARNING:\tLines following [AUTO ACK] will be ignored in Directory for Shift 1"), 1);
  Directory(0)->Lines[1] = "\n";
  w = Warnings();
  EXPECT_EQ(std::count(w.begin(), w.end(), "WARNING:\tLines following [AUTO ACK] will be ignored in Directory for Shift 1"), 0);

  // With more groups every group 1-4 is examined, enabled or not.
  host.GroupsInUse = 3;
  Directory(8)->Lines[0] = "X\n";
  Directory(8)->Lines[1] = "X\n";
  Directory(8)->Lines[2] = "W5\n";
  w = Warnings();
  EXPECT_EQ(std::count(w.begin(), w.end(), "WARNING:\tLines following [AUTO ACK] will be ignored in Directory for Group 3 Shift 1"), 2);
}

TEST_F(Rb7Checks, GeneralSettingsWarnings) {
  GeneralDbaseObject& g = *General();
  g.SiteName.clear();
  g.PhoneLevel = 2;
  g.ShiftCount = 2;
  g.ShiftChangeCode.clear();
  g.EmailUsed = 0;
  auto w = Warnings();
  EXPECT_TRUE(Has(w, "WARNING:\tThere is no Site Name entered."));
  EXPECT_TRUE(Has(w, "WARNING:\tThe security level is 3 but the access code is empty"));
  EXPECT_TRUE(Has(w, "WARNING:\t2 shifts have been chosen but there is no input or DTMF code specified to change it"));
  EXPECT_FALSE(Has(w, "WARNING:\tThe Email sender's address is still the default value."));

  g.ShiftCount = 0;
  w = Warnings();
  EXPECT_TRUE(Has(w, "WARNING:\tTime controlled shifts have been selected but no times have been specified"));
  g.ShiftDays[2] = 0x1F;
  w = Warnings();
  EXPECT_TRUE(Has(w, "WARNING:\tTime controlled shifts have been selected but only 1 time has been specified"));
  g.ShiftDays[3] = 0x60;
  w = Warnings();
  for (const std::string& line : w) EXPECT_EQ(line.find("Time controlled"), std::string::npos);
}

TEST_F(Rb7Checks, InvalidReportEmailLists) {
  Directory(16)->Lines[0] = "Yops plant.example\n";
  Directory(18)->Lines[0] = "Yops@plant.example;@x\n";
  auto w = Warnings();
  EXPECT_TRUE(Has(w, "WARNING:\tInvalid Email address for Alarm Notifications."));
  EXPECT_FALSE(Has(w, "WARNING:\tInvalid Email address for Status Report."));
  EXPECT_TRUE(Has(w, "WARNING:\tInvalid Email address for Activity Summary Report."));
}

TEST_F(Rb7Checks, PointsThatCannotBeResetOrSwitched) {
  Point(3)->Type = 64;
  Point(5)->Type = 176;
  Point(5)->Code = "12";
  Point(7)->Type = 176;
  Point(14)->Type = 128;
  Point(14)->Code.clear();
  Point(14)->DebounceOn = 0;
  Point(14)->OffCode.clear();
  auto w = Warnings();
  EXPECT_TRUE(Has(w, "WARNING:\tThere is no way to clear the totalizer value of Input 4"));
  EXPECT_FALSE(Has(w, "WARNING:\tThere is no way to clear the accumulator value of Input 6"));
  EXPECT_TRUE(Has(w, "WARNING:\tThere is no way to clear the accumulator value of Input 8"));
  const auto on = std::find(w.begin(), w.end(), "WARNING:\tThere is no way to turn Output 3 on");
  ASSERT_NE(on, w.end());
  ASSERT_NE(on + 1, w.end());
  EXPECT_EQ(*(on + 1), "WARNING:\tThere is no way to turn Output 3 off");
}

}  // namespace
