#include "rb7/database/Checks.h"

#include <vector>

#include "rb7/database/Database.h"
#include "rb7/database/Utilities.h"

namespace rb7 {
namespace {

// A destination that carries a command letter but nothing after it.
bool HoldsNoAddress(const std::string& destination) { return destination.size() == 2; }

// The shifts that callouts use: 1 up to the count when shifts are changed
// manually, else those with a start day.
std::vector<int> ActiveShifts(const GeneralDbaseObject& general) {
  std::vector<int> shifts;
  if (general.ShiftCount >= 1 && general.ShiftCount <= 4) {
    for (int s = 1; s <= general.ShiftCount; ++s) shifts.push_back(s);
  } else if (general.ShiftCount == 0) {
    for (int s = 1; s <= 4; ++s)
      if (general.ShiftDays[s - 1] != 0) shifts.push_back(s);
  }
  return shifts;
}

int CalloutDirectory(int group, int shift) { return 4 * (group - 1) + (shift - 1); }

// The number of stored lines following an automatic acknowledge in a
// callout list.
int LinesAfterAutoAck(const DirectoryDbaseObject& d) {
  int count = 0;
  for (int i = 0, stored = d.StoredLineCount(); i + 1 < stored; ++i) {
    const std::string& line = d.Lines[i];
    const std::string& next = d.Lines[i + 1];
    if (!line.empty() && !next.empty() && line[0] == 'X' && next[0] != '\n') ++count;
  }
  return count;
}

}  // namespace

bool CheckDatabaseErrors(platform::Strings& lines) {
  if (!DatabaseExists()) return false;
  Host& host = MainForm();
  GeneralDbaseObject& general = *General();
  bool found = false;

  if (host.GroupsInUse == 1 && general.ShiftCount == 1 && Directory(0)->StoredLineCount() == 0) {
    lines.Add("ERROR: Callout directory is empty.");
    lines.Add("");
    found = true;
  }
  bool anyEnabled = false;
  for (int p = 0; p < 12; ++p)
    if (Point(p)->Enabled) anyEnabled = true;
  if (!anyEnabled) {
    lines.Add("ERROR: There are no alarms enabled.");
    lines.Add("");
    found = true;
  }

  bool cleared = false;
  auto clearList = [&](int directory, const char* message) {
    std::string& first = Directory(directory)->Lines[0];
    if (!HoldsNoAddress(first)) return;
    lines.Add(message);
    first.clear();
    cleared = true;
  };
  auto clearDestination = [&](std::string& destination, const char* message) {
    if (!HoldsNoAddress(destination)) return;
    lines.Add(message);
    destination.clear();
    cleared = true;
    general.Encode(&host.Changed);
  };

  if (general.StatusRepeat != 0 || general.StatusDays != 0) {
    clearList(kStatusEmailDirectory,
              "ERROR: In Reports->Status Reports, the Email address was empty so that report has been disabled.");
    clearDestination(general.StatusPhoneDest,
                     "ERROR: In Reports->Status Reports, the Phone number was empty so that report has been disabled.");
    clearDestination(general.StatusTextDest,
                     "ERROR: In Reports->Status Reports, the SMS number was empty so that report has been disabled.");
  }
  if (general.NotifyConditions != 0) {
    clearDestination(general.NotifyTextDest,
                     "ERROR: In Reports->Alarm Notifications, the SMS number was empty so the report has been disabled.");
    clearList(kNotifyEmailDirectory,
              "ERROR: In Reports->Alarm Notifications, the email address was empty so the report has been disabled.");
  }
  if (general.ActivityDays != 0) {
    clearList(kActivityEmailDirectory,
              "ERROR: In Reports->Activity Summary Report, the email address was empty so the report has been "
              "disabled.");
  }
  if (cleared) {
    lines.Add("");
    found = true;
  }
  return found;
}

void CheckDatabaseWarnings(platform::Strings& lines) {
  if (!DatabaseExists()) return;
  const Host& host = MainForm();
  GeneralDbaseObject& general = *General();
  const bool oneGroup = host.GroupsInUse <= 1;
  const std::vector<int> shifts = ActiveShifts(general);

  // Acknowledge codes and the time between callouts.
  if (oneGroup) {
    if (Group(0)->AckCode.empty()) lines.Add("WARNING:\tThere is no acknowledge code defined");
  } else {
    for (int g = 1; g <= 4; ++g)
      if (Group(g - 1)->Enabled && Group(g - 1)->AckCode.empty())
        lines.Add("WARNING:\tGroup " + std::to_string(g) + " has no acknowledge code");
  }
  if (oneGroup) {
    if (Group(0)->ShortTimer == 0 && Group(0)->LongTimer == 0)
      lines.Add("WARNING:\tThe time between callouts is set to 0 minutes");
  } else {
    for (int g = 1; g <= 4; ++g) {
      const GroupDbaseObject& group = *Group(g - 1);
      if (group.Enabled && group.ShortTimer == 0 && group.LongTimer == 0)
        lines.Add("WARNING:\tGroup " + std::to_string(g) + " has the time between callouts is set to 0 minutes");
    }
  }

  // Callout lists of the enabled groups in the active shifts.
  for (int g = 1; g <= 4; ++g) {
    if (!Group(g - 1)->Enabled) continue;
    std::string prefix = "WARNING:\tDirectory ";
    if (!oneGroup) prefix += "for Group " + std::to_string(g) + " ";
    else if (general.ShiftCount != 1) prefix += "for ";
    for (int s : shifts) {
      const std::string linePrefix =
          s == 1 && general.ShiftCount == 1 ? prefix : prefix + "Shift " + std::to_string(s) + " ";
      const std::string fault = Directory(CalloutDirectory(g, s))->CheckCallouts();
      if (!fault.empty()) lines.Add(linePrefix + fault);
    }
  }

  // Commands after an automatic acknowledge never run.
  for (int s : shifts) {
    if (oneGroup) {
      for (int i = LinesAfterAutoAck(*Directory(CalloutDirectory(1, s))); i > 0; --i)
        lines.Add("WARNING:\tLines following [AUTO ACK] will be ignored in Directory for Shift " + std::to_string(s));
    } else {
      for (int g = 1; g <= 4; ++g)
        for (int i = LinesAfterAutoAck(*Directory(CalloutDirectory(g, s))); i > 0; --i)
          lines.Add("WARNING:\tLines following [AUTO ACK] will be ignored in Directory for Group " + std::to_string(g) +
                    " Shift " + std::to_string(s));
    }
  }

  if (general.SiteName.empty()) lines.Add("WARNING:\tThere is no Site Name entered.");
  if (general.PhoneLevel > 0 && general.AccessCode.empty())
    lines.Add("WARNING:\tThe security level is " + std::to_string(general.PhoneLevel + 1) +
              " but the access code is empty");
  if (general.ShiftCount >= 1 && general.ShiftCount <= 4 && general.ShiftChangeCode.empty() &&
      (general.ShiftInput & 0x7F) == 0)
    lines.Add("WARNING:\t" + std::to_string(general.ShiftCount) +
              " shifts have been chosen but there is no input or DTMF code specified to change it");
  if (general.ShiftCount == 0) {
    int timed = 0;
    for (int s = 0; s < 4; ++s) timed += general.ShiftDays[s] != 0;
    if (timed <= 1)
      lines.Add(std::string("WARNING:\tTime controlled shifts have been selected but ") +
                (timed == 0 ? "no times have been specified" : "only 1 time has been specified"));
  }
  if (general.EmailUsed == 1 && general.SenderAddress == DefaultSenderAddress(general.SiteName))
    lines.Add("WARNING:\tThe Email sender's address is still the default value.");

  const std::pair<int, const char*> lists[] = {
      {kNotifyEmailDirectory, "WARNING:\tInvalid Email address for Alarm Notifications."},
      {kStatusEmailDirectory, "WARNING:\tInvalid Email address for Status Report."},
      {kActivityEmailDirectory, "WARNING:\tInvalid Email address for Activity Summary Report."},
  };
  for (const auto& [directory, message] : lists) {
    const std::string& first = Directory(directory)->Lines[0];
    if (!first.empty() && !CheckEmailList(first).empty()) lines.Add(message);
  }

  for (int p = 0; p < 12; ++p) {
    const AlarmDbaseObject& point = *Point(p);
    if (point.Type == PointType::Totalizer && point.Code.empty())
      lines.Add("WARNING:\tThere is no way to clear the totalizer value of Input " + std::to_string(p + 1));
    if (point.Type == PointType::Accumulator && point.Code.empty())
      lines.Add("WARNING:\tThere is no way to clear the accumulator value of Input " + std::to_string(p + 1));
  }
  for (int p = 12; p < 16; ++p) {
    const AlarmDbaseObject& point = *Point(p);
    if (point.Type != PointType::ManualRelay) continue;
    if (point.Code.empty()) lines.Add("WARNING:\tThere is no way to turn Output " + std::to_string(p - 11) + " on");
    if (point.DebounceOn == 0 && point.OffCode.empty())
      lines.Add("WARNING:\tThere is no way to turn Output " + std::to_string(p - 11) + " off");
  }
}

}  // namespace rb7
