// The W3 cellular module page: its module alarms and the cellular e-mail
// settings ("Wireless Email" tab).
#pragma once
#include "vesk/shell/Framecellular.h"

class TFrameW3 : public TCellularFrame {
 public:
  explicit TFrameW3(QWidget* parent) : TCellularFrame(parent, "FrameW3", 171, ModuleTypes::W1 + 2, true) {
    AddEmailTab("Wireless Email", CarrierText);
  }
};
