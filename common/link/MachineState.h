// The state of an engine's armed machine. A plain number as the machines'
// descriptions number their states, read like one; every change goes
// through one setter, which tells an observer (the state log) about it.
#pragma once
#include <cstdint>
#include <functional>
#include <ostream>

namespace unitlink {

class MachineState {
 public:
  // Told of every change: the state left and the state entered.
  using Observer = std::function<void(uint32_t from, uint32_t to)>;

  MachineState() = default;
  MachineState(const MachineState&) = delete;
  MachineState& operator=(const MachineState&) = delete;

  operator uint32_t() const { return value_; }
  uint32_t Value() const { return value_; }
  // The one setter.
  void Set(uint32_t next) {
    const uint32_t from = value_;
    value_ = next;
    if (observer_) observer_(from, next);
  }
  MachineState& operator=(uint32_t next) {
    Set(next);
    return *this;
  }
  // Stepping back one state sends the frame again.
  MachineState& operator-=(uint32_t n) {
    Set(value_ - n);
    return *this;
  }
  void SetObserver(Observer observer) { observer_ = std::move(observer); }
  friend std::ostream& operator<<(std::ostream& out, const MachineState& s) { return out << s.value_; }

 private:
  uint32_t value_ = 0;
  Observer observer_;
};

// Runs a machine's steps within one tick: after a step that moved the
// machine on (the state it left needs no further waiting), the next state
// runs at once; a step that leaves the state as it was is waiting, and the
// tick ends. still() tells whether the same machine is still the one to
// run; bound limits the steps of one tick.
template <class Step, class Still>
int RunOn(const MachineState& state, Step step, Still still, int bound = 64) {
  int steps = 0;
  for (;;) {
    const uint32_t before = state;
    step();
    ++steps;
    if (state == before || steps >= bound || !still()) return steps;
  }
}

}  // namespace unitlink
