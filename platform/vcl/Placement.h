// Window placement and look shared by the editors' dialogs.
#pragma once
#include <QEvent>
#include <QLayout>
#include <algorithm>
#include <QGuiApplication>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/IniFiles.h"

namespace vcl {

// The area of the screen a window shows on (its own screen, else the
// primary one), without the task bars.
inline QRect ScreenAreaOf(const QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// Moves a window so that it lies fully on its screen, shrinking it first
// when it is larger than the screen.
inline void KeepOnScreen(QWidget* window) {
  const QRect area = ScreenAreaOf(window);
  if (area.isEmpty()) return;
  QRect frame = window->frameGeometry();
  const QSize border = frame.size() - window->size();
  if (frame.width() > area.width() || frame.height() > area.height()) {
    window->resize(std::min(frame.width(), area.width()) - border.width(),
                   std::min(frame.height(), area.height()) - border.height());
    frame = window->frameGeometry();
  }
  const int left = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  window->move(window->pos() + QPoint(left - frame.left(), top - frame.top()));
}

// Moves a window so that its centre is the centre of the area, kept on the
// screen.
inline void CentreOn(QWidget* window, const QRect& area) {
  QRect r = window->frameGeometry();
  r.moveCenter(area.center());
  window->move(window->pos() + (r.topLeft() - window->frameGeometry().topLeft()));
  KeepOnScreen(window);
}

// The window of the widget that owns a dialog: the owner itself when it is
// a window, else the window its page or frame lies on.
inline QWidget* OwnerWindowOf(const QWidget* dialog) {
  QWidget* owner = dialog->parentWidget();
  return owner ? owner->window() : nullptr;
}

// The outermost window of the chain of owners: the main window.
inline QWidget* MainWindowOf(const QWidget* dialog) {
  QWidget* w = OwnerWindowOf(dialog);
  while (w && w->parentWidget()) w = w->parentWidget()->window();
  return w;
}

// Centres a dialog on its owner's window (the main window, when a page or
// frame of it owns the dialog), kept on the screen.
inline void CentreOnOwner(QWidget* dialog) {
  if (QWidget* owner = OwnerWindowOf(dialog)) CentreOn(dialog, owner->frameGeometry());
}

// Centres a dialog on the main window, kept on the screen.
inline void CentreOnMainWindow(QWidget* dialog) {
  if (QWidget* main = MainWindowOf(dialog)) CentreOn(dialog, main->frameGeometry());
}

// Centres a dialog on the screen it is on.
inline void CentreOnScreen(QWidget* dialog) { CentreOn(dialog, ScreenAreaOf(dialog)); }

// Places a form as its position asks, each time it is shown (the form is
// given its size first when nothing has sized it yet); a form larger than
// its screen is fitted to it.
inline void PlaceForShowing(TForm& form) {
  if (form.Position() == poDesigned) {
    // A window put where its settings left it stays there, unless it is
    // larger than its screen: then it is fitted to it.
    const QRect area = ScreenAreaOf(&form);
    const QSize frame = form.frameGeometry().size();
    if (!area.isEmpty() && (frame.width() > area.width() || frame.height() > area.height())) KeepOnScreen(&form);
    return;
  }
  if (!form.testAttribute(Qt::WA_Resized)) form.adjustSize();
  switch (form.Position()) {
    case poOwnerFormCenter: CentreOnOwner(&form); break;
    case poMainFormCenter: CentreOnMainWindow(&form); break;
    case poScreenCenter: CentreOnScreen(&form); break;
    case poDesigned: break;
  }
}

// A main window keeps the size it has or the size its user gives it: what
// its pages ask for never widens it (they must fit it), and it can be made
// no smaller than the minimum.
inline void KeepWindowSize(TForm& form, const QSize& minimum) {
  if (QLayout* layout = form.layout()) layout->setSizeConstraint(QLayout::SetNoConstraint);
  form.setMinimumSize(minimum);
}

// Gives a dialog the font of the window its owner belongs to (the main
// window, when a page or dialog of it opens the dialog).
inline void UseOwnerWindowFont(TControl& dialog, QWidget* owner) {
  if (!owner) return;
  if (auto* window = dynamic_cast<TControl*>(owner->window())) dialog.Font().Assign(window->Font());
}

// Places a main window where the settings file left it: a saved state of
// maximized (2) maximizes it, any other state gives the normal state with
// the saved edges and size, a size larger than the screen fitted to it. On
// a system with one screen a left edge beyond the screen's width less 100
// becomes 20, so the window is never out of reach.
inline void PlaceSavedWindow(TForm& form, int state, int left, int top, int width, int height) {
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QRect screen = primary ? primary->geometry() : QRect();
  if (QGuiApplication::screens().size() == 1 && left > screen.width() - 100) left = 20;
  if (state == wsMaximized) {
    form.SetWindowState(wsMaximized);
    form.SetBounds(0, 0, screen.width(), screen.height());
  } else {
    form.SetWindowState(wsNormal);
    // A saved size larger than the screen is fitted to it.
    const QRect area = ScreenAreaOf(&form);
    if (!area.isEmpty()) {
      width = std::min(width, area.width());
      height = std::min(height, area.height());
    }
    form.SetBounds(left, top, width, height);
  }
}

// Writes a main window's placement into section "Form" of its settings:
// "WindowState" always (0 normal, 1 minimized, 2 maximized), then "Top",
// "Left", "Height" and "Width" only when it is not maximized, so a window
// closed maximized keeps its last normal placement.
inline void WriteWindowPlacement(TIniFile& ini, const TForm& form) {
  const TWindowState state = form.WindowState();
  ini.WriteInteger("Form", "WindowState", state);
  if (state == wsMaximized) return;
  const QRect g = form.geometry();
  ini.WriteInteger("Form", "Top", g.y());
  ini.WriteInteger("Form", "Left", g.x());
  ini.WriteInteger("Form", "Height", g.height());
  ini.WriteInteger("Form", "Width", g.width());
}

}  // namespace vcl
