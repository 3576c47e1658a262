// TStringGrid: rows and columns of text as the class library numbers them:
// with FixedRows 1, row 0 is the fixed header row (it stays in view) and the
// data rows are 1 .. RowCount-1. Rows have their own heights (RowHeights(0)
// is the header's), columns their widths.
//   OnSelectCell  before the current cell moves, by the user or by code
//                 (SetRow/SetCol); CanSelect false refuses the move
//   OnClick       the user moved the current cell, or clicked it
//   OnDrawCell    each cell drawn (after the default text unless
//                 DefaultDrawing is false); Canvas() draws it
//   OnSetEditText each change typed in the in-place editor (goEditing)
//   OnTopLeftChanged the grid scrolled
// MouseToCell maps the coordinates of OnMouseDown to a cell.
#pragma once
#include <QTableView>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

namespace vcl {

using TGridOptions = unsigned;
constexpr TGridOptions goFixedVertLine = 0x1, goFixedHorzLine = 0x2, goVertLine = 0x4, goHorzLine = 0x8,
                       goRangeSelect = 0x10, goDrawFocusSelected = 0x20, goRowSizing = 0x40, goColSizing = 0x80,
                       goEditing = 0x400, goTabs = 0x800, goRowSelect = 0x1000, goAlwaysShowEditor = 0x2000,
                       goThumbTracking = 0x4000;

using TGridDrawState = unsigned;
constexpr TGridDrawState gdSelected = 1, gdFocused = 2, gdFixed = 4;

using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const std::string& Value)>;

enum TGridScrollBars { sbNone, sbHorizontal, sbVertical, sbBoth };

class TStringGrid : public QTableView, public TControl {
 public:
  TStringGrid(QWidget* parent, const std::string& name);
  ~TStringGrid() override;

  int ColCount() const { return cols_; }
  void SetColCount(int n);
  int RowCount() const { return rows_; }
  void SetRowCount(int n);
  int FixedRows() const { return fixed_; }
  void SetFixedRows(int n);  // 0 or 1

  std::string Cells(int col, int row) const;
  void SetCells(int col, int row, const std::string& text);
  // Cells set between BeginUpdate and EndUpdate are redrawn once, at the
  // outermost EndUpdate (for code that rewrites many cells at once).
  void BeginUpdate();
  void EndUpdate();

  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int h);
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);

  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions o);
  bool DefaultDrawing() const { return defaultDrawing_; }
  void SetDefaultDrawing(bool on) { defaultDrawing_ = on; viewport()->update(); }
  void SetScrollBars(TGridScrollBars s);

  int Row() const;
  int Col() const;
  void SetRow(int row);
  void SetCol(int col);
  int TopRow() const;
  void SetTopRow(int row);
  int VisibleRowCount() const;
  int GridLineWidth() const { return 1; }

  bool EditorMode() const;
  void SetEditorMode(bool on);

  void MouseToCell(int x, int y, int& col, int& row) const;
  TRect CellRect(int col, int row) const;
  // The canvas of the cell being drawn (only inside OnDrawCell).
  TCanvas* Canvas() const { return canvas_; }

  TSelectCellEvent OnSelectCell;
  TDrawCellEvent OnDrawCell;
  TSetEditEvent OnSetEditText;
  TNotifyEvent OnClick, OnTopLeftChanged;

  // Drawing entry used by the view and the header.
  void DrawCell(QPainter* p, int col, int row, const QRect& rect, TGridDrawState state, bool defaultText);

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  class Model;
  class Selection;
  class Delegate;
  class Header;
  friend class Model;
  friend class Selection;
  friend class Delegate;
  bool MoveTo(int col, int row, bool byUser);
  void Reshape();
  void ApplyHeights();

  std::unique_ptr<Model> model_;
  Selection* selection_ = nullptr;
  Header* header_ = nullptr;
  std::vector<std::vector<std::string>> cells_;  // [row][col]
  std::vector<int> colWidths_, rowHeights_;
  int cols_ = 5, rows_ = 5, fixed_ = 1;
  int defaultRowHeight_ = 24, defaultColWidth_ = 64;
  TGridOptions options_ = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
  bool defaultDrawing_ = true;
  bool byCode_ = false;
  int updating_ = 0;
  bool headerChanged_ = false, cellsChanged_ = false;
  TCanvas* canvas_ = nullptr;
};

// Holds a grid's redrawing of changed cells for its lifetime.
class TGridUpdate {
 public:
  explicit TGridUpdate(TStringGrid& grid) : grid_(grid) { grid_.BeginUpdate(); }
  ~TGridUpdate() { grid_.EndUpdate(); }
  TGridUpdate(const TGridUpdate&) = delete;
  TGridUpdate& operator=(const TGridUpdate&) = delete;

 private:
  TStringGrid& grid_;
};

}  // namespace vcl
