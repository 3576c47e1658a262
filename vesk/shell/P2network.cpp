#include "vesk/shell/P2network.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <vector>

#include "platform/core/Prompt.h"
#include "platform/vcl/Placement.h"
#include "vesk/shell/DialogButtons.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"

namespace {

constexpr const char* kCaption = "Network Addressing";
constexpr const char* kAddressMask = "999.999.999.999;1; ";

void Copy(int (&to)[4], const int (&from)[4]) {
  for (int k = 0; k < 4; ++k) to[k] = from[k];
}

bool Same(const int (&a)[4], const int (&b)[4]) {
  for (int k = 0; k < 4; ++k)
    if (a[k] != b[k]) return false;
  return true;
}

// An address group: the four labelled address edits and the DHCP box.
struct AddressGroup {
  vcl::TMaskEdit *Ip, *Subnet, *Gateway, *Dns;
  vcl::TLabel *GatewayLabel, *DnsLabel;
  vcl::TCheckBox* Dhcp;
};

AddressGroup AddAddressGroup(vcl::TGroupBox* box, const std::string& prefix, const std::string& dnsName) {
  auto* grid = new QGridLayout(box);
  AddressGroup g{};
  g.Dhcp = new vcl::TCheckBox(box, prefix + "NetDhcpCheckBox", "Obtain an IP address automatically");
  g.Dhcp->Hide();  // the module's addresses are always set here
  grid->addWidget(g.Dhcp, 0, 0, 1, 2);
  auto edit = [&](const std::string& name, const char* caption, int row, vcl::TLabel** label) {
    auto* e = new vcl::TMaskEdit(box, name);
    e->SetEditMask(kAddressMask);
    e->setMinimumWidth(130);
    auto* l = new vcl::TLabel(box, name + "Label", caption);
    l->SetFocusControl(e);
    grid->addWidget(l, row, 0);
    grid->addWidget(e, row, 1, Qt::AlignLeft);
    if (label) *label = l;
    return e;
  };
  g.Ip = edit(prefix + "NetIpEdit", "Device IP Addr:", 1, nullptr);
  g.Subnet = edit(prefix + "NetSubnetEdit", "Subnet Mask:", 2, nullptr);
  g.Gateway = edit(prefix + "NetGatewayEdit", "Default Gateway:", 3, &g.GatewayLabel);
  g.Dns = edit(dnsName, "DNS Server:", 4, &g.DnsLabel);
  grid->setColumnStretch(2, 1);
  return g;
}

}  // namespace

std::string SubnetText(const int (&ip)[4], const int (&mask)[4]) {
  std::string text;
  for (int k = 0; k < 4; ++k) text += (k ? "." : "") + std::to_string(ip[k] & mask[k]);
  return text;
}

