// Standard controls: label, edit, button, check box, radio button, combo
// box, group box, panel.
//
// Event rules (a setter raises the event directly, so an exception in the
// handler reaches the code that called the setter; user input raises it
// through the default exception handler):
//   TEdit::OnChange       user typing, and SetText with a different text
//   TEdit::OnClick        user click
//   TCheckBox::OnClick    user click, and SetChecked with a different state
//   TRadioButton::OnClick user click on an unchecked button, and
//                         SetChecked(true) on an unchecked one
//   TComboBox::OnChange/OnSelect only on the user's choice or typing,
//                         never on SetItemIndex, SetText or Items changes
//   TButton::OnClick      user click, Enter/Escape as default/cancel, Click()
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/StringList.h"

class QHBoxLayout;

namespace vcl {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// A label. SetFocusControl (or a focus control given when it is made) makes
// it the control's buddy, so its "&" mnemonic moves the focus there and
// screen readers name the control by it.
class TLabel : public QLabel, public TControl {
 public:
  TLabel(QWidget* parent, const std::string& name, const std::string& caption = {},
         TControl* focusControl = nullptr);
  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  TControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TControl* control);
  void SetAlignment(TAlignment a);
  void SetWordWrap(bool on) { setWordWrap(on); }
  TNotifyEvent OnClick;
  bool ClicksOnMouse() const override { return true; }
  void RaiseMouseClick() override { Fire(OnClick, this); }

 private:
  void Refresh();
  std::string caption_;
  TControl* focusControl_ = nullptr;
  QPointer<QWidget> named_;  // the linked control's widget while it lives
};

class TEdit : public QLineEdit, public TControl {
 public:
  TEdit(QWidget* parent, const std::string& name);
  virtual std::string Text() const;
  virtual void SetText(const std::string& text);
  void Clear() { SetText(std::string()); }
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n);  // 0: no limit
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase c);
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool on) { setReadOnly(on); }
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char c);
  // Selection in characters; SetSelStart moves the caret.
  int SelStart() const;
  void SetSelStart(int pos);
  int SelLength() const;
  void SetSelLength(int n);
  void SelectAll() { selectAll(); }
  // Set by the user's edits, cleared when code sets the text.
  bool Modified() const { return modified_; }
  void SetModified(bool on) { modified_ = on; }
  TNotifyEvent OnChange;
  // A left click inside the edit (after the focus moved to it).
  TNotifyEvent OnClick;
  bool ClicksOnMouse() const override { return true; }
  void RaiseMouseClick() override { Fire(OnClick, this); }

 protected:
  QString Cased(const QString& s) const;
  int maxLength_ = 0;
  TEditCharCase charCase_ = ecNormal;
  char passwordChar_ = 0;
  bool modified_ = false;
};

class TButton : public QPushButton, public TControl {
 public:
  TButton(QWidget* parent, const std::string& name, const std::string& caption = {});
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int r) { modalResult_ = r; }
  bool Default() const { return default_; }
  void SetDefault(bool on);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool on) { cancel_ = on; }
  // As a click by code: the form's modal result, then OnClick.
  void Click();
  TNotifyEvent OnClick;
  bool IsPushButton() const override { return true; }
  void UserClick() override;

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  int modalResult_ = mrNone;
  bool default_ = false;
  bool cancel_ = false;
};

// The usual right-aligned OK and Cancel buttons of a dialog: OK is the
// default button closing with mrOk, Cancel answers Esc with mrCancel. The
// row is returned for the caller's layout.
QHBoxLayout* OkCancelRow(QWidget* owner, TButton*& ok, const std::string& okName, const std::string& okCaption,
                         TButton*& cancel);

class TCheckBox : public QCheckBox, public TControl {
 public:
  TCheckBox(QWidget* parent, const std::string& name, const std::string& caption = {});
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Checked() const { return isChecked(); }
  void SetChecked(bool on);
  TNotifyEvent OnClick;

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  bool byCode_ = false;
};

class TRadioButton : public QRadioButton, public TControl {
 public:
  TRadioButton(QWidget* parent, const std::string& name, const std::string& caption = {});
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Checked() const { return isChecked(); }
  // Checking turns the sibling buttons of the same parent off (without
  // their OnClick); SetChecked(false) clears this one.
  void SetChecked(bool on);
  TNotifyEvent OnClick;

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  bool byCode_ = false;
};

enum TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public QComboBox, public TControl {
 public:
  TComboBox(QWidget* parent, const std::string& name, TComboBoxStyle style = csDropDownList);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style);
  TStrings& Items() { return *items_; }
  const TStrings& Items() const { return *items_; }
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int index);
  std::string Text() const;
  // Editable: shows the text. Drop-down list: selects the item of that
  // text, if any.
  void SetText(const std::string& text);
  int DropDownCount() const { return maxVisibleItems(); }
  void SetDropDownCount(int n) { setMaxVisibleItems(n); }
  void SetMaxLength(int n);
  void SetCharCase(TEditCharCase c);
  bool DroppedDown() const;
  TNotifyEvent OnChange, OnSelect, OnDropDown, OnCloseUp;

  // Opens the list (raising OnDropDown) and closes it (OnCloseUp).
  void showPopup() override;
  void hidePopup() override;

 private:
  class ItemList;
  TComboBoxStyle style_;
  std::unique_ptr<TStrings> items_;
  TEditCharCase charCase_ = ecNormal;
  bool popupShown_ = false;
  QLineEdit* connectedEdit_ = nullptr;
};

class TGroupBox : public QGroupBox, public TControl {
 public:
  TGroupBox(QWidget* parent, const std::string& name, const std::string& caption = {});
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  TNotifyEvent OnClick;
  bool ClicksOnMouse() const override { return true; }
  void RaiseMouseClick() override { Fire(OnClick, this); }
};

// A button with its hint, added at the end of a group box's layout (the box
// has one).
TButton* AddGroupButton(TGroupBox* box, const std::string& name, const std::string& caption, const std::string& hint);

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A panel: a container that may show a caption (as the class library's
// panels do, used as read-only value displays).
class TPanel : public QFrame, public TControl {
 public:
  TPanel(QWidget* parent, const std::string& name, const std::string& caption = {});
  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  void SetBevelOuter(TBevelCut cut);
  TNotifyEvent OnClick;
  bool ClicksOnMouse() const override { return true; }
  void RaiseMouseClick() override { Fire(OnClick, this); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::string caption_;
  TAlignment alignment_ = taCenter;
};

}  // namespace vcl
