// The P2 module's web server dialog: the account the module's web pages
// sign in with and the port they are served on, kept in the general
// settings. It works on copies and writes them back only on OK.
#pragma once
#include <string>

#include "platform/vcl/Vcl.h"

class TP2WebserverForm : public vcl::TForm {
 public:
  static constexpr const char* FormCaption = "M7340-P2 Webserver Properties";
  // The general record keeps 32 bytes of the user name and of the password.
  static constexpr int AccountTextLimit = 32;

  // owner: the page that opens the dialog; the dialog takes its window's font.
  explicit TP2WebserverForm(QWidget* owner);

  // ---- working copy ----
  std::string Username;
  std::string Password;
  int Port = 0;

  // Copies the general settings' web login and port into the members.
  void LoadSettings();
  // Copies the members back and encodes the general settings; the opener
  // calls it only after OK.
  void StoreSettings();

  void FormShow(vcl::TObject* Sender);
  void WebserverUsernameEditChange(vcl::TObject* Sender);
  void WebserverPasswordEditChange(vcl::TObject* Sender);
  void WebserverPortSelectChange(vcl::TObject* Sender);
  void anyKeyPress(vcl::TObject* Sender, char& Key);

  vcl::TGroupBox* UserAccountGroupBox;
  vcl::TEdit* WebserverUsernameEdit;
  vcl::TEdit* WebserverPasswordEdit;
  vcl::TComboBox* WebserverPortSelect;
  vcl::TButton *OkBtn, *CancelBtn;

 protected:
};
