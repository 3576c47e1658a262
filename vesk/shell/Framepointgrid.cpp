#include "vesk/shell/Framepointgrid.h"

#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "platform/core/Prompt.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"
#include "vesk/editors/PointDialogs.h"
#include "vesk/shell/GridDrawing.h"
#include "vesk/shell/Main.h"

namespace {

using namespace PointTypes;

constexpr int PointRows = 512;
constexpr int GridHelp = 300;
constexpr const char* CopyCaption = "I/O Copy";

// Where the commands of the grid reach the main window's members.
int& TopBlock() {
  static int standalone = 0;
  return MainWindow ? MainWindow->PointGridTopBlock : standalone;
}

vcl::HelpSystem& Help() {
  return MainWindow && MainWindow->HelpSystem ? *MainWindow->HelpSystem : vcl::HelpService();
}

}  // namespace

AlarmDbaseObject& TFramePointGrid::PointClipboard() {
  static AlarmDbaseObject clipboard;
  return clipboard;
}

TFramePointGrid::TFramePointGrid(QWidget* parent) : TFrame(parent, "FramePointGrid") {
  using vcl::Bind;
  SetHint("Double click to edit\nCtrl+C to Copy\nCtrl+V to Paste\nRight click for menu");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  PointGrid = new vcl::TStringGrid(this, "PointGrid");
  PointGrid->SetFixedRows(1);
  PointGrid->SetRowCount(PointRows + 1);
  PointGrid->SetColCount(6);
  PointGrid->SetDefaultRowHeight(16);
  PointGrid->SetRowHeights(0, 20);
  PointGrid->SetOptions(vcl::goFixedVertLine | vcl::goFixedHorzLine | vcl::goVertLine | vcl::goHorzLine |
                        vcl::goRowSelect | vcl::goThumbTracking);
  PointGrid->SetScrollBars(vcl::sbVertical);
  PointGrid->SetDefaultDrawing(false);
  PointGrid->SetHelpContext(GridHelp);
  layout->addWidget(PointGrid);

  PointsPopupMenu = new vcl::TPopupMenu(this, "PointsPopupMenu");
  vcl::TMenuItem* items = PointsPopupMenu->Items();
  EditPoint = new vcl::TMenuItem(items, "EditPoint", "Edit");
  new vcl::TMenuItem(items, "N1", "-");
  CopyPoint = new vcl::TMenuItem(items, "CopyPoint", "Copy", "Ctrl+C");
  PastePoint = new vcl::TMenuItem(items, "PastePoint", "Paste", "Ctrl+V");
  new vcl::TMenuItem(items, "N2", "-");
  HelpPoint = new vcl::TMenuItem(items, "HelpPoint", "Help");
  PointGrid->SetPopupMenu(PointsPopupMenu);

  PointGrid->OnDblClick = Bind(this, &TFramePointGrid::PointGridDblClick);
  PointGrid->OnDrawCell = Bind(this, &TFramePointGrid::PointGridDrawCell);
  PointGrid->OnKeyDown = Bind(this, &TFramePointGrid::PointGridKeyDown);
  PointGrid->OnKeyPress = Bind(this, &TFramePointGrid::PointGridKeyPress);
  PointGrid->OnMouseDown = Bind(this, &TFramePointGrid::PointGridMouseDown);
  PointGrid->OnSelectCell = Bind(this, &TFramePointGrid::PointGridSelectCell);
  EditPoint->OnClick = Bind(this, &TFramePointGrid::EditPointClick);
  CopyPoint->OnClick = Bind(this, &TFramePointGrid::CopyPointClick);
  PastePoint->OnClick = Bind(this, &TFramePointGrid::PastePointClick);
  HelpPoint->OnClick = Bind(this, &TFramePointGrid::HelpPointClick);
}

// ---------------------------------------------------------------------------
// Rows

