// Window placement and look shared by the editors' dialogs.
#pragma once
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "platform/vcl/Controls.h"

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

}  // namespace vcl
