// The General view's "E-mail Settings" page: the cellular carrier with its
// access point name, the outgoing mail server with its port and sign-in,
// and the sender's address; and the mail account copies the database load
// resets.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/core/Prompt.h"
#include "platform/core/Formatting.h"
#include "rb7/database/Database.h"
#include "rb7/database/Utilities.h"
#include "rb7/shell/Framegeneral.h"

namespace rb7 {

const std::array<const char*, 8> CarrierPresetNames = {
    "Other",           "AT&T Wireless",  "Bell Mobility",    "Rogers Wireless",
    "SaskTel Mobility", "Telus Mobility", "Verizon Wireless", "T Mobile",
};

const std::array<const char*, 4> SmtpPortItems = {"25", "465", "587", "2525"};

namespace {

constexpr vcl::TColor kGreyCaption = vcl::RGB(160, 160, 164);

vcl::TEdit* CourierEdit(QWidget* parent, const std::string& name, const std::string& hint, int help) {
  auto* e = new vcl::TEdit(parent, name);
  e->Font().SetName("Courier New");
  e->SetHint(hint);
  e->SetHelpContext(help);
  return e;
}

vcl::TLabel* FieldLabel(QWidget* parent, const std::string& name, const std::string& caption, int help) {
  auto* l = new vcl::TLabel(parent, name, caption);
  l->SetHelpContext(help);
  return l;
}

}  // namespace

void TFrameGeneral::BuildEmailSheet() {
  auto* page = new QVBoxLayout(EmailSheet);
  UseEmailCheckBox = new vcl::TCheckBox(EmailSheet, "UseEmailCheckBox", "Module has email capabilities");
  UseEmailCheckBox->SetHint("Check this box if emails are used and if the cellular plan has data capabilities");
  UseEmailCheckBox->OnClick = vcl::Bind(this, &TFrameGeneral::UseEmailCheckBoxClick);
  page->addWidget(UseEmailCheckBox);

  CarrierBox = new vcl::TGroupBox(EmailSheet, "CarrierBox", "Cellular Carrier");
  auto* carrier = new QGridLayout(CarrierBox);
  CarrierLabel = FieldLabel(CarrierBox, "CarrierLabel", "Carrier:", 262);
  CarrierPresetComboBox = new vcl::TComboBox(CarrierBox, "CarrierPresetComboBox", vcl::csDropDownList);
  CarrierPresetComboBox->SetHint("Preset cellular carrier selection");
  CarrierPresetComboBox->SetHelpContext(262);
  CarrierPresetComboBox->Items().Clear();
  for (const char* name : CarrierPresetNames) CarrierPresetComboBox->Items().Add(name);
  CarrierPresetComboBox->OnChange = vcl::Bind(this, &TFrameGeneral::CarrierPresetComboBoxChange);
  ApnLabel = FieldLabel(CarrierBox, "ApnLabel", "APN Server:", 262);
  ApnServerEdit = CourierEdit(CarrierBox, "ApnServerEdit",
                              "Access Point Name - the Rb7 contacts this server to obtain an IP address", 262);
  ApnServerEdit->OnEnter = vcl::Bind(this, &TFrameGeneral::ApnServerEditEnter);
  ApnServerEdit->OnChange = vcl::Bind(this, &TFrameGeneral::ApnServerEditChange);
  ApnServerEdit->OnExit = vcl::Bind(this, &TFrameGeneral::ApnServerEditChange);
  CarrierLabel->SetFocusControl(CarrierPresetComboBox);
  ApnLabel->SetFocusControl(ApnServerEdit);
  carrier->addWidget(CarrierLabel, 0, 0);
  carrier->addWidget(CarrierPresetComboBox, 0, 1);
  carrier->addWidget(ApnLabel, 1, 0);
  carrier->addWidget(ApnServerEdit, 1, 1);
  page->addWidget(CarrierBox);

  ServerBox = new vcl::TGroupBox(EmailSheet, "ServerBox", "Mail Server");
  auto* server = new QGridLayout(ServerBox);
  AlternateEmailServerCheckBox =
      new vcl::TCheckBox(ServerBox, "AlternateEmailServerCheckBox", "Use an alternate Email Server");
  AlternateEmailServerCheckBox->SetHint(
      "Check this box if the carrier no longer supports hosting emails or if a secure email server is desired");
  AlternateEmailServerCheckBox->SetChecked(true);
  AlternateEmailServerCheckBox->OnClick = vcl::Bind(this, &TFrameGeneral::AlternateEmailServerCheckBoxClick);
  HostnameLabel = FieldLabel(ServerBox, "HostnameLabel", "Hostname:", 262);
  SmtpServerEdit = CourierEdit(ServerBox, "SmtpServerEdit",
                               "Outgoing Email Server - the Rb7 sends email messages through this server", 262);
  SmtpServerEdit->OnEnter = vcl::Bind(this, &TFrameGeneral::SmtpServerEditEnter);
  SmtpServerEdit->OnChange = vcl::Bind(this, &TFrameGeneral::SmtpServerEditChange);
  SmtpServerEdit->OnExit = vcl::Bind(this, &TFrameGeneral::SmtpServerEditChange);
  PortLabel = FieldLabel(ServerBox, "PortLabel", "Port:", 262);
  SmtpPortComboBox = new vcl::TComboBox(ServerBox, "SmtpPortComboBox", vcl::csDropDown);
  SmtpPortComboBox->SetHint("SMTP port number used by this server");
  SmtpPortComboBox->SetHelpContext(262);
  SmtpPortComboBox->Items().Clear();
  for (const char* port : SmtpPortItems) SmtpPortComboBox->Items().Add(port);
  SmtpPortComboBox->OnChange = vcl::Bind(this, &TFrameGeneral::SmtpPortComboBoxChange);
  SmtpPortComboBox->OnExit = vcl::Bind(this, &TFrameGeneral::SmtpPortComboBoxExit);
  ServerSignInCheckBox =
      new vcl::TCheckBox(ServerBox, "ServerSignInCheckBox", "This server requires a user account for verification");
  ServerSignInCheckBox->OnClick = vcl::Bind(this, &TFrameGeneral::ServerSignInCheckBoxClick);
  UsernameLabel = FieldLabel(ServerBox, "UsernameLabel", "Username:", 262);
  UsernameEdit = CourierEdit(ServerBox, "UsernameEdit", "Username - for signing into an authenticated email server", 262);
  UsernameEdit->OnEnter = vcl::Bind(this, &TFrameGeneral::UsernameEditEnter);
  UsernameEdit->OnChange = vcl::Bind(this, &TFrameGeneral::UsernameEditChange);
  UsernameEdit->OnExit = vcl::Bind(this, &TFrameGeneral::UsernameEditChange);
  PasswordLabel = FieldLabel(ServerBox, "PasswordLabel", "Password:", 262);
  PasswordEdit = CourierEdit(ServerBox, "PasswordEdit", "Password - for signing into an authenticated email server", 262);
  PasswordEdit->SetPasswordChar('*');
  PasswordEdit->OnEnter = vcl::Bind(this, &TFrameGeneral::PasswordEditEnter);
  PasswordEdit->OnChange = vcl::Bind(this, &TFrameGeneral::PasswordEditChange);
  PasswordEdit->OnExit = vcl::Bind(this, &TFrameGeneral::PasswordEditChange);
  ShowPswdBtn = new vcl::TButton(ServerBox, "ShowPswdBtn", "show");
  ShowPswdBtn->SetHint("Reveal the hidden password");
  ShowPswdBtn->OnClick = vcl::Bind(this, &TFrameGeneral::ShowPswdBtnClick);
  HostnameLabel->SetFocusControl(SmtpServerEdit);
  PortLabel->SetFocusControl(SmtpPortComboBox);
  UsernameLabel->SetFocusControl(UsernameEdit);
  PasswordLabel->SetFocusControl(PasswordEdit);
  server->addWidget(AlternateEmailServerCheckBox, 0, 0, 1, 3);
  server->addWidget(HostnameLabel, 1, 0);
  server->addWidget(SmtpServerEdit, 1, 1, 1, 2);
  server->addWidget(PortLabel, 2, 0);
  server->addWidget(SmtpPortComboBox, 2, 1);
  server->addWidget(ServerSignInCheckBox, 3, 0, 1, 3);
  server->addWidget(UsernameLabel, 4, 0);
  server->addWidget(UsernameEdit, 4, 1, 1, 2);
  server->addWidget(PasswordLabel, 5, 0);
  server->addWidget(PasswordEdit, 5, 1);
  server->addWidget(ShowPswdBtn, 5, 2);
  // The edits take the width; a port needs only a few digits.
  server->setColumnStretch(1, 1);
  SmtpPortComboBox->setMaximumWidth(SmtpPortComboBox->fontMetrics().horizontalAdvance("999999") + 40);
  server->setAlignment(SmtpPortComboBox, Qt::AlignLeft);
  page->addWidget(ServerBox);

  SenderBox = new vcl::TGroupBox(EmailSheet, "SenderBox", "Sender's Account");
  auto* sender = new QGridLayout(SenderBox);
  SenderLabel = FieldLabel(SenderBox, "SenderLabel", "Email address:", 268);
  EmailSenderEdit = CourierEdit(SenderBox, "EmailSenderEdit", "Sender's email address - must be a valid account", 408);
  EmailSenderEdit->OnEnter = vcl::Bind(this, &TFrameGeneral::EmailSenderEditEnter);
  EmailSenderEdit->OnChange = vcl::Bind(this, &TFrameGeneral::EmailSenderEditChange);
  EmailSenderEdit->OnExit = vcl::Bind(this, &TFrameGeneral::EmailSenderEditChange);
  SenderLabel->SetFocusControl(EmailSenderEdit);
  AlertEmailSender = new vcl::TImage(SenderBox, "AlertEmailSender", 16, 16);
  AlertEmailSender->Draw([](vcl::TCanvas& c) {
    c.Brush.Color = vcl::clYellow;
    c.FillRect(vcl::TRect{0, 0, 16, 16});
    c.Font.SetColor(vcl::clRed);
    c.TextOut(6, 1, "!");
  });
  AlertEmailSenderText = new vcl::TLabel(
      SenderBox, "AlertEmailSenderText", "Enter a valid \"Sender's Account\" address to be used when sending emails.");
  AlertEmailSenderText->SetWordWrap(true);
  sender->addWidget(SenderLabel, 0, 0);
  sender->addWidget(EmailSenderEdit, 0, 1);
  // The warning stands under the edit, its mark before its text.
  auto* alert = new QHBoxLayout;
  alert->addWidget(AlertEmailSender, 0, Qt::AlignTop);
  alert->addWidget(AlertEmailSenderText, 1);
  sender->addLayout(alert, 1, 1);
  sender->setColumnStretch(1, 1);
  page->addWidget(SenderBox);
  page->addStretch(1);
}

// ---------------------------------------------------------------------------
// The account copies and the carrier code

void TFrameGeneral::LoadEmailAccount() {
  const GeneralDbaseObject* g = General();
  if (!g) return;
  SmtpHost = g->MailServer;
  SmtpPortNumber = g->SmtpPort;
  SmtpUserNameText = g->MailUser;
  SmtpPasswordText = g->MailPassword.empty() ? std::string() : kPasswordMask;
  passwordBase64_ = g->MailPassword;
}

void TFrameGeneral::StoreAccount() {
  GeneralDbaseObject& g = *General();
  g.MailUser = SmtpUserNameText;
  // The mask stands for the stored password: its Base64 text, remembered at
  // the load, comes back (also after port 25 cleared the record).
  g.MailPassword = passwordBase64_;
}

void TFrameGeneral::ClearAccount() {
  GeneralDbaseObject& g = *General();
  g.MailUser.clear();
  g.MailPassword.clear();
}

// ---------------------------------------------------------------------------
// Refill and the show operations

void TFrameGeneral::RefreshEmailPage() {
  const GeneralDbaseObject& g = *General();
  if (g.EmailUsed == 0) {
    UseEmailCheckBox->SetChecked(false);
    ShowCarrierBox(false);
    ShowServerBox(false);
    ShowSenderBox(false);
    return;
  }
  UseEmailCheckBox->SetChecked(true);
  ShowCarrierBox(true);
  ShowServerBox(true);
  ShowSenderBox(true);
  CarrierPresetComboBox->SetItemIndex(g.CarrierPreset);
  ApnServerEdit->SetText(g.ApnServer);
  SmtpServerEdit->SetText(g.MailServer);
  SelectPortItem(std::to_string(g.SmtpPort));
  ShowAccount(!g.MailUser.empty());
  EmailSenderEdit->SetText(g.SenderAddress);
  ShowSenderAlert();
}

void TFrameGeneral::ShowCarrierBox(bool on) {
  CarrierBox->Font().SetColor(on ? vcl::clWindowText : kGreyCaption);
  CarrierLabel->SetEnabled(on);
  ApnLabel->SetEnabled(on);
  CarrierPresetComboBox->SetVisible(on);
  ApnServerEdit->SetVisible(on);
}

void TFrameGeneral::ShowServerBox(bool on) {
  ServerBox->Font().SetColor(on ? vcl::clWindowText : kGreyCaption);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{AlternateEmailServerCheckBox, SmtpServerEdit,
                                                                 SmtpPortComboBox, UsernameEdit, ServerSignInCheckBox,
                                                                 PasswordEdit, ShowPswdBtn})
    c->SetVisible(on);
  for (vcl::TLabel* l : {HostnameLabel, PortLabel, UsernameLabel, PasswordLabel}) l->SetEnabled(on);
}