void TFramePointGrid::ShowPoints(int first, int last) {
  const bool plc = MainForm->PlcModuleSlot >= 0 && MainForm->PlcModuleSlot <= 15;
  // The Address column comes third and moves the others one place right.
  const int shift = plc ? 1 : 0;
  RefColumn = 0;
  IoColumn = 1;
  AddressColumn = plc ? 2 : -1;
  NameColumn = 2 + shift;
  TypeColumn = 3 + shift;
  GroupColumn = 4 + shift;
  DescriptionColumn = 5 + shift;
  PointGrid->SetColCount(plc ? 7 : 6);
  const struct {
    int column, width;
    const char* header;
  } columns[] = {{RefColumn, 36, " Ref"},        {IoColumn, 28, " I/O"},     {AddressColumn, 88, " Address"},
                 {NameColumn, 148, " Name"},     {TypeColumn, 128, " Type"}, {GroupColumn, 48, " Group"},
                 {DescriptionColumn, 1000, " Description"}};
  for (const auto& c : columns) {
    if (c.column < 0) continue;
    PointGrid->SetColWidths(c.column, c.width);
    PointGrid->SetCells(c.column, 0, c.header);
  }
  PointGrid->SetRowHeights(0, 20);
  const vcl::TGridUpdate update(*PointGrid);
  for (int i = std::max(first, 0); i <= std::min(last, PointRows - 1); ++i) ShowPointRow(i);
}

void TFramePointGrid::ShowPointRow(int index) {
  if (!table::IsPointIndex(index)) return;
  const int row = index + 1;
  PointGrid->SetCells(RefColumn, row, pointgrid::RefText(index));
  PointGrid->SetCells(IoColumn, row, pointgrid::IoText(index));
  if (AddressColumn >= 0) PointGrid->SetCells(AddressColumn, row, table::Block(index / 16).RegisterAddressText(index));
  PointGrid->SetCells(NameColumn, row, pointgrid::NameText(index));
  PointGrid->SetCells(TypeColumn, row, pointgrid::TypeText(index));
  PointGrid->SetCells(GroupColumn, row, pointgrid::GroupText(index));
  PointGrid->SetCells(DescriptionColumn, row, pointgrid::DescriptionText(index));
}

void TFramePointGrid::SelectPoint(int index) {
  index = std::clamp(index, 0, PointRows - 1);
  TopBlock() = index / 16;
  const int row = index + 1;
  const int top = PointGrid->TopRow();
  const bool inView = row >= top && row <= top + PointGrid->VisibleRowCount();
  PointGrid->SetRow(row);
  if (!inView) PointGrid->SetTopRow(TopBlock() * 16 + 1);
}

void TFramePointGrid::SetTopRow(int row) { PointGrid->SetTopRow(row); }

// ---------------------------------------------------------------------------
// The current point

void TFramePointGrid::PointGridMouseDown(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
  int col = 0, row = 0;
  PointGrid->MouseToCell(X, Y, col, row);
  if (row < 1 || row > PointRows) return;  // the header row, or below the last row
  CurrentPoint = row - 1;
  PointGrid->SetRow(row);
}

void TFramePointGrid::PointGridKeyDown(vcl::TObject*, uint16_t& Key, vcl::TShiftState) {
  // The block keys move by whole blocks of 16 points: the block's first
  // point becomes the top row and the current row.
  const int block = (PointGrid->TopRow() - 1) / 16;
  int target = -1;
  switch (Key) {
    case vcl::VK_NEXT: target = 16 * std::min(block + 1, 31); break;
    case vcl::VK_PRIOR: target = 16 * std::max(block - 1, 0); break;
    case vcl::VK_HOME: target = 0; break;
    case vcl::VK_END: target = 16 * 31; break;
    default:
      CurrentPoint = PointGrid->Row() - 1;
      return;
  }
  CurrentPoint = target;
  PointGrid->SetTopRow(target + 1);
  PointGrid->SetRow(target + 1);
  Key = 0;
}

