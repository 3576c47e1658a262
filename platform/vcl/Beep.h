// The system beep as one call that tests can replace: a refused keystroke
// sounds it. SetBeepHandler(nullptr) restores the system's beep.
#pragma once
#include <functional>

namespace vcl {

void Beep();
void SetBeepHandler(std::function<void()> handler);

// Counts the beeps instead of sounding them, for the lifetime of the object.
class ScopedBeepCounter {
 public:
  ScopedBeepCounter();
  ~ScopedBeepCounter();
  ScopedBeepCounter(const ScopedBeepCounter&) = delete;
  ScopedBeepCounter& operator=(const ScopedBeepCounter&) = delete;
  int Count() const { return count_; }

 private:
  int count_ = 0;
};

}  // namespace vcl
