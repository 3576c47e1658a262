// Window placement and look shared by the editor's dialogs.
#pragma once
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/vcl/Controls.h"

// Moves a dialog so that it is centred on the window that owns it.
inline void CentreOnOwner(QWidget* dialog) {
  if (QWidget* owner = dialog->parentWidget()) {
    QRect r = dialog->frameGeometry();
    r.moveCenter(owner->frameGeometry().center());
    dialog->move(r.topLeft());
  }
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
inline void UseOwnerWindowFont(vcl::TControl& dialog, QWidget* owner) {
  if (!owner) return;
  if (auto* window = dynamic_cast<vcl::TControl*>(owner->window())) dialog.Font().Assign(window->Font());
}
