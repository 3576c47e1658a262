#include "p2gateway/src/MainLoop.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Wakes are counted; the loop waits on the count with a futex, whose wake is
// a plain system call (safe in a signal handler) and which compares the count
// in the kernel, so a wake between the loop's last look and its wait is not
// lost.
std::atomic<uint32_t> wakeCount{0};
std::atomic<bool> waiting{false};
static_assert(std::atomic<uint32_t>::is_always_lock_free, "the count is changed in signal context");
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "the futex word is the count");

constexpr long kLongestWaitNs = 10000000;  // one timer period
// The thread that waits: its own wakes during a pass need no system call,
// since it looks at them before it waits.
thread_local bool isLoopThread = false;
thread_local bool passAgain = false;
thread_local uint32_t seen = 0;

uint32_t* Word() { return reinterpret_cast<uint32_t*>(&wakeCount); }
}  // namespace

void MainLoopWake() {
  if (isLoopThread) {
    passAgain = true;
    return;
  }
  int saved = errno;  // the main loops print errno when it changes
  wakeCount.fetch_add(1, std::memory_order_seq_cst);
  if (waiting.load(std::memory_order_seq_cst)) syscall(SYS_futex, Word(), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
  errno = saved;
}

void MainLoopWait() {
  isLoopThread = true;
  int saved = errno;
  if (!passAgain && wakeCount.load(std::memory_order_seq_cst) == seen) {
    waiting.store(true, std::memory_order_seq_cst);
    struct timespec limit = {0, kLongestWaitNs};
    // Returns at once when the count is no longer the one seen.
    syscall(SYS_futex, Word(), FUTEX_WAIT_PRIVATE, seen, &limit, nullptr, 0);
    waiting.store(false, std::memory_order_relaxed);
  }
  // Whatever woke the loop so far is handled by the pass that follows.
  passAgain = false;
  seen = wakeCount.load(std::memory_order_acquire);
  errno = saved;
}
