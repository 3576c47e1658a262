#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/vesk/database/SummaryTestDatabase.h"
#include "vesk/database/Summary.h"

namespace {

using Lines = std::vector<std::string>;
using table::General;

class SummaryGeneralTest : public SummaryDatabaseTest {
 protected:
  static Lines GeneralLines() {
    platform::Strings list;
    SummaryOfGeneral(General(), list);
    return list.Lines();
  }
  // The lines from the first one that begins with the text, count of them.
  static Lines From(const std::string& start, int count) {
    const Lines all = GeneralLines();
    auto it = std::find_if(all.begin(), all.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    if (it == all.end()) return {"<no line begins with " + start + ">"};
    return Lines(it, std::min(all.end(), it + count));
  }
  // The report lines after "\tReports:".
  static Lines Reports() {
    const Lines all = GeneralLines();
    auto it = std::find(all.begin(), all.end(), "\tReports:");
    return Lines(it + 1, all.end());
  }
};

TEST_F(SummaryGeneralTest, DefaultSettings) {
  GeneralDbaseObject& g = General();
  g.AccessCode = "4321";
  const Lines expected = {
      "\tText messages: unacknowledged alarms only",
      "\tAlarm Announcement: unacknowledged alarms only",
      "\tTemporary Ack Time: 60 min",
      "\tRelay Voices: mute voices",
      "\tSecurity Level: Level 1",
      "\tAccess Code: 4321",
      "",
      "\tPrimary Phone Port:   M7340-M1 (0)",
      "\tPrimary Radio Port:   M7340-M1 (0)",
      "\tPrimary Email Port:   M7340-M1 (0)",
      "\tSecondary Phone Port: M7340-M1 (0)",
      "\tSecondary Radio Port: M7340-M1 (0)",
      "\tSecondary Email Port: M7340-M1 (0)",
      "\tPrimary Modem Code: empty",
      "\tBackup Modem Code: empty",
      "",
      "\tAutonomous Operation: disabled",
      "\tAutonomous Operation Acknowledge Code: 582",
      "",
      "\tChange shifts manually",
      "\t\tShift Change Code: 374",
      "\t\tShifts Used: 1",
      "",
      "\tReports:",
      "\tStatus Reports are not sent",
      "\n\tAlarm Notifications are not sent",
      "\n\tActivity Summary Reports are not sent",
      "",
  };
  EXPECT_EQ(GeneralLines(), expected);
}

TEST_F(SummaryGeneralTest, SwitchesAndCodes) {
  GeneralDbaseObject& g = General();
  struct Case {
    const char* name;
    std::function<void()> edit;
    std::string first;
    Lines lines;
  };
  const Case cases[] = {
      {"text messages: all alarms", [&] { g.TextMessageFlags = 1; }, "\tText messages:",
       {"\tText messages: all alarms", "\tAlarm Announcement: unacknowledged alarms only"}},
      {"text messages: analog values too", [&] { g.TextMessageFlags = 2; }, "\tText messages:",
       {"\tText messages: unacknowledged alarms only", "\t plus all analog input Values"}},
      {"text messages: all and values", [&] { g.TextMessageFlags = 3; }, "\tText messages:",
       {"\tText messages: all alarms", "\t plus all analog input Values"}},
      {"announce all alarms, ack time off, relay voices", [&] {
         g.AlarmAnnounce = 0;
         g.TempAckMinutes = 0;
         g.RelayVoices = 1;
         g.SecurityLevel = 3;
       },
       "\tAlarm Announcement:",
       {"\tAlarm Announcement: all alarms", "\tTemporary Ack Time: OFF", "\tRelay Voices: announce activity",
        "\tSecurity Level: Level 4", "\tAccess Code: empty"}},
      {"callout ports name their module and slot", [&] {
         SetModule(3, ModuleTypes::T1);
         SetModule(9, ModuleTypes::W1);
         SetModule(4, ModuleTypes::B1);
         g.PhonePortPrimary = 3;
         g.RadioPortPrimary = 3;
         g.EmailPortPrimary = 9;
         g.PhonePortSecondary = 9;
         g.RadioPortSecondary = 4;
         g.EmailPortSecondary = 15;
       },
       "\tPrimary Phone Port:",
       {"\tPrimary Phone Port:   M7340-T1 (3)", "\tPrimary Radio Port:   M7340-T1 (3)",
        "\tPrimary Email Port:   M7340-W1 (9)", "\tSecondary Phone Port: M7340-W1 (9)",
        "\tSecondary Radio Port: M7340- (4)", "\tSecondary Email Port: M7340--- (15)"}},
      {"modem codes", [&] {
         g.PrimaryModemCode = "11";
         g.BackupModemCode = "22";
       },
       "\tPrimary Modem Code:", {"\tPrimary Modem Code: 11", "\tBackup Modem Code: 22"}},
      {"autonomous operation", [&] {
         g.Autonomous = 1;
         g.AutoAckCode.clear();
       },
       "\tAutonomous Operation:",
       {"\tAutonomous Operation: using Dir 32", "\tAutonomous Operation Acknowledge Code: empty"}},
      {"hand shifts", [&] {
         g.ShiftChangeMode = 4;
         g.ShiftChangeCode.clear();
       },
       "\tChange shifts manually",
       {"\tChange shifts manually", "\t\tShift Change Code: empty", "\t\tShifts Used: 4", ""}},
      {"time-controlled shifts", [&] {
         g.ShiftChangeMode = 0;
         g.ShiftDays[0] = 0x1F;
         g.ShiftHour[0] = 0x07;
         g.ShiftMinute[0] = 0x30;
         g.ShiftDays[2] = 0x60;
         g.ShiftHour[2] = 0x19;
         g.ShiftMinute[2] = 0x05;
       },
       "\tBegin shifts",
       {"\tBegin shifts at the following times:", "\t\tShift 1: starts at 07:30 on weekdays", "\t\tShift 2: not used",
        "\t\tShift 3: starts at 19:05 on Saturday and Sunday", "\t\tShift 4: not used", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultDatabase();
    DecodeDatabase();
    c.edit();
    EXPECT_EQ(From(c.first, int(c.lines.size())), c.lines);
  }
}

TEST_F(SummaryGeneralTest, ReportsAndTheirDestinations) {
  GeneralDbaseObject& g = General();
  struct Case {
    const char* name;
    std::function<void()> edit;
    Lines reports;
  };
  const std::string noNotify = "\n\tAlarm Notifications are not sent";
  const std::string noActivity = "\n\tActivity Summary Reports are not sent";
  const Case cases[] = {
      {"every 12 hours to all three destinations",
       [&] {
         g.StatusInterval = 0x12;
         g.StatusHour = 0x07;
         g.StatusMinute = 0x00;
         g.StatusEmailLine = "Yops@site.example;boss@site.example\n";
         g.StatusTextLine = "G15551234567\n";
         g.StatusPhoneLine = "P5551234V\n";
       },
       {"\tSend Status Reports at 07:00 then every 12 Hours to", "\t\t[EMAIL] ops@site.example;boss@site.example",
        "\t\t[TEXT]   1-555-123-4567", "\t\t[DIAL]   555-1234", noNotify, noActivity, ""}},
      {"every 6 hours", [&] { g.StatusInterval = 0x06; },
       {"\tSend Status Reports at 00:00 then every 6 Hours to", noNotify, noActivity, ""}},
      {"an interval the report does not name shows only the time",
       [&] {
         g.StatusInterval = 0x0C;
         g.StatusHour = 0x23;
         g.StatusMinute = 0x59;
       },
       {"\tSend Status Reports at 23:59 to", noNotify, noActivity, ""}},
      {"on days", [&] {
         g.StatusDays = 0x15;
         g.StatusHour = 0x08;
       },
       {"\tSend Status Reports at 08:00 on Monday, Wednesday and Friday to", noNotify, noActivity, ""}},
      {"destinations without their letter are not reported",
       [&] {
         g.StatusDays = 0x7F;
         g.StatusEmailLine = "ops@site.example\n";
         g.StatusTextLine = "";
         g.StatusPhoneLine = "\n";
       },
       {"\tSend Status Reports at 00:00 everyday to", noNotify, noActivity, ""}},
      {"a dial line without its V runs to the line feed",
       [&] {
         g.StatusInterval = 0x08;
         g.StatusPhoneLine = "P5551234\n";
       },
       {"\tSend Status Reports at 00:00 then every 8 Hours to", "\t\t[DIAL]   555-1234", noNotify, noActivity, ""}},
      {"notification with no event bit but an e-mail list",
       [&] {
         g.NotifyEvents = 0x08;
         g.AlarmEmailLine = "Yops@site.example\n";
       },
       {"\tStatus Reports are not sent", "\n\tSend Alarm Notification when ", "\t\t[EMAIL] ops@site.example",
        noActivity, ""}},
      {"notification when called out, cleared or acknowledged, by text",
       [&] {
         g.NotifyEvents = 7;
         g.AlarmTextLine = "G5551234\n";
       },
       {"\tStatus Reports are not sent", "\n\tSend Alarm Notification when alarms are called out, cleared, or acknowledged to",
        "\t\t[TEXT]   555-1234", noActivity, ""}},
      {"notification events without a destination",
       [&] {
         g.NotifyEvents = 1;
         g.AlarmEmailLine = "ops@site.example\n";
       },
       {"\tStatus Reports are not sent", noNotify, noActivity, ""}},
      {"activity summary",
       [&] {
         g.ActivityEmailLine = "Yboss@site.example\n";
         g.ActivityDays = 0x1F;
       },
       {"\tStatus Reports are not sent", noNotify, "\n\tSend Activity Summary Report at 06:00 on weekdays to",
        "\t\t[EMAIL] boss@site.example", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultDatabase();
    DecodeDatabase();
    c.edit();
    EXPECT_EQ(Reports(), c.reports);
  }
}

TEST_F(SummaryGeneralTest, NotificationTexts) {
  const char* const texts[] = {"alarms are called out to", "alarms are cleared to",
                               "alarms are called out or cleared to", "alarms are acknowledged to",
                               "alarms are called out or acknowledged to", "alarms are cleared or acknowledged to"};
  General().AlarmEmailLine = "Ya@b\n";
  for (int events = 1; events <= 6; ++events) {
    General().NotifyEvents = events;
    EXPECT_EQ(From("\n\tSend Alarm", 1), Lines({std::string("\n\tSend Alarm Notification when ") + texts[events - 1]}));
  }
}

// The report reads the destinations as they are: writing it leaves the
// object's texts (and so the next encode) unchanged.
TEST_F(SummaryGeneralTest, WritingTheReportLeavesTheSettingsAlone) {
  GeneralDbaseObject& g = General();
  g.StatusPhoneLine.clear();
  g.StatusTextLine.clear();
  g.AlarmTextLine.clear();
  g.StatusEmailLine = "ops\n";
  g.AlarmEmailLine = "ops\n";
  g.ActivityEmailLine = "ops\n";
  uint8_t changed = 0;
  g.Encode(&changed);
  changed = 0;
  GeneralLines();
  EXPECT_EQ(g.StatusPhoneLine, "");
  EXPECT_EQ(g.StatusTextLine, "");
  EXPECT_EQ(g.AlarmTextLine, "");
  EXPECT_EQ(g.StatusEmailLine, "ops\n");
  EXPECT_EQ(g.AlarmEmailLine, "ops\n");
  EXPECT_EQ(g.ActivityEmailLine, "ops\n");
  g.Encode(&changed);
  EXPECT_EQ(changed, 0);
}

// ---- Groups -------------------------------------------------------------------

TEST_F(SummaryGeneralTest, GroupPart) {
  GroupDbaseObject& group = table::Group(1);
  group.Name = "Operators";
  group.Enabled = 1;
  group.AutoAck = 1;
  group.AckRequest = 0;
  group.ShortTimer = 3;
  group.ShortCycles = 4;
  group.LongTimer = 20;
  group.AckCode = "123";
  group.TempAckCode = "";
  group.InterrogateCode = "4567";
  for (int k = 0; k < 8; ++k) group.ShiftDirectory[k] = k + 2;
  const Lines head = {"Group 2:  Operators",     "\tThis Group: Enabled", "\tAuto ACK: Enabled",
                      "\tACK Request: Disabled", "\tShort Timer: 3 min",  "\tShort Cycles: 4",
                      "\tLong Timer: 20 min",    "\tAcknowledge Code: 123", "\tTemp Ack Code: empty",
                      "\tInterrogate Code: 4567", "\tDirectory Selection:"};
  struct Case {
    int shiftsUsed;
    Lines shifts;
  };
  const Case cases[] = {
      {1, {"\t\tShift:\t 1", "\t\tDir:  \t 3"}},
      {3, {"\t\tShift:\t 1\t 2\t 3", "\t\tDir:  \t 3\t 4\t 5"}},
      {0, {"\tShift 1\tShift 2\tShift 3\tShift 4", "\tDir 3\tDir 4\tDir 5\tDir 6"}},
      // A shifts-used byte above 8 (damaged file) lists the eight shifts a group has.
      {12, {"\t\tShift:\t 1\t 2\t 3\t 4\t 5\t 6\t 7\t 8", "\t\tDir:  \t 3\t 4\t 5\t 6\t 7\t 8\t 9\t 10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shiftsUsed);
    General().ShiftChangeMode = c.shiftsUsed;
    platform::Strings list;
    SummaryOfGroup(group, list, 1);
    Lines expected = head;
    expected.insert(expected.end(), c.shifts.begin(), c.shifts.end());
    EXPECT_EQ(list.Lines(), expected);
  }
}

TEST_F(SummaryGeneralTest, DisabledDefaultGroup) {
  platform::Strings list;
  SummaryOfGroup(table::Group(7), list, 7);
  const Lines all = list.Lines();
  ASSERT_EQ(all.size(), 13u);
  EXPECT_EQ(all[0], "Group 8:  Default Group 8");
  EXPECT_EQ(all[1], "\tThis Group: Disabled");
  EXPECT_EQ(all[3], "\tACK Request: Enabled");
  EXPECT_EQ(all[12], "\t\tDir:  \t 1");
}

// ---- Alarm blocks ---------------------------------------------------------------

TEST_F(SummaryGeneralTest, BlockPart) {
  struct Case {
    const char* name;
    int slot, kind, protocol, plcSlot;
    std::function<void(AlmBlockDbaseObject&)> edit;
    std::string text;
  };
  const Case cases[] = {
      {"Modbus RTU master analog block of the PLC module", 5, 1, 8, 5,
       [](auto& b) {
         b.UnitId = 7;
         b.RegisterType = 4;
         b.StartRegister = 0;
       },
       "Block 3:\tRemote PLC\n\t\tUsing: Modbus RTU Master\n\t\tUnit ID: 7, analog registers starting at:  40001\n"},
      {"Modbus RTU slave on RS-485", 5, 0, 0x40, 5, [](auto& b) { b.RegisterType = 0; b.StartRegister = 9; },
       "Block 3:\tRemote PLC\n\t\tUsing: Modbus RTU Slave\n\t\tUnit ID: 1, bit registers starting at:  00010\n"},
      {"Modbus TCP master with its IP address", 5, 1, 137, 5,
       [](auto& b) {
         b.RegisterType = 3;
         b.PlcIp[0] = 10; b.PlcIp[1] = 0; b.PlcIp[2] = 0; b.PlcIp[3] = 9;
       },
       "Block 3:\tRemote PLC\n\t\tUsing: Modbus TCP Master\n\t\tUnit ID: 1, analog registers starting at:  30049\n"
       "\t\tIP Address: 10.0.0.9\n"},
      {"Modbus TCP slave", 5, 2, 129, 5, [](auto& b) { b.RegisterType = 4; b.StartRegister = 32; },
       "Block 3:\tRemote PLC\n\t\tUsing: Modbus TCP Slave\n\t\tUnit ID: 1, bit array registers starting at:  40033/0\n"
       "\t\tIP Address: 192.168.0.50\n"},
      {"DF1 to a PLC-5", 5, 1, 14, 5, [](auto& b) { b.UnitId = 2; b.RegisterType = 'N'; b.FileNumber = 7; b.StartRegister = 12; },
       "Block 3:\tRemote PLC\n\t\tUsing: AB DF1 (P to P)\n\t\tStation ID: 2, analog data starting at:  N7:12\n"},
      {"DF1 to an SLC 500 has no protocol lines", 5, 1, 15, 5, nullptr, "Block 3:\tRemote PLC\n"},
      {"EtherNet/IP", 5, 1, 134, 5,
       [](auto& b) {
         b.UnitId = 150;
         b.RegisterType = 'W';
         b.FileNumber = 110;
         b.StartRegister = 4;
       },
       "Block 3:\tRemote PLC\n\t\tUsing: EtherNet/IP\n\t\tAssembly: 150 (analog) starting at:  110 [ 4 ]\n"
       "\t\tIP Address: 192.168.0.50\n"},
      {"local module", 2, 0, 255, 5, nullptr, "Block 3:\tLocal Hardware\n"},
      {"no PLC module: a block of slot 255 still matches", 255, 0, 255, 255, nullptr, "Block 3:\tRemote PLC\n"},
      {"unused block writes nothing", 5, 255, 8, 5, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AlmBlockDbaseObject& block = table::Block(3);
    block.SetDefaults(3, c.slot, c.kind, c.protocol);
    block.Decode();
    if (c.edit) c.edit(block);
    platform::Strings list;
    SummaryOfBlock(block, list, 3, c.plcSlot);
    EXPECT_EQ(list.Lines(), c.text.empty() ? Lines{} : Lines{c.text});
  }
}

TEST_F(SummaryGeneralTest, BlockZeroOfTheDefaultDatabase) {
  platform::Strings list;
  SummaryOfBlock(table::Block(0), list, 0, 255);
  EXPECT_EQ(list.Lines(), Lines({"Block 0:\tLocal Hardware\n"}));
}

}  // namespace
