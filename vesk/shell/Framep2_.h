// The P2 PLC gateway module page.
// The page's controls and handlers come with the page itself; until then
// the main window shows it empty for the slot and a newly placed module of
// this type keeps the record defaults of its type and nothing more.
#pragma once
#include "vesk/shell/ModuleFrame.h"

class TFrameP2 : public TModuleFrame {
 public:
  explicit TFrameP2(QWidget* parent) : TModuleFrame(parent, "FrameP2", 0) {}
  void SetNewModuleDefaults(int slot, int block, int protocol) override {}

  // The slot held a P1 and becomes a P2: the P1 settings move into the P2
  // fields (the main window sets the module type afterwards).
  void ConvertFromP1(int slot) {}
  // The block grid's column widths after the window's size changed.
  void SetBlockGridWidths() {}
};
