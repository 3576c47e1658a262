#include "platform/vcl/ComCtrls.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/core/CodePage.h"

namespace vcl {

using platform::FromCp1252;
using platform::ToCp1252;

namespace {
// A tab change by the user: OnChanging may refuse it, then OnChange.
// setIndex changes the index without raising events.
template <class SetIndex>
void UserTabChange(TObject* sender, int& shown, int next, const TTabChangingEvent& changing,
                   const TNotifyEvent& change, SetIndex setIndex) {
  if (next == shown) return;
  bool allow = true;
  if (changing) {
    setIndex(shown);
    FireGuarded(changing, sender, allow);
    if (!allow) return;
    setIndex(next);
  }
  shown = next;
  FireGuarded(change, sender);
}
}  // namespace

// ---- TPageControl / TTabSheet ----

TPageControl::TPageControl(QWidget* parent, const std::string& name) : QTabWidget(parent), TControl(this, name) {
  // Every tab shows its whole caption: a layout gives the control room for
  // all of them rather than scrolling them.
  setUsesScrollButtons(false);
  QObject::connect(this, &QTabWidget::currentChanged, [this](int i) {
    if (byCode_) return;
    UserTabChange(this, shown_, i, OnChanging, OnChange, [this](int k) {
      byCode_ = true;
      setCurrentIndex(k);
      byCode_ = false;
    });
  });
}

TPageControl::~TPageControl() {
  // The sheets go with the page widget after this; they must not call back.
  for (TTabSheet* s : sheets_) s->pc_ = nullptr;
}

void TPageControl::Added(TTabSheet* sheet) {
  byCode_ = true;
  sheets_.push_back(sheet);
  addTab(sheet, FromCp1252(sheet->Caption()));
  shown_ = currentIndex();
  byCode_ = false;
}

void TPageControl::Removed(TTabSheet* sheet) {
  byCode_ = true;
  sheets_.erase(std::remove(sheets_.begin(), sheets_.end(), sheet), sheets_.end());
  int i = indexOf(sheet);
  if (i >= 0) removeTab(i);
  shown_ = currentIndex();
  byCode_ = false;
}

TTabSheet* TPageControl::ActivePage() const { return dynamic_cast<TTabSheet*>(currentWidget()); }

void TPageControl::SetActivePage(TTabSheet* sheet) {
  byCode_ = true;
  setCurrentWidget(sheet);
  shown_ = currentIndex();
  byCode_ = false;
}

int TPageControl::ActivePageIndex() const { return currentIndex(); }
void TPageControl::SetActivePageIndex(int i) {
  if (i >= 0 && i < PageCount()) SetActivePage(Pages(i));
}

TTabSheet::TTabSheet(TPageControl* pc, const std::string& name, const std::string& caption)
    : QWidget(pc), TControl(this, name), pc_(pc), caption_(caption) {
  pc->Added(this);
}

TTabSheet::~TTabSheet() {
  if (pc_) pc_->Removed(this);
}

void TTabSheet::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (!pc_) return;
  if (int i = pc_->indexOf(this); i >= 0) pc_->setTabText(i, FromCp1252(caption));
}

bool TTabSheet::TabVisible() const { return pc_ && pc_->isTabVisible(pc_->indexOf(this)); }
void TTabSheet::SetTabVisible(bool on) {
  if (!pc_) return;
  pc_->byCode_ = true;
  pc_->setTabVisible(pc_->indexOf(this), on);
  pc_->shown_ = pc_->currentIndex();
  pc_->byCode_ = false;
}
int TTabSheet::PageIndex() const { return pc_ ? pc_->indexOf(const_cast<TTabSheet*>(this)) : -1; }

// ---- TTabControl ----

class TTabControl::TabList : public TStrings {
 public:
  explicit TabList(TTabControl* t) : t_(t) {}
  int Count() const override { return t_->bar_->count(); }
  void Clear() override {
    Quiet([&] {
      while (t_->bar_->count()) t_->bar_->removeTab(0);
    });
  }

