#include "common/usb/UsbForm.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/vcl/Placement.h"

namespace {

// Centres the form on its owner each time it shows, kept on the screen: the
// search form is wider than a main window of its default size.
struct CentreOnOwnerOnScreen : QObject {
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::Show) return false;
    auto* form = static_cast<QWidget*>(watched);
    vcl::CentreOnOwner(form);
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen) return false;
    const QRect area = screen->availableGeometry();
    const QRect frame = form->frameGeometry();
    const int left = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    form->move(form->pos() + QPoint(left - frame.left(), top - frame.top()));
    return false;
  }
};

}  // namespace

UsbInformationForm::UsbInformationForm(QWidget* owner, const std::string& name,
                                       std::function<void()> activateOncePerShowing)
    : TForm(owner, name) {
  SetCaption("USB Information");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  vcl::UseOwnerWindowFont(*this, owner);
  installEventFilter(new CentreOnOwnerOnScreen(this));
  OnShow = [this](vcl::TObject*) { activatedSinceShow_ = false; };
  OnActivate = [this, activate = std::move(activateOncePerShowing)](vcl::TObject*) {
    if (activatedSinceShow_) return;
    activatedSinceShow_ = true;
    activate();
  };
}

void UsbInformationForm::SetLabelText(vcl::TLabel* label, const std::string& text) {
  label->SetCaption(text);
  label->adjustSize();
}
