// The P2 module's network and web server dialogs: the layout the stored
// addresses choose, the checks of OK with their messages, what OK stores
// (and Cancel does not), and the web login's limits.
#include <memory>

#include "PlcFormsFixture.h"
#include "vesk/shell/P2network.h"
#include "vesk/shell/P2webserver.h"

namespace {

using vcl::testing::Choose;
using vcl::testing::Click;
using vcl::testing::Retype;

class P2DialogsTest : public PlcFormsTest {
 protected:
  void SetUp() override {
    PlcFormsTest::SetUp();
    GeneralDbaseObject& g = table::General();
    SetIp(g.PlcIp, 192, 168, 0, 50);
    SetIp(g.PlcMask, 255, 255, 255, 0);
    SetIp(g.PlcGateway, 192, 168, 0, 1);
    SetIp(g.WebIp, 192, 168, 0, 50);
    SetIp(g.WebMask, 255, 255, 255, 0);
    SetIp(g.WebGateway, 192, 168, 0, 1);
    SetIp(g.Dns, 8, 8, 8, 8);
    Store();
  }
  void TearDown() override {
    network.reset();
    web.reset();
    PlcFormsTest::TearDown();
  }
  static void Store() {
    uint8_t local = 0;
    table::General().Encode(&local);
    MainForm->Changed = 0;
  }
  TP2NetworkForm& OpenNetwork() {
    network = std::make_unique<TP2NetworkForm>(nullptr);
    network->LoadSettings();
    vcl::testing::ShowForm(*network);
    return *network;
  }
  TP2WebserverForm& OpenWeb() {
    web = std::make_unique<TP2WebserverForm>(nullptr);
    web->LoadSettings();
    vcl::testing::ShowForm(*web);
    return *web;
  }
  // The user clicks OK; true when the dialog would close with OK.
  static bool Ok(vcl::TForm& f, vcl::TButton* ok) {
    f.SetModalResult(vcl::mrNone);
    Click(ok);
    return f.ModalResult() == vcl::mrOk;
  }