 protected:
  std::string DoGet(int i) const override { return ToCp1252(t_->bar_->tabText(i)); }
  void DoPut(int i, const std::string& s) override { t_->bar_->setTabText(i, FromCp1252(s)); }
  void DoInsert(int i, const std::string& s) override { Quiet([&] { t_->bar_->insertTab(i, FromCp1252(s)); }); }
  void DoDelete(int i) override { Quiet([&] { t_->bar_->removeTab(i); }); }

 private:
  template <class F>
  void Quiet(F&& f) {
    t_->byCode_ = true;
    f();
    t_->shown_ = t_->bar_->currentIndex();
    t_->byCode_ = false;
  }
  TTabControl* t_;
};

TTabControl::TTabControl(QWidget* parent, const std::string& name)
    : QWidget(parent), TControl(this, name), tabs_(std::make_unique<TabList>(this)) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  bar_ = new QTabBar(this);
  client_ = new QWidget(this);
  l->addWidget(bar_);
  l->addWidget(client_, 1);
  QObject::connect(bar_, &QTabBar::currentChanged, [this](int i) {
    if (byCode_) return;
    UserTabChange(this, shown_, i, OnChanging, OnChange, [this](int k) {
      byCode_ = true;
      bar_->setCurrentIndex(k);
      byCode_ = false;
    });
  });
}

int TTabControl::TabIndex() const { return bar_->currentIndex(); }
void TTabControl::SetTabIndex(int i) {
  byCode_ = true;
  bar_->setCurrentIndex(i);
  shown_ = bar_->currentIndex();
  byCode_ = false;
}

// ---- TTreeView ----

std::string TTreeNode::Text() const { return ToCp1252(text(0)); }
void TTreeNode::SetText(const std::string& t) { setText(0, FromCp1252(t)); }
int TTreeNode::Level() const {
  int n = 0;
  for (QTreeWidgetItem* p = parent(); p; p = p->parent()) ++n;
  return n;
}
void TTreeNode::Expand(bool recurse) {
  setExpanded(true);
  if (recurse)
    for (int i = 0; i < childCount(); ++i) static_cast<TTreeNode*>(child(i))->Expand(true);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const std::string& text) {
  auto* n = new TTreeNode();
  n->SetText(text);
  if (parent) parent->addChild(n);
  else view_->addTopLevelItem(n);
  return n;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const std::string& text) {
  return AddChild(sibling ? sibling->Parent() : nullptr, text);
}

void TTreeNodes::Clear() { view_->clear(); }

int TTreeNodes::Count() const {
  int n = 0;
  for (QTreeWidgetItemIterator it(view_); *it; ++it) ++n;
  return n;
}

TTreeNode* TTreeNodes::GetFirstNode() const { return static_cast<TTreeNode*>(view_->topLevelItem(0)); }

TTreeView::TTreeView(QWidget* parent, const std::string& name)
    : QTreeWidget(parent), TControl(this, name), nodes_(this) {
  setHeaderHidden(true);
  setColumnCount(1);
  QObject::connect(this, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
    if (!byCode_) FireGuarded(OnChange, this, static_cast<TTreeNode*>(now));
  });
}

TTreeNode* TTreeView::Selected() const { return static_cast<TTreeNode*>(currentItem()); }

void TTreeView::SetSelected(TTreeNode* node) {
  if (node == currentItem()) return;
  byCode_ = true;
  setCurrentItem(node);
  byCode_ = false;
  Fire(OnChange, this, node);
}

void TTreeView::SetReadOnly(bool on) { setEditTriggers(on ? NoEditTriggers : (DoubleClicked | EditKeyPressed)); }

// ---- TTrackBar ----