TP2NetworkForm::TP2NetworkForm(QWidget* owner) : TForm(owner, "P2NetworkForm") {
  using namespace vcl;
  SetCaption(FormCaption);
  UseOwnerWindowFont(*this, owner);
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  UseOneNetworkButton = new TRadioButton(this, "UseOneNetworkButton", "All Ethernet connections are on ONE network");
  UseTwoNetworksButton =
      new TRadioButton(this, "UseTwoNetworksButton", "Use separate networks; one for PLC and one for Email/Web");
  layout->addWidget(UseOneNetworkButton);
  layout->addWidget(UseTwoNetworksButton);

  auto* groups = new QHBoxLayout;
  PlcIpGroupBox = new TGroupBox(this, "PlcIpGroupBox", " PLC Network Addressing");
  const AddressGroup plc = AddAddressGroup(PlcIpGroupBox, "Plc", "PlcDnsServerEdit");
  PlcNetIpEdit = plc.Ip;
  PlcNetSubnetEdit = plc.Subnet;
  PlcNetGatewayEdit = plc.Gateway;
  PlcDnsServerEdit = plc.Dns;
  PlcNetGatewayLabel = plc.GatewayLabel;
  PlcDnsServerLabel = plc.DnsLabel;
  PlcNetDhcpCheckBox = plc.Dhcp;
  groups->addWidget(PlcIpGroupBox, 0, Qt::AlignTop);

  wwwIpGroupBox = new TGroupBox(this, "wwwIpGroupBox", " Email/Web Network Addressing");
  const AddressGroup www = AddAddressGroup(wwwIpGroupBox, "www", "wwwDnsServerEdit");
  wwwNetIpEdit = www.Ip;
  wwwNetSubnetEdit = www.Subnet;
  wwwNetGatewayEdit = www.Gateway;
  wwwDnsServerEdit = www.Dns;
  wwwNetDhcpCheckBox = www.Dhcp;
  groups->addWidget(wwwIpGroupBox, 0, Qt::AlignTop);

  NetworkConnectionMemo = new TMemo(this, "NetworkConnectionMemo");
  NetworkConnectionMemo->SetReadOnly(true);
  NetworkConnectionMemo->SetColor(clBtnFace);
  NetworkConnectionMemo->Font().SetColor(clBlue);
  NetworkConnectionMemo->setFrameShape(QFrame::NoFrame);
  NetworkConnectionMemo->setFocusPolicy(Qt::NoFocus);
  NetworkConnectionMemo->setFixedSize(260, 90);
  for (const char* line : {"When configured for ONE network, all ", "connections are to be made through one",
                           "of the PLC Network ports.", "The Email/Web port is not used."})
    NetworkConnectionMemo->Lines().Add(line);
  groups->addWidget(NetworkConnectionMemo, 0, Qt::AlignTop);
  layout->addLayout(groups);

  AddOkCancelButtons(this, layout, OkBtn, CancelBtn);

  SetKeyPreview(true);
  OnKeyPress = Bind(this, &TP2NetworkForm::anyKeyPress);
  OnShow = Bind(this, &TP2NetworkForm::FormShow);
  OkBtn->OnClick = Bind(this, &TP2NetworkForm::OkBtnClick);
  PlcNetIpEdit->OnChange = Bind(this, &TP2NetworkForm::PlcNetIpEditChange);
  PlcNetSubnetEdit->OnChange = Bind(this, &TP2NetworkForm::PlcNetSubnetEditChange);
  wwwNetIpEdit->OnChange = Bind(this, &TP2NetworkForm::wwwNetIpEditChange);
  wwwNetSubnetEdit->OnChange = Bind(this, &TP2NetworkForm::wwwNetSubnetEditChange);
  PlcNetGatewayEdit->OnChange = wwwNetGatewayEdit->OnChange = Bind(this, &TP2NetworkForm::GatewayEditChange);
  PlcDnsServerEdit->OnChange = wwwDnsServerEdit->OnChange = Bind(this, &TP2NetworkForm::DnsServerEditChange);
  PlcNetDhcpCheckBox->OnClick = Bind(this, &TP2NetworkForm::PlcNetDhcpCheckBoxClick);
  wwwNetDhcpCheckBox->OnClick = Bind(this, &TP2NetworkForm::wwwNetDhcpCheckBoxClick);
  UseOneNetworkButton->OnClick = Bind(this, &TP2NetworkForm::UseOneNetworkButtonClick);
  UseTwoNetworksButton->OnClick = Bind(this, &TP2NetworkForm::UseTwoNetworksButtonClick);
}


// ---- loading and storing ------------------------------------------------------

void TP2NetworkForm::LoadSettings() {
  const GeneralDbaseObject& g = table::General();
  TwoNetworks = Same(g.WebIp, g.PlcIp) ? 0 : 1;
  PlcDhcp = WebDhcp = 0;
  Copy(PlcIp, g.PlcIp);
  Copy(PlcMask, g.PlcMask);
  Copy(PlcGateway, g.PlcGateway);
  Copy(WebIp, g.WebIp);
  Copy(WebMask, g.WebMask);
  Copy(Gateway, g.WebGateway);
  Copy(Dns, g.Dns);
}

void TP2NetworkForm::StoreSettings() {
  GeneralDbaseObject& g = table::General();
  g.P2NetworkFlag2 = 0;
  Copy(g.PlcIp, PlcIp);
  Copy(g.PlcMask, PlcMask);
  g.P2NetworkFlag1 = 0;
  Copy(g.WebIp, TwoNetworks ? WebIp : PlcIp);
  Copy(g.WebMask, TwoNetworks ? WebMask : PlcMask);
  Copy(g.PlcGateway, Gateway);
  Copy(g.WebGateway, Gateway);
  Copy(g.Dns, Dns);
  g.Encode(&MainForm->Changed);
  for (int b = 0; b < table::BlockCount; ++b) {
    AlmBlockDbaseObject& block = table::Block(b);
    const int p = block.Protocol;
    if (p != BlockProtocols::TcpSlave && p != BlockProtocols::EtherNetIp && p != BlockProtocols::None) continue;
    Copy(block.PlcIp, PlcIp);
    block.Encode(&MainForm->Changed);
  }
}

