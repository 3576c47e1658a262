// Window placement and look shared by the editors' dialogs.
#pragma once
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/IniFiles.h"

namespace vcl {

// Moves a dialog so that it is centred on the widget that owns it: a window,
// or a page inside a window (then on the page as it shows on the screen).
inline void CentreOnOwner(QWidget* dialog) {
  QWidget* owner = dialog->parentWidget();
  if (!owner) return;
  const QRect area = owner->isWindow() ? owner->frameGeometry()
                                        : QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
  QRect r = dialog->frameGeometry();
  r.moveCenter(area.center());
  dialog->move(r.topLeft());
}

// Moves a dialog so that it is centred on the window its owner belongs to
// (the main window, when one of its pages owns the dialog).
inline void CentreOnOwnerWindow(QWidget* dialog) {
  QWidget* owner = dialog->parentWidget();
  if (!owner) return;
  QRect r = dialog->frameGeometry();
  r.moveCenter(owner->window()->frameGeometry().center());
  dialog->move(r.topLeft());
}

// Centres a form on its owner each time it is shown (a form whose class has
// its own show handler may call CentreOnOwner there instead).
inline void CentreOnOwnerWhenShown(QWidget* form) {
  struct Centring : QObject {
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
      if (e->type() == QEvent::Show) CentreOnOwner(static_cast<QWidget*>(watched));
      return false;
    }
  };
  form->installEventFilter(new Centring(form));
}

// Moves a dialog to the middle of the screen it is on.
inline void CentreOnScreen(QWidget* dialog) {
  QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect r = dialog->frameGeometry();
  r.moveCenter(screen->availableGeometry().center());
  dialog->move(r.topLeft());
}

// Gives a dialog the font of the window its owner belongs to (the main
// window, when a page or dialog of it opens the dialog).
inline void UseOwnerWindowFont(TControl& dialog, QWidget* owner) {
  if (!owner) return;
  if (auto* window = dynamic_cast<TControl*>(owner->window())) dialog.Font().Assign(window->Font());
}

// Places a main window where the settings file left it: a saved state of
// maximized (2) maximizes it, any other state gives the normal state with
// the saved edges and size. On a system with one screen a left edge beyond
// the screen's width less 100 becomes 20, so the window is never out of
// reach.
inline void PlaceSavedWindow(TForm& form, int state, int left, int top, int width, int height) {
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QRect screen = primary ? primary->geometry() : QRect();
  if (QGuiApplication::screens().size() == 1 && left > screen.width() - 100) left = 20;
  if (state == wsMaximized) {
    form.SetWindowState(wsMaximized);
    form.SetBounds(0, 0, screen.width(), screen.height());
  } else {
    form.SetWindowState(wsNormal);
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