void TFrameGeneral::ShowSenderBox(bool on) {
  SenderBox->Font().SetColor(on ? vcl::clWindowText : kGreyCaption);
  EmailSenderEdit->SetVisible(on);
  SenderLabel->SetEnabled(on);
  // The placeholder warning belongs to the shown edit.
  if (!on) {
    AlertEmailSender->SetVisible(false);
    AlertEmailSenderText->SetVisible(false);
  }
}

void TFrameGeneral::SelectPortItem(const std::string& port) {
  const int index = SmtpPortComboBox->Items().IndexOf(port);
  SmtpPortComboBox->SetItemIndex(index >= 0 ? index : 0);
  if (QLineEdit* edit = SmtpPortComboBox->lineEdit()) edit->deselect();
}

void TFrameGeneral::ShowAccount(bool on) {
  UsernameEdit->SetText(on ? SmtpUserNameText : std::string());
  PasswordEdit->SetText(on ? SmtpPasswordText : std::string());
  ShowPswdBtn->SetVisible(on);
  ServerSignInCheckBox->SetChecked(on);
}

void TFrameGeneral::EnableServerControls(bool on) {
  SmtpServerEdit->SetEnabled(on);
  SmtpPortComboBox->SetEnabled(on);
  ServerSignInCheckBox->SetEnabled(on);
  if (ServerSignInCheckBox->Checked()) {
    UsernameEdit->SetEnabled(on);
    PasswordEdit->SetEnabled(on);
    ShowPswdBtn->SetEnabled(on);
  }
}

