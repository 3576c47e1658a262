#include "platform/vcl/testing/VclTesting.h"

#include <QKeyEvent>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QRadioButton>
#include <algorithm>
#include <QMouseEvent>

#include "platform/core/CodePage.h"

namespace vcl::testing {

void ProcessEvents() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents(QEventLoop::AllEvents);
}

void ShowForm(TForm& form) {
  form.Show();
  ProcessEvents();
}

namespace {

QWidget* FocusTarget(TControl* control) {
  QWidget* w = control->Widget();
  return w->focusProxy() ? w->focusProxy() : w;
}

void GiveFocus(QWidget* w, Qt::FocusReason reason) {
  w->setFocus(reason);
  // Qt reports the move while the window is active; otherwise the form is
  // told here.
  if (TForm* form = FormOf(w); form && !form->isActiveWindow()) {
    TControl* c = ControlOf(w);
    if (c && c != form) form->FocusMovedTo(c);
  }
}

// The widget that holds the form's focus: Qt's focus widget while the
// window is active, otherwise the form's own focus widget.
QWidget* KeyTarget() {
  if (QWidget* w = QApplication::focusWidget()) return w;
  if (TForm* f = Application().ActiveForm()) {
    if (QWidget* w = f->focusWidget()) return w;
    if (TControl* c = f->ActiveControl()) return FocusTarget(c);
  }
  return nullptr;
}

void SendKey(QWidget* target, int key, Qt::KeyboardModifiers mods, const QString& text) {
  if (!target) return;
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(target, &press);
  // The key may have moved the focus; the release goes where it is now.
  QWidget* now = KeyTarget();
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(now ? now : target, &release);
}

int KeyOf(QChar c) {
  if (c == '\r' || c == '\n') return Qt::Key_Return;
  if (c == '\t') return Qt::Key_Tab;
  if (c == '\b') return Qt::Key_Backspace;
  if (c.unicode() == 27) return Qt::Key_Escape;
  QChar u = c.toUpper();
  if (u.unicode() < 128) return u.unicode();
  return Qt::Key_unknown;
}

}  // namespace

void FocusControl(TControl* control) { GiveFocus(FocusTarget(control), Qt::MouseFocusReason); }

void PressTab(bool backwards) {
  QWidget* from = KeyTarget();
  if (!from) return;
  if (QApplication::focusWidget()) {
    SendKey(from, backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier,
            QString());
    return;
  }
  // The window is not active: walk the focus chain as Qt would.
  QWidget* w = from;
  do {
    w = backwards ? w->previousInFocusChain() : w->nextInFocusChain();
  } while (w != from && !(w->window() == from->window() && w->isVisible() && w->isEnabled() &&
                          (w->focusPolicy() & Qt::TabFocus)));
  GiveFocus(w, backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void TypeText(const std::string& text) {
  QString s = platform::FromCp1252(text);
  for (QChar c : s) {
    QString t(c);
    if (c == '\r' || c == '\n') t = QStringLiteral("\r");
    SendKey(KeyTarget(), KeyOf(c), Qt::NoModifier, t);
  }
}

void Type(TControl* control, const std::string& text) {
  FocusControl(control);
  TypeText(text);
}

void Retype(TControl* control, const std::string& text) {
  FocusControl(control);
  SendKey(KeyTarget(), Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
  TypeText(text);
}

void PressKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  QString text;
  if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) text = "\r";
  else if (qtKey == Qt::Key_Escape) text = QString(QChar(27));
  else if (qtKey == Qt::Key_Backspace) text = QString(QChar(8));
  else if (qtKey == Qt::Key_Space) text = " ";
  else if (qtKey >= 0x20 && qtKey < 0x7F && !(modifiers & (Qt::ControlModifier | Qt::AltModifier)))
    text = (modifiers & Qt::ShiftModifier) ? QString(QChar(qtKey)) : QString(QChar(qtKey)).toLower();
  SendKey(KeyTarget(), qtKey, modifiers, text);
}

void ClickAt(TControl* control, int x, int y, Qt::MouseButton button) {
  QWidget* w = control->Widget();
  if (!w->isVisible() || !w->isEnabled()) return;
  // Scroll areas take their clicks in the viewport.
  QWidget* target = w;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
    target = area->viewport();
    QPoint p = target->mapFrom(w, QPoint(x, y));
    x = p.x();
    y = p.y();
  }
  if (w->focusPolicy() & Qt::ClickFocus) GiveFocus(FocusTarget(control), Qt::MouseFocusReason);
  QPointF local(x, y);
  QPointF global = target->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

void Click(TControl* control) {
  QWidget* w = control->Widget();
  QPoint c = w->rect().center();
  // Check boxes and radio buttons take clicks on the box and the caption.
  if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) c.setX(std::min(6, w->width() / 2));
  ClickAt(control, c.x(), c.y());
}

void DoubleClickAt(TControl* control, int x, int y) {
  ClickAt(control, x, y);
  QWidget* w = control->Widget();
  QWidget* target = w;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
    target = area->viewport();
    QPoint p = target->mapFrom(w, QPoint(x, y));
    x = p.x();
    y = p.y();
  }
  QPointF local(x, y);
  QPointF global = target->mapToGlobal(local);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &dbl);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

void Choose(TComboBox* box, int index) {
  FocusControl(box);
  box->setCurrentIndex(index);
  emit box->activated(index);
}

void Choose(TComboBox* box, const std::string& item) { Choose(box, box->Items().IndexOf(item)); }

void ModalResponder::QueueResult(int modalResult) {
  Queue([modalResult](TForm& f) { f.SetModalResult(modalResult); });
}

void ModalResponder::QueueClick(const std::string& buttonName) {
  Queue([buttonName](TForm& f) {
    if (auto* b = Find<TControl>(&f, buttonName)) Click(b);
  });
}

void ModalResponder::Run(TForm& form) {
  ++shown_;
  lastForm_ = form.Name();
  if (queue_.empty()) {
    ++unanswered_;
    return;
  }
  auto responder = std::move(queue_.front());
  queue_.pop_front();
  // The window system makes the form the active window (and moves the
  // keyboard focus into it) before the user acts on it.
  ProcessEvents();
  responder(form);
  // A result set by code closes the form only if it lets itself close.
  if (form.ModalResult() != mrNone) form.CheckModalEnd();
  if (form.ModalResult() == mrNone) ++unanswered_;
}

}  // namespace vcl::testing
