// A set of controls that an operation turns off while it runs and gives
// back their states afterwards. Locks nest: the states come back when the
// outermost lock ends. While the set is locked, a state set through
// SetEnabled is the one the control gets back.
#pragma once
#include <vector>

#include "platform/vcl/Controls.h"

namespace vcl {

class ButtonLock {
 public:
  void SetControls(std::vector<TControl*> controls) {
    controls_ = std::move(controls);
    saved_.assign(controls_.size(), false);
  }
  bool Locked() const { return depth_ > 0; }

  void Lock() {
    if (depth_++ > 0) return;
    for (size_t i = 0; i < controls_.size(); ++i) {
      saved_[i] = controls_[i]->Enabled();
      controls_[i]->SetEnabled(false);
    }
  }
  void Unlock() {
    if (depth_ == 0 || --depth_ > 0) return;
    for (size_t i = 0; i < controls_.size(); ++i) controls_[i]->SetEnabled(saved_[i]);
  }
  void SetEnabled(TControl* control, bool on) {
    if (depth_ > 0)
      for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i] == control) {
          saved_[i] = on;
          return;
        }
    control->SetEnabled(on);
  }

 private:
  std::vector<TControl*> controls_;
  std::vector<bool> saved_;
  int depth_ = 0;
};

}  // namespace vcl
