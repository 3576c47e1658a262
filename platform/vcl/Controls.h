// TControl: what every control shares, mixed into a Qt widget subclass
// (class TEdit : public QLineEdit, public TControl). The widget keeps the
// control's name as its objectName; the mixin adds the class library's
// properties and the handlers that the dispatcher raises for every kind.
#pragma once
#include <QWidget>
#include <string>

#include "platform/vcl/Application.h"
#include "platform/vcl/Types.h"

namespace vcl {

class TForm;
class TPopupMenu;

// A caption as it reads: "&" marks the access key ("&&" shows one
// ampersand, "&x" shows x).
QString WithoutAccelerators(const QString& caption);

class TControl : public TComponent {
 public:
  TControl(QWidget* self, const std::string& name);
  ~TControl() override;

  QWidget* Widget() const { return widget_; }

  // The name a screen reader, or a tool that drives the program by name,
  // finds the control by: a caption (Windows-1252) as it reads, without
  // its access key mark and the blanks that pad it.
  void SetAccessibleCaption(const std::string& caption);

  bool Enabled() const;
  void SetEnabled(bool on);
  bool Visible() const;  // the control's own flag, not whether the window shows
  void SetVisible(bool on);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  std::string Hint() const;
  void SetHint(const std::string& hint);  // shown as tool tip
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int context) { helpContext_ = context; }

  // Background colour (clWindow for edits and lists, clBtnFace otherwise).
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  // A fixed size; in a Qt layout the layout places the control.
  void SetWidth(int w);
  void SetHeight(int h);

  TPopupMenu* PopupMenu() const { return popup_; }
  void SetPopupMenu(TPopupMenu* menu);

  // Focus. Focused(): this control holds the input focus of the active form
  // (false while a message box or another window is active).
  bool Focused() const;
  bool CanFocus() const;
  void SetFocus();

  // The form that holds the control (nullptr before it is placed on one).
  TForm* ParentForm() const;
  // The nearest container control around this one (nullptr at the form).
  TControl* ParentControl() const;

  // Events raised by the dispatcher for every kind of control.
  TNotifyEvent OnEnter, OnExit;
  TNotifyEvent OnDblClick;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TMouseEvent OnMouseDown, OnMouseUp;

  // Behaviour the dispatcher asks of a kind.
  virtual bool WantsReturn() const { return false; }  // Enter goes to the control (memo)
  virtual bool IsPushButton() const { return false; }  // Enter clicks it while focused
  virtual void UserClick() {}                          // what Enter on a focused button does
  virtual bool ClicksOnMouse() const { return false; }  // OnClick from a plain mouse click
  // Asked before OnExit when the focus leaves; false keeps the focus here
  // (the control has reported why).
  virtual bool CanExit() { return true; }
  virtual void RaiseMouseClick() {}

 protected:
  // Re-applies colour and font to the widget (kinds with inner widgets
  // extend it).
  virtual void ApplyLook();

 private:
  QWidget* widget_;
  int helpContext_ = 0;
  TColor color_;
  TFont font_;
  TPopupMenu* popup_ = nullptr;
};

// The control a widget belongs to (the widget itself or its nearest
// ancestor that is a control), stopping at the window.
TControl* ControlOf(QWidget* widget);
// The form whose window holds the widget.
TForm* FormOf(QWidget* widget);

}  // namespace vcl
