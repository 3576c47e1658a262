// Window placement shared by the editors' dialogs.
#pragma once
#include <QRect>
#include <QWidget>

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

}  // namespace vcl