TTrackBar::TTrackBar(QWidget* parent, const std::string& name, TTrackBarOrientation o)
    : QSlider(o == trVertical ? Qt::Vertical : Qt::Horizontal, parent), TControl(this, name) {
  if (o == trVertical) {
    // Minimum at the top, and the up key moves towards it.
    setInvertedAppearance(true);
    setInvertedControls(true);
  }
  setRange(0, 10);
  SetTickStyle(tsAuto);
  // The wheel over the bar takes the focus before it moves the bar, so that
  // a handler that stores only the focused control's changes stores it.
  setFocusPolicy(Qt::WheelFocus);
  QObject::connect(this, &QSlider::valueChanged, [this](int) {
    if (!byCode_) FireGuarded(OnChange, this);
  });
}

template <class F>
static void ChangeQuietly(TTrackBar* t, bool& byCode, F&& f) {
  int before = t->value();
  byCode = true;
  f();
  byCode = false;
  if (t->value() != before) Fire(t->OnChange, t);
}

void TTrackBar::SetMin(int v) { ChangeQuietly(this, byCode_, [&] { setMinimum(v); }); }
void TTrackBar::SetMax(int v) { ChangeQuietly(this, byCode_, [&] { setMaximum(v); }); }
void TTrackBar::SetRange(int min, int max) { ChangeQuietly(this, byCode_, [&] { setRange(min, max); }); }
void TTrackBar::SetPosition(int v) { ChangeQuietly(this, byCode_, [&] { setValue(v); }); }

void TTrackBar::SetFrequency(int f) {
  frequency_ = f;
  setTickInterval(f);
}

void TTrackBar::SetTickStyle(TTickStyle s) {
  tickStyle_ = s;
  setTickPosition(s == tsAuto ? QSlider::TicksBelow : QSlider::NoTicks);
  setTickInterval(frequency_);
  update();
}

void TTrackBar::SetTick(int v) {
  ticks_.push_back(v);
  update();
}

void TTrackBar::ClearTicks() {
  ticks_.clear();
  update();
}

void TTrackBar::SetSelStart(int v) {
  selStart_ = v;
  update();
}

void TTrackBar::SetSelEnd(int v) {
  selEnd_ = v;
  update();
}

void TTrackBar::SetSliderVisible(bool on) {
  sliderVisible_ = on;
  update();
}

int TTrackBar::PixelOf(int v) const {
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
  QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
  bool vertical = orientation() == Qt::Vertical;
  int len = vertical ? handle.height() : handle.width();
  int span = (vertical ? groove.height() : groove.width()) - len;
  int start = (vertical ? groove.top() : groove.left()) + len / 2;
  return start + QStyle::sliderPositionFromValue(minimum(), maximum(), v, span, opt.upsideDown);
}

void TTrackBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The class library's bar has a plain channel, also without its thumb.
  // The style fills the groove from the minimum's end up to the handle, so
  // the groove is drawn with the handle at the minimum (nothing filled),
  // then the handle where it is, when the bar shows one.
  QStyleOptionSlider option;
  initStyleOption(&option);
  QStyleOptionSlider groove = option;
  groove.subControls = QStyle::SC_SliderGroove;
  if (tickPosition() != QSlider::NoTicks) groove.subControls |= QStyle::SC_SliderTickmarks;
  groove.activeSubControls = QStyle::SC_None;
  groove.sliderPosition = groove.sliderValue = minimum();
  style()->drawComplexControl(QStyle::CC_Slider, &groove, &p, this);
  if (sliderVisible_) {
    option.subControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &p, this);
  }
  bool vertical = orientation() == Qt::Vertical;
  if (selEnd_ > selStart_) {
    int a = PixelOf(selStart_), b = PixelOf(selEnd_);
    QRect band = vertical ? QRect(width() / 2 - 2, std::min(a, b), 4, std::abs(b - a))
                          : QRect(std::min(a, b), height() / 2 - 2, std::abs(b - a), 4);
    p.fillRect(band, palette().color(QPalette::Highlight));
  }
  if (tickStyle_ == tsManual || !sliderVisible_) {
    p.setPen(palette().color(QPalette::WindowText));
    for (int t : ticks_) {
      int x = PixelOf(t);
      if (vertical) p.drawLine(width() - 5, x, width() - 1, x);
      else p.drawLine(x, height() - 5, x, height() - 1);
    }
  }
}

