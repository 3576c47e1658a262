// The worker thread of a manager and its hand-shake, written once.
//
// A manager starts its worker with the needed and running flags set; the
// worker runs while it is needed and, as its last action, clears the
// running flag. A request-driven worker (the backplane thread, the Modbus
// masters) suspends between requests: the manager puts a request into its
// shared fields, resumes it, and reads the results once it has suspended
// again. A free-running worker (a server thread) never suspends; it sees a
// stop within a bounded time by waiting on StopFd() beside its sockets, or
// through WaitUnlessStopped between its own bounded waits.
//
// Every suspend and every end of a worker wakes the main loop, so that the
// manager takes the result in the pass that follows at once.
#pragma once
#include <atomic>
#include <pthread.h>

class Worker {
 public:
  explicit Worker(const char* name);
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Manager side.
  // Sets the needed and running flags and runs entry(arg) on a detached
  // thread, counted as busy until it first suspends. False, with both flags
  // clear and the reason printed, when no thread could be made or the last
  // one has not ended yet.
  bool Start(void* (*entry)(void*), void* arg);
  // Hands over one request to a suspended worker.
  void Resume();
  // Asks the worker to end: clears the needed flag, resumes a suspended
  // worker once so that it sees the flag, and makes StopFd() readable.
  void Stop();
  // The worker is carrying out a request (or, free-running, is at work).
  bool Busy() const { return !suspended.load(std::memory_order_acquire); }
  bool Needed() const { return needed.load(std::memory_order_acquire); }
  bool Running() const { return running.load(std::memory_order_acquire); }

  // Worker side.
  // Marks the worker suspended (its result is ready), wakes the main loop and
  // waits to be resumed. Returns whether it is still needed.
  bool Suspend();
  // Waits up to ms milliseconds; false at once when a stop was asked for.
  bool WaitUnlessStopped(int ms);
  // Readable once Stop was called (until the next Start).
  int StopFd() const { return stopFd_; }

  // The state before the first start: not needed, not running, suspended.
  // For a worker whose thread has ended (tests).
  void Reset();

  const char* name() const { return name_; }

  // The hand-shake flags: plain flags to the managers, changed under the
  // worker's mutex where the hand-shake needs it.
  std::atomic<bool> needed{false};
  std::atomic<bool> running{false};
  std::atomic<bool> suspended{true};

 private:
  static void* Main(void* self);
  void DrainStop();

  const char* name_;
  pthread_mutex_t mutex_;
  // Never destroyed: a detached worker may still wait on it while the
  // process ends, and destroying a condition variable with a waiter blocks.
  pthread_cond_t resumed_ = PTHREAD_COND_INITIALIZER;
  int stopFd_ = -1;
  void* (*entry_)(void*) = nullptr;
  void* arg_ = nullptr;
  std::atomic<bool> threadLeft_{true};  // the thread no longer touches this object
};
