#include "platform/vcl/Grids.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/core/CodePage.h"
#include "platform/vcl/EntryClicks.h"

namespace vcl {

using platform::FromCp1252;
using platform::ToCp1252;

// Data rows of the grid; the fixed row is the header.
class TStringGrid::Model : public QAbstractTableModel {
 public:
  explicit Model(TStringGrid* g) : g_(g) {}
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : std::max(0, g_->rows_ - g_->fixed_);
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : g_->cols_; }
  QVariant data(const QModelIndex& i, int role) const override {
    if (role == Qt::DisplayRole || role == Qt::EditRole)
      return FromCp1252(g_->Cells(i.column(), i.row() + g_->fixed_));
    return {};
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && g_->fixed_ > 0) return FromCp1252(g_->Cells(section, 0));
    return {};
  }
  bool setData(const QModelIndex& i, const QVariant& v, int role) override {
    if (role != Qt::EditRole) return false;
    g_->SetCells(i.column(), i.row() + g_->fixed_, ToCp1252(v.toString()));
    return true;
  }
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (g_->options_ & goEditing) f |= Qt::ItemIsEditable;
    return i.isValid() ? f : Qt::NoItemFlags;
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void CellChanged(int col, int row) {
    if (row < g_->fixed_) {
      emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
      QModelIndex i = index(row - g_->fixed_, col);
      emit dataChanged(i, i);
    }
  }

 private:
  TStringGrid* g_;
};

// Every move of the current cell asks OnSelectCell first; the selection is
// the current cell (or its row).
class TStringGrid::Selection : public QItemSelectionModel {
 public:
  Selection(TStringGrid* g, QAbstractItemModel* m) : QItemSelectionModel(m, g), g_(g) {}
  void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags) override {
    if (!index.isValid()) return;
    g_->MoveTo(index.column(), index.row() + g_->fixed_, !g_->byCode_);
  }
  void select(const QModelIndex&, QItemSelectionModel::SelectionFlags) override {}
  void select(const QItemSelection& s, QItemSelectionModel::SelectionFlags f) override {
    if (internal_) QItemSelectionModel::select(s, f);
  }
  void Place(const QModelIndex& index, bool rows) {
    internal_ = true;
    QItemSelectionModel::setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    QItemSelectionModel::select(QItemSelection(index, index),
                                QItemSelectionModel::ClearAndSelect | (rows ? QItemSelectionModel::Rows
                                                                            : QItemSelectionModel::NoUpdate));
    internal_ = false;
  }

 private:
  TStringGrid* g_;
  bool internal_ = false;
};

class TStringGrid::Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(TStringGrid* g) : QStyledItemDelegate(g), g_(g) {}
  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& i) const override {
    TGridDrawState s = 0;
    if (opt.state & QStyle::State_Selected) s |= gdSelected;
    if (i == g_->currentIndex() && g_->hasFocus()) s |= gdFocused;
    if (g_->defaultDrawing_) QStyledItemDelegate::paint(p, opt, i);
    g_->DrawCell(p, i.column(), i.row() + g_->fixed_, opt.rect, s, false);
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& i) const override {
    auto* e = new QLineEdit(parent);
    e->setFrame(false);
    int col = i.column(), row = i.row() + g_->fixed_;
    QObject::connect(e, &QLineEdit::textEdited, g_, [this, col, row](const QString& t) {
      // The cell follows each keystroke, as the class library's editor does.
      std::string value = ToCp1252(t);
      g_->cells_[size_t(row)][size_t(col)] = value;
      FireGuarded(g_->OnSetEditText, g_, col, row, value);
    });
    return e;
  }

 private:
  TStringGrid* g_;
};

// The fixed row: drawn through the grid so OnDrawCell paints it too.
class TStringGrid::Header : public QHeaderView {
 public:
  explicit Header(TStringGrid* g) : QHeaderView(Qt::Horizontal, g), g_(g) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setMinimumSectionSize(0);
  }
  // The fixed row is as high as the grid makes it (a fixed height), so its
  // size hint needs no measuring of every section's text, which each new
  // layout of the grid would otherwise repeat.
  QSize sizeHint() const override {
    if (minimumHeight() == maximumHeight()) return QSize(defaultSectionSize(), maximumHeight());
    return QHeaderView::sizeHint();
  }

 protected:
  void paintSection(QPainter* p, const QRect& rect, int section) const override {
    if (g_->defaultDrawing_) QHeaderView::paintSection(p, rect, section);
    g_->DrawCell(p, section, 0, rect, gdFixed, false);
  }

 private:
  TStringGrid* g_;
};