void TFramePointGrid::PointGridKeyPress(vcl::TObject* Sender, char& Key) {
  if (Key == 13) PointGridDblClick(Sender);
}

void TFramePointGrid::PointGridSelectCell(vcl::TObject*, int, int ARow, bool& CanSelect) {
  if (ARow == 0) CanSelect = false;
}

// ---------------------------------------------------------------------------
// Editing a point

void TFramePointGrid::EditPointClick(vcl::TObject* Sender) { PointGridDblClick(Sender); }

void TFramePointGrid::PointGridDblClick(vcl::TObject*) { OpenPointDialog(); }

void TFramePointGrid::OpenPointDialog() {
  const int p = std::clamp(CurrentPoint, 0, PointRows - 1);
  const int block = p / 16;
  AlarmDbaseObject& point = table::Point(p);

  // The block's comm-watch point is the last one of type 224 or 225; a
  // point may become one only when there is none or it is this point.
  int watch = -1;
  for (int k = 16 * block; k < 16 * block + 16; ++k) {
    const int type = table::Point(k).PointType;
    if (type == PlcBitWatch || type == PlcRegisterWatch) watch = k;
  }

  // A disabled PLC point after an enabled one of a like block starts from
  // that point's settings (under its own name and code).
  const AlarmDbaseObject* source = &point;
  if (p >= 16) {
    const AlarmDbaseObject& previous = table::Point(p - 1);
    const AlmBlockDbaseObject& b = table::Block(block);
    const AlmBlockDbaseObject& pb = table::Block((p - 1) / 16);
    const bool plcType = previous.PointType == PlcBit || previous.PointType == PlcRegister ||
                         previous.PointType == PlcTotalizer;
    if (plcType && point.GroupEnable == 0 && previous.GroupEnable != 0 && b.Protocol == pb.Protocol &&
        b.Kind == pb.Kind)
      source = &previous;
  }
  EditAlarm->CopyFrom(*source);
  EditAlarm->Name = point.Name;
  EditAlarm->TxCode = point.TxCode;
  EditAlarm->GroupEnable = 1;

  PointDialogSetup setup;
  setup.PointIndex = p;
  setup.PointType = EditAlarm->PointType;
  setup.CommWatchAllowed = watch < 0 || watch == p;
  GeneralDbaseObject& general = table::General();
  int* relay = p == 5 ? general.Relay1Settings : general.Relay2Settings;
  if (setup.PointType == AutoRelay) {
    setup.RelayFunctionCode = relay[0];
    setup.RelayGroupMask = relay[1];
  }

  const bool analogInput = setup.PointType == VoltageInput || setup.PointType == CurrentLoop;
  if (analogInput && p % 16 < 8 && (point.RfQualify & 0x80) == 0 && (point.RfQualify & 0x10) != 0) {
    // The input is the PTT monitor of the forward sensor eight places on.
    const std::string partner = PointLabel(p + 8);
    platform::MessageBox("Error",
                         "This input is being used by Input " + partner + " for PTT monitoring.\n\n" +
                             "It cannot be changed unless Input " + partner +
                             " is either changed to remove PTT monitoring\n" +
                             "or changed to a standard Voltage type.\n\n\n",
                         platform::MsgIcon::Error, platform::mbOK);
    return;
  }

  const int result = RunPointDialog(this, setup);
  if (result == vcl::mrNone) return;  // no dialog for this type
  if (result == vcl::mrOk) {
    EditAlarm->Encode(&MainForm->Changed);
    if (AlarmRecordsDiffer(point, *EditAlarm)) MainForm->Changed = 1;
    point.CopyFrom(*EditAlarm);
    if (setup.PointType == AutoRelay &&
        (setup.RelayFunctionCode != relay[0] || setup.RelayGroupMask != relay[1])) {
      MainForm->Changed = 1;
      relay[0] = setup.RelayFunctionCode;
      relay[1] = setup.RelayGroupMask;
      general.Encode(&MainForm->Changed);
    }
    if (analogInput && point.RfSensor != 0) RewriteSensorPartners(p);
  }
  ShowPointRow(p);
  if (result == vcl::mrOk) CurrentPoint = std::min(p + 1, PointRows - 1);
  SelectPoint(CurrentPoint);
  PointGrid->SetFocus();
}

