#include "vesk/editors/Emailsettingsform.h"

#include <QGridLayout>
#include <QScopedValueRollback>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "platform/vcl/Placement.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/ExpandDbaseObject.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/TextTables.h"
#include "vesk/database/Utilities.h"

namespace {

constexpr const char* kSecureCaption = "This server requires an account for authentication";

bool Matches(int port, int slot) { return slot != 0 && port == slot; }


vcl::TMemo* Note(QWidget* parent, const std::string& name, const std::vector<std::string>& lines) {
  auto* memo = new vcl::TMemo(parent, name);
  memo->SetReadOnly(true);
  memo->SetColor(vcl::clBtnFace);
  memo->setFrameShape(QFrame::NoFrame);
  for (const std::string& line : lines) memo->Lines().Add(line);
  memo->setFocusPolicy(Qt::NoFocus);
  return memo;
}

// The account rows (user name, then password, from the row given) keep an
// edit's height while their edits are hidden, and the panel's spare height
// goes below them.
void KeepAccountRows(QGridLayout* grid, int userRow, const QWidget* edit) {
  for (int row : {userRow, userRow + 1}) grid->setRowMinimumHeight(row, edit->sizeHint().height());
  grid->setRowStretch(userRow + 2, 1);
}

}  // namespace

EmailServerTabs ArrangeEmailServerTabs(const EmailPortSlots& s) {
  EmailServerTabs tabs;
  auto either = [&](int slot) { return Matches(s.Primary, slot) || Matches(s.Backup, slot); };
  if (either(s.P2)) tabs.EthernetCaption = "M7340-P2";
  else if (either(s.P1)) tabs.EthernetCaption = "M7340-P1";
  tabs.PresetsVisible = s.P2 != 0;

  struct Cell {
    int slot;
    const char* name;
  } const cells[] = {{s.W1, "W1"}, {s.W3, "W3"}, {s.W4, "W4"}};
  const Cell* first = nullptr;
  for (const Cell& c : cells)
    if (either(c.slot)) {
      first = &c;
      break;
    }
  if (!first) return tabs;
  std::string name = first->name;
  if (s.Primary != s.Backup) {
    // The port that does not hold the first module may hold another one.
    const int other = Matches(s.Primary, first->slot) ? s.Backup : s.Primary;
    for (const Cell& c : cells)
      if (&c != first && Matches(other, c.slot)) name += std::string("/") + c.name;
  }
  tabs.WirelessCaption = "M7340-" + name;
  return tabs;
}

int EthernetPresetRow(const std::string& server, int port, const int (&ip)[4]) {
  int row = 0;
  const std::string portText = std::to_string(port);
  for (int r = 0; r < SmtpPresetCount; ++r)
    if (SmtpPresetServers[r] == server && SmtpPresetPorts[r] == portText) row = r;
  if (row == 0 && (ip[0] | ip[1] | ip[2] | ip[3]) != 0) row = 1;
  return row;
}

AddressTextFault CheckAddressChars(const std::string& text, int limit) {
  if (int(text.size()) > limit) return AddressTextFault::TooLong;
  static const std::string forbidden = "{}`|\"'<> ,:;";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || forbidden.find(ch) != std::string::npos) return AddressTextFault::InvalidCharacter;
  }
  return AddressTextFault::None;
}

// ---------------------------------------------------------------------------

