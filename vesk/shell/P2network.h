// The P2 module's network dialog: the addresses of its PLC network port and
// of its e-mail/web port, either as one shared network or as two separate
// ones, kept in the general settings. It works on a copy, checks the
// addresses on OK and writes them back only when the opener stores them.
#pragma once
#include <string>

#include "platform/vcl/Mask.h"
#include "platform/vcl/Memos.h"
#include "platform/vcl/Vcl.h"

// The subnet text of an address and a mask, for example "192.168.0.0".
std::string SubnetText(const int (&ip)[4], const int (&mask)[4]);

class TP2NetworkForm : public vcl::TForm {
 public:
  static constexpr const char* FormCaption = "M7340-P2 Network Properties";

  // owner: the page that opens the dialog; the dialog takes its window's font.
  explicit TP2NetworkForm(QWidget* owner);

  // ---- working copy ----
  int TwoNetworks = 0;  // 1: the e-mail/web port has a network of its own
  int PlcDhcp = 0, WebDhcp = 0;
  int PlcIp[4] = {}, PlcMask[4] = {}, PlcGateway[4] = {};
  int WebIp[4] = {}, WebMask[4] = {};
  int Gateway[4] = {};  // the one gateway both ports are given
  int Dns[4] = {};

  // Fills the working copy from the general settings.
  void LoadSettings();
  // Writes the working copy into the general settings (one network: the
  // PLC addresses serve the e-mail/web port too) and gives every block
  // served over the PLC network the PLC address; the opener calls it after OK.
  void StoreSettings();
  void ShowPlcNetwork();
  void ShowWebNetwork();
  // True when a shown address edit does not hold a valid address; the focus
  // goes to the first such edit.
  bool FindInvalidAddress();

  void FormShow(vcl::TObject* Sender);
  void OkBtnClick(vcl::TObject* Sender);
  void PlcNetIpEditChange(vcl::TObject* Sender);
  void PlcNetSubnetEditChange(vcl::TObject* Sender);
  void wwwNetIpEditChange(vcl::TObject* Sender);
  void wwwNetSubnetEditChange(vcl::TObject* Sender);
  void GatewayEditChange(vcl::TObject* Sender);
  void DnsServerEditChange(vcl::TObject* Sender);
  void PlcNetDhcpCheckBoxClick(vcl::TObject* Sender);
  void wwwNetDhcpCheckBoxClick(vcl::TObject* Sender);
  void UseOneNetworkButtonClick(vcl::TObject* Sender);
  void UseTwoNetworksButtonClick(vcl::TObject* Sender);
  void anyKeyPress(vcl::TObject* Sender, char& Key);

  vcl::TRadioButton *UseOneNetworkButton, *UseTwoNetworksButton;
  vcl::TGroupBox* PlcIpGroupBox;
  vcl::TMaskEdit *PlcNetIpEdit, *PlcNetSubnetEdit, *PlcNetGatewayEdit, *PlcDnsServerEdit;
  vcl::TLabel *PlcNetGatewayLabel, *PlcDnsServerLabel;
  vcl::TCheckBox* PlcNetDhcpCheckBox;
  vcl::TGroupBox* wwwIpGroupBox;
  vcl::TMaskEdit *wwwNetIpEdit, *wwwNetSubnetEdit, *wwwNetGatewayEdit, *wwwDnsServerEdit;
  vcl::TCheckBox* wwwNetDhcpCheckBox;
  vcl::TMemo* NetworkConnectionMemo;
  vcl::TButton *OkBtn, *CancelBtn;

 protected:

 private:
  // The address in an edit while it has the focus; a text that is no
  // address keeps the previous value and the focus.
  void TakeAddress(vcl::TMaskEdit* edit, int (&address)[4]);
  static void ShowAddress(vcl::TMaskEdit* edit, const int (&address)[4], bool dhcp);
};