void TFrameGeneral::UpdateSignInControls() {
  const bool on = !(SmtpPortComboBox->Text() == "25" && !ServerSignInCheckBox->Checked());
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{UsernameEdit, PasswordEdit, UsernameLabel, PasswordLabel})
    c->SetEnabled(on);
}

void TFrameGeneral::ShowSenderAlert() {
  const GeneralDbaseObject* g = General();
  const bool placeholder = g && EmailSenderEdit->Text() == DefaultSenderAddress(g->SiteName);
  EmailSenderEdit->Font().SetColor(placeholder ? vcl::clRed : vcl::clWindowText);
  AlertEmailSender->SetVisible(placeholder);
  AlertEmailSenderText->SetVisible(placeholder);
}

// ---------------------------------------------------------------------------
// Handlers

void TFrameGeneral::UseEmailCheckBoxClick(vcl::TObject*) {
  if (!UseEmailCheckBox->Focused()) return;
  General()->EmailUsed = UseEmailCheckBox->Checked() ? 1 : 0;
  StoreGeneral();
  RefreshEmailPage();
}

void TFrameGeneral::CarrierPresetComboBoxChange(vcl::TObject*) {
  if (!CarrierPresetComboBox->Focused()) return;
  const int index = CarrierPresetComboBox->ItemIndex();
  if (index < 0 || index >= int(CarrierPresetNames.size())) return;
  GeneralDbaseObject& g = *General();
  if (index != g.CarrierPreset) {
    g.CarrierCode = WirelessCarrierCode(index);
    g.CarrierPreset = index;
    StoreGeneral();
  }
  if (index != 0) {
    AlternateEmailServerCheckBox->SetEnabled(true);
    ApnServerEdit->SetEnabled(true);
    const std::string& apn = CarrierApns[size_t(index)];
    ApnServerEdit->SetText(apn);
    g.ApnServer = apn;
    StoreGeneral();
  } else {
    AlternateEmailServerCheckBox->SetChecked(true);
    ApnServerEdit->SetEnabled(true);
  }
}

