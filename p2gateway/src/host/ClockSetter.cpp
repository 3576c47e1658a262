#include "p2gateway/src/host/ClockSetter.h"

#include <cstdio>

#include "p2gateway/src/host/CommandRunner.h"
#include "p2gateway/src/host/HostSettings.h"

bool SetSystemClock(const struct tm& local) {
  if (HostMode()) {
    char text[64];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return RunHelper("date", {"-s", text}) == 0;
  }
  struct tm copy = local;
  copy.tm_isdst = -1;
  time_t t = mktime(&copy);
  if (t == time_t(-1)) return false;
  struct timespec ts = {t, 0};
  if (clock_settime(CLOCK_REALTIME, &ts) != 0) {
    perror("clock_settime");
    return false;
  }
  return true;
}
