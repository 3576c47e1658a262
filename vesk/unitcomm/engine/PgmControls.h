// The VESK engine's controls as its machines use them, without widgets,
// built from the shared property wrappers (common/controls): each holds its
// value until the engine's form binds it to a real control.
#pragma once
#include <string>

#include "common/controls/EngineControls.h"

// A static text (activity and status lines, the progress label).
struct PgmText {
  TextProperty Caption;
  Property<bool> Visible{true};
};

struct PgmButton {
  explicit PgmButton(std::string caption = "") : Caption(std::move(caption)) {}
  TextProperty Caption;
  Property<bool> Visible{true}, Enabled{true};
};

// The progress gauge.
struct PgmGauge {
  Property<int> Position{0}, MaxValue{100};
  Property<bool> Visible{true}, ShowText{true};
};

struct PgmComboBox {
  PgmLines Items;
  Property<int> ItemIndex{-1};  // -1: nothing selected
  Property<bool> Visible{true}, Enabled{true};
};

// The rich edit of the event-log lines.
struct PgmMemo {
  PgmLines Lines;
  Property<bool> Visible{true}, PlainText{false};
};
