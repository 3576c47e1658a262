// The whole database summary as lines of text, in the order the summary form
// shows, saves and prints them. The form sets the title line (the first) in
// the centre and every other line left-aligned; a line holding "\f" starts a
// new printed page.
#pragma once

namespace platform { class Strings; }

// The report's title, the first line of every summary.
inline constexpr const char* SummaryTitle = "Vantrel VESK Alarm Reporting Unit";

// Replaces the lines with the summary of the open database. errorsOnly
// leaves out everything but the title, the site name and the errors (the
// form used before a download).
void BuildSummaryReport(platform::Strings& lines, bool errorsOnly);
