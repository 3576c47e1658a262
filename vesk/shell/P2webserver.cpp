#include "vesk/shell/P2webserver.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/core/Formatting.h"
#include "platform/vcl/Placement.h"
#include "vesk/shell/DialogButtons.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"

TP2WebserverForm::TP2WebserverForm(QWidget* owner) : TForm(owner, "P2WebserverForm") {
  using namespace vcl;
  SetCaption(FormCaption);
  UseOwnerWindowFont(*this, owner);
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  UserAccountGroupBox = new TGroupBox(this, "UserAccountGroupBox", "User Account ");
  auto* grid = new QGridLayout(UserAccountGroupBox);
  WebserverUsernameEdit = new TEdit(UserAccountGroupBox, "WebserverUsernameEdit");
  WebserverPasswordEdit = new TEdit(UserAccountGroupBox, "WebserverPasswordEdit");
  for (TEdit* e : {WebserverUsernameEdit, WebserverPasswordEdit}) {
    e->SetMaxLength(AccountTextLimit);
    e->setMinimumWidth(200);
  }
  // The password is never shown as typed.
  WebserverPasswordEdit->SetPasswordChar('*');
  WebserverPortSelect = new TComboBox(UserAccountGroupBox, "WebserverPortSelect", csDropDown);
  WebserverPortSelect->Items().Add("80");
  WebserverPortSelect->Items().Add("8080");
  int row = 0;
  for (auto [caption, control] : {std::pair<const char*, TControl*>{"Username:", WebserverUsernameEdit},
                                  {"Password:", WebserverPasswordEdit},
                                  {"Port Number:", WebserverPortSelect}}) {
    auto* label = new TLabel(UserAccountGroupBox, control->Name() + "Label", caption);
    label->SetFocusControl(control);
    grid->addWidget(label, row, 0);
    grid->addWidget(control->Widget(), row, 1, Qt::AlignLeft);
    ++row;
  }
  layout->addWidget(UserAccountGroupBox);

  AddOkCancelButtons(this, layout, OkBtn, CancelBtn);

  SetKeyPreview(true);
  OnKeyPress = Bind(this, &TP2WebserverForm::anyKeyPress);
  OnShow = Bind(this, &TP2WebserverForm::FormShow);
  WebserverUsernameEdit->OnChange = Bind(this, &TP2WebserverForm::WebserverUsernameEditChange);
  WebserverPasswordEdit->OnChange = Bind(this, &TP2WebserverForm::WebserverPasswordEditChange);
  WebserverPortSelect->OnChange = Bind(this, &TP2WebserverForm::WebserverPortSelectChange);
}


void TP2WebserverForm::LoadSettings() {
  const GeneralDbaseObject& g = table::General();
  Username = g.WebUser.substr(0, AccountTextLimit);
  Password = g.WebPassword.substr(0, AccountTextLimit);
  Port = g.WebPort;
}

void TP2WebserverForm::StoreSettings() {
  GeneralDbaseObject& g = table::General();
  g.WebUser = Username;
  g.WebPassword = Password;
  g.WebPort = Port;
  g.Encode(&MainForm->Changed);
}

void TP2WebserverForm::FormShow(vcl::TObject*) {
  WebserverUsernameEdit->SetText(Username);
  WebserverPasswordEdit->SetText(Password);
  WebserverPortSelect->SetText(std::to_string(Port));
}

void TP2WebserverForm::WebserverUsernameEditChange(vcl::TObject*) {
  if (WebserverUsernameEdit->Focused()) Username = WebserverUsernameEdit->Text();
}

void TP2WebserverForm::WebserverPasswordEditChange(vcl::TObject*) {
  if (WebserverPasswordEdit->Focused()) Password = WebserverPasswordEdit->Text();
}

void TP2WebserverForm::WebserverPortSelectChange(vcl::TObject*) {
  if (!WebserverPortSelect->Focused()) return;
  const std::string text = WebserverPortSelect->Text();
  if (CheckIntegerEdit(text, 0, 65535, true)) {
    WebserverPortSelect->Font().SetColor(vcl::clWindowText);
    Port = platform::StrToInt(text);
  } else {
    WebserverPortSelect->Font().SetColor(vcl::clRed);
    WebserverPortSelect->SetFocus();
  }
}

void TP2WebserverForm::anyKeyPress(vcl::TObject*, char& Key) {
  if (Key != '\r') return;
  Key = 0;
  OkBtn->SetFocus();
}
