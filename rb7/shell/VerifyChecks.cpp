#include "rb7/shell/VerifyChecks.h"

#include <algorithm>

#include "rb7/database/Database.h"

namespace rb7 {
namespace {

constexpr int kInputPoints = 12;  // inputs 1-10, the power supply and the system alarm
constexpr int kFirstOutputPoint = 12;

VerifySection Section(const std::string& caption, std::vector<std::string> findings) {
  VerifySection s;
  s.Found = !findings.empty();
  s.Lines.push_back(caption + ":");
  if (findings.empty()) findings.push_back("\tnone found");
  for (std::string& f : findings) s.Lines.push_back(std::move(f));
  s.Lines.push_back("");
  return s;
}

std::string Num(int n) { return std::to_string(n); }

bool Enabled(const AlarmDbaseObject& p) { return p.Enabled == 1; }
bool Enabled(const GroupDbaseObject& g) { return g.Enabled == 1; }

// A directory holds a destination when the record its lines make has a
// phone, radio, text message or e-mail command letter. The lines are read,
// not the record itself, which the Callout view's quick edits leave behind
// until the next encode.
bool DirectoryEmpty(const DirectoryDbaseObject& d) {
  for (char c : d.StoredText())
    if (c == 'P' || c == 'R' || c == 'G' || c == 'Y') return false;
  return true;
}

// The lines the directory's record holds.
std::vector<std::string> StoredLines(const DirectoryDbaseObject& d) {
  return std::vector<std::string>(d.Lines, d.Lines + d.StoredLineCount());
}

bool PhoneLine(const std::string& line) { return !line.empty() && line[0] == 'P'; }

// The digits at the start of a phone command's number, at most ten.
int LeadingDigits(const std::string& line) {
  const std::string number = line.substr(1, 99);
  int n = 0;
  while (n < static_cast<int>(number.size()) && n < 10 && number[n] >= '0' && number[n] <= '9') ++n;
  return n;
}

int ClampedGroups(int groupsInUse) { return std::clamp(groupsInUse, 1, kGroupCount); }

}  // namespace

std::vector<int> ShiftsInUse() {
  std::vector<int> shifts;
  const GeneralDbaseObject& general = *General();
  if (general.ShiftCount >= 1) {
    for (int s = 1; s <= std::min(general.ShiftCount, 4); ++s) shifts.push_back(s);
  } else {
    for (int k = 1; k <= 4; ++k)
      if (general.ShiftDays[k - 1] != 0) shifts.push_back(k);
  }
  return shifts;
}

VerifySection CheckErrors(int groupsInUse) {
  std::vector<std::string> found;
  if (!DatabaseExists()) return Section("Test for Errors", found);
  groupsInUse = ClampedGroups(groupsInUse);
  bool anyInput = false;
  for (int p = 0; p < kInputPoints; ++p) {
    const AlarmDbaseObject& point = *Point(p);
    if (Enabled(point) && point.Type != PointType::PushButton && point.Type != PointType::ShiftToggle)
      anyInput = true;
  }
  if (!anyInput) found.push_back("\tThere are no inputs enabled.");

  const std::vector<int> shifts = ShiftsInUse();
  const bool manyShifts = shifts.size() > 1;
  for (int g = 1; g <= groupsInUse; ++g) {
    if (!Enabled(*Group(g - 1))) continue;
    bool hasInput = false;
    for (int p = 0; p < kInputPoints; ++p)
      if (Enabled(*Point(p)) && Point(p)->Group == g - 1) hasInput = true;
    if (!hasInput) continue;
    for (int s : shifts) {
      if (!DirectoryEmpty(*Directory(4 * (g - 1) + (s - 1)))) continue;
      std::string text = groupsInUse > 1 ? "\tThe Group " + Num(g) + " directory" : "\tThe directory";
      if (manyShifts) text += " for Shift " + Num(s);
      found.push_back(text + " is empty.");
    }
  }
  return Section("Test for Errors", found);
}

VerifySection CheckWarnings(int groupsInUse) {
  std::vector<std::string> found;
  if (!DatabaseExists()) return Section("Test for Warnings", found);
  groupsInUse = ClampedGroups(groupsInUse);

  for (int p = 0; p < kInputPoints; ++p)
    if (Enabled(*Point(p)) && Point(p)->Name.empty()) found.push_back("Input " + Num(p + 1) + " does not have a name.");

  for (int p = 0; p < kInputPoints; ++p) {
    const AlarmDbaseObject& point = *Point(p);
    if (!Enabled(point) || !point.Code.empty()) continue;
    std::string what;
    if (point.Type == PointType::Totalizer) what = "Totalizer";
    else if (point.Type == PointType::Accumulator) what = "Accumulator";
    else continue;
    const std::string lead = "\tA DTMF code is required to reset the " + what + " at ";
    found.push_back(point.Name.empty() ? lead + "input " + Num(p + 1) + "."
                                       : lead + point.Name + " (Input " + Num(p + 1) + ").");
  }

  for (int n = 1; n <= 4; ++n) {
    const AlarmDbaseObject& out = *Point(kFirstOutputPoint + n - 1);
    if (Enabled(out) && out.Name.empty()) found.push_back("Output " + Num(n) + " does not have a name.");
  }
  for (int n = 1; n <= 4; ++n) {
    const AlarmDbaseObject& out = *Point(kFirstOutputPoint + n - 1);
    if (!Enabled(out) || (out.Type != PointType::ManualRelay && out.Type != PointType::TimedRelay)) continue;
    auto codeMissing = [&](const std::string& action) {
      const std::string lead = "\tA DTMF code is required to turn " + action + " ";
      found.push_back(out.Name.empty() ? lead + "Output " + Num(n) + "."
                                       : lead + out.Name + " (Output " + Num(n) + ").");
    };
    if (out.Code.empty()) codeMissing("on");
    if (out.Type == PointType::ManualRelay && out.OffCode.empty()) codeMissing("off");
  }

  if (groupsInUse > 1)
    for (int g = 1; g <= groupsInUse; ++g)
      if (Enabled(*Group(g - 1)) && Group(g - 1)->Name.empty())
        found.push_back("Group " + Num(g) + " does not have a name.");
  for (int g = 1; g <= groupsInUse; ++g)
    if (Enabled(*Group(g - 1)) && Group(g - 1)->AckCode.empty())
      found.push_back(groupsInUse == 1 ? "There is no acknowledge code"
                                       : "Group " + Num(g) + " does not have an acknowledge code.");
  for (int g = 1; g <= groupsInUse; ++g)
    if (Enabled(*Group(g - 1)) && Group(g - 1)->InterrogateCode.empty())
      found.push_back(groupsInUse == 1 ? "There is no interrogate code"
                                       : "Group " + Num(g) + " does not have an interrogate code.");

  // The phone security level is stored 0-based: 1 is the second level.
  if (General()->PhoneLevel == 1 && General()->AccessCode.empty())
    found.push_back("The selected security operation requires an Access Code");

  const std::vector<int> shifts = ShiftsInUse();
  bool anyPhone = false;
  for (int g = 1; g <= groupsInUse; ++g) {
    if (!Enabled(*Group(g - 1))) continue;
    for (int s : shifts)
      for (const std::string& line : StoredLines(*Directory(4 * (g - 1) + (s - 1))))
        if (PhoneLine(line)) anyPhone = true;
  }
  if (!anyPhone) found.push_back("\tThere are no telephone numbers in any of the directories.");

  const bool manyShifts = shifts.size() > 1;
  for (int d = 0; d < kDirectoryCount; ++d) {
    const int g = d / 4 + 1, s = d % 4 + 1;
    if (!Enabled(*Group(g - 1))) continue;
    const std::vector<std::string> lines = StoredLines(*Directory(d));
    for (int l = 1; l <= int(lines.size()); ++l) {
      const std::string& line = lines[size_t(l - 1)];
      if (!PhoneLine(line) || LeadingDigits(line) >= 7) continue;
      std::string text = "\tLine " + Num(l) + " of the directory";
      if (groupsInUse > 1) text += " for Group " + Num(g) + (manyShifts ? ", Shift " + Num(s) : "");
      else if (manyShifts) text += " for Shift " + Num(s);
      found.push_back(text + " contains a phone number that is less than seven digits.");
    }
  }
  return Section("Test for Warnings", found);
}

VerifySection CheckCellphone(const CellphoneState& cell) {
  std::vector<std::string> found;
  if (cell.StatusValid) {
    if (cell.Min.empty()) found.push_back("\tThe MIN has not been programmed in the cellphone");
    if (cell.Rssi < 3) found.push_back("\tThe received signal strength to the cellphone is very low");
    if (cell.Roaming) found.push_back("\tThe cellphone is roaming");
  }
  return Section("Test Cellphone", found);
}

}  // namespace rb7