// ---- showing ------------------------------------------------------------------------

void TP2NetworkForm::FormShow(vcl::TObject*) {
  (TwoNetworks ? UseTwoNetworksButton : UseOneNetworkButton)->SetChecked(true);
  ShowPlcNetwork();
  ShowWebNetwork();
}

void TP2NetworkForm::ShowAddress(vcl::TMaskEdit* edit, const int (&a)[4], bool dhcp) {
  edit->SetText(dhcp ? std::string() : FormatIpAddress(a[0], a[1], a[2], a[3]));
  edit->SetEnabled(!dhcp);
}

void TP2NetworkForm::ShowPlcNetwork() {
  PlcNetDhcpCheckBox->SetChecked(PlcDhcp != 0);
  ShowAddress(PlcNetIpEdit, PlcIp, PlcDhcp);
  ShowAddress(PlcNetSubnetEdit, PlcMask, PlcDhcp);
  ShowAddress(PlcNetGatewayEdit, PlcGateway, PlcDhcp);
  ShowAddress(PlcDnsServerEdit, Dns, PlcDhcp);
}

void TP2NetworkForm::ShowWebNetwork() {
  wwwNetDhcpCheckBox->SetChecked(WebDhcp != 0);
  ShowAddress(wwwNetIpEdit, WebIp, WebDhcp);
  ShowAddress(wwwNetSubnetEdit, WebMask, WebDhcp);
  ShowAddress(wwwNetGatewayEdit, Gateway, WebDhcp);
  ShowAddress(wwwDnsServerEdit, Dns, WebDhcp);
  ShowAddress(PlcDnsServerEdit, Dns, PlcDhcp);
  const bool two = TwoNetworks != 0;
  wwwIpGroupBox->SetVisible(two);
  NetworkConnectionMemo->SetVisible(!two);
  PlcIpGroupBox->SetCaption(two ? " PLC Network Addressing" : " PLC and Email/Web Network Addressing ");
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{PlcNetGatewayEdit, PlcNetGatewayLabel,
                                                                PlcDnsServerEdit, PlcDnsServerLabel})
    c->SetVisible(!two);
}

// ---- changes ----------------------------------------------------------------------

void TP2NetworkForm::TakeAddress(vcl::TMaskEdit* edit, int (&address)[4]) {
  if (!edit->Focused()) return;
  int a, b, c, d;
  if (ParseIpAddress(edit->Text(), a, b, c, d)) {
    const int parsed[4] = {a, b, c, d};
    Copy(address, parsed);
  } else {
    edit->SetFocus();
  }
}

void TP2NetworkForm::PlcNetIpEditChange(vcl::TObject*) { TakeAddress(PlcNetIpEdit, PlcIp); }
void TP2NetworkForm::PlcNetSubnetEditChange(vcl::TObject*) { TakeAddress(PlcNetSubnetEdit, PlcMask); }

void TP2NetworkForm::wwwNetIpEditChange(vcl::TObject*) {
  if (!wwwNetIpEdit->Focused()) return;
  wwwNetIpEdit->Font().SetColor(vcl::clWindowText);
  TakeAddress(wwwNetIpEdit, WebIp);
}

void TP2NetworkForm::wwwNetSubnetEditChange(vcl::TObject*) { TakeAddress(wwwNetSubnetEdit, WebMask); }

void TP2NetworkForm::GatewayEditChange(vcl::TObject*) {
  vcl::TMaskEdit* edit = TwoNetworks ? wwwNetGatewayEdit : PlcNetGatewayEdit;
  if (!edit->Focused()) return;
  TakeAddress(edit, Gateway);
  Copy(PlcGateway, Gateway);
}

void TP2NetworkForm::DnsServerEditChange(vcl::TObject*) { TakeAddress(TwoNetworks ? wwwDnsServerEdit : PlcDnsServerEdit, Dns); }

void TP2NetworkForm::PlcNetDhcpCheckBoxClick(vcl::TObject*) {
  if (!PlcNetDhcpCheckBox->Focused()) return;
  PlcDhcp = PlcNetDhcpCheckBox->Checked() ? 1 : 0;
  ShowPlcNetwork();
}

