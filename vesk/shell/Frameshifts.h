// The shifts page of the operation page.
// The page's controls and handlers come with the page itself; until then
// it is an empty page that the main window places and shows.
#pragma once
#include "platform/vcl/Vcl.h"

class TFrameShifts : public vcl::TFrame {
 public:
  explicit TFrameShifts(QWidget* parent) : TFrame(parent, "FrameShifts") { SetHelpContext(68); }
  // Fills the page from the general settings.
  void ShowSettings() {}
};
