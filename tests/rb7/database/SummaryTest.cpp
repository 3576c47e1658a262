#include "rb7/database/SummaryReport.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "tests/support/GoldenText.h"

using namespace rb7;

namespace {

using Lines = std::vector<std::string>;

class Rb7Summary : public rb7test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    DefaultDatabase();
    host.GroupsInUse = 1;
  }
  Lines PointLines(int p) {
    platform::Strings lines;
    Point(p)->Summary(lines, p);
    return lines.Lines();
  }
  Lines GeneralLines() {
    platform::Strings lines;
    General()->Summary(lines);
    return lines.Lines();
  }
  // The lines of the general summary's reports part, after "\tReports:".
  Lines ReportsPart() {
    Lines all = GeneralLines();
    auto at = std::find(all.begin(), all.end(), "\tReports:");
    return at == all.end() ? Lines{} : Lines(at + 1, all.end());
  }
  static bool Has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST(Rb7SummaryText, ScaledValues) {
  EXPECT_EQ(SummaryScaledText(4050, 3), "4.050");
  EXPECT_EQ(SummaryScaledText(-25, 1), "-2.5");
  EXPECT_EQ(SummaryScaledText(7, 0), "7.0");
  EXPECT_EQ(SummaryScaledText(500, 2), "5.00");
  EXPECT_EQ(SummaryScaledText(-5, 2), "-0.05");
}

TEST_F(Rb7Summary, DefaultPointsPerKind) {
  EXPECT_EQ(PointLines(0), (Lines{"Input Number 1:\tAlarm 1         ", "\tInput Device: Discrete Contact",
                                  "\tType: Digital Input", "\tDebounce: 100/100 msec", "\tFormat: Momentary"}));
  EXPECT_EQ(PointLines(2), (Lines{"Input Number 3:\tunnamed 3       ", "\tInput Device: Discrete Contact", "\tDisabled"}));
  EXPECT_EQ(PointLines(9), (Lines{"Input Number 10:\tAcknowledge     ", "\tInput Device: Acknowledge",
                                  "\tType: Acknowledge Input", "\tDebounce: 10"}));
  EXPECT_EQ(PointLines(10), (Lines{"Input Number 11:\tPower Supply    ", "\tInput Device: Analog 0-30V",
                                   "\tType: 0-30V Analog Input", "\tRange: 0.00 to 30.00 Volts",
                                   "\tSetpoint: Low: 10.00", "\tDebounce: 1/1 sec", "\tFormat: Momentary"}));
  EXPECT_EQ(PointLines(11), (Lines{"Input Number 12:\tSystem Alarm    ", "\tInput Device: ", "\tType: Internal Alarm",
                                   "\tFormat: Momentary"}));
  EXPECT_EQ(PointLines(12), (Lines{"Output Number 1:\tOutput 1        ", "\tType: Automatic Relay",
                                   "\tFunction: New alarm exists", "\tContacts Used: Normally Open"}));
  EXPECT_EQ(PointLines(14), (Lines{"Output Number 3:\tOutput 3        ", "\tType: Automatic Relay",
                                   "\tFunction: Alarms acknowledged", "\tOn Timer = 2 sec",
                                   "\tContacts Used: Normally Open"}));
}

TEST_F(Rb7Summary, WritersOfTheOtherKinds) {
  struct Case {
    int type;
    int decimals;
    Lines tail;  // after the two heading lines
  };
  const Case cases[] = {
      {32, 1, {"\tType: Watchdog Timer", "\tDebounce: 100/100 msec", "\tFormat: Momentary", "\tTimeout: 30 sec"}},
      {32, 2, {"\tType: Watchdog Timer", "\tDebounce: 100/100 msec", "\tFormat: Momentary", "\tTimeout: 30 min"}},
      {48, 1, {"\tType: Interval", "\tDebounce: 100/100 msec", "\tTime in: seconds"}},
      {64, 1, {"\tType: Totalizer", "\tDebounce: 100/100 msec", "\tDTMF Reset Code: empty"}},
      {176, 3, {"\tType: Accumulator", "\tDebounce: 100/100 msec", "\tTime in: 1/10 hours", "\tDTMF Reset Code: empty"}},
      {21, 1, {"\tType: Intrusion Detect", "\tDebounce: 100/100 msec", "\tEntry Delay: 30 seconds",
               "\tArm Code: 551", "\tDisarm Code: 550"}},
      {20, 1, {"\tType: Unknown", "\tDebounce: 10"}},
      {255, 1, {}},
  };
  for (const Case& c : cases) {
    AlarmDbaseObject& p = *Point(0);
    p.Type = c.type;
    p.Decimals = c.decimals;
    p.OffCode = "55";
    Lines lines = PointLines(0);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Lines(lines.begin() + 2, lines.end()), c.tail) << c.type;
  }
}

