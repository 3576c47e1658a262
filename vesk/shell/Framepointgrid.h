// The point grid of the hardware page: one row per alarm point.
// The page's controls and handlers come with the page itself; until then
// it is an empty page that the main window places and shows.
#pragma once
#include "platform/vcl/Vcl.h"

class TFramePointGrid : public vcl::TFrame {
 public:
  explicit TFramePointGrid(QWidget* parent) : TFrame(parent, "FramePointGrid") { SetHelpContext(0); }
  // Rewrites the rows of points first to last (0-511).
  void ShowPoints(int first, int last) {}
  // Scrolls the grid so that the row is the top visible row.
  void SetTopRow(int row) {}
};
