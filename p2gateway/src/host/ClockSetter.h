// Sets the system clock to a local date and time. On the board the clock is
// set directly; in host mode the helper "date" named in the settings is run
// with the arguments "-s" and "YYYY-MM-DD hh:mm:ss" (a stub in tests).
#pragma once
#include <ctime>

bool SetSystemClock(const struct tm& local);
