// Checks over the whole open database. Each finding becomes lines appended
// to the caller's list; neither function changes the database.
#pragma once

namespace platform { class Strings; }

// Conditions under which the unit cannot report any alarm, each with a hint
// line naming where the setting is made, and one empty line after them all.
// True when at least one error was found (nothing is appended otherwise).
bool CheckDatabaseErrors(platform::Strings& lines);

// Settings that are very likely wrong, one "WARNING:" line each.
void CheckDatabaseWarnings(platform::Strings& lines);
