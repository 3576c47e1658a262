// The send-await-retry step shared by the engines' waiting states: a late
// reply or one that fails its check sends the request again from the state
// that sends it, an accepted one goes to the caller, and too many sends lead
// to the machine's failure state.
#pragma once
#include <cstdint>
#include <functional>

#include "common/unitframe/UnitCommand.h"

namespace unitlink {

// What the step needs of an engine.
class AwaitHost {
 public:
  virtual ~AwaitHost() = default;
  virtual bool DeadlinePassed() const = 0;
  // A complete reply has been handed over.
  virtual bool ReplyArrived() const = 0;
  // Takes the reply and judges it as the reply to request (0 bad, 1 good,
  // 2 good and the last block).
  virtual int JudgeReply(uint8_t request) = 0;
  // The engine's time-out rule (it may resend or end the machine itself).
  virtual void ApplyReplyTimeout() = 0;
  // The retry text shown (on the activity line or the status line) and
  // logged.
  virtual void ShowRetry(bool onActivityLine) = 0;
  virtual void GoToState(uint32_t state) = 0;
  virtual int SendsMade() const = 0;
  // Sends waited for before the machine gives up.
  virtual int SendLimit() const = 0;
};

struct AwaitRule {
  static constexpr uint32_t kNoLimit = UINT32_MAX;
  enum class Late {
    TimeoutRule,  // the engine's time-out rule, then the reply is still looked at
    Resend,       // back to the sending state; the reply is looked at next time
  };

  uint8_t request = 0;                  // the request whose reply is awaited
  uint32_t resendState = 0;             // the state that sends it
  Late late = Late::TimeoutRule;
  bool lastBlockAccepted = true;        // false: a last-block mark is a bad reply
  bool retryOnActivityLine = false;     // where the retry text of a bad reply goes
  uint32_t failState = kNoLimit;        // where more sends than the limit lead

  // The two kinds of waiting state.
  static AwaitRule TimeoutRule(uint8_t request, uint32_t resendState, uint32_t failState = kNoLimit) {
    return Make(request, resendState, Late::TimeoutRule, failState);
  }
  static AwaitRule Resending(uint8_t request, uint32_t resendState, uint32_t failState = kNoLimit) {
    return Make(request, resendState, Late::Resend, failState);
  }
  AwaitRule& LastBlockIsBad() {
    lastBlockAccepted = false;
    return *this;
  }
  AwaitRule& RetryOnActivityLine() {
    retryOnActivityLine = true;
    return *this;
  }

 private:
  static AwaitRule Make(uint8_t request, uint32_t resendState, Late late, uint32_t failState) {
    AwaitRule r;
    r.request = request;
    r.resendState = resendState;
    r.late = late;
    r.failState = failState;
    return r;
  }
};

// One tick of a waiting state. onLate (Late::Resend) shows what a late
// reply shows before the resend; accepted handles an accepted reply with its
// verdict. Returns the verdict of a reply that was looked at, -1 when none.
inline int AwaitReply(AwaitHost& host, const AwaitRule& rule, const std::function<void(int verdict)>& accepted,
                      const std::function<void()>& onLate = {}) {
  bool look = true;
  if (rule.late == AwaitRule::Late::TimeoutRule) {
    host.ApplyReplyTimeout();
  } else if (host.DeadlinePassed()) {
    if (onLate) onLate();
    host.GoToState(rule.resendState);
    look = false;
  }
  int verdict = -1;
  if (look && host.ReplyArrived()) {
    verdict = host.JudgeReply(rule.request);
    const bool ok =
        verdict == unitproto::ReplyGood || (verdict == unitproto::ReplyLastBlock && rule.lastBlockAccepted);
    if (ok) {
      accepted(verdict);
    } else {
      host.ShowRetry(rule.retryOnActivityLine);
      host.GoToState(rule.resendState);
    }
  }
  if (rule.failState != AwaitRule::kNoLimit && host.SendsMade() > host.SendLimit()) host.GoToState(rule.failState);
  return verdict;
}

}  // namespace unitlink