TEmailForm::TEmailForm(QWidget* owner) : TForm(owner, "EmailForm") {
  SetCaption("Email Configuration");
  // The dialog takes the main window's font: the opener's window is it.
  if (owner) setFont(owner->window()->font());

  auto* outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  SendersNameGroupBox = new vcl::TGroupBox(this, "SendersNameGroupBox", " Sender's Email Address");
  auto* senderLayout = new QVBoxLayout(SendersNameGroupBox);
  SendersNameEdit = new vcl::TEdit(SendersNameGroupBox, "SendersNameEdit");
  SendersNameEdit->setMinimumWidth(320);
  senderLayout->addWidget(SendersNameEdit);
  SendersNameEdit->SetAccessibleCaption(SendersNameGroupBox->Caption());
  outer->addWidget(SendersNameGroupBox);

  EmailSettingsPageControl = new vcl::TPageControl(this, "EmailSettingsPageControl");
  outer->addWidget(EmailSettingsPageControl);

  // ---- Ethernet side ----
  EthernetTabSheet = new vcl::TTabSheet(EmailSettingsPageControl, "EthernetTabSheet", "Ethernet Server");
  auto* ethernetTab = new QVBoxLayout(EthernetTabSheet);
  EthernetPanel = new vcl::TPanel(EthernetTabSheet, "EthernetPanel");
  EthernetPanel->SetBevelOuter(vcl::bvNone);
  ethernetTab->addWidget(EthernetPanel);
  auto* eg = new QGridLayout(EthernetPanel);
  EthernetServerPresetBox = new vcl::TComboBox(EthernetPanel, "EthernetServerPresetBox", vcl::csDropDownList);
  EthernetPresetLabel = new vcl::TLabel(EthernetPanel, "EthernetPresetLabel", "Presets:", EthernetServerPresetBox);
  EthernetServerEdit = new vcl::TEdit(EthernetPanel, "EthernetServerEdit");
  EthernetServerIpEdit = new vcl::TMaskEdit(EthernetPanel, "EthernetServerIpEdit");
  EthernetServerIpEdit->SetEditMask("999.999.999.999;1; ");
  EthernetServerIpEdit->SetMaxLength(15);
  EthernetServerLabel = new vcl::TLabel(EthernetPanel, "EthernetServerLabel", "Email Server:", EthernetServerEdit);
  // The address edit stands in the server edit's place, under its label.
  EthernetServerIpEdit->SetAccessibleCaption(EthernetServerLabel->Caption());
  EthernetPortComboBox = new vcl::TComboBox(EthernetPanel, "EthernetPortComboBox", vcl::csDropDown);
  for (const char* p : {"unknown", "25", "465", "587"}) EthernetPortComboBox->Items().Add(p);
  EthernetPortLabel = new vcl::TLabel(EthernetPanel, "EthernetPortLabel", "Port:", EthernetPortComboBox);
  EthernetSecureCheckbox = new vcl::TCheckBox(EthernetPanel, "EthernetSecureCheckbox", kSecureCaption);
  EthernetUsernameEdit = new vcl::TEdit(EthernetPanel, "EthernetUsernameEdit");
  EthernetUsernameLabel = new vcl::TLabel(EthernetPanel, "EthernetUsernameLabel", "Username:", EthernetUsernameEdit);
  EthernetPasswordEdit = new vcl::TEdit(EthernetPanel, "EthernetPasswordEdit");
  EthernetPasswordEdit->SetPasswordChar('*');
  EthernetPasswordLabel = new vcl::TLabel(EthernetPanel, "EthernetPasswordLabel", "Password:", EthernetPasswordEdit);
  ShowEthernetPswdBtn = new vcl::TButton(EthernetPanel, "ShowEthernetPswdBtn", "show");
  eg->addWidget(EthernetPresetLabel, 0, 0);
  eg->addWidget(EthernetServerPresetBox, 0, 1, 1, 2);
  eg->addWidget(EthernetServerLabel, 1, 0);
  // The address edit takes the server edit's place; one of them shows.
  eg->addWidget(EthernetServerEdit, 1, 1, 1, 2);
  eg->addWidget(EthernetServerIpEdit, 1, 1, 1, 2);
  eg->addWidget(EthernetPortLabel, 2, 0);
  eg->addWidget(EthernetPortComboBox, 2, 1);
  eg->addWidget(EthernetSecureCheckbox, 3, 0, 1, 3);
  eg->addWidget(EthernetUsernameLabel, 4, 0);
  eg->addWidget(EthernetUsernameEdit, 4, 1, 1, 2);
  eg->addWidget(EthernetPasswordLabel, 5, 0);
  eg->addWidget(EthernetPasswordEdit, 5, 1);
  eg->addWidget(ShowEthernetPswdBtn, 5, 2);
  KeepAccountRows(eg, 4, EthernetUsernameEdit);
  EthernetNeededMemo = Note(EthernetTabSheet, "EthernetNeededMemo",
                            {"Note:  The Callout Ports defined on the ", "Operation->General page have not included",
                             "an ethernet module for Email callouts."});
  ethernetTab->addWidget(EthernetNeededMemo);

  // ---- cellular side ----
  WirelessTabSheet = new vcl::TTabSheet(EmailSettingsPageControl, "WirelessTabSheet", "Wireless Server");
  auto* wirelessTab = new QVBoxLayout(WirelessTabSheet);
  WirelessPanel = new vcl::TPanel(WirelessTabSheet, "WirelessPanel");
  WirelessPanel->SetBevelOuter(vcl::bvNone);
  wirelessTab->addWidget(WirelessPanel);
  auto* wg = new QGridLayout(WirelessPanel);
  CellularCarrierGroupBox = new vcl::TGroupBox(WirelessPanel, "CellularCarrierGroupBox", "Cellular Carrier");
  auto* cg = new QGridLayout(CellularCarrierGroupBox);
  WirelessServerPresetBox = new vcl::TComboBox(CellularCarrierGroupBox, "WirelessServerPresetBox", vcl::csDropDownList);
  WirelessPresetLabel = new vcl::TLabel(CellularCarrierGroupBox, "WirelessPresetLabel", "Carrier:", WirelessServerPresetBox);
  WirelessApnEdit = new vcl::TEdit(CellularCarrierGroupBox, "WirelessApnEdit");
  WirelessApnLabel = new vcl::TLabel(CellularCarrierGroupBox, "WirelessApnLabel", "APN Server:", WirelessApnEdit);
  cg->addWidget(WirelessPresetLabel, 0, 0);
  cg->addWidget(WirelessServerPresetBox, 0, 1);
  cg->addWidget(WirelessApnLabel, 1, 0);
  cg->addWidget(WirelessApnEdit, 1, 1);
  WirelessServerEdit = new vcl::TEdit(WirelessPanel, "WirelessServerEdit");
  WirelessServerLabel = new vcl::TLabel(WirelessPanel, "WirelessServerLabel", "Hostname:", WirelessServerEdit);
  WirelessPortComboBox = new vcl::TComboBox(WirelessPanel, "WirelessPortComboBox", vcl::csDropDownList);
  for (const char* p : {"25", "465", "587", "2525"}) WirelessPortComboBox->Items().Add(p);
  WirelessPortLabel = new vcl::TLabel(WirelessPanel, "WirelessPortLabel", "Port:", WirelessPortComboBox);
  WirelessSecureCheckbox = new vcl::TCheckBox(WirelessPanel, "WirelessSecureCheckbox", kSecureCaption);
  WirelessUsernameEdit = new vcl::TEdit(WirelessPanel, "WirelessUsernameEdit");
  WirelessUsernameLabel = new vcl::TLabel(WirelessPanel, "WirelessUsernameLabel", "Username:", WirelessUsernameEdit);
  WirelessPasswordEdit = new vcl::TEdit(WirelessPanel, "WirelessPasswordEdit");
  WirelessPasswordEdit->SetPasswordChar('*');
  WirelessPasswordLabel = new vcl::TLabel(WirelessPanel, "WirelessPasswordLabel", "Password:", WirelessPasswordEdit);
  ShowWirelessPswdBtn = new vcl::TButton(WirelessPanel, "ShowWirelessPswdBtn", "show");
  WirelessAlternateServerCheckbox =
      new vcl::TCheckBox(WirelessPanel, "WirelessAlternateServerCheckbox", "Use an alternate Email Server");
  wg->addWidget(CellularCarrierGroupBox, 0, 0, 1, 3);
  wg->addWidget(WirelessAlternateServerCheckbox, 1, 0, 1, 3);
  wg->addWidget(WirelessServerLabel, 2, 0);
  wg->addWidget(WirelessServerEdit, 2, 1, 1, 2);
  wg->addWidget(WirelessPortLabel, 3, 0);
  wg->addWidget(WirelessPortComboBox, 3, 1);
  wg->addWidget(WirelessSecureCheckbox, 4, 0, 1, 3);
  wg->addWidget(WirelessUsernameLabel, 5, 0);
  wg->addWidget(WirelessUsernameEdit, 5, 1, 1, 2);
  wg->addWidget(WirelessPasswordLabel, 6, 0);
  wg->addWidget(WirelessPasswordEdit, 6, 1);
  wg->addWidget(ShowWirelessPswdBtn, 6, 2);
  KeepAccountRows(wg, 5, WirelessUsernameEdit);
  WirelessNeededMemo = Note(WirelessTabSheet, "WirelessNeededMemo",
                            {"Note:  The Callout Ports defined on the ", "Operation->General page have not included ",
                             "any wireless module for Email callouts."});
  wirelessTab->addWidget(WirelessNeededMemo);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OkBtn = new vcl::TButton(this, "OkBtn", "OK");
  OkBtn->SetModalResult(vcl::mrOk);
  CancelBtn = new vcl::TButton(this, "CancelBtn", "Cancel");
  CancelBtn->SetModalResult(vcl::mrCancel);
  CancelBtn->SetCancel(true);
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  outer->addLayout(buttons);

  ethernet_ = {EthernetSecureCheckbox, EthernetUsernameLabel, EthernetPasswordLabel, EthernetUsernameEdit,
               EthernetPasswordEdit,   ShowEthernetPswdBtn,   &EthernetUserText,     &EthernetUserCopy,
               &EthernetPasswordStored, &EthernetPasswordShown, EthernetUserLimit,  EthernetPasswordLimit};
  wireless_ = {WirelessSecureCheckbox, WirelessUsernameLabel, WirelessPasswordLabel, WirelessUsernameEdit,
               WirelessPasswordEdit,   ShowWirelessPswdBtn,   &WirelessUserText,     &WirelessUserCopy,
               &WirelessPasswordStored, &WirelessPasswordShown, WirelessTextLimit,  WirelessPasswordLimit};

  using vcl::Bind;
  OnShow = Bind(this, &TEmailForm::FormShow);
  OkBtn->OnClick = Bind(this, &TEmailForm::OkBtnClick);
  for (vcl::TEdit* e : {SendersNameEdit, WirelessApnEdit, WirelessServerEdit, WirelessUsernameEdit,
                        WirelessPasswordEdit, EthernetServerEdit, static_cast<vcl::TEdit*>(EthernetServerIpEdit),
                        EthernetUsernameEdit, EthernetPasswordEdit})
    e->OnKeyPress = Bind(this, &TEmailForm::AnyKeyPress);
  SendersNameEdit->OnEnter = Bind(this, &TEmailForm::SendersNameEditEnter);
  SendersNameEdit->OnChange = SendersNameEdit->OnExit = Bind(this, &TEmailForm::SendersNameEditChange);
  WirelessServerPresetBox->OnChange = Bind(this, &TEmailForm::WirelessServerPresetBoxChange);
  WirelessApnEdit->OnEnter = Bind(this, &TEmailForm::WirelessApnEditEnter);
  WirelessApnEdit->OnChange = WirelessApnEdit->OnExit = Bind(this, &TEmailForm::WirelessApnEditChange);
  WirelessServerEdit->OnEnter = Bind(this, &TEmailForm::WirelessServerEditEnter);
  WirelessServerEdit->OnChange = WirelessServerEdit->OnExit = Bind(this, &TEmailForm::WirelessServerEditChange);
  WirelessPortComboBox->OnChange = Bind(this, &TEmailForm::WirelessPortComboBoxChange);
  WirelessSecureCheckbox->OnClick = Bind(this, &TEmailForm::WirelessSecureCheckboxClick);
  WirelessUsernameEdit->OnEnter = Bind(this, &TEmailForm::WirelessUsernameEditEnter);
  WirelessUsernameEdit->OnChange = WirelessUsernameEdit->OnExit =
      Bind(this, &TEmailForm::WirelessUsernameEditChange);
  ShowWirelessPswdBtn->OnClick = Bind(this, &TEmailForm::ShowWirelessPswdBtnClick);
  WirelessPasswordEdit->OnEnter = Bind(this, &TEmailForm::WirelessPasswordEditEnter);
  WirelessPasswordEdit->OnChange = WirelessPasswordEdit->OnExit =
      Bind(this, &TEmailForm::WirelessPasswordEditChange);
  WirelessPasswordEdit->OnClick = Bind(this, &TEmailForm::WirelessPasswordEditClick);
  EthernetServerPresetBox->OnChange = Bind(this, &TEmailForm::EthernetServerPresetBoxChange);
  EthernetServerEdit->OnEnter = Bind(this, &TEmailForm::EthernetServerEditEnter);
  EthernetServerEdit->OnChange = EthernetServerEdit->OnExit = Bind(this, &TEmailForm::EthernetServerEditChange);
  EthernetServerIpEdit->OnEnter = Bind(this, &TEmailForm::EthernetServerIpEditEnter);
  EthernetServerIpEdit->OnChange = EthernetServerIpEdit->OnExit =
      Bind(this, &TEmailForm::EthernetServerIpEditChange);
  EthernetPortComboBox->OnChange = Bind(this, &TEmailForm::EthernetPortComboBoxChange);
  EthernetSecureCheckbox->OnClick = Bind(this, &TEmailForm::EthernetSecureCheckboxClick);
  EthernetUsernameEdit->OnEnter = Bind(this, &TEmailForm::EthernetUsernameEditEnter);
  EthernetUsernameEdit->OnChange = EthernetUsernameEdit->OnExit =
      Bind(this, &TEmailForm::EthernetUsernameEditChange);
  ShowEthernetPswdBtn->OnClick = Bind(this, &TEmailForm::ShowEthernetPswdBtnClick);
  EthernetPasswordEdit->OnEnter = Bind(this, &TEmailForm::EthernetPasswordEditEnter);
  EthernetPasswordEdit->OnChange = EthernetPasswordEdit->OnExit =
      Bind(this, &TEmailForm::EthernetPasswordEditChange);
  EthernetPasswordEdit->OnClick = Bind(this, &TEmailForm::EthernetPasswordEditClick);

  FormCreate();
}