  std::unique_ptr<TP2NetworkForm> network;
  std::unique_ptr<TP2WebserverForm> web;
};

// ---------------------------------------------------------------------------
// Network

TEST_F(P2DialogsTest, TheStoredAddressesChooseOneOrTwoNetworks) {
  struct Case {
    int web[4];
    bool two;
  } cases[] = {{{192, 168, 0, 50}, false}, {{10, 0, 0, 5}, true}, {{192, 168, 0, 51}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.two);
    SetIp(table::General().WebIp, c.web[0], c.web[1], c.web[2], c.web[3]);
    TP2NetworkForm& f = OpenNetwork();
    EXPECT_EQ(f.Caption(), "M7340-P2 Network Properties");
    EXPECT_EQ(f.UseTwoNetworksButton->Checked(), c.two);
    EXPECT_EQ(f.UseOneNetworkButton->Checked(), !c.two);
    EXPECT_EQ(f.wwwIpGroupBox->Visible(), c.two);
    EXPECT_EQ(f.NetworkConnectionMemo->Visible(), !c.two);
    EXPECT_EQ(f.PlcNetGatewayEdit->Visible(), !c.two);
    EXPECT_EQ(f.PlcDnsServerEdit->Visible(), !c.two);
    EXPECT_EQ(f.PlcIpGroupBox->Caption(),
              c.two ? " PLC Network Addressing" : " PLC and Email/Web Network Addressing ");
    EXPECT_EQ(f.PlcNetIpEdit->EditText(), "192.168.000.050");
    EXPECT_EQ(f.PlcDnsServerEdit->EditText(), "008.008.008.008");
    EXPECT_FALSE(f.PlcNetDhcpCheckBox->Visible());
  }
  EXPECT_EQ(network->NetworkConnectionMemo->Lines().Count(), 4);
}

TEST_F(P2DialogsTest, TwoNetworksWithOneAddressAreRefused) {
  TP2NetworkForm& f = OpenNetwork();
  Click(f.UseTwoNetworksButton);
  EXPECT_TRUE(f.wwwIpGroupBox->Visible());
  EXPECT_FALSE(Ok(f, f.OkBtn));
  const auto shown = prompts.Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Network Addressing");
  EXPECT_EQ(shown[0].text,
            "Both network addresses are the same.\n\nThis product requires separate IP Address for each network.\n"
            "Edit the IP Addresses, or change to\n\"All Ethernet connections are on ONE network\".");
  EXPECT_EQ(shown[0].icon, platform::MsgIcon::Warning);
  EXPECT_EQ(shown[0].buttons, unsigned(platform::mbOK));
}

TEST_F(P2DialogsTest, TwoNetworksOnOneSubnetAskWhetherToKeepThem) {
  SetIp(table::General().WebIp, 192, 168, 0, 60);
  TP2NetworkForm& f = OpenNetwork();
  prompts.QueueAnswer(platform::mrCancel);
  EXPECT_FALSE(Ok(f, f.OkBtn));
  ASSERT_EQ(prompts.MessageCount(), 1u);
  const platform::MessageRequest asked = prompts.Messages()[0];
  EXPECT_EQ(asked.caption, "Network Addressing");
  EXPECT_NE(asked.text.find("have the same subnet address (192.168.0.0).\n\n"), std::string::npos);
  EXPECT_EQ(asked.text.rfind("Keep the addressing as specified?"), asked.text.size() - 33);
  EXPECT_EQ(asked.buttons, unsigned(platform::mbOKCancel));
  prompts.QueueAnswer(platform::mrOk);
  EXPECT_TRUE(Ok(f, f.OkBtn));
  // Another subnet asks nothing.
  prompts.Clear();
  Retype(f.wwwNetIpEdit, "10.0.0.5");
  EXPECT_TRUE(Ok(f, f.OkBtn));
  EXPECT_EQ(prompts.MessageCount(), 0u);
  EXPECT_EQ(Ip(f.WebIp), "10.0.0.5");
}

TEST_F(P2DialogsTest, OneNetworkStoresThePlcAddressesForBothPorts) {
  SetIp(table::General().WebIp, 10, 0, 0, 5);
  SetIp(table::General().WebMask, 255, 0, 0, 0);
  SetIp(table::General().WebGateway, 10, 0, 0, 1);
  TP2NetworkForm& f = OpenNetwork();
  Click(f.UseOneNetworkButton);
  Retype(f.PlcNetIpEdit, "192.168.7.8");
  Retype(f.PlcNetGatewayEdit, "192.168.7.1");
  Retype(f.PlcDnsServerEdit, "192.168.7.2");
  ASSERT_TRUE(Ok(f, f.OkBtn));
  f.StoreSettings();
  const GeneralDbaseObject& g = table::General();
  EXPECT_EQ(Ip(g.PlcIp), "192.168.7.8");
  EXPECT_EQ(Ip(g.WebIp), "192.168.7.8");
  EXPECT_EQ(Ip(g.WebMask), "255.255.255.0");
  EXPECT_EQ(Ip(g.PlcGateway), "192.168.7.1");
  EXPECT_EQ(Ip(g.WebGateway), "192.168.7.1");
  EXPECT_EQ(Ip(g.Dns), "192.168.7.2");
  EXPECT_EQ(g.Record[1248], 192);
  EXPECT_EQ(g.Record[1267], 8);
  EXPECT_EQ(MainForm->Changed, 1);
}

TEST_F(P2DialogsTest, AnUneditedGatewayIsTheSecondNetworksForBoth) {
  SetIp(table::General().WebIp, 10, 0, 0, 5);
  SetIp(table::General().PlcGateway, 192, 168, 0, 254);
  SetIp(table::General().WebGateway, 10, 0, 0, 1);
  TP2NetworkForm& f = OpenNetwork();
  ASSERT_TRUE(Ok(f, f.OkBtn));
  f.StoreSettings();
  EXPECT_EQ(Ip(table::General().PlcGateway), "10.0.0.1");
  EXPECT_EQ(Ip(table::General().WebGateway), "10.0.0.1");
  EXPECT_EQ(Ip(table::General().WebIp), "10.0.0.5");
}

TEST_F(P2DialogsTest, BlocksServedOverThePlcNetworkTakeItsAddress) {
  const int protocols[] = {129, 134, 255, 137, 0, 8};
  for (int b = 0; b < 6; ++b) {
    table::Block(b).Protocol = protocols[b];
    SetIp(table::Block(b).PlcIp, 1, 2, 3, 4);
    table::Block(b).Encode(&MainForm->Changed);
  }
  TP2NetworkForm& f = OpenNetwork();
  Retype(f.PlcNetIpEdit, "192.168.9.9");
  ASSERT_TRUE(Ok(f, f.OkBtn));
  f.StoreSettings();
  for (int b = 0; b < 6; ++b) {
    SCOPED_TRACE(protocols[b]);
    const bool served = b < 3;
    EXPECT_EQ(Ip(table::Block(b).PlcIp), served ? "192.168.9.9" : "1.2.3.4");
    EXPECT_EQ(table::Block(b).Record[13], served ? 9 : 4);
  }
}

TEST_F(P2DialogsTest, AnInvalidAddressKeepsTheDialogOpenOnItsEdit) {
  TP2NetworkForm& f = OpenNetwork();
  Retype(f.PlcNetSubnetEdit, "300.255.255.0");
  EXPECT_EQ(Ip(f.PlcMask), "255.255.255.0");  // not taken
  Click(f.PlcNetIpEdit);
  EXPECT_FALSE(Ok(f, f.OkBtn));
  EXPECT_EQ(f.ActiveControl(), f.PlcNetSubnetEdit);
  Retype(f.PlcNetSubnetEdit, "255.255.0.0");
  Retype(f.PlcDnsServerEdit, "1.2.3");
  EXPECT_FALSE(Ok(f, f.OkBtn));
  EXPECT_EQ(f.ActiveControl(), f.PlcDnsServerEdit);
  EXPECT_EQ(prompts.MessageCount(), 0u);
  Retype(f.PlcDnsServerEdit, "1.2.3.4");
  EXPECT_TRUE(Ok(f, f.OkBtn));
  EXPECT_EQ(Ip(f.PlcMask), "255.255.0.0");
}

TEST_F(P2DialogsTest, EditsTheLayoutHidesDoNotHoldTheDialog) {
  SetIp(table::General().WebIp, 10, 0, 0, 5);
  TP2NetworkForm& f = OpenNetwork();
  Retype(f.wwwNetGatewayEdit, "10.0.0.999");
  EXPECT_FALSE(Ok(f, f.OkBtn));
  EXPECT_EQ(f.ActiveControl(), f.wwwNetGatewayEdit);
  // One network stores the PLC addresses for both ports: the hidden
  // e-mail/web gateway is not checked.
  Click(f.UseOneNetworkButton);
  EXPECT_FALSE(f.wwwIpGroupBox->Visible());
  EXPECT_TRUE(Ok(f, f.OkBtn));
}

// ---------------------------------------------------------------------------
// Web server

TEST_F(P2DialogsTest, TheWebServerDialogEditsACopyOfTheLogin) {
  GeneralDbaseObject& g = table::General();
  g.WebUser = "admin";
  g.WebPassword = "pw";
  g.WebPort = 80;
  Store();
  TP2WebserverForm& f = OpenWeb();
  EXPECT_EQ(f.Caption(), "M7340-P2 Webserver Properties");
  EXPECT_EQ(f.WebserverUsernameEdit->Text(), "admin");
  EXPECT_EQ(f.WebserverPasswordEdit->Text(), "pw");
  EXPECT_EQ(f.WebserverPortSelect->Text(), "80");
  Retype(f.WebserverUsernameEdit, "operator");
  Retype(f.WebserverPasswordEdit, "s3cret");
  Choose(f.WebserverPortSelect, "8080");
  EXPECT_EQ(g.WebUser, "admin");  // nothing before OK
  EXPECT_EQ(f.Port, 8080);
  f.StoreSettings();
  EXPECT_EQ(g.WebUser, "operator");
  EXPECT_EQ(g.WebPassword, "s3cret");
  EXPECT_EQ(g.WebPort, 8080);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.Record + 944), 8), "operator");
  EXPECT_EQ(MainForm->Changed, 1);
}

