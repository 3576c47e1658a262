// The configuration's errors and warnings as readable lines. Error lines
// begin "ERROR: ", warning lines "WARNING:" and a TAB.
#pragma once
#include "platform/core/Strings.h"

namespace rb7 {

// Appends the error lines; true when at least one error was found. Report
// destinations that hold a command letter but no number or address are
// emptied on the spot (general-record ones re-encoded with TMainForm::Changed).
bool CheckDatabaseErrors(platform::Strings& lines);

// Appends the warning lines; changes no stored record.
void CheckDatabaseWarnings(platform::Strings& lines);

}  // namespace rb7