void TEmailForm::FormCreate() {
  P1Slot = FindModuleSlot(ModuleTypes::P1);
  P2Slot = FindModuleSlot(ModuleTypes::P2);
  for (const std::string& name : CarrierNames) WirelessServerPresetBox->Items().Add(name);
  EthernetServerPresetBox->Items().Add(SmtpPresetNames[0]);
  EthernetServerPresetBox->Items().Add(SmtpPresetNames[1]);
  EthernetServerIpEdit->Hide();
  EthernetServerLabel->SetCaption("Email Server:");
  ArrangeServerTabs();
}

void TEmailForm::ArrangeServerTabs() {
  const GeneralDbaseObject& g = table::General();
  EmailPortSlots ports;
  ports.P1 = P1Slot;
  ports.P2 = P2Slot;
  ports.W1 = FindModuleSlot(ModuleTypes::W1);
  ports.W3 = FindModuleSlot(ModuleTypes::W1 + 2);
  ports.W4 = FindModuleSlot(ModuleTypes::W1 + 3);
  ports.Primary = g.EmailPortPrimary;
  ports.Backup = g.EmailPortSecondary;
  const EmailServerTabs tabs = ArrangeEmailServerTabs(ports);

  const bool ethernet = !tabs.EthernetCaption.empty();
  if (ethernet) EthernetTabSheet->SetCaption(tabs.EthernetCaption);
  EthernetPanel->SetVisible(ethernet);
  EthernetNeededMemo->SetVisible(!ethernet);
  EthernetPresetLabel->SetVisible(tabs.PresetsVisible);
  EthernetServerPresetBox->SetVisible(tabs.PresetsVisible);

  const bool wireless = !tabs.WirelessCaption.empty();
  if (wireless) WirelessTabSheet->SetCaption(tabs.WirelessCaption);
  WirelessPanel->SetVisible(wireless);
  WirelessNeededMemo->SetVisible(!wireless);
}

