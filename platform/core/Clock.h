// One clock for the editors: monotonic milliseconds for ticks and deadlines,
// and the local time of day. Tests install a FakeClock and drive it.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

namespace platform {

// Local calendar time.
struct LocalTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, msec = 0;
  int dayOfWeek = 7;  // 1 = Sunday .. 7 = Saturday (class-library numbering)
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic milliseconds since an arbitrary start; never goes back.
  virtual int64_t NowMs() = 0;
  // Local time of day.
  virtual LocalTime Now() = 0;
};

// The clock in use; the system clock unless a test installed another.
Clock& GetClock();
// Installs a clock (nullptr restores the system clock). The caller keeps
// ownership and must keep it alive while installed.
void SetClock(Clock* clock);

// Convenience: GetClock().NowMs().
inline int64_t TickMs() { return GetClock().NowMs(); }

// A clock that moves only when told to.
class FakeClock : public Clock {
 public:
  explicit FakeClock(int64_t startMs = 1000000) : ms_(startMs) {}
  int64_t NowMs() override { return ms_.load(std::memory_order_acquire); }
  LocalTime Now() override;
  void Advance(int64_t ms) { ms_.fetch_add(ms, std::memory_order_acq_rel); }
  void SetNowMs(int64_t ms) { ms_.store(ms, std::memory_order_release); }
  // Sets the time of day reported at the current tick; later Advance calls
  // move it on.
  void SetLocalTime(const LocalTime& t);

 private:
  std::atomic<int64_t> ms_;
  std::mutex mutex_;
  LocalTime base_{2026, 1, 1, 12, 0, 0, 0, 5};
  int64_t baseMs_ = 1000000;
};

// Day of the week (1 = Sunday .. 7 = Saturday) of a Gregorian date.
int DayOfWeek(int year, int month, int day);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

}  // namespace platform
