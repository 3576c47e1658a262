// The Callout view (the main window's GroupView) as the main window uses it:
// the selected group and shift, the shift tabs, and the two refreshes run
// when the view is opened. Its group settings, directories and line editors
// are still to come; until then it shows its heading and an empty tab row.
#pragma once
#include "platform/vcl/Vcl.h"

namespace rb7 {

class TFrameGroup : public vcl::TFrame {
 public:
  explicit TFrameGroup(QWidget* parent);

  // Refreshes the group half, then the directory area.
  void ShowGroups();
  // Rebuilds the shift tabs and the directory area.
  void ShowDirectory();

  int CurrentGroup = 0;  // 0-based
  int CurrentShift = 0;  // 0-based

  vcl::TTabControl* ShiftTabBox;
};

}  // namespace rb7