void TEmailForm::LoadFromDatabase() {
  const GeneralDbaseObject& g = table::General();
  SenderAddress = platform::Trim(g.SenderAddress);
  WirelessApnText = g.CellApn;
  WirelessServerText = g.CellSmtpServer;
  WirelessUserText = WirelessUserCopy = g.CellUser;
  WirelessPasswordStored = g.CellPassword;
  WirelessPasswordShown = WirelessPasswordStored.empty() ? std::string() : StoredPasswordMark;
  WirelessPortNumber = g.CellSmtpPort;
  EthernetServerText = g.EmailServer;
  for (int i = 0; i < 4; ++i) EthernetServerIp[i] = g.EmailServerIp[i];
  EthernetUserText = EthernetUserCopy = g.EmailUser;
  EthernetPasswordStored = g.EmailPassword;
  EthernetPasswordShown = EthernetPasswordStored.empty() ? std::string() : StoredPasswordMark;
  EthernetPortNumber = g.SmtpPort;
  // A stored password stays hidden until the user replaces it.
  ShowWirelessPswdBtn->SetEnabled(WirelessPasswordStored.empty());
}

void TEmailForm::FormShow(vcl::TObject*) {
  SendersNameEdit->SetText(SenderAddress);
  ShowWirelessSettings();
  ShowEthernetSettings();
  switch (CallerMode) {
    case 1:
      EmailSettingsPageControl->SetActivePage(WirelessTabSheet);
      break;
    case 2:
      EmailSettingsPageControl->SetActivePage(EthernetTabSheet);
      break;
    default:
      EmailSettingsPageControl->SetActivePage(EthernetTabSheet);
      SendersNameEdit->SetFocus();
      break;
  }
}

