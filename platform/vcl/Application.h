// The application object: title, the one default exception handler, the
// active form, and the dispatcher that gives Qt events the class library's
// event rules (enter/exit, key preview, default and cancel buttons, help key,
// form activation).
#pragma once
#include <exception>
#include <functional>
#include <string>

#include "platform/vcl/Types.h"

namespace vcl {

class TForm;
class TControl;

class TApplication {
 public:
  // Caption of the exception box and of ShowMessage boxes (Windows-1252).
  std::string Title() const;
  void SetTitle(const std::string& title);

  // Shows an exception that left an event handler: the message (with a
  // final "." added when it ends in a letter or digit) in an error box
  // captioned with the title. With OnException set, that handler gets it.
  void HandleException(const std::string& message);
  std::function<void(const std::string& message)> OnException;

  // The form that is active (nullptr while a message box or another window
  // has the activation).
  TForm* ActiveForm() const;

  // Runs fn; an exception leaving it goes to HandleException. Every handler
  // that Qt starts (user input, timers) runs through this, so no exception
  // ever crosses the Qt event loop.
  template <class F>
  void Guard(F&& fn) noexcept {
    try {
      fn();
    } catch (const std::exception& e) {
      Report(e.what());
    } catch (...) {
      Report("Unknown exception");
    }
  }

 private:
  void Report(const char* message) noexcept;
};

// The one application object; installs the event dispatcher the first time
// it is asked for (needs a QApplication).
TApplication& Application();

// Calls a handler if it is set (used by the controls; direct call, so an
// exception goes to the code that caused the event).
template <class H, class... A>
void Fire(const H& handler, A&&... args) {
  if (handler) handler(std::forward<A>(args)...);
}

// Calls a handler from a Qt signal or event: exceptions go to the default
// handler.
template <class H, class... A>
void FireGuarded(const H& handler, A&&... args) {
  if (handler) Application().Guard([&] { handler(std::forward<A>(args)...); });
}

namespace detail {
// Installs the dispatcher (idempotent).
void EnsureDispatcher();
// Makes a window the active one for the activate/deactivate events.
void WindowActivated(QWidget* window);
// The window that is active for those events.
QWidget* CurrentActiveWindow();
// The window a message box or file dialog opens over: the form that was
// active when it was asked for, else the modal window, else the active one
// (the window system may have none active, as after a file dialog closed).
QWidget* PromptOwner();
}  // namespace detail

}  // namespace vcl