TEST_F(Rb7Summary, AnalogDetailsAndGroupLines) {
  AlarmDbaseObject& p = *Point(4);
  p.Enabled = 1;
  p.Type = 80;
  p.InputKind = 88;
  p.EngMin = 0;
  p.EngMax = 250;
  p.Decimals = 0;
  p.Unit = 17;
  p.LowRawLimit = 0;
  p.HighRawLimit = 4095;
  p.DebounceOn = 10;
  p.DebounceOff = 5;
  Lines lines = PointLines(4);
  EXPECT_EQ(lines[2], "\tType: 0-5V Analog Input");
  EXPECT_EQ(lines[3], "\tRange: 0.0 to 250.0 Volts");
  EXPECT_EQ(lines[4], "\tDebounce: 100/50 msec");
  EXPECT_EQ(lines[5], "\tFormat: Monitor only");
  EXPECT_EQ(lines.size(), 6u);

  p.LowRawLimit = 10;
  p.HighRawLimit = 4000;
  p.LowLimit = -25;
  p.HighLimit = 200;
  p.Latched = 1;
  p.DebounceInSeconds = 1;
  p.Group = 2;
  host.GroupsInUse = 3;
  lines = PointLines(4);
  EXPECT_EQ(lines[3], "\tGroup: 3");
  EXPECT_EQ(lines[5], "\tSetpoint: Low: -25.0, High: 200.0");
  EXPECT_EQ(lines[6], "\tDebounce: 10/5 sec");
  EXPECT_EQ(lines[7], "\tFormat: Latching");
}

TEST_F(Rb7Summary, RelayGroupsAndManualRelay) {
  host.GroupsInUse = 2;
  Group(1)->Enabled = 1;
  Point(13)->HighRawLimit = 0;
  EXPECT_EQ(PointLines(13)[2], "\tFunction: Any alarm exists (no group selection)");
  Point(13)->HighRawLimit = 0x07;
  EXPECT_EQ(PointLines(13)[2], "\tFunction: Any alarm exists in groups 1, 2 and 3");
  Point(13)->HighRawLimit = 0x08;
  EXPECT_EQ(PointLines(13)[2], "\tFunction: Any alarm exists in group 4");
  Point(13)->HighRawLimit = 0x05;
  EXPECT_EQ(PointLines(13)[2], "\tFunction: Any alarm exists in groups 1 and 3");
  Point(15)->HighRawLimit = 0x07;
  EXPECT_EQ(PointLines(15)[2], "\tFunction: Error condition exists");

  AlarmDbaseObject& relay = *Point(12);
  relay.Type = 128;
  relay.Code = "11";
  relay.OffCode.clear();
  relay.Polarity = 2;
  EXPECT_EQ(PointLines(12), (Lines{"Output Number 1:\tOutput 1        ", "\tType: Manual Relay", "\tGroup: 1",
                                   "\tDTMF On Code: 11, Off Code: empty", "\tContacts Used: Normally Closed"}));
}

TEST_F(Rb7Summary, SensorSummaries) {
  platform::Strings lines;
  SensorTable[20]->Summary(lines, 20);
  EXPECT_EQ(lines.Lines(), (Lines{"VELT-HU1", "\tDescription: Humidity Transmitter", "\tCategory: Temperature Sensors",
                                  "\tAlarm Delay: 100 / 100 msec", "\tInput Range: 0.0 to 150.0",
                                  "\tUnits: Degrees", "\tHysteresis: 5%"}));
  lines.Clear();
  SensorTable[13]->DelayInSeconds = 1;
  SensorTable[13]->Summary(lines, 13);
  EXPECT_EQ(lines.Lines(), (Lines{"VELT-CO1", "\tDescription: CO Detector", "\tCategory: Smoke and CO2 Sensors",
                                  "\tAlarm Delay: 10 / 10 seconds"}));
}

TEST_F(Rb7Summary, DefaultGeneralSettings) {
  const Lines all = GeneralLines();
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(Lines(all.begin(), all.begin() + 4),
            (Lines{"\tChange shifts manually", "\t\tShifts Used: 1", "\t\tShift Change Code: 374", ""}));
  EXPECT_TRUE(Has(all, "\t\tPTT warmup: 100 msec"));
  EXPECT_TRUE(Has(all, "\t\tTx Tone Level: 0 dBm"));
  EXPECT_TRUE(Has(all, "\t\tPower Option: Leave indicators and speaker ON"));
  EXPECT_TRUE(Has(all, "\t\tMail Password: empty"));
  EXPECT_TRUE(Has(all, "\t\tTemporary Ack Time: 60 min"));
  EXPECT_EQ(ReportsPart(), (Lines{"\tStatus reports are not sent", "\n\tNotifications are not sent",
                                  "\n\tActivity Summary Reports not sent", ""}));
}

