// The worker helper of the managers: the request hand-shake, the end of a
// worker and a stop that a blocked server thread notices at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include "p2gateway/src/Worker.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace {

using gwtest::WaitUntil;

// A request-driven worker as the masters have it: one request per resume.
struct Requests {
  Worker worker{"test"};
  std::atomic<int> input{0};
  std::atomic<int> done{0};
  std::atomic<int> lastResult{0};

  static void* Main(void* self) {
    auto* r = static_cast<Requests*>(self);
    while (r->worker.Needed()) {
      if (!r->worker.Suspend()) break;
      r->lastResult = r->input * 2;
      ++r->done;
    }
    return nullptr;
  }
};

TEST(Worker, CarriesOutOneRequestPerResumeAndEndsWhenStopped) {
  Requests r;
  ASSERT_TRUE(r.worker.Start(Requests::Main, &r));
  EXPECT_TRUE(r.worker.Running());
  EXPECT_TRUE(r.worker.Needed());
  ASSERT_TRUE(WaitUntil([&] { return !r.worker.Busy(); })) << "busy until it waits for its first request";
  EXPECT_EQ(r.done.load(), 0);
  for (int i = 1; i <= 3; ++i) {
    r.input = i;
    r.worker.Resume();
    ASSERT_TRUE(WaitUntil([&] { return !r.worker.Busy(); }));
    EXPECT_EQ(r.done.load(), i) << "exactly one request per resume";
    EXPECT_EQ(r.lastResult.load(), 2 * i);
  }
  r.worker.Stop();
  ASSERT_TRUE(WaitUntil([&] { return !r.worker.Running(); })) << "a suspended worker is resumed to see the stop";
  EXPECT_EQ(r.done.load(), 3) << "the stop is not taken for a request";
  EXPECT_FALSE(r.worker.Busy()) << "an ended worker counts as suspended";
  EXPECT_FALSE(r.worker.Needed());
}

TEST(Worker, AStopAfterTheWorkerEndedLeavesItSuspended) {
  Worker w("test");
  ASSERT_TRUE(w.Start([](void*) -> void* { return nullptr; }, nullptr));
  ASSERT_TRUE(WaitUntil([&] { return !w.Running(); }));
  // A resume here would mark it busy for good: nothing is left to suspend.
  w.Stop();
  EXPECT_FALSE(w.Busy());
  EXPECT_FALSE(w.Running());
}

TEST(Worker, StartsAgainOnlyOnceTheLastThreadHasEnded) {
  Requests r;
  ASSERT_TRUE(r.worker.Start(Requests::Main, &r));
  ASSERT_TRUE(WaitUntil([&] { return !r.worker.Busy(); }));
  EXPECT_FALSE(r.worker.Start(Requests::Main, &r)) << "the first thread still runs";
  EXPECT_TRUE(r.worker.Running());
  r.worker.Stop();
  ASSERT_TRUE(WaitUntil([&] { return !r.worker.Running(); }));
  // The stop of the first life does not reach the second.
  ASSERT_TRUE(WaitUntil([&] { return r.worker.Start(Requests::Main, &r); }));
  EXPECT_TRUE(r.worker.Needed());
  ASSERT_TRUE(WaitUntil([&] { return !r.worker.Busy(); }));
  r.input = 21;
  r.worker.Resume();
  ASSERT_TRUE(WaitUntil([&] { return r.done.load() == 1 && !r.worker.Busy(); }));
  EXPECT_EQ(r.lastResult.load(), 42);
  r.worker.Stop();
  ASSERT_TRUE(WaitUntil([&] { return !r.worker.Running(); }));
}

// Free-running server threads: blocked on their sockets or between long
// waits, they see a stop at once.
TEST(Worker, AServerThreadBlockedOnItsSocketsSeesAStopAtOnce) {
  struct Server {
    Worker worker{"server"};
    int other[2] = {-1, -1};  // stands for its listening socket, never readable
    std::atomic<bool> waiting{false};
    std::atomic<bool> sawStop{false};
  } s;
  ASSERT_EQ(pipe(s.other), 0);
  auto main = [](void* self) -> void* {
    auto* sv = static_cast<Server*>(self);
    while (sv->worker.Needed()) {
      pollfd fds[2] = {{sv->other[0], POLLIN, 0}, {sv->worker.StopFd(), POLLIN, 0}};
      sv->waiting = true;
      poll(fds, 2, 60 * 60 * 1000);
      if (fds[1].revents & POLLIN) sv->sawStop = true;
    }
    return nullptr;
  };
  ASSERT_TRUE(s.worker.Start(main, &s));
  ASSERT_TRUE(WaitUntil([&] { return s.waiting.load(); }));
  EXPECT_TRUE(s.worker.Running());
  s.worker.Stop();
  EXPECT_TRUE(WaitUntil([&] { return !s.worker.Running(); }, 5000)) << "an hour-long poll was left at once";
  EXPECT_TRUE(s.sawStop.load());
  close(s.other[0]);
  close(s.other[1]);
}

TEST(Worker, WaitUnlessStoppedEndsALongWaitAtTheStop) {
  struct Sleeper {
    Worker worker{"sleeper"};
    std::atomic<bool> started{false};
    std::atomic<int> naps{0};
  } s;
  auto main = [](void* self) -> void* {
    auto* sl = static_cast<Sleeper*>(self);
    sl->started = true;
    while (sl->worker.WaitUnlessStopped(60 * 60 * 1000)) ++sl->naps;
    return nullptr;
  };
  ASSERT_TRUE(s.worker.Start(main, &s));
  ASSERT_TRUE(WaitUntil([&] { return s.started.load(); }));
  s.worker.Stop();
  EXPECT_TRUE(WaitUntil([&] { return !s.worker.Running(); }, 5000));
  EXPECT_EQ(s.naps.load(), 0);
  // Once stopped, it does not wait at all.
  EXPECT_FALSE(s.worker.WaitUnlessStopped(60 * 60 * 1000));
}

}  // namespace
