// Window placement shared by the editor's dialogs.
#pragma once
#include <QWidget>

// Moves a dialog so that it is centred on the window that owns it.
inline void CentreOnOwner(QWidget* dialog) {
  if (QWidget* owner = dialog->parentWidget()) {
    QRect r = dialog->frameGeometry();
    r.moveCenter(owner->frameGeometry().center());
    dialog->move(r.topLeft());
  }
}