void TP2NetworkForm::wwwNetDhcpCheckBoxClick(vcl::TObject*) {
  if (!wwwNetDhcpCheckBox->Focused()) return;
  WebDhcp = wwwNetDhcpCheckBox->Checked() ? 1 : 0;
  ShowWebNetwork();
}

void TP2NetworkForm::UseOneNetworkButtonClick(vcl::TObject*) {
  if (!UseOneNetworkButton->Focused()) return;
  TwoNetworks = 0;
  ShowPlcNetwork();
  ShowWebNetwork();
}

void TP2NetworkForm::UseTwoNetworksButtonClick(vcl::TObject*) {
  if (!UseTwoNetworksButton->Focused()) return;
  TwoNetworks = 1;
  ShowPlcNetwork();
  ShowWebNetwork();
}

void TP2NetworkForm::anyKeyPress(vcl::TObject*, char& Key) {
  if (Key != '\r') return;
  Key = 0;
  OkBtn->SetFocus();
}

// ---- OK ---------------------------------------------------------------------------------

bool TP2NetworkForm::FindInvalidAddress() {
  const bool two = TwoNetworks != 0;
  // Only the edits the layout shows are checked: the hidden ones are not
  // stored (one network stores the PLC addresses for both ports; two
  // networks store the e-mail/web gateway), so a text left in one of them
  // cannot keep the dialog from closing without the user seeing why.
  std::vector<vcl::TMaskEdit*> plc{PlcNetIpEdit, PlcNetSubnetEdit};
  if (!two) plc.push_back(PlcNetGatewayEdit);
  std::vector<vcl::TMaskEdit*> web;
  if (two) web = {wwwNetIpEdit, wwwNetSubnetEdit, wwwNetGatewayEdit};
  vcl::TMaskEdit* dns = two ? wwwDnsServerEdit : PlcDnsServerEdit;
  const bool dnsDhcp = two ? WebDhcp != 0 : PlcDhcp != 0;

  auto firstInvalid = [](const std::vector<vcl::TMaskEdit*>& edits) -> vcl::TMaskEdit* {
    for (vcl::TMaskEdit* e : edits)
      if (!IsValidIpAddress(e->Text())) return e;
    return nullptr;
  };
  vcl::TMaskEdit* bad = PlcDhcp ? nullptr : firstInvalid(plc);
  if (!bad && !WebDhcp) bad = firstInvalid(web);
  if (!bad && !dnsDhcp && !IsValidIpAddress(dns->Text())) bad = dns;
  if (!bad) return false;
  if (bad->CanFocus()) bad->SetFocus();
  return true;
}

void TP2NetworkForm::OkBtnClick(vcl::TObject*) {
  if (FindInvalidAddress()) {
    SetModalResult(vcl::mrNone);
    return;
  }
  if (!TwoNetworks) return;
  if (Same(WebIp, PlcIp)) {
    platform::MessageBox(kCaption,
                         "Both network addresses are the same.\n\n"
                         "This product requires separate IP Address for each network.\n"
                         "Edit the IP Addresses, or change to\n"
                         "\"All Ethernet connections are on ONE network\".",
                         platform::MsgIcon::Warning, platform::mbOK);
    SetModalResult(vcl::mrNone);
    return;
  }
  int webNet[4], plcNet[4];
  for (int k = 0; k < 4; ++k) {
    webNet[k] = WebIp[k] & WebMask[k];
    plcNet[k] = PlcIp[k] & PlcMask[k];
  }
  if (!Same(webNet, plcNet)) return;
  const int answer = platform::MessageBox(
      kCaption,
      "The specified Network Addressing is redundant.\n"
      "\"Use separate networks\" is selected yet both ports\n"
      "have the same subnet address (" +
          SubnetText(WebIp, WebMask) +
          ").\n\n"
          "This configuration will require two cables to the\n"
          "same network: one to the PLC NETWORK port and\n"
          "the other to the EMAIL/WEB port.\n\n"
          "Alternatively, ONE network could be selected with\n"
          "all services using the same address.\n\n"
          "Keep the addressing as specified?",
      platform::MsgIcon::Warning, platform::mbOKCancel);
  if (answer != platform::mrOk) SetModalResult(vcl::mrNone);
}
