#include "common/usb/UsbForm.h"

#include "platform/vcl/Placement.h"

UsbInformationForm::UsbInformationForm(QWidget* owner, const std::string& name,
                                       std::function<void()> activateOncePerShowing)
    : TForm(owner, name) {
  SetCaption("USB Information");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  vcl::UseOwnerWindowFont(*this, owner);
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