TStringGrid::TStringGrid(QWidget* parent, const std::string& name)
    : QTableView(parent), TControl(this, name), model_(std::make_unique<Model>(this)) {
  header_ = new Header(this);
  setHorizontalHeader(header_);
  setModel(model_.get());
  selection_ = new Selection(this, model_.get());
  setSelectionModel(selection_);
  setItemDelegate(new Delegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(0);
  setWordWrap(false);
  Reshape();
  SetOptions(options_);
  auto scrolled = [this](int) { FireGuarded(OnTopLeftChanged, this); };
  QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
  QObject::connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
}

TStringGrid::~TStringGrid() {
  // The model goes first, while the grid is whole: the views let go of a
  // model that is destroyed (far cheaper than handing them another).
  model_.reset();
}

void TStringGrid::Reshape() {
  int row = Row(), col = Col();
  cells_.resize(size_t(rows_));
  for (auto& r : cells_) r.resize(size_t(cols_));
  colWidths_.resize(size_t(cols_), defaultColWidth_);
  rowHeights_.resize(size_t(rows_), defaultRowHeight_);
  byCode_ = true;
  model_->Reset();
  byCode_ = false;
  header_->setVisible(fixed_ > 0);
  for (int c = 0; c < cols_; ++c) setColumnWidth(c, colWidths_[size_t(c)]);
  ApplyHeights();
  byCode_ = true;
  if (rows_ > fixed_ && cols_ > 0)
    selection_->Place(model_->index(std::clamp(row, fixed_, rows_ - 1) - fixed_, std::clamp(col, 0, cols_ - 1)),
                      options_ & goRowSelect);
  byCode_ = false;
}

void TStringGrid::ApplyHeights() {
  // The default size goes to every row; the rows of another height follow.
  verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
  for (int r = fixed_; r < rows_; ++r)
    if (rowHeights_[size_t(r)] != defaultRowHeight_) verticalHeader()->resizeSection(r - fixed_, rowHeights_[size_t(r)]);
  if (fixed_ > 0) header_->setFixedHeight(rowHeights_[0]);
}

void TStringGrid::SetColCount(int n) {
  cols_ = std::max(0, n);
  Reshape();
}

void TStringGrid::SetRowCount(int n) {
  rows_ = std::max(fixed_, n);
  Reshape();
}

void TStringGrid::SetFixedRows(int n) {
  fixed_ = std::clamp(n, 0, 1);
  Reshape();
}

std::string TStringGrid::Cells(int col, int row) const {
  if (row < 0 || size_t(row) >= cells_.size() || col < 0 || size_t(col) >= cells_[size_t(row)].size()) return {};
  return cells_[size_t(row)][size_t(col)];
}

void TStringGrid::SetCells(int col, int row, const std::string& text) {
  if (row < 0 || size_t(row) >= cells_.size() || col < 0 || size_t(col) >= cells_[size_t(row)].size()) return;
  cells_[size_t(row)][size_t(col)] = text;
  if (updating_ == 0) model_->CellChanged(col, row);
  else if (row < fixed_) headerChanged_ = true;
  else cellsChanged_ = true;
}

void TStringGrid::BeginUpdate() { ++updating_; }

void TStringGrid::EndUpdate() {
  if (updating_ == 0 || --updating_ > 0) return;
  if (headerChanged_ && cols_ > 0) emit model_->headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
  if (cellsChanged_ && rows_ > fixed_ && cols_ > 0)
    emit model_->dataChanged(model_->index(0, 0), model_->index(rows_ - fixed_ - 1, cols_ - 1));
  headerChanged_ = cellsChanged_ = false;
}

int TStringGrid::ColWidths(int col) const { return colWidths_.at(size_t(col)); }

void TStringGrid::SetColWidths(int col, int width) {
  if (col < 0 || col >= cols_) return;
  colWidths_[size_t(col)] = width;
  setColumnWidth(col, width);
}

void TStringGrid::SetDefaultRowHeight(int h) {
  defaultRowHeight_ = h;
  std::fill(rowHeights_.begin(), rowHeights_.end(), h);
  ApplyHeights();
}

int TStringGrid::RowHeights(int row) const { return rowHeights_.at(size_t(row)); }

void TStringGrid::SetRowHeights(int row, int height) {
  if (row < 0 || row >= rows_) return;
  rowHeights_[size_t(row)] = height;
  ApplyHeights();
}

void TStringGrid::SetOptions(TGridOptions o) {
  options_ = o;
  setShowGrid(o & (goVertLine | goHorzLine));
  setSelectionBehavior(o & goRowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  setEditTriggers(o & goEditing ? (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed)
                                : QAbstractItemView::NoEditTriggers);
  if (!(o & goEditing) && EditorMode()) SetEditorMode(false);
  viewport()->update();
}

void TStringGrid::SetScrollBars(TGridScrollBars s) {
  setHorizontalScrollBarPolicy(s == sbHorizontal || s == sbBoth ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(s == sbVertical || s == sbBoth ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

int TStringGrid::Row() const {
  QModelIndex i = selection_ ? selection_->currentIndex() : QModelIndex();
  return i.isValid() ? i.row() + fixed_ : fixed_;
}

int TStringGrid::Col() const {
  QModelIndex i = selection_ ? selection_->currentIndex() : QModelIndex();
  return i.isValid() ? i.column() : 0;
}

bool TStringGrid::MoveTo(int col, int row, bool byUser) {
  if (row < fixed_ || row >= rows_ || col < 0 || col >= cols_) return false;
  if (row == Row() && col == Col() && selection_->currentIndex().isValid()) return true;
  bool can = true;
  if (byUser) FireGuarded(OnSelectCell, this, col, row, can);
  else Fire(OnSelectCell, this, col, row, can);
  if (!can) return false;
  selection_->Place(model_->index(row - fixed_, col), options_ & goRowSelect);
  viewport()->update();
  if (byUser) FireGuarded(OnClick, this);
  return true;
}

void TStringGrid::mousePressEvent(QMouseEvent* e) {
  if (PressedCurrentEntry(*this, *e, [&] { QTableView::mousePressEvent(e); })) FireGuarded(OnClick, this);
}

void TStringGrid::SetRow(int row) {
  byCode_ = true;
  MoveTo(Col(), row, false);
  byCode_ = false;
  if (row >= fixed_ && row < rows_) scrollTo(model_->index(Row() - fixed_, Col()));
}

void TStringGrid::SetCol(int col) {
  byCode_ = true;
  MoveTo(col, Row(), false);
  byCode_ = false;
}

int TStringGrid::TopRow() const { return verticalScrollBar()->value() + fixed_; }

void TStringGrid::SetTopRow(int row) { verticalScrollBar()->setValue(std::max(0, row - fixed_)); }

int TStringGrid::VisibleRowCount() const {
  int h = viewport()->height(), n = 0, y = 0;
  for (int r = TopRow(); r < rows_; ++r) {
    y += rowHeights_[size_t(r)];
    if (y > h) break;
    ++n;
  }
  return n;
}

bool TStringGrid::EditorMode() const { return state() == QAbstractItemView::EditingState; }

void TStringGrid::SetEditorMode(bool on) {
  QModelIndex i = currentIndex();
  if (on && (options_ & goEditing) && i.isValid()) edit(i);
  if (!on && EditorMode())
    if (QWidget* e = indexWidget(i) ? indexWidget(i) : viewport()->focusWidget()) {
      commitData(e);
      closeEditor(e, QAbstractItemDelegate::NoHint);
    }
}

void TStringGrid::MouseToCell(int x, int y, int& col, int& row) const {
  col = -1;
  row = -1;
  QPoint v = viewport()->mapFrom(this, QPoint(x, y));
  int headerHeight = fixed_ > 0 ? header_->height() : 0;
  col = columnAt(v.x());
  if (fixed_ > 0 && y < viewport()->y() && y >= viewport()->y() - headerHeight) {
    row = 0;
    return;
  }
  int r = rowAt(v.y());
  row = r >= 0 ? r + fixed_ : -1;
}

TRect TStringGrid::CellRect(int col, int row) const {
  if (row < fixed_) {
    QRect r(header_->sectionViewportPosition(col) + viewport()->x(), header_->y(), header_->sectionSize(col),
            header_->height());
    return TRect::From(r);
  }
  QRect r(columnViewportPosition(col), rowViewportPosition(row - fixed_), columnWidth(col), rowHeight(row - fixed_));
  return TRect::From(r.translated(viewport()->pos()));
}

void TStringGrid::DrawCell(QPainter* p, int col, int row, const QRect& rect, TGridDrawState state, bool) {
  if (!OnDrawCell) return;
  p->save();
  p->setClipRect(rect);
  TCanvas canvas(p);
  canvas.Font.Assign(Font());
  canvas.Brush.Color = state & gdFixed ? clBtnFace : (state & gdSelected ? clHighlight : Color());
  canvas_ = &canvas;
  Application().Guard([&] { OnDrawCell(this, col, row, TRect::From(rect), state); });
  canvas_ = nullptr;
  p->restore();
}

}  // namespace vcl
