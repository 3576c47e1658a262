// The alarm group page of the operation page.
// The page's controls and handlers come with the page itself; until then
// it is an empty page that the main window places and shows.
#pragma once
#include "platform/vcl/Vcl.h"

class TFrameGroup : public vcl::TFrame {
 public:
  explicit TFrameGroup(QWidget* parent) : TFrame(parent, "FrameGroup") { SetHelpContext(71); }
  // Shows alarm group g (0-7).
  void ShowGroup(int g) {}
};
