#include "vesk/shell/PlcModuleFrame.h"

#include <QLayout>

#include "platform/core/Prompt.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"
#include "vesk/editors/Plcaddr.h"
#include "vesk/shell/Framepointgrid.h"
#include "vesk/shell/Main.h"
#include "vesk/shell/PlcModuleRules.h"

TPlcModuleFrame::TPlcModuleFrame(QWidget* parent, const std::string& name, int helpContext)
    : TModuleFrame(parent, name, helpContext) {}

vcl::TComboBox* TPlcModuleFrame::List(QWidget* parent, const std::string& name,
                                      std::initializer_list<const char*> items) {
  auto* box = new vcl::TComboBox(parent, name, vcl::csDropDownList);
  for (const char* item : items) box->Items().Add(item);
  return box;
}

vcl::TStringGrid* TPlcModuleFrame::AddBlockGrid(QWidget* tab, const std::string& name, int columns) {
  auto* grid = new vcl::TStringGrid(tab, name);
  grid->SetColCount(columns);
  grid->SetRowCount(table::BlockCount + 1);
  grid->SetFixedRows(1);
  grid->SetDefaultRowHeight(16);
  grid->SetOptions(vcl::goFixedVertLine | vcl::goFixedHorzLine | vcl::goVertLine | vcl::goHorzLine |
                   vcl::goRowSelect | vcl::goDrawFocusSelected | vcl::goThumbTracking);
  grid->SetScrollBars(vcl::sbVertical);
  grid->SetHelpContext(21);
  if (tab->layout()) tab->layout()->addWidget(grid);
  return grid;
}

void TPlcModuleFrame::BlockRowSelected(int row, bool& canSelect) {
  if (row < 1) {
    canSelect = false;
    return;
  }
  SelectedBlock = row - 1;
  if (!MainWindow) return;
  // The block's first point at the top, and current.
  MainWindow->FramePointGrid->SetTopRow(row * 16 - 15);
  MainWindow->FramePointGrid->SelectPoint(SelectedBlock * 16);
}

void TPlcModuleFrame::SetPlcBlockDefaults(int slot, int block, int protocol, int kind) {
  AlmBlockDbaseObject& b0 = table::Block(0);
  b0.UnitId = 1;
  b0.Encode(&MainForm->Changed);
  StoreNewBlock(slot, block, protocol, kind, 240, 240);
  for (int k = 0; k < 16; ++k) table::Point(16 * slot + k).SetType(PointTypes::PlcBit, 16 * slot + k, 0);
}

void TPlcModuleFrame::SetEditorContext(TPlcAddrForm& editor, int block, int pageModuleType) {
  editor.OwnerModuleType = OwnerModuleType(table::Block(block));
  editor.PageModuleType = pageModuleType;
  editor.BlockNumber = block;
}

bool TPlcModuleFrame::CommitBlockEdit(TPlcAddrForm& editor, int b, bool askWheneverKindClassChanges) {
  AlmBlockDbaseObject& block = table::Block(b);
  const bool classChanges = KindClassChanges(b, block.Kind, editor.Kind);
  const bool conflict = classChanges && BlockHasConflictingPoint(b, editor.Kind);
  if (askWheneverKindClassChanges ? classChanges : conflict) {
    const int answer = platform::MessageBox("Type Changed", TypeChangedQuestion(b), platform::MsgIcon::Warning,
                                            platform::mbOKCancel);
    if (answer != platform::mrOk) return false;
  }
  editor.ApplyPendingChanges();
  if (editor.BlockChanged(block)) {
    MainForm->Changed = 1;
    editor.StoreBlock(block);
    // The record follows the object at once, as every other change does.
    block.Encode(&MainForm->Changed);
  }
  if (classChanges) RetypeConflictingPoints(b, block.Kind);
  return true;
}

void TPlcModuleFrame::RedrawPointGrid() {
  if (MainWindow) MainWindow->FramePointGrid->ShowPoints(0, table::PointCount - 1);
}
