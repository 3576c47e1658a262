// What the two USB forms share: a "USB Information" window with a single
// border and the system menu only, centred on the main window and in its
// font; labels sized to their texts; and an activation that does the form's
// work once per showing, not again when a message box or dialog the form
// opened gives the activation back.
#pragma once
#include <functional>
#include <string>

#include "platform/vcl/Vcl.h"

class UsbInformationForm : public vcl::TForm {
 protected:
  UsbInformationForm(QWidget* owner, const std::string& name, std::function<void()> activateOncePerShowing);
  static void SetLabelText(vcl::TLabel* label, const std::string& text);

 private:
  bool activatedSinceShow_ = false;
};
