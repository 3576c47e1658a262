// Common controls: page control with tab sheets, tab control, tree view,
// track bar, progress gauge, tool bar, speed buttons.
//   TPageControl::OnChange, TTabControl::OnChange  the user's tab change only
//   TTrackBar::OnChange    every position change, by the user or by code
//   TTreeView::OnChange    every selection change, by the user or by code
//   TSpeedButton::OnClick  the user's click; SetDown raises nothing
#pragma once
#include <QProgressBar>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/StringList.h"

namespace vcl {

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TTabSheet;

class TPageControl : public QTabWidget, public TControl {
 public:
  TPageControl(QWidget* parent, const std::string& name);
  ~TPageControl() override;
  int PageCount() const { return int(sheets_.size()); }
  TTabSheet* Pages(int i) const { return sheets_.at(size_t(i)); }
  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* sheet);
  int ActivePageIndex() const;
  void SetActivePageIndex(int i);
  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

 private:
  friend class TTabSheet;
  void Added(TTabSheet* sheet);
  void Removed(TTabSheet* sheet);
  std::vector<TTabSheet*> sheets_;
  bool byCode_ = false;
  int shown_ = -1;
};

// A page of a page control; controls go on the sheet.
class TTabSheet : public QWidget, public TControl {
 public:
  TTabSheet(TPageControl* pageControl, const std::string& name, const std::string& caption);
  ~TTabSheet() override;
  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool TabVisible() const;
  void SetTabVisible(bool on);
  int PageIndex() const;
  TPageControl* PageControl() const { return pc_; }

 private:
  friend class TPageControl;
  TPageControl* pc_;
  std::string caption_;
};

// Tabs over one client area: the same controls serve every tab. Controls
// go on Client().
class TTabControl : public QWidget, public TControl {
 public:
  TTabControl(QWidget* parent, const std::string& name);
  TStrings& Tabs() { return *tabs_; }
  int TabIndex() const;
  void SetTabIndex(int i);
  QWidget* Client() const { return client_; }
  QTabBar* Bar() const { return bar_; }
  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

 private:
  class TabList;
  QTabBar* bar_;
  QWidget* client_;
  std::unique_ptr<TStrings> tabs_;
  bool byCode_ = false;
  int shown_ = -1;
};

class TTreeView;

class TTreeNode : public QTreeWidgetItem {
 public:
  std::string Text() const;
  void SetText(const std::string& text);
  void* Data() const { return data_; }
  void SetData(void* data) { data_ = data; }
  TTreeNode* Parent() const { return static_cast<TTreeNode*>(parent()); }
  int Count() const { return childCount(); }
  TTreeNode* Item(int i) const { return static_cast<TTreeNode*>(child(i)); }
  int Level() const;
  void Expand(bool recurse);

 private:
  friend class TTreeNodes;
  TTreeNode() = default;
  void* data_ = nullptr;
};

class TTreeNodes {
 public:
  explicit TTreeNodes(TTreeView* view) : view_(view) {}
  // A node under parent (nullptr: a top-level node).
  TTreeNode* AddChild(TTreeNode* parent, const std::string& text);
  // A node after the last sibling of sibling (nullptr: top level).
  TTreeNode* Add(TTreeNode* sibling, const std::string& text);
  void Clear();
  int Count() const;  // every node
  TTreeNode* GetFirstNode() const;

 private:
  TTreeView* view_;
};

class TTreeView : public QTreeWidget, public TControl {
 public:
  TTreeView(QWidget* parent, const std::string& name);
  TTreeNodes& Items() { return nodes_; }
  TTreeNode* Selected() const;
  void SetSelected(TTreeNode* node);
  void FullExpand() { expandAll(); }
  void SetReadOnly(bool on);
  void SetShowButtons(bool on) { setRootIsDecorated(on); }
  void SetShowLines(bool on) { showLines_ = on; }
  std::function<void(TObject* Sender, TTreeNode* Node)> OnChange;

 private:
  TTreeNodes nodes_;
  bool byCode_ = false;
  bool showLines_ = true;
};

