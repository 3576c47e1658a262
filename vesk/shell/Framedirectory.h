// The callout directory page beside the operation pages.
// The page's controls and handlers come with the page itself; until then
// it is an empty page that the main window places and shows.
#pragma once
#include "platform/vcl/Vcl.h"

class TFrameDirectory : public vcl::TFrame {
 public:
  explicit TFrameDirectory(QWidget* parent) : TFrame(parent, "FrameDirectory") { SetHelpContext(700); }
  // Rebuilds the page for the selected callout directory.
  void ShowDirectory() {}
};
