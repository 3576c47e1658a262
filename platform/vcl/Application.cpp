#include "platform/vcl/Application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <vector>

#include "platform/core/CodePage.h"
#include "platform/core/Prompt.h"
#include "platform/vcl/QtPrompts.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/EditorFont.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Help.h"
#include "platform/vcl/HelpWindow.h"
#include "platform/vcl/StdCtrls.h"

namespace vcl {

namespace {

std::string g_title;

uint16_t ToVirtualKey(const QKeyEvent* e) {
  int k = e->key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return uint16_t('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return uint16_t('0' + (k - Qt::Key_0));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return uint16_t(VK_F1 + (k - Qt::Key_F1));
  switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return uint16_t(k & 0xFFFF);
  }
}

TShiftState ToShift(Qt::KeyboardModifiers m) {
  TShiftState s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  return s;
}

TShiftState ToShift(const QMouseEvent* e) {
  TShiftState s = ToShift(e->modifiers());
  if (e->buttons() & Qt::LeftButton) s |= ssLeft;
  if (e->buttons() & Qt::RightButton) s |= ssRight;
  if (e->buttons() & Qt::MiddleButton) s |= ssMiddle;
  if (e->type() == QEvent::MouseButtonDblClick) s |= ssDouble;
  return s;
}

TMouseButton ToButton(Qt::MouseButton b) {
  if (b == Qt::RightButton) return mbRight;
  if (b == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}

bool Usable(QWidget* w) { return w && w->isVisible() && w->isEnabled(); }

// Gives Qt events the class library's rules. One instance, installed on the
// application object.
class Dispatcher : public QObject, public platform::PromptObserver {
 public:
  Dispatcher() {
    qApp->installEventFilter(this);
    QObject::connect(qApp, &QApplication::focusChanged, this,
                     [this](QWidget*, QWidget* now) { FocusChanged(now); });
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this,
                     [this](QWindow* w) { FocusWindowChanged(w); });
    platform::SetPromptObserver(this);
    // From now on a prompt nobody scripted is a Qt dialog.
    platform::SetDefaultPromptService(&QtPromptService());
  }
  ~Dispatcher() override {
    platform::SetDefaultPromptService(nullptr);
    platform::SetPromptObserver(nullptr);
    delete promptWindow_;
  }

  // Activation: the window that is active for the forms' activate events.
  // Switching to another program and back does not count; a message box
  // does.
  void Activated(QWidget* window) {
    if (window == current_) return;
    QPointer<QWidget> previous = current_;
    current_ = window;
    if (auto* f = dynamic_cast<TForm*>(previous.data())) f->DeactivatedByDispatcher();
    if (current_ != window) return;  // a handler moved the activation on
    if (auto* f = dynamic_cast<TForm*>(window)) f->ActivatedByDispatcher();
  }
  QWidget* Current() const { return current_; }
  // The form that was active when the open prompt was asked for (the
  // active one when no prompt is open), if it still shows.
  QWidget* Asking() const {
    QWidget* w = stack_.empty() ? current_.data() : stack_.back().data();
    return w && w != promptWindow_ && w->isVisible() ? w : nullptr;
  }

  void PromptOpening() override {
    stack_.push_back(current_);
    Activated(PromptWindow());
  }
  void PromptClosed() override {
    if (stack_.empty()) return;
    QPointer<QWidget> back = stack_.back();
    stack_.pop_back();
    if (back && back->isVisible()) Activated(back);
  }

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    switch (ev->type()) {
      case QEvent::KeyPress:
        if (!resending_ && KeyReceiver(obj))
          return KeyPress(static_cast<QWidget*>(obj), static_cast<QKeyEvent*>(ev));
        break;
      case QEvent::KeyRelease:
        if (!resending_ && KeyReceiver(obj))
          KeyRelease(static_cast<QWidget*>(obj), static_cast<QKeyEvent*>(ev));
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        if (obj->isWidgetType()) Mouse(static_cast<QWidget*>(obj), static_cast<QMouseEvent*>(ev));
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // The widget a key is meant for: the focus widget (of the application, or
  // of its window while the window system has not made the window active
  // yet). A key that widget ignored and passed on to its parent is not
  // handled twice.
  static bool KeyReceiver(QObject* obj) {
    if (!obj->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(obj);
    return w == QApplication::focusWidget() || w == w->window()->focusWidget();
  }

  QWidget* PromptWindow() {
    if (!promptWindow_) promptWindow_ = new QWidget(nullptr, Qt::Tool);
    return promptWindow_;
  }

  void FocusChanged(QWidget* now) {
    if (!now) return;
    TForm* form = FormOf(now);
    if (!form) return;
    TControl* c = ControlOf(now);
    form->FocusMovedTo(c == form ? nullptr : c);
  }

  void FocusWindowChanged(QWindow* w) {
    if (!w) return;
    // A list's drop-down or a menu belongs to the window it opened from and
    // does not take the activation from it.
    if (w->type() == Qt::Popup || w->type() == Qt::ToolTip) return;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->windowHandle() == w && top->isVisible()) {
        // The help window is read beside the forms, like a viewer of the
        // system: going there and back does not activate a form again.
        if (IsHelpWindow(top)) return;
        Activated(top);
        return;
      }
  }

  bool KeyPress(QWidget* w, QKeyEvent* e) {
    TForm* form = FormOf(w);
    if (!form) return false;
    TControl* control = ControlOf(w);
    if (control == form) control = nullptr;
    uint16_t key = ToVirtualKey(e);
    TShiftState shift = ToShift(e->modifiers());
    bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));

    // Dialog keys come first, as in the class library: Enter clicks the
    // focused button or the default button, Escape the cancel button.
    if (key == VK_RETURN && plain && !(control && control->WantsReturn())) {
      if (control && control->IsPushButton()) {
        Application().Guard([&] { control->UserClick(); });
        return true;
      }
      if (TButton* b = form->DefaultButton(); b && Usable(b)) {
        Application().Guard([&] { b->UserClick(); });
        return true;
      }
    }
    if (key == VK_ESCAPE) {
      if (TButton* b = form->CancelButton(); b && Usable(b)) {
        Application().Guard([&] { b->UserClick(); });
        return true;
      }
    }

    if (form->KeyPreview()) FireGuarded(form->OnKeyDown, form, key, shift);
    if (key && control) FireGuarded(control->OnKeyDown, control, key, shift);
    if (!key) return true;

    if (key == VK_ESCAPE && form->Modal()) {
      Application().Guard([&] { form->SetModalResult(mrCancel); });
      return true;
    }
    if (key == VK_F1) {
      ShowHelp(control, form);
      return true;
    }

    QString text = e->text();
    if (text.size() != 1 || (!plain && text[0].unicode() >= 32)) return false;
    std::string bytes = platform::ToCp1252(text);
    char ch = bytes.empty() ? 0 : bytes[0];
    const char original = ch;
    if (form->KeyPreview()) FireGuarded(form->OnKeyPress, form, ch);
    if (ch && control) FireGuarded(control->OnKeyPress, control, ch);
    if (!ch) return true;
    if (ch != original) {
      // A handler replaced the character: the widget gets the new one.
      QString replaced = platform::FromCp1252(std::string(1, ch));
      QKeyEvent again(e->type(), 0, e->modifiers(), replaced, e->isAutoRepeat());
      resending_ = true;
      QApplication::sendEvent(w, &again);
      resending_ = false;
      return true;
    }
    return false;
  }

