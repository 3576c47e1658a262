// Forms and frames.
//
// TForm is a top-level window. ShowModal runs it in a nested loop and
// returns its modal result: a button whose ModalResult is not mrNone sets
// the form's result before its OnClick runs, and the form closes after the
// click unless the handler set the result back to mrNone. Enter clicks the
// focused button or the Default button; Escape clicks the Cancel button (or,
// in a modal form without one, ends it with mrCancel). With KeyPreview the
// form's key handlers run before the focused control's.
//
// OnEnter/OnExit follow the focus inside the form, containers included: on
// a move, exits run from the old control outwards to the common container,
// then enters from there inwards to the new one. Activation moving to a
// message box or another window raises none of them. OnActivate runs each
// time the form becomes the active window of the application, so again
// after a dialog or message box it opened has closed.
#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/vcl/Controls.h"

class QEventLoop;

namespace vcl {

class TButton;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
// Where a form opens each time it is shown: where it was put
// (poDesigned), centred on its owner's window, on the main window or on the
// screen; always fully on the screen.
enum TPosition { poDesigned, poOwnerFormCenter, poMainFormCenter, poScreenCenter };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
// Help request: Command is HELP_CONTEXT (or HELP_CONTEXTPOPUP), Data the
// context number; set CallHelp false (and return true) when handled.
using THelpEvent = std::function<bool(uint16_t Command, int Data, bool& CallHelp)>;
constexpr uint16_t HELP_CONTEXT = 1, HELP_CONTEXTPOPUP = 8;
// The usual answer to a help request: a context or pop-up request opens its
// topic through HelpService() and is reported handled.
bool ShowHelpRequest(uint16_t Command, int Data, bool& CallHelp);

class TForm : public QWidget, public TControl {
 public:
  // owner: the window that opens the form (nullptr for the main window).
  TForm(QWidget* owner, const std::string& name);
  ~TForm() override;

  std::string Caption() const;
  void SetCaption(const std::string& caption);

  int ShowModal();
  bool Modal() const { return modal_; }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result);
  void Show();   // shows and activates the form (non-modal)
  void Hide();
  // Closes: a modal form ends with mrCancel; another runs OnCloseQuery and
  // OnClose and hides.
  void Close();

  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool on) { keyPreview_ = on; }

  // The control that has (or will get, when the form shows) the focus.
  TControl* ActiveControl() const;
  void SetActiveControl(TControl* control);

  // Owned forms open centred on their owner's window unless told
  // otherwise; a form without an owner opens where it was put.
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }

  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);
  void SetBounds(int left, int top, int width, int height);

  // The button Enter clicks and the one Escape clicks (set through
  // TButton::SetDefault / SetCancel).
  TButton* DefaultButton() const;
  TButton* CancelButton() const;

  TNotifyEvent OnShow, OnHide, OnActivate, OnDeactivate, OnResize;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  THelpEvent OnHelp;

  // Dispatcher entry points.
  void FocusMovedTo(TControl* control);
  void ActivatedByDispatcher();
  void DeactivatedByDispatcher();
  // Ends the modal loop when a result is set and closing is allowed.
  void CheckModalEnd();
  // A button's OnClick runs: the result it set is checked only after the
  // click, so that a handler that shows a message box (whose loop runs the
  // pending events) can still set it back to none.
  void ButtonClickStarted() { ++buttonClicks_; }
  void ButtonClickEnded();

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  bool CloseAllowed();  // OnCloseQuery, then OnClose; false keeps the form
  void DoShow();
  void FocusFirst();

  bool modal_ = false;
  TPosition position_;
  int modalResult_ = mrNone;
  bool keyPreview_ = false;
  bool inShow_ = false;
  QEventLoop* loop_ = nullptr;
  QPointer<QWidget> activeControl_;
  // Controls whose OnEnter ran and whose OnExit has not, outermost first.
  std::vector<QPointer<QWidget>> entered_;
  // The control whose OnExit is running: a focus move made by that handler
  // takes it off entered_ without raising its exit a second time.
  QPointer<QWidget> exiting_;
  unsigned focusGeneration_ = 0;
  int buttonClicks_ = 0;
};

// A frame: a reusable panel of controls placed on a form or another frame.
class TFrame : public QWidget, public TControl {
 public:
  TFrame(QWidget* parent, const std::string& name);
  ~TFrame() override;
};

// Test hook for modal forms: when set, ShowModal hands each shown form to it
// from inside the modal loop (the hook acts as the user and answers it).
// A form still open when the hook returns is ended with mrCancel.
class ModalHook {
 public:
  virtual ~ModalHook() = default;
  virtual void Run(TForm& form) = 0;
};
void SetModalHook(ModalHook* hook);  // nullptr: ShowModal waits for the user
ModalHook* CurrentModalHook();

}  // namespace vcl
