#include "platform/vcl/Lists.h"

#include <QGridLayout>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/core/CodePage.h"
#include "platform/vcl/EntryClicks.h"

namespace vcl {

using platform::FromCp1252;
using platform::ToCp1252;

// ---- TListBox ----

class TListBox::ItemList : public TStrings {
 public:
  explicit ItemList(TListBox* box) : box_(box) {}
  int Count() const override { return box_->count(); }
  void Clear() override { Quiet([&] { box_->clear(); }); }

 protected:
  std::string DoGet(int i) const override { return ToCp1252(box_->item(i)->text()); }
  void DoPut(int i, const std::string& s) override { box_->item(i)->setText(FromCp1252(s)); }
  void DoInsert(int i, const std::string& s) override {
    Quiet([&] {
      int row = box_->currentRow();
      box_->insertItem(i, FromCp1252(s));
      if (QListWidgetItem* it = box_->item(i)) it->setSizeHint(QSize(0, box_->itemHeight_));
      if (row < 0) box_->setCurrentRow(-1);
    });
  }
  void DoDelete(int i) override {
    Quiet([&] {
      int row = box_->currentRow();
      delete box_->takeItem(i);
      if (row == i) box_->setCurrentRow(-1);
    });
  }
  int DoAdd(const std::string& s) override {
    if (!box_->sorted_) return TStrings::DoAdd(s);
    const int i = SortedAddIndex(*this, s);
    DoInsert(i, s);
    return i;
  }
  void DoInsertMany(int i, const std::vector<std::string>& lines) override {
    if (!box_->sorted_) return TStrings::DoInsertMany(i, lines);
    for (const std::string& l : lines) DoAdd(l);
  }

 private:
  template <class F>
  void Quiet(F&& f) {
    box_->byCode_ = true;
    f();
    box_->byCode_ = false;
  }
  TListBox* box_;
};

class TListBox::Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(TListBox* box) : QStyledItemDelegate(box), box_(box) {}
  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
    if (box_->style_ != lbOwnerDrawFixed) {
      QStyledItemDelegate::paint(p, opt, index);
      return;
    }
    TOwnerDrawState state = 0;
    if (opt.state & QStyle::State_Selected) state |= odSelected;
    if (opt.state & QStyle::State_HasFocus) state |= odFocused;
    if (!(opt.state & QStyle::State_Enabled)) state |= odDisabled;
    box_->DrawItem(p, index.row(), opt.rect, state);
  }
  QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(opt, index);
    if (box_->style_ == lbOwnerDrawFixed) s.setHeight(box_->itemHeight_);
    return s;
  }

 private:
  TListBox* box_;
};

TListBox::TListBox(QWidget* parent, const std::string& name)
    : QListWidget(parent), TControl(this, name), items_(std::make_unique<ItemList>(this)) {
  setItemDelegate(new Delegate(this));
  setUniformItemSizes(true);
  QObject::connect(this, &QListWidget::currentRowChanged, [this](int) {
    if (!byCode_) FireGuarded(OnClick, this);
  });
}

void TListBox::focusInEvent(QFocusEvent* e) {
  const bool none = currentRow() < 0;
  byCode_ = true;
  QListWidget::focusInEvent(e);
  if (none && currentRow() >= 0) {
    setCurrentRow(-1);
    clearSelection();
  }
  byCode_ = false;
}

void TListBox::mousePressEvent(QMouseEvent* e) {
  if (PressedCurrentEntry(*this, *e, [&] { QListWidget::mousePressEvent(e); })) FireGuarded(OnClick, this);
}

void TListBox::SetItemIndex(int index) {
  byCode_ = true;
  setCurrentRow(index >= 0 && index < count() ? index : -1);
  if (index < 0) clearSelection();
  byCode_ = false;
}

int TListBox::TopIndex() const {
  QListWidgetItem* it = itemAt(QPoint(1, 1));
  return it ? row(it) : 0;
}

void TListBox::SetTopIndex(int index) {
  if (QListWidgetItem* it = item(index)) scrollToItem(it, QAbstractItemView::PositionAtTop);
}

void TListBox::SetStyle(TListBoxStyle style) {
  style_ = style;
  doItemsLayout();
}

void TListBox::SetItemHeight(int h) {
  itemHeight_ = h;
  for (int i = 0; i < count(); ++i) item(i)->setSizeHint(QSize(0, h));
  doItemsLayout();
}

