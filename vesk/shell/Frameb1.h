// The B1 remote device module page.
// The page's controls and handlers come with the page itself; until then
// the main window shows it empty for the slot and a newly placed module of
// this type keeps the record defaults of its type and nothing more.
#pragma once
#include "vesk/shell/ModuleFrame.h"

class TFrameB1 : public TModuleFrame {
 public:
  explicit TFrameB1(QWidget* parent) : TModuleFrame(parent, "FrameB1", 81) {}
};
