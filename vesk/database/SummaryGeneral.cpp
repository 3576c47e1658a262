// The summary parts of the general settings, of one alarm block and of one
// group.
#include <string>

#include "platform/core/Strings.h"
#include "vesk/database/Summary.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"

namespace {

using std::to_string;

std::string Or(const std::string& code, const char* whenEmpty) { return code.empty() ? whenEmpty : code; }

bool StartsWith(const std::string& text, char c) { return !text.empty() && text[0] == c; }

// The text after a report line's command letter up to the first line feed.
std::string AfterLetter(const std::string& line) {
  const size_t end = line.find('\n', 1);
  return line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

// The number of a "P" report line: the text between the letter and its
// "V" and line feed (up to the line feed when the line has no "V").
std::string DialNumber(const std::string& line) {
  const size_t end = line.find("V\n", 1);
  return end == std::string::npos ? AfterLetter(line) : line.substr(1, end - 1);
}

std::string CalloutPortLine(const char* label, int slot) {
  const int type = table::Module(slot & 0x0F).ModuleType;
  return std::string(label) + ModuleTypeCode(type) + " (" + to_string(slot) + ")";
}

const char* NotificationText(int events) {
  switch (events & 7) {
    case 1: return "alarms are called out to";
    case 2: return "alarms are cleared to";
    case 3: return "alarms are called out or cleared to";
    case 4: return "alarms are acknowledged to";
    case 5: return "alarms are called out or acknowledged to";
    case 6: return "alarms are cleared or acknowledged to";
    case 7: return "alarms are called out, cleared, or acknowledged to";
    default: return "";
  }
}

// Protocol lines of a block, by its protocol without the RS-485 bit; empty
// for a protocol the report does not describe.
std::string BlockProtocolText(const AlmBlockDbaseObject& block) {
  const std::string id = to_string(block.UnitId);
  const std::string kind = block.KindText();
  const std::string address = block.RegisterAddressText(0);
  auto modbus = [&](const char* name) {
    return std::string("\t\tUsing: ") + name + "\n\t\tUnit ID: " + id + ", " + kind + " registers starting at: " + address +
           "\n";
  };
  switch (block.Protocol & ~BlockProtocols::Rs485) {
    case BlockProtocols::RtuSlave: return modbus("Modbus RTU Slave");
    case BlockProtocols::RtuMaster: return modbus("Modbus RTU Master");
    case BlockProtocols::TcpSlave: return modbus("Modbus TCP Slave");
    case BlockProtocols::TcpMaster: return modbus("Modbus TCP Master");
    case BlockProtocols::Df1Plc5:
      return "\t\tUsing: AB DF1 (P to P)\n\t\tStation ID: " + id + ", " + kind + " data starting at: " + address + "\n";
    case BlockProtocols::EtherNetIp:
      return "\t\tUsing: EtherNet/IP\n\t\tAssembly: " + id + " (" + kind + ") starting at: " + address + "\n";
    default: return "";
  }
}

}  // namespace

void SummaryOfGeneral(const GeneralDbaseObject& g, platform::Strings& lines) {
  if (g.TextMessageFlags == 0 || !(g.TextMessageFlags & 1))
    lines.Add("\tText messages: unacknowledged alarms only");
  else
    lines.Add("\tText messages: all alarms");
  if (g.TextMessageFlags & 2) lines.Add("\t plus all analog input Values");
  lines.Add(g.AlarmAnnounce != 0 ? "\tAlarm Announcement: unacknowledged alarms only" : "\tAlarm Announcement: all alarms");
  lines.Add(g.TempAckMinutes == 0 ? std::string("\tTemporary Ack Time: OFF")
                                  : "\tTemporary Ack Time: " + to_string(g.TempAckMinutes) + " min");
  lines.Add(g.RelayVoices != 0 ? "\tRelay Voices: announce activity" : "\tRelay Voices: mute voices");
  lines.Add("\tSecurity Level: Level " + to_string(g.SecurityLevel + 1));
  lines.Add("\tAccess Code: " + Or(g.AccessCode, "empty"));
  lines.Add("");

  lines.Add(CalloutPortLine("\tPrimary Phone Port:   M7340-", g.PhonePortPrimary));
  lines.Add(CalloutPortLine("\tPrimary Radio Port:   M7340-", g.RadioPortPrimary));
  lines.Add(CalloutPortLine("\tPrimary Email Port:   M7340-", g.EmailPortPrimary));
  lines.Add(CalloutPortLine("\tSecondary Phone Port: M7340-", g.PhonePortSecondary));
  lines.Add(CalloutPortLine("\tSecondary Radio Port: M7340-", g.RadioPortSecondary));
  lines.Add(CalloutPortLine("\tSecondary Email Port: M7340-", g.EmailPortSecondary));
  lines.Add("\tPrimary Modem Code: " + Or(g.PrimaryModemCode, "empty"));
  lines.Add("\tBackup Modem Code: " + Or(g.BackupModemCode, "empty"));
  lines.Add("");

  lines.Add(g.Autonomous != 0 ? "\tAutonomous Operation: using Dir 32" : "\tAutonomous Operation: disabled");
  lines.Add("\tAutonomous Operation Acknowledge Code: " + Or(g.AutoAckCode, "empty"));
  lines.Add("");

  if (g.ShiftChangeMode != 0) {
    lines.Add("\tChange shifts manually");
    lines.Add("\t\tShift Change Code: " + Or(g.ShiftChangeCode, "empty"));
    lines.Add("\t\tShifts Used: " + to_string(g.ShiftChangeMode));
  } else {
    lines.Add("\tBegin shifts at the following times:");
    for (int k = 0; k < 4; ++k) {
      const std::string shift = "\t\tShift " + to_string(k + 1);
      if (g.ShiftDays[k] != 0)
        lines.Add(shift + ": starts at " + BcdTimeText(g.ShiftHour[k], g.ShiftMinute[k]) + ShiftDaysText(g.ShiftDays[k]));
      else
        lines.Add(shift + ": not used");
    }
  }
  lines.Add("");
  lines.Add("\tReports:");

  // Only destinations that begin with their command letter are reported; the
  // object's texts are read as they are and never rewritten here.
  if (g.StatusInterval == 0 && g.StatusDays == 0) {
    lines.Add("\tStatus Reports are not sent");
  } else {
    std::string when = BcdTimeText(g.StatusHour, g.StatusMinute);
    switch (g.StatusInterval) {
      case 0: when += ShiftDaysText(g.StatusDays); break;
      case 0x06: when += " then every 6 Hours"; break;
      case 0x08: when += " then every 8 Hours"; break;
      case 0x12: when += " then every 12 Hours"; break;
      default: break;
    }
    lines.Add("\tSend Status Reports at " + when + " to");
    if (StartsWith(g.StatusEmailLine, 'Y')) lines.Add("\t\t[EMAIL] " + AfterLetter(g.StatusEmailLine));
    if (StartsWith(g.StatusTextLine, 'G')) lines.Add("\t\t[TEXT]   " + FormatPhoneNumber(AfterLetter(g.StatusTextLine)));
    if (StartsWith(g.StatusPhoneLine, 'P')) lines.Add("\t\t[DIAL]   " + FormatPhoneNumber(DialNumber(g.StatusPhoneLine)));
  }

  const bool alarmEmail = StartsWith(g.AlarmEmailLine, 'Y');
  const bool alarmText = StartsWith(g.AlarmTextLine, 'G');
  if (g.NotifyEvents != 0 && (alarmEmail || alarmText)) {
    lines.Add(std::string("\n\tSend Alarm Notification when ") + NotificationText(g.NotifyEvents));
    if (alarmEmail) lines.Add("\t\t[EMAIL] " + AfterLetter(g.AlarmEmailLine));
    if (alarmText) lines.Add("\t\t[TEXT]   " + FormatPhoneNumber(AfterLetter(g.AlarmTextLine)));
  } else {
    lines.Add("\n\tAlarm Notifications are not sent");
  }

  if (StartsWith(g.ActivityEmailLine, 'Y')) {
    lines.Add("\n\tSend Activity Summary Report at " + BcdTimeText(g.ActivityHour, g.ActivityMinute) +
              ShiftDaysText(g.ActivityDays) + " to");
    lines.Add("\t\t[EMAIL] " + AfterLetter(g.ActivityEmailLine));
  } else {
    lines.Add("\n\tActivity Summary Reports are not sent");
  }
  lines.Add("");
}

void SummaryOfBlock(const AlmBlockDbaseObject& block, platform::Strings& lines, int index, int plcSlot) {
  if (block.Kind == BlockKinds::Unused) return;
  std::string text = "Block " + to_string(index) + ":";
  text += block.ModuleSlot == plcSlot ? "\tRemote PLC\n" : "\tLocal Hardware\n";
  text += BlockProtocolText(block);
  if (block.Protocol == BlockProtocols::TcpMaster || block.Protocol == BlockProtocols::TcpSlave ||
      block.Protocol == BlockProtocols::EtherNetIp)
    text += "\t\tIP Address: " + block.PlcIpAddressText() + "\n";
  lines.Add(text);
}

void SummaryOfGroup(const GroupDbaseObject& group, platform::Strings& lines, int index) {
  lines.Add("Group " + to_string(index + 1) + ":  " + group.Name);
  lines.Add(group.Enabled != 0 ? "\tThis Group: Enabled" : "\tThis Group: Disabled");
  lines.Add(group.AutoAck != 0 ? "\tAuto ACK: Enabled" : "\tAuto ACK: Disabled");
  lines.Add(group.AckRequest != 0 ? "\tACK Request: Enabled" : "\tACK Request: Disabled");
  lines.Add("\tShort Timer: " + to_string(group.ShortTimer) + " min");
  lines.Add("\tShort Cycles: " + to_string(group.ShortCycles));
  lines.Add("\tLong Timer: " + to_string(group.LongTimer) + " min");
  lines.Add("\tAcknowledge Code: " + Or(group.AckCode, "empty"));
  lines.Add("\tTemp Ack Code: " + Or(group.TempAckCode, "empty"));
  lines.Add("\tInterrogate Code: " + Or(group.InterrogateCode, "empty"));
  lines.Add("\tDirectory Selection:");

  const int shiftsUsed = table::General().ShiftChangeMode;
  if (shiftsUsed == 0) {
    lines.Add("\tShift 1\tShift 2\tShift 3\tShift 4");
    std::string dirs;
    for (int k = 0; k < 4; ++k) dirs += "\tDir " + to_string(group.ShiftDirectory[k] + 1);
    lines.Add(dirs);
    return;
  }
  // A group names a directory for at most eight shifts.
  const int shifts = shiftsUsed < table::MaxShifts ? shiftsUsed : table::MaxShifts;
  std::string numbers = "\t\tShift:", dirs = "\t\tDir:  ";
  for (int k = 0; k < shifts; ++k) {
    numbers += "\t " + to_string(k + 1);
    dirs += "\t " + to_string(group.ShiftDirectory[k] + 1);
  }
  lines.Add(numbers);
  lines.Add(dirs);
}
