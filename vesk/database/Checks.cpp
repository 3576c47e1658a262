#include "vesk/database/Checks.h"

#include <string>

#include "platform/core/Strings.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"

using table::General;

namespace {

std::string Num(int n) { return std::to_string(n); }

// The shifts a group names a directory for when shifts are changed by hand:
// the shifts-used byte, bounded by the eight directory bytes of a group.
int HandShiftCount(int shiftsUsed) { return shiftsUsed < table::MaxShifts ? shiftsUsed : table::MaxShifts; }

// True when the directory index names a directory that has command lines.
// An index beyond the 32 directories (a damaged record) names none.
bool DirectoryHasLines(int d) { return table::IsDirectoryIndex(d) && table::Directory(d).LineCount() > 0; }

// Error 3: every directory that an enabled group (enable byte exactly 1)
// calls out with is empty, or no directory is used at all.
bool AllCalloutDirectoriesEmpty() {
  const GeneralDbaseObject& general = General();
  for (int g = 0; g < table::GroupCount; ++g) {
    const GroupDbaseObject& group = table::Group(g);
    if (group.Enabled != 1) continue;
    if (general.ShiftChangeMode == 0) {
      for (int k = 0; k < 4; ++k)
        if (general.ShiftDays[k] != 0 && DirectoryHasLines(group.ShiftDirectory[k])) return false;
    } else {
      for (int k = 0; k < HandShiftCount(general.ShiftChangeMode); ++k)
        if (DirectoryHasLines(group.ShiftDirectory[k])) return false;
    }
  }
  return true;
}

bool AnyGroupEnabled() {
  for (int g = 0; g < table::GroupCount; ++g)
    if (table::Group(g).Enabled != 0) return true;
  return false;
}

bool AnyPointEnabled() {
  for (int p = 0; p < table::PointCount; ++p)
    if (table::Point(p).GroupEnable != 0) return true;
  return false;
}

bool StartsWith(const std::string& line, char c) { return !line.empty() && line[0] == c; }

constexpr int W2 = ModuleTypes::W1 + 1, W3 = ModuleTypes::W1 + 2, W4 = ModuleTypes::W1 + 3;

void CalloutMeansWarnings(platform::Strings& lines) {
  bool dial = false, radio = false, email = false;
  for (int d = 0; d < table::DirectoryCount; ++d) {
    const DirectoryDbaseObject& directory = table::Directory(d);
    const int count = directory.LineCount();
    for (int j = 0; j < count; ++j) {
      dial |= StartsWith(directory.Lines[j], 'P');
      radio |= StartsWith(directory.Lines[j], 'R');
      email |= StartsWith(directory.Lines[j], 'Y');
    }
  }
  bool canDial = false, canRadio = false, canEmail = false;
  for (int s = 0; s < table::SlotCount; ++s) {
    switch (table::Module(s).ModuleType) {
      case ModuleTypes::T1: canDial = canRadio = true; break;
      case ModuleTypes::W1: case W3: case W4: canDial = canEmail = true; break;
      case W2: canDial = true; break;
      case ModuleTypes::P1: case ModuleTypes::P2: canEmail = true; break;
      default: break;
    }
  }
  const char* tail = " operation cannot be performed with this combination of modules";
  if (dial && !canDial) lines.Add(std::string("WARNING:\tThe requested DIAL") + tail);
  if (radio && !canRadio) lines.Add(std::string("WARNING:\tThe requested RADIO") + tail);
  if (email && !canEmail) lines.Add(std::string("WARNING:\tThe requested EMAIL") + tail);
}

}  // namespace

bool CheckDatabaseErrors(platform::Strings& lines) {
  const GeneralDbaseObject& general = General();
  bool found = false;
  if (!AnyGroupEnabled()) {
    lines.Add("ERROR: No groups are enabled.");
    lines.Add("\t(Operation->Group1->Enable->This Group)");
    found = true;
  }
  if (general.PhonePortPrimary == 0 && general.RadioPortPrimary == 0 && general.EmailPortPrimary == 0) {
    lines.Add("ERROR: No callout ports are specified.");
    lines.Add("\t(Operation->General->Callout Ports)");
    found = true;
  }
  if (AllCalloutDirectoriesEmpty()) {
    lines.Add("ERROR: All configured directories are empty.");
    lines.Add("\t(Operation->Directory Properties)");
    lines.Add("\t");
    found = true;
  }
  if (general.Autonomous == 1 && table::Directory(31).LineCount() == 0) {
    lines.Add("ERROR: Autonomous Mode is enabled but Directory 32 is empty.");
    lines.Add("\t(Operation->Directory Properties->Dir 32)");
    found = true;
  }
  if (!AnyPointEnabled()) {
    lines.Add("ERROR: There are no alarms enabled.");
    lines.Add("\t(Hardware->Module I/O->Edit->Using Group)");
    lines.Add("\t");
    found = true;
  }
  if (found) lines.Add("");
  return found;
}

