// What the two PLC module pages (P1 and P2) share: the slot they show, the
// block of their block grid's current row, scrolling the main window's point
// grid to that block, new-module block defaults, and opening and committing
// an edit of a block in the PLC block address editor.
#pragma once
#include <initializer_list>
#include <string>

#include "platform/vcl/Grids.h"
#include "vesk/shell/ModuleFrame.h"

class TPlcAddrForm;

class TPlcModuleFrame : public TModuleFrame {
 public:
  TPlcModuleFrame(QWidget* parent, const std::string& name, int helpContext);

  int PageSlot = 0;       // the slot whose page is shown
  int SelectedBlock = 0;  // block of the block grid's current row (0-31)

  // The mask of the pages' IPv4 address edits: four groups of up to three
  // digits, unfilled places blank.
  static constexpr const char* AddressMask = "999.999.999.999;1; ";

 protected:
  // A drop-down list.
  static vcl::TComboBox* List(QWidget* parent, const std::string& name, std::initializer_list<const char*> items);

  // The block grid of the "Block Addresses" tab: 33 rows (row 0 the header,
  // row b + 1 block b), rows of 16 pixels, row selection.
  vcl::TStringGrid* AddBlockGrid(QWidget* tab, const std::string& name, int columns);
  // A row r >= 1 of the grid became current: its block is selected and the
  // point grid shows the block's points (the header row cannot be chosen).
  void BlockRowSelected(int row, bool& canSelect);

  // A slot that has just become a PLC module: block 0's unit ID becomes 1,
  // the slot's block gets its defaults (the kind and protocol given, owned
  // by the slot, poll bytes 240) and block 0's unit ID, and its 16 points
  // become PLC bits. Both blocks are encoded.
  static void SetPlcBlockDefaults(int slot, int block, int protocol, int kind);

  // Gives the editor the context of block b: the owning slot's module type,
  // this page's module type and the block number.
  static void SetEditorContext(TPlcAddrForm& editor, int block, int pageModuleType);
  // After the editor ended with OK: when the block's kind class changes
  // (asked always, or only when a point of the block does not fit the new
  // kind) the "Type Changed" question comes first and Cancel keeps every
  // record as it was; otherwise the editor's pending changes are made, the
  // block takes the editor's values and the points that no longer fit are
  // re-typed. False when the user cancelled.
  static bool CommitBlockEdit(TPlcAddrForm& editor, int block, bool askWheneverKindClassChanges);
  // Rewrites every row of the main window's point grid.
  static void RedrawPointGrid();
};
