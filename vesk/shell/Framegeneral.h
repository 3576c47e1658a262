// The general settings page of the operation page.
// The page's controls and handlers come with the page itself; until then
// it is an empty page that the main window places and shows.
#pragma once
#include "platform/vcl/Vcl.h"

class TFrameGeneral : public vcl::TFrame {
 public:
  explicit TFrameGeneral(QWidget* parent) : TFrame(parent, "FrameGeneral") { SetHelpContext(58); }
  // Fills every control from the general settings.
  void ShowSettings() {}
};
