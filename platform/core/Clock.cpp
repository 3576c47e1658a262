#include "platform/core/Clock.h"

#include <chrono>
#include <ctime>

namespace platform {
namespace {

class SystemClock : public Clock {
 public:
  int64_t NowMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  LocalTime Now() override {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalTime lt;
    lt.year = tm.tm_year + 1900;
    lt.month = tm.tm_mon + 1;
    lt.day = tm.tm_mday;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    lt.msec = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    lt.dayOfWeek = tm.tm_wday + 1;
    return lt;
  }
};

SystemClock g_system;
std::atomic<Clock*> g_clock{&g_system};

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = int(yoe + era * 400 + (m <= 2));
}

}  // namespace

Clock& GetClock() { return *g_clock.load(std::memory_order_acquire); }
void SetClock(Clock* clock) { g_clock.store(clock ? clock : &g_system, std::memory_order_release); }

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return (m == 2 && IsLeapYear(y)) ? 29 : days[m - 1];
}

int DayOfWeek(int y, int m, int d) {
  // 1970-01-01 was a Thursday (5 in 1 = Sunday numbering).
  int64_t days = DaysFromCivil(y, m, d);
  int64_t w = ((days % 7) + 7 + 4) % 7;  // 0 = Sunday
  return int(w) + 1;
}

void FakeClock::SetLocalTime(const LocalTime& t) {
  std::lock_guard<std::mutex> lock(mutex_);
  base_ = t;
  baseMs_ = NowMs();
}

LocalTime FakeClock::Now() {
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t elapsed = NowMs() - baseMs_;
  int64_t ms = ((int64_t(base_.hour) * 60 + base_.minute) * 60 + base_.second) * 1000 + base_.msec + elapsed;
  int64_t days = DaysFromCivil(base_.year, base_.month, base_.day);
  int64_t dayMs = 86400000;
  days += ms >= 0 ? ms / dayMs : -((-ms + dayMs - 1) / dayMs);
  ms -= (ms >= 0 ? ms / dayMs : -((-ms + dayMs - 1) / dayMs)) * dayMs;
  LocalTime r;
  CivilFromDays(days, r.year, r.month, r.day);
  r.hour = int(ms / 3600000);
  r.minute = int(ms / 60000 % 60);
  r.second = int(ms / 1000 % 60);
  r.msec = int(ms % 1000);
  r.dayOfWeek = DayOfWeek(r.year, r.month, r.day);
  return r;
}

}  // namespace platform