// ---- TCGauge ----

TCGauge::TCGauge(QWidget* parent, const std::string& name) : QProgressBar(parent), TControl(this, name) {
  setRange(0, 100);
  setValue(0);
}

void TCGauge::SetProgress(int v) { setValue(std::clamp(v, minimum(), maximum())); }

void TCGauge::SetForeColor(TColor c) {
  foreColor_ = c;
  QPalette pal = palette();
  pal.setColor(QPalette::Highlight, ColorToQColor(c));
  setPalette(pal);
}

// ---- TToolBar / TToolButton ----

TToolBar::TToolBar(QWidget* parent, const std::string& name) : QToolBar(parent), TControl(this, name) {}

void TToolBar::AddControl(TControl* control) { addWidget(control->Widget()); }

TToolButton::TToolButton(TToolBar* bar, const std::string& name, const std::string& caption, TToolButtonStyle style)
    : QToolButton(bar), TControl(this, name) {
  setFocusPolicy(Qt::NoFocus);
  SetCaption(caption);
  setCheckable(style == tbsCheck);
  if (style == tbsSeparator) {
    // The bar draws the separator; the button itself stays out of sight, or
    // it would lie over the first buttons of the bar and take their clicks.
    bar->addSeparator();
    hide();
  } else {
    bar->addWidget(this);
  }
  QObject::connect(this, &QAbstractButton::clicked, [this] { FireGuarded(OnClick, this); });
}

std::string TToolButton::Caption() const { return ToCp1252(text()); }
void TToolButton::SetCaption(const std::string& caption) {
  setText(FromCp1252(caption));
  SetAccessibleCaption(caption);
}

// ---- TSpeedButton ----

TSpeedButton::TSpeedButton(QWidget* parent, const std::string& name, const std::string& caption)
    : QToolButton(parent), TControl(this, name) {
  setFocusPolicy(Qt::NoFocus);
  SetCaption(caption);
  QObject::connect(this, &QAbstractButton::clicked, [this] { Application().Guard([&] { Clicked(); }); });
}

std::string TSpeedButton::Caption() const { return ToCp1252(text()); }
void TSpeedButton::SetCaption(const std::string& caption) {
  setText(FromCp1252(caption));
  SetAccessibleCaption(caption);
}

void TSpeedButton::SetGroupIndex(int g) {
  groupIndex_ = g;
  setCheckable(g > 0);
}

void TSpeedButton::SetDown(bool on) {
  if (groupIndex_ <= 0) return;
  setChecked(on);
  wasDown_ = on;
  if (on) ReleaseOthers();
}

void TSpeedButton::ReleaseOthers() {
  if (!parentWidget()) return;
  for (QToolButton* b : parentWidget()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    if (auto* s = dynamic_cast<TSpeedButton*>(b); s && s != this && s->groupIndex_ == groupIndex_) {
      s->setChecked(false);
      s->wasDown_ = false;
    }
}

void TSpeedButton::Clicked() {
  if (groupIndex_ > 0) {
    // Qt has toggled the state already; a down button of a group stays down
    // unless all may be up.
    bool down = isChecked();
    if (wasDown_ && !allowAllUp_) down = true;
    setChecked(down);
    wasDown_ = down;
    if (down) ReleaseOthers();
  }
  Fire(OnClick, this);
}

void TSpeedButton::Click() {
  if (groupIndex_ > 0) setChecked(!isChecked());
  Clicked();
}

}  // namespace vcl