TEST_F(P2DialogsTest, APortOutsideItsRangeIsRefusedInRed) {
  TP2WebserverForm& f = OpenWeb();
  Retype(f.WebserverPortSelect, "65536");
  EXPECT_EQ(f.Port, 6553);  // the last accepted text
  EXPECT_EQ(f.WebserverPortSelect->Font().Color(), vcl::clRed);
  EXPECT_EQ(f.ActiveControl(), f.WebserverPortSelect);
  const auto shown = prompts.Messages();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().caption, "Number Edit");
  EXPECT_EQ(shown.back().text, "Value cannot be greater than 65535");
  Retype(f.WebserverPortSelect, "8080");
  EXPECT_EQ(f.Port, 8080);
  EXPECT_EQ(f.WebserverPortSelect->Font().Color(), vcl::clWindowText);
}

TEST_F(P2DialogsTest, TheLoginFitsItsFieldsAndThePasswordIsNotShown) {
  GeneralDbaseObject& g = table::General();
  TP2WebserverForm& f = OpenWeb();
  EXPECT_EQ(f.WebserverPasswordEdit->PasswordChar(), '*');
  EXPECT_EQ(f.WebserverPasswordEdit->echoMode(), QLineEdit::Password);
  const std::string longText(40, 'u');
  Retype(f.WebserverUsernameEdit, longText);
  Retype(f.WebserverPasswordEdit, longText);
  EXPECT_EQ(f.Username, std::string(32, 'u'));
  EXPECT_EQ(f.Password, std::string(32, 'u'));
  f.StoreSettings();
  // The whole 32-byte field holds the text, without a terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.Record + 944), 32), std::string(32, 'u'));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.Record + 976), 32), std::string(32, 'u'));
  g.Decode();
  EXPECT_EQ(g.WebUser, std::string(32, 'u'));
}

TEST_F(P2DialogsTest, EnterMovesToOk) {
  TP2WebserverForm& f = OpenWeb();
  vcl::testing::FocusControl(f.WebserverUsernameEdit);
  vcl::testing::PressKey(Qt::Key_Return);
  EXPECT_EQ(f.ActiveControl(), f.OkBtn);
  TP2NetworkForm& n = OpenNetwork();
  vcl::testing::FocusControl(n.PlcNetIpEdit);
  vcl::testing::PressKey(Qt::Key_Return);
  EXPECT_EQ(n.ActiveControl(), n.OkBtn);
}

}  // namespace
