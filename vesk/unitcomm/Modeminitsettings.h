// The modem initialisation string dialog.
#pragma once
#include <optional>
#include <string>

#include "platform/vcl/Vcl.h"

class TModemInitSettings : public vcl::TForm {
 public:
  explicit TModemInitSettings(QWidget* owner);
  void ModemInitDefaultBtnClick();

  vcl::TEdit* ModemInitEdit;
  vcl::TButton* ModemInitDefaultBtn;
  vcl::TButton* ModemInitStringOkBtn;
  vcl::TButton* ModemInitStringCancelBtn;
};

// The main window's "advanced" modem button: shows the dialog with the
// current string; on OK returns the edited text, or "AT" alone when it does
// not begin with the letters A and T (either case); nothing on Cancel.
std::optional<std::string> EditModemInitString(QWidget* owner, const std::string& current);
