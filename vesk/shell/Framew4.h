// The W4 cellular module page (also shown for the types W5 to W9).
// The page's controls and handlers come with the page itself; until then
// the main window shows it empty for the slot and a newly placed module of
// this type keeps the record defaults of its type and nothing more.
#pragma once
#include "vesk/shell/ModuleFrame.h"

class TFrameW4 : public TModuleFrame {
 public:
  explicit TFrameW4(QWidget* parent) : TModuleFrame(parent, "FrameW4", 171) {}
  void SetNewModuleDefaults(int slot, int block, int protocol) override {}
};
