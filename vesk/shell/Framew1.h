// The W1 cellular module page: its module alarms, the cellular network
// account ("Network" tab) and the cellular e-mail settings ("Email" tab).
#pragma once
#include "vesk/shell/Framecellular.h"

class TFrameW1 : public TCellularFrame {
 public:
  explicit TFrameW1(QWidget* parent);

  // The carrier list got the input focus: the e-mail settings dialog opens.
  void CarrierComboBoxEnter(vcl::TObject* Sender);
  void ApnServerEditChange(vcl::TObject* Sender);
  void ApnUserEditChange(vcl::TObject* Sender);
  void ApnPswdEditChange(vcl::TObject* Sender);
  // "Edit" unlocks the three network edits, "Lock" locks them again.
  void EditNetworkBtnClick(vcl::TObject* Sender);

  vcl::TTabSheet* NetworkSheet;
  vcl::TEdit* ApnServerEdit;
  vcl::TEdit* ApnUserEdit;
  vcl::TEdit* ApnPswdEdit;
  vcl::TButton* EditNetworkBtn;

 protected:
  void ShowModule() override;
  void EmailSettingsStored() override { ShowNetwork(); }

 private:
  // The APN server and user name as stored; the password edit stays empty
  // and only marks that a password is stored.
  void ShowNetwork();
};
