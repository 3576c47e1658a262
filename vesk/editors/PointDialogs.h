// Which dialog edits a point of which type, and running it on the edit copy
// EditAlarm. The opener (the point grid) fills the edit copy before and
// commits it after an OK; the dialog only edits it.
#pragma once
#include <QWidget>

class TPointForm;

// What the opener gives a point dialog and, for the automatic relay, gets
// back from it.
struct PointDialogSetup {
  int PointIndex = 0;  // 0-511
  int PointType = 0;   // the edit copy's type, which chooses the dialog
  // PLC bit and register dialogs: the point may be its block's comm-watch
  // point (the block has none, or it is this one).
  bool CommWatchAllowed = true;
  // The automatic relay dialog: the function code and group mask of the
  // relay from the general settings, and after OK the ones chosen.
  int RelayFunctionCode = 255;
  int RelayGroupMask = 0;
};

// The dialog of the setup's point type, created with the owner, given the
// point index and prepared; nullptr for a type without a dialog.
TPointForm* CreatePointDialog(QWidget* owner, const PointDialogSetup& setup);

// Creates the dialog, shows it modally, hands its results back into the
// setup and frees it. The modal result; mrNone when nothing was opened.
int RunPointDialog(QWidget* owner, PointDialogSetup& setup);