  void KeyRelease(QWidget* w, QKeyEvent* e) {
    TForm* form = FormOf(w);
    if (!form) return;
    TControl* control = ControlOf(w);
    if (control == form) control = nullptr;
    uint16_t key = ToVirtualKey(e);
    TShiftState shift = ToShift(e->modifiers());
    if (form->KeyPreview()) FireGuarded(form->OnKeyUp, form, key, shift);
    if (key && control) FireGuarded(control->OnKeyUp, control, key, shift);
  }

  void ShowHelp(TControl* control, TForm* form) {
    int context = 0;
    for (TControl* c = control; c && !context; c = c->ParentControl()) context = c->HelpContext();
    if (!context) context = form->HelpContext();
    if (!context) return;
    Application().Guard([&] {
      bool callHelp = true;
      if (form->OnHelp) form->OnHelp(HELP_CONTEXT, context, callHelp);
      if (callHelp) HelpService().ShowContext(context);
    });
  }

  void Mouse(QWidget* w, QMouseEvent* e) {
    TControl* c = ControlOf(w);
    if (!c || !FormOf(w)) return;
    // A press that a child ignored reaches its parent as the same event:
    // raise each control's handler once per event.
    if (e == lastEvent_ && c == lastControl_ && e->type() == lastType_) return;
    lastEvent_ = e;
    lastControl_ = c;
    lastType_ = e->type();
    QPoint p = c->Widget()->mapFromGlobal(e->globalPosition().toPoint());
    TShiftState shift = ToShift(e);
    TMouseButton button = ToButton(e->button());
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        FireGuarded(c->OnMouseDown, c, button, shift, p.x(), p.y());
        break;
      case QEvent::MouseButtonDblClick:
        FireGuarded(c->OnMouseDown, c, button, shift, p.x(), p.y());
        FireGuarded(c->OnDblClick, c);
        break;
      case QEvent::MouseButtonRelease:
        FireGuarded(c->OnMouseUp, c, button, shift, p.x(), p.y());
        if (button == mbLeft && c->ClicksOnMouse() && c->Widget()->rect().contains(p))
          Application().Guard([&] { c->RaiseMouseClick(); });
        break;
      default:
        break;
    }
  }

