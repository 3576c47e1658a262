// The Inputs view (the main window's AlarmListView) as the main window uses
// it: shown and refilled after a database is loaded and at every switch to
// it, one row rewritten after a sensor reference was reset, and the grid
// that takes the keyboard focus. Its grid, panels and input device
// selection are still to come; until then it shows its heading only.
#pragma once
#include "platform/vcl/Grids.h"
#include "platform/vcl/Vcl.h"

namespace rb7 {

class TFrameAlarmList : public vcl::TFrame {
 public:
  explicit TFrameAlarmList(QWidget* parent);

  // Refills the view from the database.
  void ShowView();
  // Rewrites the grid row of input n (1-10).
  void FillRow(int n);
  // The grid's click and the name edit's change (the main window forwards
  // them).
  void AlarmGridClick(vcl::TObject* Sender);
  void tagOnChange(vcl::TObject* Sender);

  // The selected input: its point number (0-9).
  int SelectedInput = 0;

  vcl::TStringGrid* AlarmGrid;
  vcl::TEdit* tag;  // the selected input's name
};

}  // namespace rb7