void TFrameGeneral::ApnServerEditEnter(vcl::TObject*) { ApnServerEdit->SelectAll(); }

void TFrameGeneral::ApnServerEditChange(vcl::TObject*) {
  if (!ApnServerEdit->Focused()) return;
  General()->ApnServer = ApnServerEdit->Text();
  StoreGeneral();
  RefreshEmailPage();
}

void TFrameGeneral::AlternateEmailServerCheckBoxClick(vcl::TObject*) {
  EnableServerControls(AlternateEmailServerCheckBox->Checked());
}

void TFrameGeneral::SmtpServerEditEnter(vcl::TObject*) { SmtpServerEdit->SelectAll(); }

void TFrameGeneral::SmtpServerEditChange(vcl::TObject*) {
  if (!SmtpServerEdit->Focused()) return;
  SmtpHost = SmtpServerEdit->Text();
  General()->MailServer = SmtpHost;
  StoreGeneral();
  RefreshEmailPage();
}

void TFrameGeneral::SmtpPortComboBoxChange(vcl::TObject*) {
  if (SmtpPortComboBox->Focused()) {
    const std::string typed = SmtpPortComboBox->Text();
    // The record holds the port in 16 bits: a number outside them would be
    // stored as another port.
    int port = 25;
    if (!platform::TryStrToInt(typed, port) || port < 0 || port > 65535) port = 25;
    SmtpPortNumber = port;
    General()->SmtpPort = port;
    if (typed == "25") ClearAccount();
    else StoreAccount();
    StoreGeneral();
    RefreshEmailPage();
    // The refill shows the item of the stored port; a port being typed
    // stays as typed.
    if (SmtpPortComboBox->Text() != typed) SmtpPortComboBox->SetText(typed);
    portTyped_ = true;
  }
  UpdateSignInControls();
}

