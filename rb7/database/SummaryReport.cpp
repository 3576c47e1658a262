#include "rb7/database/SummaryReport.h"

#include <algorithm>

#include "rb7/database/Checks.h"
#include "rb7/database/Database.h"

namespace rb7 {
namespace {

class Report {
 public:
  void Centred(const std::string& text) { lines_.push_back({text, true}); }
  void Left(const std::string& text) { lines_.push_back({text, false}); }
  void Left(const platform::Strings& lines) {
    for (const std::string& line : lines.Lines()) Left(line);
  }
  void Heading(const std::string& text) {
    Centred(text);
    Centred("");
  }
  void SectionEnd() {
    Left("");
    Left(kPageBreak);
  }
  std::vector<ReportLine> Take() { return std::move(lines_); }

 private:
  std::vector<ReportLine> lines_;
};

void CalloutList(platform::Strings& lines, const std::string& heading, int directory) {
  lines.Add(heading);
  DirectoryDbaseObject& d = *Directory(directory);
  if (d.StoredLineCount() == 0) lines.Add("\tNo Instructions");
  else d.Summary(lines, directory);
  lines.Add("");
}

void GroupSection(Report& report, int g) {
  platform::Strings lines;
  Group(g)->Summary(lines, g);
  lines.Add("");
  WriteGroupCallouts(g, lines);
  lines.Add("");
  report.Left(lines);
}

}  // namespace

void WriteGroupCallouts(int g, platform::Strings& lines) {
  if (!DatabaseExists() || g < 0 || g > 3) return;
  const GeneralDbaseObject& general = *General();
  if (general.ShiftCount == 1) {
    CalloutList(lines, "\tCallout List:", 4 * g);
  } else if (general.ShiftCount >= 2) {
    for (int s = 1; s <= std::min(general.ShiftCount, 4); ++s)
      CalloutList(lines, "\tShift " + std::to_string(s) + " Callout List:", 4 * g + s - 1);
  } else {
    for (int k = 1; k <= 4; ++k)
      if (general.ShiftDays[k - 1] != 0)
        CalloutList(lines, "\tShift " + std::to_string(k) + " Callout List:", 4 * g + k - 1);
  }
}

std::vector<ReportLine> BuildSummaryReport(bool errorsOnly) {
  Report report;
  if (!DatabaseExists()) return report.Take();
  report.Heading("Vantrel Rb7 Alarm Reporting Unit");
  report.Left("Site Name:  " + General()->SiteName);
  report.Left("");
  report.Left("");

  if (!errorsOnly) {
    report.Heading("ALARM DEFINITIONS");
    for (int p = 0; p < kPointCount; ++p) {
      platform::Strings lines;
      Point(p)->Summary(lines, p);
      lines.Add("");
      report.Left(lines);
    }
    report.SectionEnd();

    // Library sensors (not the generic kinds 0-11) used by inputs 1-10.
    report.Heading("SENSORS USED");
    for (int s = 12; s < kSensorCount; ++s) {
      bool used = false;
      for (int p = 0; p < 10; ++p)
        if (Point(p)->SensorIndex == s) used = true;
      if (!used) continue;
      platform::Strings lines;
      SensorTable[size_t(s)]->Summary(lines, s);
      lines.Add("");
      report.Left(lines);
    }
    report.SectionEnd();

    if (MainForm().GroupsInUse < 2) {
      report.Heading("CALLOUT SETTINGS");
      GroupSection(report, 0);
    } else {
      report.Heading("GROUP SETTINGS");
      for (int g = 0; g < 4; ++g)
        if (Group(g)->Enabled == 1) GroupSection(report, g);
    }
    report.SectionEnd();

    report.Heading("GENERAL SYSTEM SETTINGS");
    platform::Strings general;
    General()->Summary(general);
    report.Left(general);
    report.SectionEnd();
  }

  report.Centred("DATABASE ERRORS AND WARNINGS");
  report.Centred(" ");
  platform::Strings warnings, errors;
  CheckDatabaseWarnings(warnings);
  report.Left(warnings);
  report.Left(" ");
  CheckDatabaseErrors(errors);
  report.Left(errors);
  return report.Take();
}

}  // namespace rb7