void TEmailForm::ShowWirelessSettings() {
  WirelessServerPresetBox->SetItemIndex(table::General().CarrierPreset);
  WirelessApnEdit->SetText(WirelessApnText);
  WirelessServerEdit->SetText(WirelessServerText);
  WirelessUsernameEdit->SetText(WirelessUserText);
  WirelessPasswordEdit->SetText(WirelessPasswordShown);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{WirelessApnEdit, WirelessServerEdit,
                                                                 WirelessPortComboBox}) {
    c->SetEnabled(true);
    c->SetColor(vcl::clWindow);
  }
  WirelessAlternateServerCheckbox->SetChecked(true);
  WirelessAlternateServerCheckbox->SetEnabled(false);
  WirelessPortComboBox->SetItemIndex(WirelessPortComboBox->Items().IndexOf(std::to_string(WirelessPortNumber)));
  WirelessSecureCheckbox->SetChecked(!WirelessUserText.empty());
  ShowAccountRows(wireless_, WirelessSecureCheckbox->Checked());
}

void TEmailForm::ShowEthernetSettings() {
  EthernetServerEdit->SetText(EthernetServerText);
  EthernetUsernameEdit->SetText(EthernetUserText);
  EthernetPasswordEdit->SetText(EthernetPasswordShown);
  EthernetServerIpEdit->SetText(
      FormatIpAddress(EthernetServerIp[0], EthernetServerIp[1], EthernetServerIp[2], EthernetServerIp[3]));
  const int row = EthernetPresetRow(EthernetServerText, EthernetPortNumber, EthernetServerIp);
  EthernetServerPresetBox->SetItemIndex(row);  // rows beyond the list: no selection
  ShowEthernetServerEdit(row == 1);
  const std::string port = std::to_string(EthernetPortNumber);
  const int item = EthernetPortComboBox->Items().IndexOf(port);
  EthernetPortComboBox->SetItemIndex(item);
  if (item < 0) EthernetPortComboBox->SetText(port);
  EthernetSecureCheckbox->SetChecked(!EthernetUserText.empty());
  ShowAccountRows(ethernet_, EthernetSecureCheckbox->Checked());
  EthernetSecureCheckbox->SetEnabled(P2Slot != 0);
  EthernetPortComboBox->SetEnabled(P2Slot != 0);
}

