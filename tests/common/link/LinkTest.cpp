// What the engines share: the reply accumulation and hand-over, the machine
// state with its one setter and run-on, and the send-await-retry step.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/link/AwaitReply.h"
#include "common/link/MachineState.h"
#include "common/link/ReplyAccumulator.h"
#include "common/unitframe/UnitFrame.h"

namespace {

using unitlink::AwaitRule;
using unitlink::ReplyAccumulator;
using unitlink::ReplyHandover;

TEST(ReplyAccumulator, GathersUntilTheAwaitedLengthAndHandsTheReplyOver) {
  std::atomic<uint8_t> ready{0};
  ReplyHandover handover(ready);
  ReplyAccumulator accum;
  const uint8_t part1[] = {1, 2, 3}, part2[] = {4, 5, 6, 7, 8, 9};
  auto want7 = [] { return 7; };
  EXPECT_EQ(accum.Gather(part1, 3, want7, handover), ReplyAccumulator::Gathered::More);
  EXPECT_EQ(ready, 0);
  EXPECT_EQ(accum.Length(), 3);
  // The reply is the first 7 bytes; what came with it is dropped with the
  // accumulation, as the next send would drop it.
  EXPECT_EQ(accum.Gather(part2, 6, want7, handover), ReplyAccumulator::Gathered::Reply);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(accum.Length(), 0);
  uint8_t out[16] = {};
  handover.Take(out, sizeof out);
  EXPECT_EQ(ready, 0);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 0}));
  // Nothing awaited: the bytes only gather (text for the modem).
  const uint8_t ok[] = {'O', 'K'};
  EXPECT_EQ(accum.Gather(ok, 2, [] { return 0; }, handover), ReplyAccumulator::Gathered::More);
  EXPECT_TRUE(accum.Contains("OK"));
  EXPECT_FALSE(accum.Contains("OK!"));
}

TEST(ReplyAccumulator, FillingTheCapacityWithoutAReplyEmptiesIt) {
  std::atomic<uint8_t> ready{0};
  ReplyHandover handover(ready);
  ReplyAccumulator accum;
  std::vector<uint8_t> bytes(ReplyAccumulator::kCapacity - 1, 'x');
  auto none = [] { return 0; };
  EXPECT_EQ(accum.Gather(bytes.data(), int(bytes.size()), none, handover), ReplyAccumulator::Gathered::More);
  EXPECT_EQ(accum.Length(), ReplyAccumulator::kCapacity - 1);
  const uint8_t one = 'y';
  EXPECT_EQ(accum.Gather(&one, 1, none, handover), ReplyAccumulator::Gathered::Overflow);
  EXPECT_EQ(accum.Length(), 0);
  EXPECT_EQ(ready, 0);
}

// The reply bytes are published before the flag: a reader that sees the
// flag always finds the whole reply. The writer stores the next reply as
// soon as the reader has cleared the flag, so that every take overlaps a
// hand-over however fast either thread runs; the deadline only bounds a
// hang.
TEST(ReplyHandover, AReaderThatSeesTheFlagFindsTheWholeReply) {
  std::atomic<uint8_t> ready{0};
  ReplyHandover handover(ready);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    uint8_t reply[1031];
    for (int n = 1; !stop; n = n % 250 + 1) {
      std::memset(reply, n, sizeof reply);
      handover.HandOver(reply, sizeof reply);
      while (handover.Ready() && !stop) std::this_thread::yield();
    }
  });
  int seen = 0;
  bool torn = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (seen < 500 && !torn && std::chrono::steady_clock::now() < end) {
    if (!handover.Ready()) {
      std::this_thread::yield();
      continue;
    }
    uint8_t out[1031];
    handover.Take(out, sizeof out);
    for (size_t k = 1; k < sizeof out; ++k) torn = torn || out[k] != out[0];
    seen += !torn;
  }
  stop = true;
  writer.join();
  EXPECT_FALSE(torn) << "a reply taken half written";
  EXPECT_EQ(seen, 500) << "replies handed over";
}

TEST(MachineState, EveryChangeGoesThroughTheOneSetter) {
  unitlink::MachineState state;
  std::vector<std::pair<uint32_t, uint32_t>> changes;
  state.SetObserver([&](uint32_t from, uint32_t to) { changes.push_back({from, to}); });
  state = 20;
  state -= 1;
  state.Set(100);
  EXPECT_EQ(uint32_t(state), 100u);
  EXPECT_EQ(changes, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 20}, {20, 19}, {19, 100}}));
}

