#include "vesk/unitcomm/Modeminitsettings.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cctype>

TModemInitSettings::TModemInitSettings(QWidget* owner) : TForm(owner, "ModemInitSettings") {
  SetCaption("Modem Initialization String");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                 Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint);
  ModemInitEdit = new vcl::TEdit(this, "ModemInitEdit");
  ModemInitEdit->Font().SetName("Courier New");
  ModemInitEdit->SetHelpContext(139);
  ModemInitEdit->SetAccessibleCaption(Caption());
  ModemInitDefaultBtn = new vcl::TButton(this, "ModemInitDefaultBtn", "Default Modem Initialization String");
  ModemInitDefaultBtn->SetHelpContext(139);
  ModemInitStringOkBtn = new vcl::TButton(this, "ModemInitStringOkBtn", "OK");
  ModemInitStringOkBtn->SetModalResult(platform::mrOk);
  ModemInitStringOkBtn->SetDefault(true);
  ModemInitStringCancelBtn = new vcl::TButton(this, "ModemInitStringCancelBtn", "Cancel");
  ModemInitStringCancelBtn->SetModalResult(platform::mrCancel);
  ModemInitStringCancelBtn->SetCancel(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ModemInitEdit);
  layout->addWidget(ModemInitDefaultBtn);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ModemInitStringOkBtn);
  buttons->addWidget(ModemInitStringCancelBtn);
  layout->addLayout(buttons);

  ModemInitDefaultBtn->OnClick = [this](vcl::TObject*) { ModemInitDefaultBtnClick(); };
}

void TModemInitSettings::ModemInitDefaultBtnClick() { ModemInitEdit->SetText("AT&F0"); }

std::optional<std::string> EditModemInitString(QWidget* owner, const std::string& current) {
  TModemInitSettings dialog(owner);
  dialog.ModemInitEdit->SetText(current);
  if (dialog.ShowModal() != platform::mrOk) return std::nullopt;
  std::string text = dialog.ModemInitEdit->Text();
  bool at = text.size() >= 2 && std::toupper(static_cast<unsigned char>(text[0])) == 'A' &&
            std::toupper(static_cast<unsigned char>(text[1])) == 'T';
  return at ? text : std::string("AT");
}
