// The point grid of the hardware page: one row per alarm point, in point
// order, with its reference, its input or output number on the module, its
// PLC address (only with a PLC module in the database), its name, type,
// group and a one-line description of its settings. A double click, Enter
// or the popup menu's Edit opens the point's dialog on the edit copy
// EditAlarm and writes the copy back after OK; Copy and Paste copy a point's
// settings onto another point of the same type.
#pragma once
#include <string>

#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Vcl.h"

class AlarmDbaseObject;

// The texts of point i's row (0-511), from the open database.
namespace pointgrid {
std::string RefText(int i);
std::string IoText(int i);
std::string NameText(int i);
std::string TypeText(int i);
std::string GroupText(int i);
std::string DescriptionText(int i);
}  // namespace pointgrid

class TFramePointGrid : public vcl::TFrame {
 public:
  explicit TFramePointGrid(QWidget* parent);

  // Lays out the columns and the header row (with an Address column only
  // when the database holds a PLC module), then rewrites the rows of
  // points first to last (0-511).
  void ShowPoints(int first, int last);
  // Rewrites every cell of point index's row.
  void ShowPointRow(int index);
  // Makes the point's row current; when it is out of view the grid scrolls
  // so that the first point of its block is the top row.
  void SelectPoint(int index);
  // Scrolls the grid so that the row is the top visible row.
  void SetTopRow(int row);

  // ---- handlers ----
  void PointGridDblClick(vcl::TObject* Sender);
  void EditPointClick(vcl::TObject* Sender);
  void CopyPointClick(vcl::TObject* Sender);
  void PastePointClick(vcl::TObject* Sender);
  void HelpPointClick(vcl::TObject* Sender);
  void PointGridKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
  void PointGridKeyPress(vcl::TObject* Sender, char& Key);
  void PointGridMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void PointGridSelectCell(vcl::TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void PointGridDrawCell(vcl::TObject* Sender, int ACol, int ARow, const vcl::TRect& Rect,
                         vcl::TGridDrawState State);

  // ---- controls ----
  vcl::TStringGrid* PointGrid;
  vcl::TPopupMenu* PointsPopupMenu;
  vcl::TMenuItem* EditPoint;
  vcl::TMenuItem* CopyPoint;
  vcl::TMenuItem* PastePoint;
  vcl::TMenuItem* HelpPoint;

  // The point (0-511) the commands act on.
  int CurrentPoint = 0;
  // Column of each kind; AddressColumn is -1 without a PLC module.
  int RefColumn = 0, IoColumn = 1, AddressColumn = -1, NameColumn = 2, TypeColumn = 3, GroupColumn = 4,
      DescriptionColumn = 5;

  // The point that Copy filled and Paste reads; it lives for the whole run
  // and survives loading another database.
  static AlarmDbaseObject& PointClipboard();

 private:
  void OpenPointDialog();
  void RewriteSensorPartners(int point);
};