TEST_F(Rb7Summary, GeneralSettingsVariants) {
  GeneralDbaseObject& g = *General();
  g.ShiftInput = 0x83;
  EXPECT_TRUE(Has(GeneralLines(), "\t\tInput 3 specifies current shift"));
  g.ShiftInput = 0x03;
  EXPECT_TRUE(Has(GeneralLines(), "\t\tInput 3 advances current shift"));
  g.ShiftCount = 0;
  g.ShiftDays[0] = 0x1F;
  g.ShiftHour[0] = 0x08;
  Lines all = GeneralLines();
  EXPECT_TRUE(Has(all, "\tBegin shifts at the following times:"));
  EXPECT_TRUE(Has(all, "\t\tShift 1: starts at 08:00 on weekdays"));
  EXPECT_TRUE(Has(all, "\t\tShift 2: not used"));

  g.TxVoiceLevel = 12;
  g.CosInput = 2;
  g.MailPassword = "c2VjcmV0";
  g.TempAckMinutes = 0;
  g.CallProgress = 0;
  all = GeneralLines();
  EXPECT_TRUE(Has(all, "\t\tTx Voice Level: -12 dBm"));
  EXPECT_TRUE(Has(all, "\t\t COS Input: Busy when Ground"));
  EXPECT_TRUE(Has(all, "\t\tMail Password: ********"));
  for (const std::string& line : all) EXPECT_EQ(line.find("c2VjcmV0"), std::string::npos);
  EXPECT_TRUE(Has(all, "\t\tTemporary Ack Time: OFF"));
  EXPECT_TRUE(Has(all, "\t\tCall Progress: Ignored.  Delay 5 seconds before speaking"));
  g.Options = 4;
  g.EmailUsed = 0;
  all = GeneralLines();
  EXPECT_TRUE(Has(all, "\tRadio or PA system not used"));
  EXPECT_TRUE(Has(all, "\tEmail not used"));
}

TEST_F(Rb7Summary, StatusReportsAndNotifications) {
  GeneralDbaseObject& g = *General();
  g.StatusRepeat = 0x12;
  g.StatusHour = 0x08;
  g.StatusMinute = 0x30;
  g.StatusPhoneDest = "P15551234567V\n";
  EXPECT_EQ(ReportsPart()[0], "\tSend Status Report at 08:30 then every 12 Hours to");
  EXPECT_EQ(ReportsPart()[1], "\t\tPhone: 1-555-123-4567");

  g.StatusRepeat = 0;
  g.StatusDays = 0x60;
  g.StatusTextDest = "G5551234\n";
  Directory(17)->Lines[0] = "Yops@plant.example\n";
  Lines reports = ReportsPart();
  EXPECT_EQ(Lines(reports.begin(), reports.begin() + 4),
            (Lines{"\tSend Status Report at 08:30 on Saturday and Sunday to", "\t\tEmail: ops@plant.example",
                   "\t\tText:  555-1234", "\t\tPhone: 1-555-123-4567"}));

  g.NotifyConditions = 5;
  Directory(16)->Lines[0] = "Ya@x.example;b@x.example\n";
  reports = ReportsPart();
  EXPECT_TRUE(Has(reports, "\n\tSend notification when alarms are called out or acknowledged to"));
  EXPECT_TRUE(Has(reports, "\t\tEmail: a@x.example;b@x.example"));

  Directory(16)->Lines[0] = "W5\n";  // not an e-mail command: emptied
  g.NotifyTextDest.clear();
  reports = ReportsPart();
  EXPECT_TRUE(Has(reports, "\n\tNotifications are not sent"));
  EXPECT_EQ(Directory(16)->Lines[0], "");

  Directory(18)->Lines[0] = "Yboss@x.example\n";
  g.ActivityDays = 0x01;
  g.ActivityHour = 0x06;
  reports = ReportsPart();
  EXPECT_TRUE(Has(reports, "\n\tSend Activity Summary Report at 06:00 on Monday to"));
  EXPECT_TRUE(Has(reports, "\t\tEmail: boss@x.example"));
}

std::vector<std::string> Texts(const std::vector<ReportLine>& report) {
  std::vector<std::string> texts;
  for (const ReportLine& line : report) texts.push_back(line.Text);
  return texts;
}