void TEmailForm::ShowEthernetServerEdit(bool address) {
  EthernetServerIpEdit->SetVisible(address);
  EthernetServerEdit->SetVisible(!address);
}

int TEmailForm::EthernetRow() const { return std::max(0, EthernetServerPresetBox->ItemIndex()); }

// ---- accounts ----

void TEmailForm::ShowAccountRows(const Account& a, bool on) {
  a.UserLabel->SetEnabled(on);
  a.PasswordLabel->SetEnabled(on);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{a.User, a.Password, a.ShowBtn}) c->SetVisible(on);
}

void TEmailForm::SecureClicked(const Account& a) {
  const bool on = a.Secure->Checked();
  ShowAccountRows(a, on);
  if (on) {
    a.User->SetText(*a.UserCopy);
    a.Password->SetText(*a.PasswordShown);
  }
}

void TEmailForm::PortChosen(const Account& a, vcl::TComboBox* list, int& port) {
  const std::string text = list->Text();
  port = platform::StrToIntDef(text, 0);
  a.Secure->SetChecked(text != "25");
}

void TEmailForm::UserChanged(const Account& a) {
  if (TakeText(a.User, *a.UserText, a.UserLimit)) *a.UserCopy = *a.UserText;
}

void TEmailForm::PasswordEntered(const Account& a) {
  if (a.Password->Text() != StoredPasswordMark) return;
  a.Password->SetPasswordChar('*');
  a.ShowBtn->SetCaption("show");
  // Emptying counts as typing: a stored password is replaced, never edited.
  a.Password->SetText("");
}

void TEmailForm::PasswordChanged(const Account& a) {
  if (!TakeText(a.Password, *a.PasswordShown, a.PasswordLimit)) return;
  *a.PasswordStored = EncodeBase64(*a.PasswordShown);
  a.ShowBtn->SetEnabled(true);
}

void TEmailForm::ShowPasswordClicked(const Account& a) {
  // The edit only ever holds what was typed here (or the mark of a stored
  // password), so showing it reveals nothing from the record.
  if (a.ShowBtn->Caption() == "show") {
    a.ShowBtn->SetCaption("hide");
    a.Password->SetPasswordChar(0);
  } else {
    a.ShowBtn->SetCaption("show");
    a.Password->SetPasswordChar('*');
  }
}

// ---- text checks ----

bool TEmailForm::CheckAddressText(const std::string& text, int limit) {
  switch (CheckAddressChars(text, limit)) {
    case AddressTextFault::TooLong:
      platform::MessageBox("Address Edit", "Maximum size exceeded", platform::MsgIcon::Error, platform::mbOK);
      return false;
    case AddressTextFault::InvalidCharacter:
      platform::MessageBox("Address Edit", "Invalid Character", platform::MsgIcon::Error, platform::mbOK);
      return false;
    case AddressTextFault::None:
      break;
  }
  return true;
}

bool TEmailForm::TakeText(vcl::TEdit* edit, std::string& member, int limit) {
  if (restoring_ || !edit->Focused()) return false;
  const std::string text = edit->Text();
  const int caret = edit->SelStart();
  if (!CheckAddressText(text, limit)) {
    // The text as it was, with the caret before the refused character.
    QScopedValueRollback<bool> restoring(restoring_, true);
    edit->SetText(member);
    edit->SetSelStart(std::max(0, caret - 1));
    return false;
  }
  member = text;
  return true;
}

// ---- handlers ----

void TEmailForm::AnyKeyPress(vcl::TObject*, char& Key) {
  if (Key == '\r') {
    Key = 0;
    OkBtn->SetFocus();
  }
}

void TEmailForm::SendersNameEditEnter(vcl::TObject*) { SendersNameEdit->SelectAll(); }
void TEmailForm::SendersNameEditChange(vcl::TObject*) { TakeText(SendersNameEdit, SenderAddress, SenderLimit); }

