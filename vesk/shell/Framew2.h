// The W2 cellular module page: its three module alarms (it has no cell
// status alarm and no e-mail settings).
#pragma once
#include "vesk/shell/Framecellular.h"

class TFrameW2 : public TCellularFrame {
 public:
  explicit TFrameW2(QWidget* parent) : TCellularFrame(parent, "FrameW2", 86, ModuleTypes::W1 + 1, false) {}
};