  QPointer<QWidget> current_;
  std::vector<QPointer<QWidget>> stack_;
  QWidget* promptWindow_ = nullptr;
  bool resending_ = false;
  const QEvent* lastEvent_ = nullptr;
  TControl* lastControl_ = nullptr;
  QEvent::Type lastType_ = QEvent::None;
};

Dispatcher* g_dispatcher = nullptr;

// Every window is drawn in the editors' font: it becomes the application's
// font as the application object is made, before any widget exists (a font
// set later reaches the widgets made before only through their events).
void StartWithEditorFont() { UseEditorFont(); }
Q_COREAPP_STARTUP_FUNCTION(StartWithEditorFont)

// The dispatcher (and the prompt window it owns) goes when the application
// object starts to close, while widgets can still be deleted.
void DeleteDispatcher() {
  delete g_dispatcher;
  g_dispatcher = nullptr;
}

}  // namespace

namespace detail {
void EnsureDispatcher() {
  if (g_dispatcher || !qApp) return;
  g_dispatcher = new Dispatcher();
  g_dispatcher->setParent(qApp);
  qAddPostRoutine(DeleteDispatcher);
}
void WindowActivated(QWidget* window) {
  EnsureDispatcher();
  if (g_dispatcher) g_dispatcher->Activated(window);
}
QWidget* CurrentActiveWindow() { return g_dispatcher ? g_dispatcher->Current() : nullptr; }
QWidget* PromptOwner() {
  if (QWidget* asking = g_dispatcher ? g_dispatcher->Asking() : nullptr) return asking;
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}
}  // namespace detail

std::string TApplication::Title() const {
  if (!g_title.empty() || !qApp) return g_title;
  return platform::ToCp1252(QApplication::applicationName());
}

void TApplication::SetTitle(const std::string& title) {
  g_title = title;
  if (qApp) QApplication::setApplicationName(platform::FromCp1252(title));
}

void TApplication::HandleException(const std::string& message) {
  if (OnException) {
    OnException(message);
    return;
  }
  std::string text = message;
  // The class library ends the shown message with a full stop when it ends
  // in a letter or digit.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  platform::MessageBox(Title(), text, platform::MsgIcon::Error, platform::mbOK);
}

void TApplication::Report(const char* message) noexcept {
  try {
    HandleException(message ? message : "");
  } catch (...) {
    // The handler itself failed: nothing more can be shown; the program
    // goes on.
  }
}

TForm* TApplication::ActiveForm() const { return dynamic_cast<TForm*>(detail::CurrentActiveWindow()); }

TApplication& Application() {
  static TApplication app;
  detail::EnsureDispatcher();
  return app;
}

}  // namespace vcl
