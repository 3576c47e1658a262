// The reports page of the operation page.
// The page's controls and handlers come with the page itself; until then
// it is an empty page that the main window places and shows.
#pragma once
#include "platform/vcl/Vcl.h"

class TFrameReports : public vcl::TFrame {
 public:
  explicit TFrameReports(QWidget* parent) : TFrame(parent, "FrameReports") { SetHelpContext(23); }
  // Fills the page from the general settings.
  void ShowSettings() {}
  // Selects the first tab of the page.
  void SelectFirstTab() {}
};
