#include "p2gateway/src/Worker.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "p2gateway/src/MainLoop.h"
#include "p2gateway/src/io.h"

Worker::Worker(const char* name) : name_(name) {
  MakeSharedCheckedMutex(&mutex_);
  stopFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

Worker::~Worker() {
  // A thread that has cleared its running flag is on its way out and still
  // marks this object as left; wait for that last touch before the object
  // goes. A thread still at work keeps what it uses: only the process's end
  // destroys a worker that is running.
  if (!running.load()) {
    while (!threadLeft_.load()) sched_yield();
  }
  if (threadLeft_.load() && stopFd_ >= 0) close(stopFd_);
}

void Worker::DrainStop() {
  uint64_t count = 0;
  if (stopFd_ >= 0) (void)!read(stopFd_, &count, sizeof count);
}

bool Worker::Start(void* (*entry)(void*), void* arg) {
  if (!threadLeft_.load()) {
    printf("%s thread not created: the last one has not ended\n", name_);
    return false;
  }
  DrainStop();
  entry_ = entry;
  arg_ = arg;
  needed.store(true, std::memory_order_release);
  running.store(true, std::memory_order_release);
  suspended.store(false, std::memory_order_release);
  threadLeft_.store(false);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, Main, this);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    printf("%s thread not created: %s\n", name_, strerror(rc));
    Reset();
    threadLeft_.store(true);
    return false;
  }
  return true;
}

void* Worker::Main(void* self) {
  auto* w = static_cast<Worker*>(self);
  w->entry_(w->arg_);
  pthread_mutex_lock(&w->mutex_);
  w->running.store(false, std::memory_order_release);
  w->suspended.store(true, std::memory_order_release);
  pthread_mutex_unlock(&w->mutex_);
  MainLoopWake();
  w->threadLeft_.store(true);
  return nullptr;
}

bool Worker::Suspend() {
  pthread_mutex_lock(&mutex_);
  suspended.store(true, std::memory_order_release);
  MainLoopWake();
  while (suspended.load(std::memory_order_acquire)) pthread_cond_wait(&resumed_, &mutex_);
  pthread_mutex_unlock(&mutex_);
  return Needed();
}

void Worker::Resume() {
  pthread_mutex_lock(&mutex_);
  suspended.store(false, std::memory_order_release);
  pthread_mutex_unlock(&mutex_);
  // Signalled once the mutex is free, so that the worker does not wake only
  // to wait for it. It cannot miss the signal: it looks at the flag under the
  // mutex before it waits.
  pthread_cond_signal(&resumed_);
}

void Worker::Stop() {
  pthread_mutex_lock(&mutex_);
  needed.store(false, std::memory_order_release);
  // Under the mutex a running worker that is suspended is waiting for its
  // resume; one that ended is no longer running and is not resumed.
  bool resume = running.load() && suspended.load();
  if (resume) suspended.store(false, std::memory_order_release);
  pthread_mutex_unlock(&mutex_);
  if (resume) pthread_cond_signal(&resumed_);
  uint64_t one = 1;
  if (stopFd_ >= 0) (void)!write(stopFd_, &one, sizeof one);
}

bool Worker::WaitUnlessStopped(int ms) {
  if (!Needed()) return false;
  pollfd p = {stopFd_, POLLIN, 0};
  int rc;
  do rc = poll(&p, 1, ms);
  while (rc < 0 && errno == EINTR);
  return Needed();
}

void Worker::Reset() {
  pthread_mutex_lock(&mutex_);
  needed.store(false);
  running.store(false);
  suspended.store(true);
  pthread_mutex_unlock(&mutex_);
  DrainStop();
}
