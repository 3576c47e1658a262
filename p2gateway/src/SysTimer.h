// System timer: software timers of four classes (10 ms, 10 ms, 100 ms, 1 s),
// marked expired by the timer thread on each signal of one 10 ms interval
// timer.
#pragma once
#include <atomic>

constexpr int kTimerClasses = 4;
constexpr int kTimersPerClass = 16;
constexpr int kTimer10Ms0 = 0;
constexpr int kTimer10Ms = 1;
constexpr int kTimer100Ms = 2;
constexpr int kTimer1Sec = 3;

// -1 free, 0 armed, 1 expired. Lock-free atomics: the timer thread writes them
// while the managers read them without a lock.
extern std::atomic<int> systemTimer[kTimerClasses][kTimersPerClass];
extern std::atomic<bool> systemTimerNeeded;

// Starts the timer thread; blocks the timer signal in the calling thread so
// that threads created afterwards inherit the blocked signal.
void SystemTimerInitialize();
// Returns class * 16 + slot, or -1 when the class is full or not 0-3.
int CreateSystemTimer(int timerClass);
// 1 when the timer has expired (and re-arms it), else 0; 0 for bad ids.
int CheckSystemTimer(int timerId);

// One 10 ms tick: what the timer thread does for each period. Tests drive it
// directly.
void SystemTimerTick();
// All slots free and the counters at their start (start-up; tests).
void SystemTimerReset();
// Period of the interval timer in ns: 10 ms, shortened by the setting
// "time_scale" so that module time runs faster (tests only).
long SystemTimerIntervalNs();
