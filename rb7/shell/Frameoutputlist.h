// The Outputs view (the main window's RelayListView) as the main window
// uses it: refilled at every switch to it, with the grid that takes the
// keyboard focus before the view is hidden. Its grid and output settings
// are still to come; until then it shows its heading only.
#pragma once
#include "platform/vcl/Grids.h"
#include "platform/vcl/Vcl.h"

namespace rb7 {

class TFrameOutputList : public vcl::TFrame {
 public:
  explicit TFrameOutputList(QWidget* parent);

  // Refills the view from the database.
  void ShowView();

  // The selected output: its point number (12-15).
  int SelectedOutput = 12;

  vcl::TStringGrid* OutputGrid;
};

}  // namespace rb7