// A step that moves the machine on lets the next state run at once; a step
// that leaves the state as it was ends the tick, and so does the bound.
TEST(MachineState, RunOnStopsAtAStateThatWaits) {
  unitlink::MachineState state;
  std::vector<uint32_t> ran;
  auto step = [&] {
    ran.push_back(state);
    if (state < 3) state = state + 1;
  };
  EXPECT_EQ(unitlink::RunOn(state, step, [] { return true; }), 4);
  EXPECT_EQ(ran, (std::vector<uint32_t>{0, 1, 2, 3}));
  ran.clear();
  state = 0;
  EXPECT_EQ(unitlink::RunOn(state, step, [&] { return state != 2; }), 2);  // another machine's turn
  state = 0;
  EXPECT_EQ(unitlink::RunOn(state, step, [] { return true; }, 2), 2);
}

// An engine as the step sees it: a deadline, a reply with its verdict, the
// time-out rule of the engine, and what the step asked for.
class FakeHost : public unitlink::AwaitHost {
 public:
  bool late = false;
  int reply = -1;  // the verdict of the reply that arrived; -1 none
  int sends = 1, limit = 3;
  uint32_t state = 24;
  std::vector<std::string> done;

  bool DeadlinePassed() const override { return late; }
  bool ReplyArrived() const override { return reply >= 0; }
  int JudgeReply(uint8_t) override {
    done.push_back("judged");
    int v = reply;
    reply = -1;
    return v;
  }
  void ApplyReplyTimeout() override {
    if (!late) return;
    done.push_back("timeout rule");
    state -= 1;
  }
  void ShowRetry(bool onActivityLine) override { done.push_back(onActivityLine ? "retry activity" : "retry status"); }
  void GoToState(uint32_t s) override { state = s; }
  int SendsMade() const override { return sends; }
  int SendLimit() const override { return limit; }
};

TEST(AwaitReply, LateBadGoodAndTooManySends) {
  using unitproto::ReplyBad;
  using unitproto::ReplyGood;
  using unitproto::ReplyLastBlock;
  struct Case {
    const char* name;
    AwaitRule rule;
    bool late;
    int reply, sends;
    uint32_t state;            // afterwards
    int accepted;              // the verdict handed to the caller, -1 none
    std::vector<std::string> done;
  } cases[] = {
      {"waiting", AwaitRule::Resending(0xC2, 23, 110), false, -1, 1, 24, -1, {}},
      {"late, resent", AwaitRule::Resending(0xC2, 23, 110), true, -1, 1, 23, -1, {"late"}},
      {"late, the reply not looked at", AwaitRule::Resending(0xC2, 23, 110), true, ReplyGood, 1, 23, -1, {"late"}},
      {"bad", AwaitRule::Resending(0xC2, 23, 110), false, ReplyBad, 1, 23, -1, {"judged", "retry status"}},
      {"good", AwaitRule::Resending(0xC2, 23, 110), false, ReplyGood, 1, 99, ReplyGood, {"judged"}},
      {"last block taken", AwaitRule::TimeoutRule(0x42, 22, 110), false, ReplyLastBlock, 1, 99, ReplyLastBlock,
       {"judged"}},
      {"last block bad", AwaitRule::Resending(0xC2, 23, 110).LastBlockIsBad(), false, ReplyLastBlock, 1, 23, -1,
       {"judged", "retry status"}},
      {"retry on the activity line", AwaitRule::TimeoutRule(0x42, 50, 110).RetryOnActivityLine(), false, ReplyBad,
       1, 50, -1, {"judged", "retry activity"}},
      {"time-out rule, then the reply", AwaitRule::TimeoutRule(0x42, 22, 110), true, ReplyGood, 1, 99, ReplyGood,
       {"timeout rule", "judged"}},
      {"the fourth send fails at once", AwaitRule::Resending(0xC2, 23, 110), false, -1, 4, 110, -1, {}},
      {"the third send still waits", AwaitRule::Resending(0xC2, 23, 110), false, -1, 3, 24, -1, {}},
      {"no limit", AwaitRule::Resending(0x3A, 35), false, -1, 9, 24, -1, {}},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.late = c.late;
    host.reply = c.reply;
    host.sends = c.sends;
    int accepted = -1;
    unitlink::AwaitReply(
        host, c.rule,
        [&](int verdict) {
          accepted = verdict;
          host.state = 99;
        },
        [&] { host.done.push_back("late"); });
    EXPECT_EQ(host.state, c.state) << c.name;
    EXPECT_EQ(accepted, c.accepted) << c.name;
    EXPECT_EQ(host.done, c.done) << c.name;
  }
}

}  // namespace
