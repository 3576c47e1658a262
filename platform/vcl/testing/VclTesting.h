// Test support for forms: find controls by name, act as the user (focus,
// type, click, choose, keys), and answer modal forms. Works under the
// offscreen platform; nothing here waits for time to pass.
#pragma once
#include <QApplication>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>

#include "platform/vcl/Vcl.h"

namespace vcl::testing {

// The control of that name inside root (any depth), or nullptr.
template <class T = TControl>
T* Find(QWidget* root, const std::string& name) {
  if (!root) return nullptr;
  for (QWidget* w : root->findChildren<QWidget*>(QString::fromStdString(name)))
    if (auto* t = dynamic_cast<T*>(w)) return t;
  return nullptr;
}

// Runs the posted events (queued modal checks, deferred deletes).
void ProcessEvents();

// Shows a form non-modally and makes it the active window.
void ShowForm(TForm& form);

// The user moves the focus to the control (as a click in it would).
void FocusControl(TControl* control);
// The user presses Tab (or Shift+Tab) in the focused control.
void PressTab(bool backwards = false);
// Types text into the focused widget, character by character.
void TypeText(const std::string& text);
// Focuses the control, then types (appending at the caret).
void Type(TControl* control, const std::string& text);
// Focuses the control, selects all of its text, then types.
void Retype(TControl* control, const std::string& text);
// Sends one key (Qt key code) to the focused widget.
void PressKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A left click in the middle of the control (or at x, y), taking the focus
// first when the control takes it on a click.
void Click(TControl* control);
void ClickAt(TControl* control, int x, int y, Qt::MouseButton button = Qt::LeftButton);
void DoubleClickAt(TControl* control, int x, int y);
// The user picks an item of a combo box's list.
void Choose(TComboBox* box, int index);
void Choose(TComboBox* box, const std::string& item);

// Answers ShowModal calls: each queued responder gets the next form shown
// modally, acts as the user and should end it (click OK, Cancel ...). With
// no responder queued, or when a responder leaves the form open, the form
// ends with mrCancel and the miss is counted.
class ModalResponder : public ModalHook {
 public:
  ModalResponder() { SetModalHook(this); }
  ~ModalResponder() override { SetModalHook(nullptr); }
  ModalResponder(const ModalResponder&) = delete;
  ModalResponder& operator=(const ModalResponder&) = delete;

  void Queue(std::function<void(TForm&)> responder) { queue_.push_back(std::move(responder)); }
  // A responder that only ends the form with the result.
  void QueueResult(int modalResult);
  // A responder that clicks the named button.
  void QueueClick(const std::string& buttonName);

  int Shown() const { return shown_; }
  int Unanswered() const { return unanswered_; }
  // Name of the last form shown modally.
  const std::string& LastForm() const { return lastForm_; }

  void Run(TForm& form) override;

 private:
  std::deque<std::function<void(TForm&)>> queue_;
  int shown_ = 0;
  int unanswered_ = 0;
  std::string lastForm_;
};

}  // namespace vcl::testing