void CheckDatabaseWarnings(platform::Strings& lines) {
  const GeneralDbaseObject& general = General();
  const int shiftsUsed = general.ShiftChangeMode;

  for (int g = 0; g < table::GroupCount; ++g) {
    const GroupDbaseObject& group = table::Group(g);
    if (group.Enabled == 0) continue;
    for (int j = 0; j < HandShiftCount(shiftsUsed); ++j) {
      const int d = group.ShiftDirectory[j];
      if (table::IsDirectoryIndex(d) && table::Directory(d).LineCount() == 0)
        lines.Add("WARNING:\tEnabled group " + Num(g + 1) + " uses empty directory " + Num(d + 1));
    }
  }
  for (int g = 0; g < table::GroupCount; ++g) {
    const GroupDbaseObject& group = table::Group(g);
    if (group.Enabled != 0 && group.AckCode.empty())
      lines.Add("WARNING:\tEnabled group " + Num(g + 1) + " has no acknowledge code");
  }
  for (int g = 0; g < table::GroupCount; ++g) {
    const GroupDbaseObject& group = table::Group(g);
    if (group.Enabled != 0 && group.ShortTimer == 0 && group.LongTimer == 0)
      lines.Add("WARNING:\tEnabled group " + Num(g + 1) + " has both short and long timers set to 0");
  }
  for (int d = 0; d < table::DirectoryCount; ++d) {
    const DirectoryDbaseObject& directory = table::Directory(d);
    if (directory.LineCount() > 0 && !directory.HasReportingCommand())
      lines.Add("WARNING:\tDirectory " + Num(d + 1) + " contains no alarm reporting commands");
  }
  for (int d = 0; d < table::DirectoryCount; ++d) {
    const DirectoryDbaseObject& directory = table::Directory(d);
    for (int j = 0; j + 1 < DirectoryDbaseObject::MaxLines; ++j) {
      const std::string& line = directory.Lines[j];
      const std::string& next = directory.Lines[j + 1];
      if (!line.empty() && !next.empty() && line[0] == 'X' && next[0] != '\n')
        lines.Add("WARNING:\tLines following [AUTO ACK] will be ignored in Directory " + Num(d + 1));
    }
  }
  CalloutMeansWarnings(lines);

  if (general.SiteName.empty()) lines.Add("WARNING:\tThere is no Site Name entered in the M7340-M1 module");
  if (general.Autonomous != 0 && general.AutoAckCode.empty())
    lines.Add("WARNING:\tAutonomous mode is enabled but its acknowledge code is empty");
  if (general.SecurityLevel > 0 && general.AccessCode.empty())
    lines.Add("WARNING:\tThe security level is " + Num(general.SecurityLevel + 1) + " but the access code is empty");
  if (shiftsUsed > 0 && general.ShiftChangeCode.empty())
    lines.Add("WARNING:\t" + Num(shiftsUsed) + " shifts have been selected but the shift change code is empty");
  if (shiftsUsed == 0) {
    int times = 0;
    for (int k = 0; k < 4; ++k) times += general.ShiftDays[k] != 0;
    const std::string lead = "WARNING:\tTime controlled shifts have been selected but ";
    if (times == 0) lines.Add(lead + "no times have been specified");
    if (times == 1) lines.Add(lead + "only 1 time has been specified");
  }

  for (int p = 0; p < table::PointCount; ++p) {
    const AlarmDbaseObject& point = table::Point(p);
    if (point.GroupEnable == 0 || !point.TxCode.empty()) continue;
    if (point.PointType == PointTypes::Totalizer)
      lines.Add("WARNING:\tThere is no way to clear the totalizer value of Input " + PointLabel(p));
    if (point.PointType == PointTypes::Accumulator)
      lines.Add("WARNING:\tThere is no way to clear the accumulator value of Input " + PointLabel(p));
  }
  for (int p = 0; p < table::PointCount; ++p) {
    const AlarmDbaseObject& point = table::Point(p);
    if (point.PointType != PointTypes::Relay || point.GroupEnable == 0) continue;
    if (point.TxCode.empty()) lines.Add("WARNING:\tThere is no on code for Relay " + PointLabel(p));
    if (point.OnDebounce == 0 && point.OffCode.empty())
      lines.Add("WARNING:\tThere is no off code for Relay " + PointLabel(p));
  }
}