enum TTrackBarOrientation { trHorizontal, trVertical };
enum TTickStyle { tsNone, tsAuto, tsManual };

// A track bar. Vertical ones have their minimum at the top. The selection
// (SelStart..SelEnd) and manual ticks are drawn over the slider.
class TTrackBar : public QSlider, public TControl {
 public:
  TTrackBar(QWidget* parent, const std::string& name, TTrackBarOrientation o = trHorizontal);
  int Min() const { return minimum(); }
  int Max() const { return maximum(); }
  void SetMin(int v);
  void SetMax(int v);
  void SetRange(int min, int max);
  int Position() const { return value(); }
  void SetPosition(int v);
  int LineSize() const { return singleStep(); }
  void SetLineSize(int v) { setSingleStep(v); }
  int PageSize() const { return pageStep(); }
  void SetPageSize(int v) { setPageStep(v); }
  int Frequency() const { return frequency_; }
  void SetFrequency(int f);
  TTickStyle TickStyle() const { return tickStyle_; }
  void SetTickStyle(TTickStyle s);
  void SetTick(int value);
  void ClearTicks();
  const std::vector<int>& Ticks() const { return ticks_; }
  int SelStart() const { return selStart_; }
  int SelEnd() const { return selEnd_; }
  void SetSelStart(int v);
  void SetSelEnd(int v);
  bool SliderVisible() const { return sliderVisible_; }
  void SetSliderVisible(bool on);
  TNotifyEvent OnChange;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  int PixelOf(int value) const;
  int frequency_ = 1;
  TTickStyle tickStyle_ = tsAuto;
  std::vector<int> ticks_;
  int selStart_ = 0, selEnd_ = 0;
  bool sliderVisible_ = true;
  bool byCode_ = false;
};

// The progress gauge (a horizontal bar between MinValue and MaxValue).
class TCGauge : public QProgressBar, public TControl {
 public:
  TCGauge(QWidget* parent, const std::string& name);
  int MinValue() const { return minimum(); }
  int MaxValue() const { return maximum(); }
  void SetMinValue(int v) { setMinimum(v); }
  void SetMaxValue(int v) { setMaximum(v); }
  int Progress() const { return value(); }
  void SetProgress(int v);
  TColor ForeColor() const { return foreColor_; }
  void SetForeColor(TColor c);
  TColor BackColor() const { return Color(); }
  void SetBackColor(TColor c) { SetColor(c); }
  void SetShowText(bool on) { setTextVisible(on); }

 private:
  TColor foreColor_ = clBlack;
};

class TToolBar : public QToolBar, public TControl {
 public:
  TToolBar(QWidget* parent, const std::string& name);
  // Places another control (a combo box ...) on the bar.
  void AddControl(TControl* control);
};

enum TToolButtonStyle { tbsButton, tbsCheck, tbsSeparator };

class TToolButton : public QToolButton, public TControl {
 public:
  TToolButton(TToolBar* bar, const std::string& name, const std::string& caption,
              TToolButtonStyle style = tbsButton);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Down() const { return isChecked(); }
  void SetDown(bool on) { setChecked(on); }
  void Click() { Fire(OnClick, this); }
  TNotifyEvent OnClick;
};

// A speed button: takes no focus. Buttons of one parent with the same
// GroupIndex (above 0) stay down one at a time; AllowAllUp lets the down
// one be clicked up.
class TSpeedButton : public QToolButton, public TControl {
 public:
  TSpeedButton(QWidget* parent, const std::string& name, const std::string& caption = {});
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int g);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool on) { allowAllUp_ = on; }
  bool Down() const { return isChecked(); }
  void SetDown(bool on);
  void SetFlat(bool on) { setAutoRaise(on); }
  // As a click by the user.
  void Click();
  TNotifyEvent OnClick;

 private:
  void Clicked();
  void ReleaseOthers();
  int groupIndex_ = 0;
  bool allowAllUp_ = false;
  bool wasDown_ = false;
};

}  // namespace vcl