void TListBox::SetSorted(bool on) {
  if (on && !sorted_ && count() > 1) {
    std::vector<std::string> lines = items_->ToVector();
    SortListText(lines);
    const int row = currentRow();
    const std::string current = row >= 0 ? items_->Get(row) : std::string();
    items_->Clear();
    items_->AddStrings(lines);
    if (row >= 0) SetItemIndex(items_->IndexOf(current));
  }
  sorted_ = on;
}

void TListBox::DrawItem(QPainter* painter, int index, const QRect& rect, TOwnerDrawState state) {
  TCanvas canvas(painter);
  canvas.Font.Assign(Font());
  canvas.Brush.Color = (state & odSelected) ? clHighlight : Color();
  if (state & odSelected) canvas.Font.SetColor(clHighlightText);
  TRect r = TRect::From(rect);
  if (!OnDrawItem) {
    canvas.TextRect(r, r.Left + 2, r.Top, items_->Get(index));
    return;
  }
  canvas_ = &canvas;
  struct Reset { TCanvas*& c; ~Reset() { c = nullptr; } } reset{canvas_};
  Application().Guard([&] { OnDrawItem(this, index, r, state); });
}

// ---- TRadioGroup ----

class TRadioGroup::ItemList : public TStrings {
 public:
  explicit ItemList(TRadioGroup* g) : g_(g) {}
  int Count() const override { return int(lines_.size()); }
  void Clear() override { Set({}); }

 protected:
  std::string DoGet(int i) const override { return lines_[size_t(i)]; }
  void DoPut(int i, const std::string& s) override {
    lines_[size_t(i)] = s;
    g_->buttons_[size_t(i)]->setText(FromCp1252(s));
  }
  void DoInsert(int i, const std::string& s) override {
    auto l = lines_;
    l.insert(l.begin() + i, s);
    Set(l);
  }
  void DoDelete(int i) override {
    auto l = lines_;
    l.erase(l.begin() + i);
    Set(l);
  }

 private:
  void Set(const std::vector<std::string>& l) {
    lines_ = l;
    g_->Rebuild(l);
  }
  TRadioGroup* g_;
  std::vector<std::string> lines_;
};

TRadioGroup::TRadioGroup(QWidget* parent, const std::string& name, const std::string& caption)
    : QGroupBox(parent), TControl(this, name), items_(std::make_unique<ItemList>(this)) {
  new QGridLayout(this);
  SetCaption(caption);
}

TRadioGroup::~TRadioGroup() = default;

std::string TRadioGroup::Caption() const { return ToCp1252(title()); }
void TRadioGroup::SetCaption(const std::string& caption) { setTitle(FromCp1252(caption)); }

void TRadioGroup::Rebuild(const std::vector<std::string>& items) {
  for (QRadioButton* b : buttons_) delete b;
  buttons_.clear();
  auto* grid = static_cast<QGridLayout*>(layout());
  int rows = (int(items.size()) + columns_ - 1) / std::max(1, columns_);
  for (size_t i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(FromCp1252(items[i]), this);
    b->setObjectName(QString::fromStdString(Name() + "_" + std::to_string(i)));
    grid->addWidget(b, int(i) % std::max(1, rows), int(i) / std::max(1, rows));
    QObject::connect(b, &QAbstractButton::toggled, [this, i](bool on) {
      if (!on || byCode_) return;
      itemIndex_ = int(i);
      FireGuarded(OnClick, this);
    });
    buttons_.push_back(b);
  }
  if (itemIndex_ >= int(buttons_.size())) itemIndex_ = -1;
  if (itemIndex_ >= 0) {
    byCode_ = true;
    buttons_[size_t(itemIndex_)]->setChecked(true);
    byCode_ = false;
  }
}

void TRadioGroup::SetItemIndex(int index) {
  if (index < -1 || index >= int(buttons_.size())) index = -1;
  if (index == itemIndex_) return;
  byCode_ = true;
  if (itemIndex_ >= 0) {
    QRadioButton* old = buttons_[size_t(itemIndex_)];
    old->setAutoExclusive(false);
    old->setChecked(false);
    old->setAutoExclusive(true);
  }
  itemIndex_ = index;
  if (index >= 0) buttons_[size_t(index)]->setChecked(true);
  byCode_ = false;
  if (index >= 0) Fire(OnClick, this);
}

void TRadioGroup::SetColumns(int n) {
  columns_ = std::max(1, n);
  Rebuild(items_->ToVector());
}

}  // namespace vcl
