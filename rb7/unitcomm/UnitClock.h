// The unit's clock as it travels: a text with the date "yyyy/mm/dd", two
// blanks, the time "hh:nn:ss" and the weekday. The editor sends the date and
// time of its pickers and reads the unit's text back into them by the
// characters' positions. The program's own date and time formats are never
// changed for it.
#pragma once
#include <string>

#include "platform/core/Formatting.h"

namespace rb7 {

// The text sent: the date's year, month and day with "/", two blanks, the
// time's hour (00-23), minute and second with the program's time separator,
// a blank and the date's weekday in full ("2024/08/27  19:56:30 Tuesday").
std::string ClockText(platform::TDateTime date, platform::TDateTime time);

// The message for the first of year, month, day, hour, minute and second
// (characters 1-4, 6-7, 9-10, 13-14, 16-17, 19-20 of the text) that is not a
// whole number: "Received date is invalid" for the date's, "Received time is
// invalid" for the time's; nullptr when all six read.
const char* ClockFieldFault(const std::string& text);

// Characters 1-10 read as a date, year, month and day with "/" between
// them, within the pickers' years 2000-2099; false when they do not.
bool ReadClockDate(const std::string& text, platform::TDateTime& date);
// Characters 13-20 read as a time, hours, minutes and seconds with the
// program's time separator between them; false when they do not.
bool ReadClockTime(const std::string& text, platform::TDateTime& time);

}  // namespace rb7