void TFrameGeneral::SmtpPortComboBoxExit(vcl::TObject*) {
  // Once the user leaves a port typed into the box, the box shows the port
  // stored for it (25 for a text that is no port number).
  if (!portTyped_) return;
  portTyped_ = false;
  const std::string stored = std::to_string(SmtpPortNumber);
  if (SmtpPortComboBox->Text() == stored) return;
  SmtpPortComboBox->SetText(stored);
  UpdateSignInControls();
}

void TFrameGeneral::ServerSignInCheckBoxClick(vcl::TObject*) {
  if (!ServerSignInCheckBox->Focused()) return;
  if (ServerSignInCheckBox->Checked()) {
    StoreAccount();
    ShowAccount(true);
  } else {
    ClearAccount();
    ShowAccount(false);
  }
  StoreGeneral();
  UpdateSignInControls();
}

void TFrameGeneral::UsernameEditEnter(vcl::TObject*) {
  ServerSignInCheckBox->SetChecked(true);
  UsernameEdit->SelectAll();
}

void TFrameGeneral::UsernameEditChange(vcl::TObject*) {
  if (!UsernameEdit->Focused()) return;
  SmtpUserNameText = UsernameEdit->Text();
  General()->MailUser = SmtpUserNameText;
  StoreGeneral();
}

void TFrameGeneral::PasswordEditEnter(vcl::TObject*) {
  if (!ServerSignInCheckBox->Checked()) {
    ServerSignInCheckBox->SetChecked(true);
    ShowPswdBtn->SetVisible(true);
    ShowPswdBtn->SetCaption("show");
    PasswordEdit->SetPasswordChar('*');
  }
  PasswordEdit->SelectAll();
}

void TFrameGeneral::PasswordEditChange(vcl::TObject*) {
  // Only what the user typed is a password: entering and leaving the edit
  // keeps the stored one the mask stands for.
  if (!PasswordEdit->Focused() || !PasswordEdit->Modified()) return;
  const std::string text = PasswordEdit->Text();
  if (int(text.size()) > kMaxPasswordLength) {
    platform::MessageBox("Password Edit",
                         "The password cannot be longer than " + std::to_string(kMaxPasswordLength) + " characters.",
                         platform::MsgIcon::Error, platform::mbOK);
    // Put back by code: the edit counts as unmodified again.
    PasswordEdit->SetText(SmtpPasswordText);
    PasswordEdit->SetFocus();
    return;
  }
  SmtpPasswordText = text;
  passwordBase64_ = EncodeBase64(text);
  General()->MailPassword = passwordBase64_;
  StoreGeneral();
}

void TFrameGeneral::ShowPswdBtnClick(vcl::TObject*) {
  const bool reveal = ShowPswdBtn->Caption() == "show";
  ShowPswdBtn->SetCaption(reveal ? "hide" : "show");
  PasswordEdit->SetPasswordChar(reveal ? char(0) : '*');
}

void TFrameGeneral::EmailSenderEditEnter(vcl::TObject*) { EmailSenderEdit->SelectAll(); }

void TFrameGeneral::EmailSenderEditChange(vcl::TObject*) {
  if (EmailSenderEdit->Focused()) {
    const std::string text = EmailSenderEdit->Text();
    const size_t blank = text.find(' ');
    if (blank != std::string::npos) {
      platform::MessageBox("Sender Address Edit", "Address cannot contain spaces", platform::MsgIcon::Error,
                           platform::mbOK);
      EmailSenderEdit->SetText(General()->SenderAddress);
      EmailSenderEdit->SetFocus();
      EmailSenderEdit->SetSelStart(int(blank));
    } else {
      General()->SenderAddress = text;
      StoreGeneral();
    }
  }
  ShowSenderAlert();
}

}  // namespace rb7
