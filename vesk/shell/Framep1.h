// The P1 PLC gateway module page.
// The page's controls and handlers come with the page itself; until then
// the main window shows it empty for the slot and a newly placed module of
// this type keeps the record defaults of its type and nothing more.
#pragma once
#include "vesk/shell/ModuleFrame.h"

class TFrameP1 : public TModuleFrame {
 public:
  explicit TFrameP1(QWidget* parent) : TModuleFrame(parent, "FrameP1", 83) {}
  void SetNewModuleDefaults(int slot, int block, int protocol) override {}
};
