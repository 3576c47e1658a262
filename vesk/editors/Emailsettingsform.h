// The e-mail settings dialog: the sender's address, the outgoing mail server
// reached through the Ethernet of a P2 (or P1) module and the one reached
// through a cellular module (W1, W3 or W4) with its carrier and APN. It
// works on copies of the general settings and writes them back on OK; the
// carrier choice and the APN go into the general settings at once.
//
// Passwords are kept as the record keeps them (Base64 of what was typed) and
// are never decoded: a stored password shows as "*******", and the "show"
// button only ever reveals what was typed in this dialog.
#pragma once
#include <string>

#include "platform/vcl/Mask.h"
#include "platform/vcl/Memos.h"
#include "platform/vcl/Vcl.h"

// The module slots that decide which server tabs the dialog offers: the
// first P1, P2, W1, W3 and W4 modules (0 = none) and the two e-mail callout
// ports of the general settings.
struct EmailPortSlots {
  int P1 = 0, P2 = 0, W1 = 0, W3 = 0, W4 = 0;
  int Primary = 0, Backup = 0;
};

// How the two server tabs are arranged for those slots. An empty caption
// means the tab shows its note instead of its panel.
struct EmailServerTabs {
  std::string EthernetCaption;  // "M7340-P2", "M7340-P1" or empty
  bool PresetsVisible = false;  // only with a P2 module
  std::string WirelessCaption;  // "M7340-W1", "M7340-W1/M7340-W3" style names, or empty
};
EmailServerTabs ArrangeEmailServerTabs(const EmailPortSlots& slots);

// The row of the Ethernet server presets that a stored server and port
// match: the last row whose server and port are equal; with no match, row 1
// ("IP Address") when the server address is not 0.0.0.0, else row 0.
int EthernetPresetRow(const std::string& server, int port, const int (&ip)[4]);

// What the character and length check finds in a text of an address,
// server, user name, APN or password edit.
enum class AddressTextFault { None, TooLong, InvalidCharacter };
// The whole text is checked (typed or pasted): longer than limit, or holding
// a control character, a brace, "`", "|", a quote, an angle bracket, a
// blank, a comma, a colon or a semicolon.
AddressTextFault CheckAddressChars(const std::string& text, int limit);

class TEmailForm : public vcl::TForm {
 public:
  // The longest texts the edits take: each fits its field of the general
  // record (a password as its Base64 text).
  static constexpr int SenderLimit = 64;
  static constexpr int EthernetServerLimit = 64;
  static constexpr int EthernetUserLimit = 64;
  static constexpr int EthernetPasswordLimit = 69;  // 92 Base64 characters of 94
  static constexpr int WirelessTextLimit = 120;     // APN, server, user name
  static constexpr int WirelessPasswordLimit = 90;  // 120 Base64 characters
  // What a password edit shows while the stored password is untouched.
  static constexpr const char* StoredPasswordMark = "*******";

  // The opener: a page of the main window (General, W1/W3/W4, P2).
  explicit TEmailForm(QWidget* owner);

  // Copies the general settings into the working members.
  void LoadFromDatabase();
  // Writes the members back into the general settings and encodes them.
  // The opener calls it only after OK.
  void SaveToDatabase();

  // 0 General page, 1 W1/W3/W4 page, 2 P2 page; set by the opener.
  int CallerMode = 0;

  // ---- working members ----
  std::string SenderAddress;
  std::string WirelessApnText, WirelessServerText;
  std::string WirelessUserText, WirelessUserCopy;
  std::string WirelessPasswordStored, WirelessPasswordShown;
  int WirelessPortNumber = 0;
  std::string EthernetServerText;
  int EthernetServerIp[4] = {};
  std::string EthernetUserText, EthernetUserCopy;
  std::string EthernetPasswordStored, EthernetPasswordShown;
  int EthernetPortNumber = 0;
  int P1Slot = 0, P2Slot = 0;

  void FormCreate();
  void FormShow(vcl::TObject* Sender);
  void ArrangeServerTabs();
  void ShowWirelessSettings();
  void ShowEthernetSettings();
  // Checks the whole text of an edit (CheckAddressChars) and shows the
  // message of a refusal. False when refused.
  bool CheckAddressText(const std::string& text, int limit);

