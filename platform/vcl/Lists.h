// List box (plain or owner drawn) and radio group.
//   TListBox::OnClick   the user's selection (click or keys), and every
//                       click on the entry already selected; SetItemIndex
//                       and Items changes raise nothing
//   TListBox::Sorted    Items().Add (and AddStrings) put a line at its place
//                       in the order of CompareListText, after equal ones;
//                       Insert and Put keep their index
//   TRadioGroup::OnClick the user's choice, and SetItemIndex to another item
#pragma once
#include <QGroupBox>
#include <QListWidget>
#include <memory>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StringList.h"

class QRadioButton;

namespace vcl {

using TOwnerDrawState = unsigned;
constexpr TOwnerDrawState odSelected = 1, odFocused = 2, odDisabled = 4;

using TDrawItemEvent = std::function<void(TObject* Sender, int Index, const TRect& Rect, TOwnerDrawState State)>;

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };

class TListBox : public QListWidget, public TControl {
 public:
  TListBox(QWidget* parent, const std::string& name);
  TStrings& Items() { return *items_; }
  int ItemIndex() const { return currentRow(); }
  void SetItemIndex(int index);
  int TopIndex() const;
  void SetTopIndex(int index);
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle style);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int h);
  bool Sorted() const { return sorted_; }
  // Turning sorting on sorts the items held (equal ones keep their order).
  void SetSorted(bool on);
  // The canvas that OnDrawItem draws on (valid only inside the handler).
  TCanvas* Canvas() const { return canvas_; }
  TNotifyEvent OnClick;
  TDrawItemEvent OnDrawItem;

  // Draws item i on a painter as the list does (owner drawn or plain).
  void DrawItem(QPainter* painter, int index, const QRect& rect, TOwnerDrawState state);

 protected:
  // A list without a selection keeps none when it gets the focus (Qt would
  // make its first item current and so raise OnClick for nobody's choice).
  void focusInEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  class ItemList;
  class Delegate;
  std::unique_ptr<TStrings> items_;
  TListBoxStyle style_ = lbStandard;
  int itemHeight_ = 13;
  bool byCode_ = false;
  bool sorted_ = false;
  TCanvas* canvas_ = nullptr;
};

class TRadioGroup : public QGroupBox, public TControl {
 public:
  TRadioGroup(QWidget* parent, const std::string& name, const std::string& caption = {});
  ~TRadioGroup() override;
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  TStrings& Items() { return *items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  int Columns() const { return columns_; }
  void SetColumns(int n);
  // The radio button of item i (for tests and layout).
  QRadioButton* Button(int i) const { return buttons_.at(size_t(i)); }
  TNotifyEvent OnClick;

 private:
  class ItemList;
  void Rebuild(const std::vector<std::string>& items);
  std::unique_ptr<TStrings> items_;
  std::vector<QRadioButton*> buttons_;
  int itemIndex_ = -1;
  int columns_ = 1;
  bool byCode_ = false;
};

}  // namespace vcl