// The rows of the inputs an RF sensor is paired with, whose descriptions
// name it.
void TFramePointGrid::RewriteSensorPartners(int p) {
  const int o = p % 16;
  if (o < 4) {
    for (int k : {p + 8, p + 12}) ShowPointRow(k);
  } else if (o >= 8 && o < 12) {
    for (int k : {p - 8, p + 4}) ShowPointRow(k);
  } else if (o >= 12) {
    for (int k : {p - 12, p - 4, p - 8}) ShowPointRow(k);
  }
}

// ---------------------------------------------------------------------------
// Copy and paste

void TFramePointGrid::CopyPointClick(vcl::TObject*) {
  PointClipboard().CopyFrom(table::Point(std::clamp(CurrentPoint, 0, PointRows - 1)));
}

void TFramePointGrid::PastePointClick(vcl::TObject*) {
  const int t = std::clamp(CurrentPoint, 0, PointRows - 1);
  AlarmDbaseObject& target = table::Point(t);
  const AlarmDbaseObject& clip = PointClipboard();
  if (target.PointType != clip.PointType) {
    platform::MessageBox(CopyCaption,
                         "Cannot copy from " + AlarmTypeName(clip.PointType) + " to " +
                             AlarmTypeName(target.PointType),
                         platform::MsgIcon::Error, platform::mbOK);
    return;
  }
  if (clip.PointType == PlcBit && clip.KindFlag == 1 && table::Block(t / 16).Kind == BlockKinds::BitArray) {
    platform::MessageBox(CopyCaption,
                         "Cannot copy a PLC Coil Output to a block that is accessed as a bit array .\n"
                         "To allow this point to be an output, change the block type using the [Block Addresses] "
                         "tab on the P1 or P2 module\n",
                         platform::MsgIcon::Error, platform::mbOK);
    return;
  }
  uint8_t before[AlarmDbaseObject::RecordSize];
  std::memcpy(before, target.Record, sizeof before);
  const std::string name = target.Name;
  target.CopyFrom(clip);
  target.Name = name;
  uint8_t local = 0;
  target.Encode(&local);
  if (std::memcmp(before, target.Record, sizeof before) != 0) MainForm->Changed = 1;
  ShowPointRow(t);
  PointGrid->SetFocus();
}

void TFramePointGrid::HelpPointClick(vcl::TObject*) { Help().ShowContext(GridHelp); }

// ---------------------------------------------------------------------------
// Drawing

void TFramePointGrid::PointGridDrawCell(vcl::TObject*, int ACol, int ARow, const vcl::TRect& Rect,
                                        vcl::TGridDrawState State) {
  vcl::TCanvas* canvas = PointGrid->Canvas();
  if (!canvas) return;
  const std::string text = PointGrid->Cells(ACol, ARow);
  if (State & vcl::gdFixed) {
    canvas->Brush.Color = vcl::clBtnFace;
    canvas->Font.SetColor(vcl::clWindowText);
    DrawRaisedHeaderCell(*canvas, Rect, text);
    return;
  }
  if ((State & vcl::gdSelected) && PointGrid->Focused()) {
    canvas->Brush.Color = vcl::clHighlight;
    canvas->Font.SetColor(vcl::clHighlightText);
  } else {
    canvas->Brush.Color = PointGrid->Color();
    canvas->Font.SetColor(PointGrid->Font().Color());
  }
  canvas->TextRect(Rect, Rect.Left, Rect.Top, text);
}
