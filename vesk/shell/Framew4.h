// The W4 cellular module page (also shown for the types W5 to W9): its
// module alarms and the cellular e-mail settings ("Wireless Email" tab),
// whose carrier is the stored carrier preset.
#pragma once
#include "vesk/shell/Framecellular.h"

class TFrameW4 : public TCellularFrame {
 public:
  explicit TFrameW4(QWidget* parent) : TCellularFrame(parent, "FrameW4", 171, ModuleTypes::W1 + 3, true) {
    AddEmailTab("Wireless Email", CarrierText);
  }
};