  void OkBtnClick(vcl::TObject* Sender);
  void AnyKeyPress(vcl::TObject* Sender, char& Key);
  void SendersNameEditEnter(vcl::TObject* Sender);
  void SendersNameEditChange(vcl::TObject* Sender);
  void WirelessServerPresetBoxChange(vcl::TObject* Sender);
  void WirelessApnEditEnter(vcl::TObject* Sender);
  void WirelessApnEditChange(vcl::TObject* Sender);
  void WirelessServerEditEnter(vcl::TObject* Sender);
  void WirelessServerEditChange(vcl::TObject* Sender);
  void WirelessPortComboBoxChange(vcl::TObject* Sender);
  void WirelessSecureCheckboxClick(vcl::TObject* Sender);
  void WirelessUsernameEditEnter(vcl::TObject* Sender);
  void WirelessUsernameEditChange(vcl::TObject* Sender);
  void ShowWirelessPswdBtnClick(vcl::TObject* Sender);
  void WirelessPasswordEditEnter(vcl::TObject* Sender);
  void WirelessPasswordEditChange(vcl::TObject* Sender);
  void WirelessPasswordEditClick(vcl::TObject* Sender);
  void EthernetServerPresetBoxChange(vcl::TObject* Sender);
  void EthernetServerEditEnter(vcl::TObject* Sender);
  void EthernetServerEditChange(vcl::TObject* Sender);
  void EthernetServerIpEditEnter(vcl::TObject* Sender);
  void EthernetServerIpEditChange(vcl::TObject* Sender);
  void EthernetPortComboBoxChange(vcl::TObject* Sender);
  void EthernetSecureCheckboxClick(vcl::TObject* Sender);
  void EthernetUsernameEditEnter(vcl::TObject* Sender);
  void EthernetUsernameEditChange(vcl::TObject* Sender);
  void ShowEthernetPswdBtnClick(vcl::TObject* Sender);
  void EthernetPasswordEditEnter(vcl::TObject* Sender);
  void EthernetPasswordEditChange(vcl::TObject* Sender);
  void EthernetPasswordEditClick(vcl::TObject* Sender);

  // ---- controls ----
  vcl::TGroupBox* SendersNameGroupBox;
  vcl::TEdit* SendersNameEdit;
  vcl::TPageControl* EmailSettingsPageControl;
  vcl::TTabSheet* EthernetTabSheet;
  vcl::TPanel* EthernetPanel;
  vcl::TLabel* EthernetPresetLabel;
  vcl::TComboBox* EthernetServerPresetBox;
  vcl::TLabel* EthernetServerLabel;
  vcl::TEdit* EthernetServerEdit;
  vcl::TMaskEdit* EthernetServerIpEdit;
  vcl::TLabel* EthernetPortLabel;
  vcl::TComboBox* EthernetPortComboBox;
  vcl::TCheckBox* EthernetSecureCheckbox;
  vcl::TLabel* EthernetUsernameLabel;
  vcl::TEdit* EthernetUsernameEdit;
  vcl::TLabel* EthernetPasswordLabel;
  vcl::TEdit* EthernetPasswordEdit;
  vcl::TButton* ShowEthernetPswdBtn;
  vcl::TMemo* EthernetNeededMemo;
  vcl::TTabSheet* WirelessTabSheet;
  vcl::TPanel* WirelessPanel;
  vcl::TGroupBox* CellularCarrierGroupBox;
  vcl::TLabel* WirelessPresetLabel;
  vcl::TComboBox* WirelessServerPresetBox;
  vcl::TLabel* WirelessApnLabel;
  vcl::TEdit* WirelessApnEdit;
  vcl::TLabel* WirelessServerLabel;
  vcl::TEdit* WirelessServerEdit;
  vcl::TLabel* WirelessPortLabel;
  vcl::TComboBox* WirelessPortComboBox;
  vcl::TCheckBox* WirelessSecureCheckbox;
  vcl::TLabel* WirelessUsernameLabel;
  vcl::TEdit* WirelessUsernameEdit;
  vcl::TLabel* WirelessPasswordLabel;
  vcl::TEdit* WirelessPasswordEdit;
  vcl::TButton* ShowWirelessPswdBtn;
  vcl::TCheckBox* WirelessAlternateServerCheckbox;
  vcl::TMemo* WirelessNeededMemo;
  vcl::TButton* OkBtn;
  vcl::TButton* CancelBtn;

 protected:

 private:
  // One side's sign-in rows and the members they edit.
  struct Account {
    vcl::TCheckBox* Secure;
    vcl::TLabel *UserLabel, *PasswordLabel;
    vcl::TEdit *User, *Password;
    vcl::TButton* ShowBtn;
    std::string *UserText, *UserCopy, *PasswordStored, *PasswordShown;
    int UserLimit, PasswordLimit;
  };
  Account ethernet_, wireless_;

  // The account rows enabled and shown, or disabled and hidden.
  static void ShowAccountRows(const Account& a, bool on);
  // The authentication box was clicked (by the user or by code).
  static void SecureClicked(const Account& a);
  // A port list's text: the port number, and the box checked unless "25".
  static void PortChosen(const Account& a, vcl::TComboBox* list, int& port);
  // The text edits' shared change rule: while the edit has the focus, the
  // checked text goes into its member; a refused one puts the member back.
  bool TakeText(vcl::TEdit* edit, std::string& member, int limit);
  void UserChanged(const Account& a);
  void PasswordEntered(const Account& a);
  void PasswordChanged(const Account& a);
  static void ShowPasswordClicked(const Account& a);
  // The Ethernet preset row the list shows (0 when it has no selection).
  int EthernetRow() const;
  // The server or the address edit, by preset row.
  void ShowEthernetServerEdit(bool address);
  // Set while a refused text is put back, so that its change is not checked.
  bool restoring_ = false;
};