void TEmailForm::WirelessServerPresetBoxChange(vcl::TObject*) {
  if (!WirelessServerPresetBox->Focused()) return;
  const int row = WirelessServerPresetBox->ItemIndex();
  if (row < 0) return;
  GeneralDbaseObject& g = table::General();
  WirelessAlternateServerCheckbox->SetChecked(true);
  WirelessAlternateServerCheckbox->SetEnabled(false);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{WirelessApnEdit, WirelessServerEdit,
                                                                 WirelessPortComboBox})
    c->SetEnabled(true);
  if (row != 0) {
    WirelessApnText = CarrierApns[row];
    WirelessApnEdit->SetText(WirelessApnText);
    g.CellApn = WirelessApnText;
  }
  WirelessServerEdit->SetText(WirelessServerText);
  WirelessPortComboBox->SetItemIndex(WirelessPortComboBox->Items().IndexOf(std::to_string(WirelessPortNumber)));
  WirelessSecureCheckbox->SetChecked(true);
  g.CarrierPreset = row;
  g.CarrierCode = EditorState::WirelessCarrierCode(row);
  // The carrier and APN take effect at once, Cancel or not: the record
  // holds them now, so a save keeps what the pages show.
  g.Encode(&MainForm->Changed);
}

void TEmailForm::WirelessApnEditEnter(vcl::TObject*) { WirelessApnEdit->SelectAll(); }

void TEmailForm::WirelessApnEditChange(vcl::TObject*) {
  if (!TakeText(WirelessApnEdit, WirelessApnText, WirelessTextLimit)) return;
  GeneralDbaseObject& g = table::General();
  g.CellApn = WirelessApnText;
  g.Encode(&MainForm->Changed);
}

void TEmailForm::WirelessServerEditEnter(vcl::TObject*) { WirelessServerEdit->SelectAll(); }
void TEmailForm::WirelessServerEditChange(vcl::TObject*) {
  TakeText(WirelessServerEdit, WirelessServerText, WirelessTextLimit);
}

void TEmailForm::WirelessPortComboBoxChange(vcl::TObject*) {
  PortChosen(wireless_, WirelessPortComboBox, WirelessPortNumber);
}
void TEmailForm::WirelessSecureCheckboxClick(vcl::TObject*) { SecureClicked(wireless_); }
void TEmailForm::WirelessUsernameEditEnter(vcl::TObject*) { WirelessUsernameEdit->SelectAll(); }
void TEmailForm::WirelessUsernameEditChange(vcl::TObject*) { UserChanged(wireless_); }
void TEmailForm::ShowWirelessPswdBtnClick(vcl::TObject*) { ShowPasswordClicked(wireless_); }
void TEmailForm::WirelessPasswordEditEnter(vcl::TObject*) { PasswordEntered(wireless_); }
void TEmailForm::WirelessPasswordEditChange(vcl::TObject*) { PasswordChanged(wireless_); }
void TEmailForm::WirelessPasswordEditClick(vcl::TObject*) { WirelessPasswordEdit->SelectAll(); }

void TEmailForm::EthernetServerPresetBoxChange(vcl::TObject*) {
  if (P2Slot == 0) return;
  const int row = EthernetServerPresetBox->ItemIndex();
  if (row < 0) return;
  ShowEthernetServerEdit(row == 1);
  if (row == 0) {
    EthernetServerEdit->SetText(EthernetServerText);
    EthernetSecureCheckbox->SetChecked(true);
  }
  const std::string& port = SmtpPresetPorts[row];
  EthernetPortComboBox->SetItemIndex(EthernetPortComboBox->Items().IndexOf(port));
  EthernetPortComboBox->SetText(port);
  PortChosen(ethernet_, EthernetPortComboBox, EthernetPortNumber);
}

void TEmailForm::EthernetServerEditEnter(vcl::TObject*) { EthernetServerEdit->SelectAll(); }
void TEmailForm::EthernetServerEditChange(vcl::TObject*) {
  TakeText(EthernetServerEdit, EthernetServerText, EthernetServerLimit);
}

void TEmailForm::EthernetServerIpEditEnter(vcl::TObject*) { EthernetServerIpEdit->SelectAll(); }

void TEmailForm::EthernetServerIpEditChange(vcl::TObject*) {
  if (!EthernetServerIpEdit->Focused()) return;
  int* ip = EthernetServerIp;
  if (!ParseIpAddress(EthernetServerIpEdit->Text(), ip[0], ip[1], ip[2], ip[3])) EthernetServerIpEdit->SetFocus();
}

