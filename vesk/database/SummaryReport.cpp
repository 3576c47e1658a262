#include "vesk/database/SummaryReport.h"

#include <string>

#include "platform/core/Strings.h"
#include "vesk/database/Checks.h"
#include "vesk/database/Summary.h"
#include "vesk/database/TableAccess.h"

namespace {

void EndSection(platform::Strings& lines) {
  lines.Add("");
  lines.Add("\f");
}

// The modules, and the slot of the last P1, P2 or B1 module (255 when none):
// the blocks that slot serves come from a remote PLC.
int ModulesSection(platform::Strings& lines) {
  lines.Add("CONFIGURED HARDWARE MODULES");
  lines.Add("");
  int plcSlot = 255;
  for (int s = 0; s < table::SlotCount; ++s) {
    const ExpandDbaseObject& module = table::Module(s);
    SummaryOfModule(module, lines, s);
    if (module.ModuleType == ModuleTypes::P1 || module.ModuleType == ModuleTypes::P2 ||
        module.ModuleType == ModuleTypes::B1)
      plcSlot = s;
  }
  EndSection(lines);
  return plcSlot;
}

void AlarmsSection(platform::Strings& lines, int plcSlot) {
  lines.Add("ALARM DEFINITIONS");
  lines.Add("");
  for (int b = 0; b < table::BlockCount; ++b) {
    const AlmBlockDbaseObject& block = table::Block(b);
    if (block.Kind == BlockKinds::Unused) continue;
    SummaryOfBlock(block, lines, b, plcSlot);
    for (int p = 16 * b; p < 16 * b + 16; ++p) {
      const AlarmDbaseObject& point = table::Point(p);
      if (point.GroupEnable != 1) continue;
      SummaryOfPoint(point, lines, p);
      lines.Add("");
    }
  }
  EndSection(lines);
}

void GeneralSection(platform::Strings& lines) {
  lines.Add("GENERAL SYSTEM SETTINGS");
  lines.Add("");
  SummaryOfGeneral(table::General(), lines);
  EndSection(lines);
}

void GroupsSection(platform::Strings& lines) {
  lines.Add("GROUP SETTINGS");
  lines.Add("");
  for (int g = 0; g < table::GroupCount; ++g) {
    SummaryOfGroup(table::Group(g), lines, g);
    lines.Add("");
  }
  lines.Add("\f");
}

void DirectoriesSection(platform::Strings& lines) {
  lines.Add("DIRECTORY SETTINGS");
  lines.Add("");
  for (int d = 0; d < table::DirectoryCount; ++d) {
    DirectoryDbaseObject& directory = table::Directory(d);
    if (directory.LineCount() <= 0) continue;
    lines.Add("Directory " + std::to_string(d + 1));
    directory.Summary(lines);
    lines.Add("");
  }
  lines.Add("");
  EndSection(lines);
}

}  // namespace

void BuildSummaryReport(platform::Strings& lines, bool errorsOnly) {
  lines.Clear();
  lines.Add(SummaryTitle);
  lines.Add("");
  lines.Add("Site Name:  " + table::General().SiteName);
  lines.Add("");
  lines.Add("");
  if (!errorsOnly) {
    const int plcSlot = ModulesSection(lines);
    AlarmsSection(lines, plcSlot);
    GeneralSection(lines);
    GroupsSection(lines);
    DirectoriesSection(lines);
  }
  lines.Add("DATBASE ERRORS AND WARNINGS");
  lines.Add(" ");
  CheckDatabaseErrors(lines);
  if (!errorsOnly) CheckDatabaseWarnings(lines);
}
