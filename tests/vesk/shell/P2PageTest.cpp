// The P2 module page: loading, the EtherNet/IP and Modbus TCP settings, the
// two serial ports with their one-protocol-per-port rule, the e-mail and web
// server tab and the dialogs it opens, a new P2 and a P1 turned into a P2.
#include "PlcPagesFixture.h"
#include "platform/core/Formatting.h"
#include "vesk/database/CipTables.h"
#include "vesk/editors/Emailsettingsform.h"
#include "vesk/shell/Cipmap.h"
#include "vesk/shell/Framep2_.h"
#include "vesk/shell/P2network.h"
#include "vesk/shell/P2webserver.h"

namespace {

using namespace plcpages;

class P2PageTest : public PlcPageTest {
 protected:
  void SetUp() override {
    PlcPageTest::SetUp();
    ChooseModules({{2, "M7340-A1"}, {Slot, "M7340-P2"}});
    page = form->FrameP2;
  }
  // The general settings as a loaded file has them, then the page shown.
  void Load() {
    StoreGeneral();
    Select(Slot);
  }
  void ShowSerialTab(vcl::TTabSheet* sheet) {
    page->PageControl->SetActivePage(page->PlcCommSheet);
    page->PlcCommsTab->SetActivePage(sheet);
  }
  TFrameP2* page = nullptr;
};

// ---------------------------------------------------------------------------
// Loading

TEST_F(P2PageTest, LoadingRepairsAnInputAssemblyOutOfRange) {
  struct Case {
    int stored, shown;
    const char* item;
    const char* size;
    bool changed;
  } cases[] = {{0, 110, "110", "32", true},
               {200, 110, "110", "32", true},
               {101, 101, "101", "16", false},
               {110, 110, "110", "32", false},
               {199, 199, "", "0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    table::General().CipAssembly = c.stored;
    StoreGeneral();
    form->Changed = 0;
    form->SelectModule(Slot);
    EXPECT_EQ(table::General().CipAssembly, c.shown);
    EXPECT_EQ(table::General().Record[1307], c.shown);
    EXPECT_EQ(form->Changed, c.changed ? 1 : 0);
    EXPECT_EQ(page->InputAssemblyComboBox->Text(), c.item);
    EXPECT_EQ(page->InputSizeEdit->Text(), c.size);
  }
}

TEST_F(P2PageTest, LoadingShowsTheSettingsAndStoresNothing) {
  GeneralDbaseObject& g = table::General();
  g.CipAssembly = 101;
  g.TcpPollInterval = 55;
  g.ModbusTcpPort = 1502;
  g.TcpSlaveUnitId = 12;
  g.Rs232Protocol = P::Df1Plc5;
  g.Rs232Baud = 6;
  g.Rs232Parity = 1;
  g.Rs232Checksum = 1;
  g.Rs232Retries = 4;
  g.Rs232PollInterval = 20;
  g.Rs232PollTimeout = 300;
  g.Rs232UnitId = 9;
  g.Rs485Protocol = P::RtuMaster;
  g.WebUser = "admin";
  SetIp(g.PlcIp, 192, 168, 3, 4);
  SetIp(g.WebIp, 10, 0, 0, 5);
  table::Module(Slot).MajorBits = 4;
  table::Module(Slot).MinorBits = 2;
  uint8_t local = 0;
  table::Module(Slot).Encode(&local);
  Load();
  EXPECT_TRUE(page->Visible());
  EXPECT_EQ(page->PageSlot, Slot);
  EXPECT_TRUE(page->PlcNetworkCheckBoxMajor->Checked());
  EXPECT_TRUE(page->EmailCheckBoxMinor->Checked());
  EXPECT_FALSE(page->WebNetworkCheckBoxMajor->Checked());
  EXPECT_EQ(page->TcpMasterIntervalEdit->Text(), "550");
  EXPECT_EQ(page->ModbusTcpPortSelect->Text(), "1502");
  EXPECT_EQ(page->TcpSlaveIdEdit->Text(), "12");
  EXPECT_EQ(page->CipAssemblyMapBtn->Caption(), "Assembly\nMapping");
  EXPECT_EQ(page->ConfigAssemblyEdit->Text(), "102");
  EXPECT_EQ(page->ConfigSizeEdit->Text(), "10");
  EXPECT_TRUE(page->Protocol232_DF1->Checked());
  EXPECT_TRUE(page->Protocol485_RTUm->Checked());
  EXPECT_EQ(page->Protocol232_BaudList->Text(), "38400");
  EXPECT_EQ(page->Protocol232_ParityList->Text(), "Odd");
  EXPECT_EQ(page->Protocol232_CsumList->Text(), "BCC");
  EXPECT_EQ(page->Protocol232_RetriesList->Text(), "4");
  EXPECT_EQ(page->Protocol232_IntervalEdit->Text(), "200");
  EXPECT_EQ(page->Protocol232_TimeoutEdit->Text(), "3000");
  EXPECT_EQ(page->Protocol232_SlaveIdEdit->Text(), "9");
  EXPECT_EQ(page->Protocol232_SlaveIdLabel->Caption(), "Node Num");
  EXPECT_EQ(page->PlcNetIpEdit->EditText(), "192.168.003.004");
  EXPECT_EQ(page->PlcNetIpEdit2->EditText(), "192.168.003.004");
  EXPECT_EQ(page->wwwNetIpEdit->EditText(), "010.000.000.005");
  EXPECT_EQ(page->WebserverUsernameEdit->Text(), "admin");
  EXPECT_EQ(form->Changed, 0);
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

TEST_F(P2PageTest, TheModuleAlarmsStoreTheUsersClicks) {
  Load();
  ExpandDbaseObject& m = table::Module(Slot);
  Click(page->PlcNetworkCheckBoxMajor);
  EXPECT_EQ(m.MajorBits, 4);
  Click(page->PlcNetworkCheckBoxMinor);
  EXPECT_FALSE(page->PlcNetworkCheckBoxMajor->Checked());
  EXPECT_EQ(m.MajorBits, 0);
  EXPECT_EQ(m.MinorBits, 4);
  Click(page->WebNetworkCheckBoxMajor);
  EXPECT_EQ(m.MajorBits, 1);
  EXPECT_EQ(m.Record[1], 1);
  EXPECT_EQ(m.Record[2], 4);
}

// ---------------------------------------------------------------------------
// Modbus TCP and EtherNet/IP

TEST_F(P2PageTest, TheTcpSlaveUnitIdGoesToTheBlocksServedOverTheNetwork) {
  const int protocols[] = {129, 134, 255, 137, 0, 8, 14};
  for (int b = 0; b < 7; ++b) {
    table::Block(10 + b).Protocol = protocols[b];
    table::Block(10 + b).UnitId = 1;
    StoreBlock(10 + b);
  }
  Load();
  ShowSerialTab(page->ModbusTcpSheet);
  Retype(page->TcpSlaveIdEdit, "5");
  EXPECT_EQ(table::General().TcpSlaveUnitId, 5);
  for (int b = 0; b < 7; ++b) {
    SCOPED_TRACE(protocols[b]);
    EXPECT_EQ(table::Block(10 + b).UnitId, b < 3 ? 5 : 1);
    EXPECT_EQ(table::Block(10 + b).Record[0], b < 3 ? 5 : 1);
  }
  // Out of range: red, nothing stored; leaving the edit says why.
  Retype(page->TcpSlaveIdEdit, "248");
  EXPECT_EQ(table::General().TcpSlaveUnitId, 24);
  EXPECT_EQ(page->TcpSlaveIdEdit->Font().Color(), vcl::clRed);
  EXPECT_EQ(prompts.MessageCount(), 0u);
  vcl::testing::PressTab();
  auto shown = TakeMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Value cannot be greater than 247");
  EXPECT_TRUE(page->TcpSlaveIdEdit->Focused());
}

TEST_F(P2PageTest, TheTcpMasterIntervalAndPortAreChecked) {
  Load();
  ShowSerialTab(page->ModbusTcpSheet);
  Retype(page->TcpMasterIntervalEdit, "1234");
  EXPECT_EQ(table::General().TcpPollInterval, 123);
  EXPECT_EQ(table::General().Record[1261], 123);
  Retype(page->TcpMasterIntervalEdit, "70000");
  EXPECT_EQ(table::General().TcpPollInterval, 700);
  EXPECT_EQ(page->TcpMasterIntervalEdit->Font().Color(), vcl::clRed);
  EXPECT_EQ(prompts.MessageCount(), 0u);
  vcl::testing::PressTab();
  EXPECT_EQ(TakeMessages().size(), 1u);
  EXPECT_TRUE(page->TcpMasterIntervalEdit->Focused());
  Retype(page->TcpMasterIntervalEdit, "1000");

  Retype(page->ModbusTcpPortSelect, "8080");
  EXPECT_EQ(table::General().ModbusTcpPort, 8080);
  Retype(page->ModbusTcpPortSelect, "65536");
  EXPECT_EQ(table::General().ModbusTcpPort, 6553);
  EXPECT_EQ(page->ModbusTcpPortSelect->Font().Color(), vcl::clRed);
  auto shown = TakeMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Value cannot be greater than 65535");
}

TEST_F(P2PageTest, TheAssemblyRowsListTheEtherNetIpBlocks) {
  for (auto [b, instance] : {std::pair{4, 301}, {5, 201}, {6, 301}, {7, 402}}) {
    table::Block(b).SetDefaults(b, Slot, b == 5 ? K::Analog : K::Bit, P::EtherNetIp);
    table::Block(b).FileNumber = instance;
  }
  Load();
  const auto items = page->OutputAssemblyComboBox->Items().ToVector();
  EXPECT_EQ(items, (std::vector<std::string>{"201", "301", "402"}));
  EXPECT_EQ(page->OutputAssemblyComboBox->Text(), "402");
  EXPECT_EQ(page->OutputSizeEdit->Text(), std::to_string(CipAssemblyWordCount(402)));
  ShowSerialTab(page->CipSheet);
  Choose(page->OutputAssemblyComboBox, "201");
  EXPECT_EQ(page->OutputSizeEdit->Text(), "16");
  Choose(page->InputAssemblyComboBox, "101");
  EXPECT_EQ(table::General().CipAssembly, 101);
  EXPECT_EQ(table::General().Record[1307], 101);
  EXPECT_EQ(page->InputSizeEdit->Text(), "16");
  modal.Queue([](vcl::TForm& f) {
    auto* map = dynamic_cast<TCipMapForm*>(&f);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->AssemblyListTreeView->Selected(), nullptr);
    EXPECT_EQ(map->AssemblyListTreeView->Selected()->Text().substr(0, 8), "Assy 201");
    f.Close();
  });
  Click(page->CipAssemblyMapBtn);
  EXPECT_EQ(modal.Unanswered(), 0);
}

// ---------------------------------------------------------------------------
// Serial ports

TEST_F(P2PageTest, AProtocolButtonStoresThePortsProtocolAndShowsItsSettings) {
  struct Case {
    vcl::TRadioButton* TFrameP2::*button;
    int protocol, checksum;
    bool settings, timers, slaveId, csum;
    const char* caption;
  } cases[] = {
      {&TFrameP2::Protocol232_DF1, 14, 1, true, true, true, true, "Node Num"},
      {&TFrameP2::Protocol232_RTUs, 0, 0, true, false, true, false, "Unit ID"},
      {&TFrameP2::Protocol232_RTUm, 8, 0, true, true, false, false, nullptr},
      {&TFrameP2::Protocol232_None, 255, 0, false, false, false, false, nullptr},
      {&TFrameP2::Protocol232_DF1, 14, 1, true, true, true, true, "Node Num"},
  };
  table::General().Rs232Checksum = 1;
  Load();
  ShowSerialTab(page->Rs232Sheet);
  EXPECT_EQ(page->Protocol232_CsumList->Text(), "BCC");
  for (const Case& c : cases) {
    SCOPED_TRACE((page->*c.button)->Caption());
    Click(page->*c.button);
    const GeneralDbaseObject& g = table::General();
    EXPECT_EQ(g.Rs232Protocol, c.protocol);
    EXPECT_EQ(g.Record[102], c.protocol);
    // DF1 takes the list's checksum, even after a Modbus choice stored 0.
    EXPECT_EQ(g.Rs232Checksum, c.checksum);
    EXPECT_EQ(page->Protocol232_SettingsBox->Visible(), c.settings);
    EXPECT_EQ(page->Protocol232_TimersBox->Visible(), c.timers);
    EXPECT_EQ(page->Protocol232_SlaveIdEdit->Visible(), c.slaveId);
    EXPECT_EQ(page->Protocol232_CsumList->Visible(), c.csum);
    if (c.caption) {
      EXPECT_EQ(page->Protocol232_SlaveIdLabel->Caption(), c.caption);
    }
    EXPECT_EQ(g.Rs485Protocol, 255);
  }
  EXPECT_EQ(form->Changed, 1);
}

TEST_F(P2PageTest, AProtocolRunsOnOnePortAtMost) {
  table::General().Rs485Protocol = P::RtuMaster;
  Load();
  // The user brings the communications tab forward.
  page->PageControl->SetActivePage(page->PlcCommSheet);
  page->ModuleTabsChange(page->ModuleTabs);
  EXPECT_EQ(page->PlcCommsTab->ActivePage(), page->CipSheet);
  EXPECT_FALSE(page->Protocol232_RTUm->Enabled());
  EXPECT_TRUE(page->Protocol232_RTUs->Enabled());
  EXPECT_TRUE(page->Protocol232_DF1->Enabled());
  EXPECT_TRUE(page->Protocol232_None->Enabled());
  // The rule follows the other port when the sub-tab changes.
  ShowSerialTab(page->Rs485Sheet);
  Click(page->Protocol485_DF1);
  EXPECT_TRUE(page->Protocol232_DF1->Enabled());
  page->PlcCommsTabChange(page->PlcCommsTab);
  EXPECT_FALSE(page->Protocol232_DF1->Enabled());
  EXPECT_TRUE(page->Protocol232_RTUm->Enabled());
  EXPECT_TRUE(page->Protocol232_None->Enabled());
}

TEST_F(P2PageTest, ASerialSlaveIdReachesTheSlaveBlocksOnlyWhileThePortIsTheSlave) {
  for (int b : {10, 11}) {
    table::Block(b).Protocol = P::RtuSlave;
    table::Block(b).UnitId = 1;
  }
  table::Block(12).Protocol = P::RtuMaster;
  table::Block(12).UnitId = 1;
  table::General().Rs232Protocol = P::Df1Plc5;  // the node number of its DF1 master
  table::General().Rs485Protocol = P::RtuSlave;
  Load();
  ShowSerialTab(page->Rs232Sheet);
  Retype(page->Protocol232_SlaveIdEdit, "7");
  EXPECT_EQ(table::General().Rs232UnitId, 7);
  EXPECT_EQ(table::Block(10).UnitId, 1);
  ShowSerialTab(page->Rs485Sheet);
  Retype(page->Protocol485_SlaveIdEdit, "42");
  EXPECT_EQ(table::General().Rs485UnitId, 42);
  EXPECT_EQ(table::Block(10).UnitId, 42);
  EXPECT_EQ(table::Block(11).Record[0], 42);
  EXPECT_EQ(table::Block(12).UnitId, 1);
  Retype(page->Protocol485_SlaveIdEdit, "256");
  EXPECT_EQ(table::General().Rs485UnitId, 25);
  EXPECT_EQ(page->Protocol485_SlaveIdEdit->Font().Color(), vcl::clRed);
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

TEST_F(P2PageTest, SerialPollTimesAreCheckedAndKeptInTensOfMilliseconds) {
  table::General().Rs232Protocol = P::RtuMaster;
  Load();
  ShowSerialTab(page->Rs232Sheet);
  Retype(page->Protocol232_IntervalEdit, "70000");
  auto shown = TakeMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Number Edit");
  EXPECT_EQ(shown[0].text, "Value cannot be greater than 65530");
  EXPECT_TRUE(page->Protocol232_IntervalEdit->Focused());
  Retype(page->Protocol232_IntervalEdit, "1234");
  Retype(page->Protocol232_TimeoutEdit, "2500");
  Choose(page->Protocol232_RetriesList, "5");
  Choose(page->Protocol232_BaudList, "300");
  const GeneralDbaseObject& g = table::General();
  EXPECT_EQ(g.Rs232PollInterval, 123);
  EXPECT_EQ(g.Rs232PollTimeout, 250);
  EXPECT_EQ(g.Rs232Retries, 5);
  EXPECT_EQ(g.Rs232Baud, 0);
  Select(Slot);
  EXPECT_EQ(page->Protocol232_IntervalEdit->Text(), "1230");
}

// ---------------------------------------------------------------------------
// E-mail and web server

TEST_F(P2PageTest, TheEmailTabShowsTheServerOnlyWhenTheP2SendsEmail) {
  struct Case {
    const char* name;
    int primary, backup;
    const char* server;
    int port;
    int ip;
    const char* user;
    bool panel;
    const char* service;
  } cases[] = {
      {"not an e-mail port", 1, 1, "", 25, 0, "", false, ""},
      {"a preset's server and port", Slot, 0, "smtp.gmail.example", 465, 0, "me", true, "custom settings"},
      {"no server name, port 25", 0, Slot, "", 25, 0, "", true, "IP Address"},
      {"an address", Slot, 0, "", 587, 9, "", true, "IP Address"},
      {"a host of its own", Slot, 0, " mail.site.example ", 25, 0, " me ", true, "custom settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeneralDbaseObject& g = table::General();
    g.EmailPortPrimary = c.primary;
    g.EmailPortSecondary = c.backup;
    g.EmailServer = c.server;
    g.SmtpPort = c.port;
    SetIp(g.EmailServerIp, c.ip, 0, 0, c.ip);
    g.EmailUser = c.user;
    Load();
    EXPECT_EQ(page->EmailPanel->Visible(), c.panel);
    EXPECT_EQ(page->EthernetNeededMemo->Visible(), !c.panel);
    if (!c.panel) continue;
    EXPECT_EQ(page->EmailServiceEdit->Text(), c.service);
    EXPECT_EQ(page->EmailServerEdit->Text(), platform::Trim(c.server));
    EXPECT_EQ(page->EmailUsernameEdit->Text(), platform::Trim(c.user));
    EXPECT_EQ(page->EmailUsernameEdit->Color(), *c.user ? vcl::clWindow : vcl::clBtnFace);
  }
  EXPECT_EQ(page->EthernetNeededMemo->Lines().Count(), 7);
  EXPECT_EQ(page->EthernetNeededMemo->Lines().Get(2), "");
}

TEST_F(P2PageTest, TheEmailDialogOpensOnTheEthernetServer) {
  table::General().EmailPortPrimary = Slot;
  table::General().EmailServer = "old.site.example";
  Load();
  page->PageControl->SetActivePage(page->EmailWebSheet);
  modal.Queue([](vcl::TForm& f) {
    auto& email = dynamic_cast<TEmailForm&>(f);
    EXPECT_EQ(email.CallerMode, 2);
    EXPECT_EQ(email.EmailSettingsPageControl->ActivePage(), email.EthernetTabSheet);
    Retype(email.EthernetServerEdit, "smtp.site.example");
    Click(email.OkBtn);
  });
  Click(page->EmailServerEditBtn);
  ASSERT_EQ(modal.Unanswered(), 0);
  EXPECT_EQ(table::General().EmailServer, "smtp.site.example");
  EXPECT_EQ(page->EmailServerEdit->Text(), "smtp.site.example");
  EXPECT_TRUE(page->EmailServerEditBtn->Focused());
}

TEST_F(P2PageTest, TheAddressEditsOpenTheNetworkDialogAndShowWhatItStored) {
  Load();
  page->PageControl->SetActivePage(page->EmailWebSheet);
  table::Block(20).Protocol = P::TcpSlave;
  modal.Queue([](vcl::TForm& f) {
    auto& dialog = dynamic_cast<TP2NetworkForm&>(f);
    Retype(dialog.PlcNetIpEdit, "10.1.2.3");
    Click(dialog.OkBtn);
  });
  Click(page->wwwNetIpEdit);
  ASSERT_EQ(modal.Unanswered(), 0);
  EXPECT_EQ(Ip(table::General().PlcIp), "10.1.2.3");
  EXPECT_EQ(page->wwwNetIpEdit->EditText(), "010.001.002.003");  // one network
  EXPECT_EQ(page->PlcNetIpEdit->EditText(), "010.001.002.003");
  EXPECT_EQ(Ip(table::Block(20).PlcIp), "10.1.2.3");
  // Cancel stores nothing.
  form->Changed = 0;
  modal.Queue([](vcl::TForm& f) {
    Retype(dynamic_cast<TP2NetworkForm&>(f).PlcNetIpEdit, "10.9.9.9");
    Click(vcl::testing::Find<vcl::TButton>(&f, "CancelBtn"));
  });
  Click(page->wwwNetIpEdit);
  EXPECT_EQ(Ip(table::General().PlcIp), "10.1.2.3");
  EXPECT_EQ(form->Changed, 0);
}

TEST_F(P2PageTest, TheUserNameOpensTheWebServerDialog) {
  Load();
  page->PageControl->SetActivePage(page->EmailWebSheet);
  modal.Queue([](vcl::TForm& f) {
    auto& dialog = dynamic_cast<TP2WebserverForm&>(f);
    Retype(dialog.WebserverUsernameEdit, "operator");
    Click(dialog.OkBtn);
  });
  Click(page->WebserverUsernameEdit);
  ASSERT_EQ(modal.Unanswered(), 0);
  EXPECT_EQ(table::General().WebUser, "operator");
  EXPECT_EQ(page->WebserverUsernameEdit->Text(), "operator");
}

// ---------------------------------------------------------------------------
// New modules

TEST_F(P2PageTest, ANewP2sBlockHoldsCoilOutputsInObjectAndRecord) {
  table::Block(0).UnitId = 9;
  form->Changed = 0;
  page->SetNewModuleDefaults(6, 6, 255);
  const AlmBlockDbaseObject& b = table::Block(6);
  EXPECT_EQ(table::Block(0).UnitId, 1);
  EXPECT_EQ(b.ModuleSlot, 6);
  EXPECT_EQ(b.Kind, K::Unused);
  EXPECT_EQ(b.RegisterType, 255);
  EXPECT_EQ(b.UnitId, 1);
  EXPECT_EQ(b.PollByte1, 240);
  EXPECT_EQ(b.Record[14], 240);
  EXPECT_EQ(b.Record[15], 240);
  for (int k = 0; k < 16; ++k) {
    const AlarmDbaseObject& point = table::Point(96 + k);
    EXPECT_EQ(point.PointType, PointTypes::PlcBit) << k;
    EXPECT_EQ(point.KindFlag, 1) << k;
    EXPECT_EQ(point.Record[29], 1) << k;
  }
  EXPECT_EQ(form->Changed, 1);
}

TEST_F(P2PageTest, AP1BecomingAP2KeepsItsSerialSettings) {
  ChooseModules({{Slot, "empty"}});
  ChooseModules({{Slot, "M7340-P1"}});
  ExpandDbaseObject& m = table::Module(Slot);
  m.Byte9 = P::RtuMaster | P::Rs485;
  m.Byte13 = 6;
  m.Value5 = 30;
  ChooseModules({{Slot, "M7340-P2"}});
  const GeneralDbaseObject& g = table::General();
  EXPECT_EQ(m.ModuleType, ModuleTypes::P2);
  EXPECT_EQ(m.Byte9, 255);
  EXPECT_EQ(g.Rs232Protocol, 255);
  EXPECT_EQ(g.Rs485Protocol, 8);
  EXPECT_EQ(g.Rs232Baud, 6);
  EXPECT_EQ(g.Rs485PollInterval, 30);
  EXPECT_EQ(form->PlcModuleSlot, Slot);
  form->SelectModule(Slot);
  EXPECT_TRUE(page->Visible());
  EXPECT_TRUE(page->Protocol485_RTUm->Checked());
  EXPECT_TRUE(page->Protocol232_None->Checked());
}

}  // namespace
