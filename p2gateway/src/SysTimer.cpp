#include "p2gateway/src/SysTimer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

#include "p2gateway/src/MainLoop.h"
#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/host/HostSettings.h"
#include "p2gateway/src/host/ProcessExit.h"

std::atomic<int> systemTimer[kTimerClasses][kTimersPerClass];
std::atomic<bool> systemTimerNeeded{false};

namespace {
std::atomic<int> system100MsecCounter{10};
std::atomic<int> systemSecondCounter{10};
// Exists from static initialisation on, so no allocation can race its set-up.
pthread_mutex_t SystemTimerMutex = PTHREAD_ERRORCHECK_MUTEX_INITIALIZER_NP;
timer_t timerId;

const ManagerStateReset reset(SystemTimerReset);

static_assert(std::atomic<int>::is_always_lock_free, "timer slots are read and written without a lock");

void ExpireRow(int row) {
  for (int s = 0; s < kTimersPerClass; ++s) {
    int armed = 0;
    systemTimer[row][s].compare_exchange_strong(armed, 1, std::memory_order_acq_rel);
  }
}

// A busy machine can deliver one signal for several periods; the periods it
// missed (the timer's overrun count) are ticked too, so module time keeps
// pace with real time.
void TakeTimerSignal(const siginfo_t& info) {
  int ticks = 1 + (info.si_overrun > 0 ? info.si_overrun : 0);
  if (ticks > 1000) ticks = 1000;
  for (int i = 0; i < ticks; ++i) SystemTimerTick();
  MainLoopWake();  // a period has passed: the managers look at their timers
}

// Installed for a thread that should ever leave the timer signal unblocked:
// the signal then ticks there instead of ending the process.
void handler(int, siginfo_t* info, void*) {
  if (info) TakeTimerSignal(*info);
}

// The timer signal stays blocked in every thread; this thread takes each one
// synchronously (sigtimedwait) and ticks in its own context. An asynchronous
// handler ticks just the same on the board, but a runtime that defers
// asynchronous signals (the thread sanitizer does) was seen to leave this
// thread asleep with every signal blocked and the timer signal pending, and
// module time standing still.
void* SystemTimerManager(void*) {
  struct sigaction sa = {};
  sa.sa_flags = SA_SIGINFO;
  sa.sa_sigaction = handler;
  sigemptyset(&sa.sa_mask);
  if (sigaction(SIGRTMIN, &sa, nullptr) == -1) {
    perror("sigaction");
    HostExit(1);
  }
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGRTMIN);
  if (pthread_sigmask(SIG_SETMASK, &mask, nullptr) == -1) {
    perror("sigprocmask");
    HostExit(1);
  }
  struct sigevent sev = {};
  sev.sigev_notify = SIGEV_SIGNAL;
  sev.sigev_signo = SIGRTMIN;
  sev.sigev_value.sival_ptr = &timerId;
  if (timer_create(CLOCK_MONOTONIC, &sev, &timerId) == -1) {
    perror("timer_create");
    HostExit(1);
  }
  long ns = SystemTimerIntervalNs();
  struct itimerspec its = {};
  its.it_value.tv_sec = ns / 1000000000L;
  its.it_value.tv_nsec = ns % 1000000000L;
  its.it_interval = its.it_value;
  if (timer_settime(timerId, 0, &its, nullptr) == -1) {
    perror("timer_settime");
    HostExit(1);
  }
  while (systemTimerNeeded.load()) {
    siginfo_t info = {};
    const struct timespec limit = {1, 0};  // looks at systemTimerNeeded at least once a second
    if (sigtimedwait(&mask, &info, &limit) == SIGRTMIN) TakeTimerSignal(info);
  }
  return nullptr;
}
}  // namespace

long SystemTimerIntervalNs() {
  double scale = HostSettingDouble("time_scale", 1.0);
  if (scale < 1.0) scale = 1.0;
  long ns = long(10000000.0 / scale);
  return ns < 20000 ? 20000 : ns;  // at most 50000 ticks a second
}

void SystemTimerReset() {
  for (auto& row : systemTimer)
    for (auto& slot : row) slot.store(-1);
  system100MsecCounter = 10;
  systemSecondCounter = 10;
}

void SystemTimerTick() {
  ExpireRow(0);
  ExpireRow(1);
  if (system100MsecCounter.fetch_sub(1) - 1 <= 0) {
    system100MsecCounter = 10;
    ExpireRow(2);
    if (systemSecondCounter.fetch_sub(1) - 1 <= 0) {
      systemSecondCounter = 10;
      ExpireRow(3);
    }
  }
}

void SystemTimerInitialize() {
  SystemTimerReset();
  systemTimerNeeded = true;
  // Blocked here first, so the timer thread inherits the blocked signal and
  // unblocks it only once its handler is in place.
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGRTMIN);
  pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  pthread_t thread;
  int rc = pthread_create(&thread, nullptr, SystemTimerManager, nullptr);
  if (rc != 0) {
    errno = rc;
    perror("Timer Manager thread not created");
    HostExit(1);  // no time-outs at all: the program cannot work
  }
  pthread_detach(thread);
  printf("Timer Manager thread created %lu\n", (unsigned long)thread);
  usleep(100);
}

int CreateSystemTimer(int timerClass) {
  if (timerClass < 0 || timerClass >= kTimerClasses) return -1;
  pthread_mutex_lock(&SystemTimerMutex);
  int id = -1;
  for (int s = 0; s < kTimersPerClass; ++s) {
    if (systemTimer[timerClass][s].load() == -1) {
      systemTimer[timerClass][s].store(0);
      id = timerClass * kTimersPerClass + s;
      break;
    }
  }
  pthread_mutex_unlock(&SystemTimerMutex);
  return id;
}

int CheckSystemTimer(int id) {
  if (id < 0 || id >= kTimerClasses * kTimersPerClass) return 0;
  int expired = 1;
  // Only an expired slot is re-armed; free slots stay free.
  return systemTimer[id / kTimersPerClass][id % kTimersPerClass].compare_exchange_strong(expired, 0) ? 1 : 0;
}