void TEmailForm::EthernetPortComboBoxChange(vcl::TObject*) {
  PortChosen(ethernet_, EthernetPortComboBox, EthernetPortNumber);
}
void TEmailForm::EthernetSecureCheckboxClick(vcl::TObject*) { SecureClicked(ethernet_); }
void TEmailForm::EthernetUsernameEditEnter(vcl::TObject*) { EthernetUsernameEdit->SelectAll(); }
void TEmailForm::EthernetUsernameEditChange(vcl::TObject*) { UserChanged(ethernet_); }
void TEmailForm::ShowEthernetPswdBtnClick(vcl::TObject*) { ShowPasswordClicked(ethernet_); }
void TEmailForm::EthernetPasswordEditEnter(vcl::TObject*) { PasswordEntered(ethernet_); }
void TEmailForm::EthernetPasswordEditChange(vcl::TObject*) { PasswordChanged(ethernet_); }
void TEmailForm::EthernetPasswordEditClick(vcl::TObject*) { EthernetPasswordEdit->SelectAll(); }

// ---- OK and save ----

void TEmailForm::OkBtnClick(vcl::TObject*) {
  auto missing = [](vcl::TPanel* panel, const Account& a) {
    return panel->Visible() && a.Secure->Checked() && (a.UserText->empty() || a.PasswordStored->empty());
  };
  const bool ethernetMissing = missing(EthernetPanel, ethernet_);
  const bool wirelessMissing = missing(WirelessPanel, wireless_);
  auto refuse = [this](vcl::TTabSheet* tab, const Account& a, const std::string& text) {
    SetModalResult(vcl::mrNone);
    EmailSettingsPageControl->SetActivePage(tab);
    platform::MessageBox("Account Edit", text, platform::MsgIcon::Warning, platform::mbOK);
    (a.UserText->empty() ? a.User : a.Password)->SetFocus();
  };

  int ip[4] = {EthernetServerIp[0], EthernetServerIp[1], EthernetServerIp[2], EthernetServerIp[3]};
  const bool ipValid = ParseIpAddress(EthernetServerIpEdit->Text(), ip[0], ip[1], ip[2], ip[3]);
  if (ipValid) std::copy(ip, ip + 4, EthernetServerIp);
  // The address only counts while its edit is the one in use; a hidden
  // address edit cannot be corrected and is not what is stored.
  if (!ipValid && EthernetPanel->Visible() && EthernetServerIpEdit->Visible()) {
    SetModalResult(vcl::mrNone);
    EmailSettingsPageControl->SetActivePage(EthernetTabSheet);
    platform::MessageBox("IP Edit", "Invalid IP Address", platform::MsgIcon::Warning, platform::mbOK);
    EthernetServerIpEdit->SetFocus();
  } else if (ethernetMissing) {
    refuse(EthernetTabSheet, ethernet_, "The checkbox indicates a Username and Password are required.");
  } else if (wirelessMissing) {
    refuse(WirelessTabSheet, wireless_, "The checkbox indicates a Username and Password are required");
  }
}

void TEmailForm::SaveToDatabase() {
  GeneralDbaseObject& g = table::General();
  g.SenderAddress = SenderAddress;
  g.SenderName = SenderAddress;
  g.CellApn = WirelessApnText;
  g.CellSmtpServer = WirelessServerText;
  g.CellSmtpPort = WirelessPortNumber;
  if (!WirelessSecureCheckbox->Checked()) {
    WirelessUserText.clear();
    WirelessPasswordStored.clear();
  }
  g.CellUser = WirelessUserText;
  g.CellPassword = WirelessPasswordStored;

  int* ip = EthernetServerIp;
  if (EthernetRow() == 1) {
    // The address 0.0.0.0 is the record's "no dotted address": the server
    // stays empty instead of naming an address nothing can be sent to.
    const bool none = (ip[0] | ip[1] | ip[2] | ip[3]) == 0;
    EthernetServerText = none ? std::string()
                              : std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) +
                                    "." + std::to_string(ip[3]);
  } else {
    // Row 0, or a stored preset the list does not offer: the server edit.
    EthernetServerText = EthernetServerEdit->Text();
    if (!ParseIpAddress(EthernetServerText, ip[0], ip[1], ip[2], ip[3])) ip[0] = ip[1] = ip[2] = ip[3] = 0;
  }
  g.EmailServer = EthernetServerText;
  for (int i = 0; i < 4; ++i) g.EmailServerIp[i] = ip[i];
  g.SmtpPort = EthernetPortNumber;
  if (!EthernetSecureCheckbox->Checked()) {
    EthernetUserText.clear();
    EthernetPasswordStored.clear();
  }
  g.EmailUser = EthernetUserText;
  g.EmailPassword = EthernetPasswordStored;
  g.Encode(&MainForm->Changed);
}
