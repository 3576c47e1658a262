// Window placement shared by the forms of both editors.
#pragma once
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace vcl {

// Moves a form so that it is centred on the window that owns it.
inline void CentreOnOwner(QWidget* form) {
  if (QWidget* owner = form->parentWidget()) {
    QRect r = form->frameGeometry();
    r.moveCenter(owner->frameGeometry().center());
    form->move(r.topLeft());
  }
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

}  // namespace vcl