TEST_F(Rb7Summary, ReportSectionsInOrder) {
  Point(3)->SensorIndex = 20;
  Point(5)->SensorIndex = 20;
  Point(6)->SensorIndex = 13;
  Point(7)->SensorIndex = 11;  // generic: not listed
  const std::vector<ReportLine> report = BuildSummaryReport(false);
  const Lines texts = Texts(report);
  auto find = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) - texts.begin(); };
  const long title = find("Vantrel Rb7 Alarm Reporting Unit");
  const long alarms = find("ALARM DEFINITIONS");
  const long sensors = find("SENSORS USED");
  const long callout = find("CALLOUT SETTINGS");
  const long general = find("GENERAL SYSTEM SETTINGS");
  const long checks = find("DATABASE ERRORS AND WARNINGS");
  EXPECT_EQ(title, 0);
  EXPECT_TRUE(report[0].Centred);
  EXPECT_EQ(texts[2], "Site Name:  Some Location");
  EXPECT_FALSE(report[2].Centred);
  EXPECT_LT(alarms, sensors);
  EXPECT_LT(sensors, callout);
  EXPECT_LT(callout, general);
  EXPECT_LT(general, checks);
  EXPECT_TRUE(report[size_t(alarms)].Centred);
  EXPECT_EQ(find("GROUP SETTINGS"), long(texts.size()));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), kPageBreak), 4);
  EXPECT_EQ(texts[size_t(sensors) - 1], kPageBreak);

  // Each library sensor once, ascending; the generic kinds not at all.
  const long co = find("VELT-CO1"), hu = find("VELT-HU1");
  EXPECT_LT(sensors, co);
  EXPECT_LT(co, hu);
  EXPECT_LT(hu, callout);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "VELT-HU1"), 1);
  EXPECT_EQ(find("Shift Change"), long(texts.size()));

  EXPECT_EQ(texts[size_t(callout) + 2], "\tACK Request: Enabled");
  EXPECT_TRUE(Has(texts, "\tCallout List:"));
  EXPECT_TRUE(Has(texts, "\t 1:  Radio announcement"));

  // Warnings before errors, each after its single-blank line.
  EXPECT_EQ(texts[size_t(checks) + 1], " ");
  EXPECT_EQ(texts[size_t(checks) + 2], "WARNING:\tThe Email sender's address is still the default value.");
  EXPECT_EQ(texts[size_t(checks) + 3], " ");
  EXPECT_EQ(size_t(checks) + 4, texts.size());
}

TEST_F(Rb7Summary, GroupSectionsAndShortMode) {
  host.GroupsInUse = 6;
  Group(5)->Enabled = 1;  // group 6 never appears
  General()->ShiftCount = 2;
  Directory(1)->Lines[0].clear();
  Lines texts = Texts(BuildSummaryReport(false));
  EXPECT_TRUE(Has(texts, "GROUP SETTINGS"));
  EXPECT_FALSE(Has(texts, "CALLOUT SETTINGS"));
  EXPECT_TRUE(Has(texts, "Group 1:  Group 1"));
  EXPECT_FALSE(Has(texts, "Group 6:  Group 6"));
  auto shift2 = std::find(texts.begin(), texts.end(), "\tShift 2 Callout List:");
  ASSERT_NE(shift2, texts.end());
  EXPECT_EQ(*(shift2 + 1), "\tNo Instructions");

  texts = Texts(BuildSummaryReport(true));
  EXPECT_EQ(Lines(texts.begin(), texts.begin() + 5),
            (Lines{"Vantrel Rb7 Alarm Reporting Unit", "", "Site Name:  Some Location", "", ""}));
  EXPECT_EQ(texts[5], "DATABASE ERRORS AND WARNINGS");
  EXPECT_FALSE(Has(texts, "ALARM DEFINITIONS"));
}

TEST_F(Rb7Summary, BadSensorIndexPrintsANeutralName) {
  Point(2)->SensorIndex = 251;
  Point(2)->Enabled = 1;
  EXPECT_EQ(PointLines(2)[1], std::string("\tInput Device: ") + kUnknownLibraryEntry);
  BuildSummaryReport(false);  // never indexes past the table
}

// The whole report of the default database, line by line, against the text
// it must read. Where the defaults are left to the program (the group codes,
// the mail server, access point and sender address), the file holds the
// program's values.
TEST_F(Rb7Summary, DefaultDatabaseReadsAsItsGoldenFile) {
  host.GroupsInUse = 1;  // only group 1 is enabled
  std::vector<std::string> entries;
  for (const ReportLine& line : BuildSummaryReport(false)) entries.push_back(line.Text);
  EXPECT_TRUE(golden::MatchesFile(golden::JoinEntries(entries), std::string(GOLDEN_DIR) + "/DefaultDatabaseSummary.txt"));
}

}  // namespace
