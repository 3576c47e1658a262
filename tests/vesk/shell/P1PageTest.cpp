// The P1 module page: what it shows of the module's protocol, port and
// timers, the protocol changes and what they do to the blocks, the Ethernet
// port and its addresses, and the block grid with its edits.
#include "PlcPagesFixture.h"
#include "vesk/shell/Framep1.h"

namespace {

using namespace plcpages;

class P1PageTest : public PlcPageTest {
 protected:
  void SetUp() override {
    PlcPageTest::SetUp();
    ChooseModules({{2, "M7340-A1"}, {Slot, "M7340-P1"}});
    page = form->FrameP1;
  }
  ExpandDbaseObject& Module() const { return table::Module(Slot); }
  // The module record as a loaded file has it, then the page shown.
  void Load() {
    uint8_t local = 0;
    Module().Encode(&local);
    table::General().Encode(&local);
    form->PlcProtocol = Module().Byte9;
    Select(Slot);
  }
  std::string Cell(int col, int block) const { return page->AddressGrid->Cells(col, block + 1); }
  // The user opens the block tab and double-clicks block b's row.
  void EditBlock(int b) {
    page->PageControl->SetActivePage(page->AlmBlockTabSheet);
    vcl::testing::ProcessEvents();
    DoubleClickBlock(page->AddressGrid, b);
  }
  TFrameP1* page = nullptr;
};

TEST_F(P1PageTest, TheCommunicationsTabShowsTheModulesProtocolAndPort) {
  struct Case {
    const char* name;
    int code;
    vcl::TRadioButton* TFrameP1::*button;
    bool serial, checksum, timers, retries;
    const char* connector;
    const char* unitHeader;
    int columns;
  } cases[] = {
      {"RTU slave", 0, &TFrameP1::RtuSlaveBtn, true, false, false, false, "RS-232", "Unit Id", 5},
      {"SLC 500 on RS-485", 0x4F, &TFrameP1::Slc500Btn, true, true, true, true, "RS-485", "Station Id", 5},
      {"PLC 5", 14, &TFrameP1::Plc5Btn, true, true, true, true, "RS-232", "Station Id", 5},
      {"RTU master on RS-485", 0x48, &TFrameP1::RtuMasterBtn, true, false, true, true, "RS-485", "Unit Id", 5},
      {"TCP master", 137, &TFrameP1::TcpMasterBtn, false, false, true, false, nullptr, "Unit Id", 6},
      {"TCP slave", 129, &TFrameP1::TcpSlaveBtn, false, false, false, false, nullptr, "Unit Id", 6},
  };
  ExpandDbaseObject& m = Module();
  m.Byte13 = 5;  // 19200
  m.Byte10 = 2;  // even
  m.Value5 = 25;
  m.Value3 = 90;
  m.Byte12 = 3;
  m.Byte14 = 1;  // Ethernet on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.Byte9 = c.code;
    m.Byte11 = c.checksum ? 1 : 0;
    Load();
    EXPECT_TRUE((page->*c.button)->Checked());
    EXPECT_EQ(form->PlcProtocol, c.code);
    EXPECT_EQ(page->PlcProtocolCode, c.code);
    EXPECT_EQ(page->PortComboBox->Visible(), c.serial);
    EXPECT_EQ(page->BaudComboBox->Visible(), c.serial);
    EXPECT_EQ(page->ParityComboBox->Visible(), c.serial);
    if (c.connector) {
      EXPECT_EQ(page->PortComboBox->Text(), c.connector);
    }
    EXPECT_EQ(page->BaudComboBox->Text(), "19200");
    EXPECT_EQ(page->ParityComboBox->Text(), "Even");
    EXPECT_EQ(page->CsumComboBox->Visible(), c.checksum);
    EXPECT_EQ(page->CsumComboBox->Text(), c.checksum ? "BCC" : "CRC");
    EXPECT_EQ(page->PollDelayEdit->Visible(), c.timers);
    EXPECT_EQ(page->PollTimeoutEdit->Visible(), c.timers);
    EXPECT_EQ(page->PollDelayEdit->Text(), "250");
    EXPECT_EQ(page->PollTimeoutEdit->Text(), "900");
    EXPECT_EQ(page->RetriesComboBox->Visible(), c.retries);
    // A TCP master does not retry.
    EXPECT_EQ(m.Byte12, c.timers && !c.retries ? 0 : 3);
    EXPECT_EQ(page->AddressGrid->ColCount(), c.columns);
    EXPECT_EQ(page->AddressGrid->Cells(3, 0), c.unitHeader);
    m.Byte12 = 3;
  }
}

TEST_F(P1PageTest, TheConnectorListMovesTheProtocolToRs485) {
  Load();
  page->PageControl->SetActivePage(page->SerialTabSheet);
  Click(page->RtuMasterBtn);
  EXPECT_EQ(prompts.MessageCount(), 0u);  // slave to master asks nothing
  EXPECT_EQ(Module().Byte9, P::RtuMaster);
  Choose(page->PortComboBox, "RS-485");
  EXPECT_EQ(Module().Byte9, 0x48);
  EXPECT_EQ(Module().Record[9], 0x48);
  EXPECT_EQ(form->PlcProtocol, 0x48);
  EXPECT_EQ(table::General().Rs232Protocol, 0x48);
  EXPECT_EQ(table::General().Rs485Protocol, 0x48);
  EXPECT_TRUE(page->RtuMasterBtn->Checked());
  // The checksum belongs to DF1 only.
  Module().Byte11 = 1;
  Click(page->Slc500Btn);
  EXPECT_EQ(Module().Byte9, 0x4F);
  EXPECT_EQ(Module().Byte11, 1);
  EXPECT_TRUE(page->CsumComboBox->Visible());
  Click(page->RtuMasterBtn);
  EXPECT_EQ(Module().Byte11, 0);
}

TEST_F(P1PageTest, AFirstMasterProtocolLeavesOnlyThePlcAndMainModuleBlocks) {
  Load();
  page->PageControl->SetActivePage(page->SerialTabSheet);
  Click(page->RtuMasterBtn);
  EXPECT_EQ(table::Block(0).Kind, K::Unused);
  EXPECT_EQ(table::Block(2).Kind, K::Unused);  // the A1's
  EXPECT_EQ(table::Block(2).RegisterType, 255);
  EXPECT_EQ(table::Block(20).Kind, K::Bit);  // the P1's own
  EXPECT_EQ(Cell(2, 2), "-");
  EXPECT_EQ(Cell(2, 20), "bit");
  EXPECT_EQ(form->Changed, 1);
}

TEST_F(P1PageTest, SwitchingFromAMasterToASlaveAsksFirst) {
  GeneralDbaseObject& g = table::General();
  SetIp(g.PlcIp, 10, 1, 1, 7);
  Module().Byte9 = P::RtuMaster;
  table::Block(0).UnitId = 4;
  table::Block(2).SetDefaults(2, 2, K::Unused, 255);
  table::Block(9).UnitId = 33;
  table::Block(9).StartRegister = 700;
  Load();
  page->PageControl->SetActivePage(page->SerialTabSheet);

  prompts.QueueAnswer(platform::mrNo);
  Click(page->RtuSlaveBtn);
  auto asked = TakeMessages();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, "Protocol Change");
  EXPECT_EQ(asked[0].text,
            "Switching to a Slave protocol may overwrite the Unit Id or IP Address of some blocks.  Continue?");
  EXPECT_EQ(asked[0].buttons, unsigned(platform::mbYesNo));
  EXPECT_EQ(asked[0].icon, platform::MsgIcon::Warning);
  EXPECT_TRUE(page->RtuMasterBtn->Checked());
  EXPECT_EQ(Module().Byte9, P::RtuMaster);
  EXPECT_EQ(form->PlcProtocol, P::RtuMaster);
  EXPECT_EQ(table::Block(9).UnitId, 33);

  prompts.QueueAnswer(platform::mrYes);
  Click(page->RtuSlaveBtn);
  EXPECT_EQ(Module().Byte9, P::RtuSlave);
  for (int b : {0, 9, 31}) {
    SCOPED_TRACE(b);
    EXPECT_EQ(table::Block(b).UnitId, 4);
    EXPECT_EQ(Ip(table::Block(b).PlcIp), "10.1.1.7");
    EXPECT_EQ(table::Block(b).StartRegister, 16 * b);
  }
  // The main module and the A1 are served as holding registers.
  EXPECT_EQ(table::Block(2).Kind, K::Analog);
  EXPECT_EQ(Cell(4, 0), " 40001");
  EXPECT_EQ(Cell(4, 2), " 40033");
  EXPECT_EQ(Cell(2, 2), "analog");
}

TEST_F(P1PageTest, TheEthernetPortCannotBeTurnedOffUnderTcp) {
  Module().Byte14 = 1;
  Load();
  page->PageControl->SetActivePage(page->SerialTabSheet);
  Click(page->TcpSlaveBtn);
  EXPECT_EQ(Module().Byte9, P::TcpSlave);
  page->PageControl->SetActivePage(page->EthernetTabSheet);
  TakeMessages();
  Click(page->IpEnable);
  EXPECT_TRUE(page->IpEnable->Checked());
  EXPECT_EQ(Module().Byte14, 1);
  auto shown = TakeMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Enable Ethernet Port");
  EXPECT_EQ(shown[0].text,
            "The selected Modbus TCP/IP protocol requires the use of the ethernet port.\n"
            "To disable this port, first select a different protocol on the Communications tab.");
  EXPECT_EQ(shown[0].icon, platform::MsgIcon::Error);

  page->PageControl->SetActivePage(page->SerialTabSheet);
  Click(page->RtuSlaveBtn);
  page->PageControl->SetActivePage(page->EthernetTabSheet);
  Click(page->IpEnable);
  EXPECT_FALSE(page->IpEnable->Checked());
  EXPECT_EQ(Module().Byte14, 0);
  EXPECT_EQ(Module().Record[14], 0);
  EXPECT_EQ(table::General().EthernetFlag, 0);
  EXPECT_FALSE(page->IpEdit->Enabled());
  EXPECT_FALSE(page->TcpSlaveBtn->Enabled());
  EXPECT_FALSE(page->TcpMasterBtn->Enabled());
  Click(page->IpEnable);
  EXPECT_EQ(Module().Byte14, 1);
  EXPECT_EQ(table::General().EthernetFlag, 1);
  EXPECT_EQ(table::General().Record[1295], 1);
  EXPECT_TRUE(page->TcpMasterBtn->Enabled());
}

TEST_F(P1PageTest, TheAddressGoesToTheSecondNetworkAndTheServedBlocks) {
  Module().Byte14 = 1;
  Load();
  page->PageControl->SetActivePage(page->EthernetTabSheet);
  EXPECT_EQ(page->IpEdit->EditText(), "192.168.000.050");
  table::Block(20).Protocol = P::TcpMaster;  // a block this address does not serve
  SetIp(table::Block(20).PlcIp, 9, 9, 9, 9);
  Retype(page->IpEdit, "10.20.30.40");
  const GeneralDbaseObject& g = table::General();
  EXPECT_EQ(Ip(g.PlcIp), "10.20.30.40");
  EXPECT_EQ(Ip(g.WebIp), "10.20.30.40");
  EXPECT_EQ(Ip(table::Block(5).PlcIp), "10.20.30.40");
  EXPECT_EQ(table::Block(5).Record[13], 40);
  EXPECT_EQ(Ip(table::Block(20).PlcIp), "9.9.9.9");
  Retype(page->SubnetEdit, "255.255.0.0");
  Retype(page->GatewayEdit, "10.20.0.1");
  Retype(page->SmtpServerEdit, "10.20.0.25");
  EXPECT_EQ(Ip(g.WebMask), "255.255.0.0");
  EXPECT_EQ(Ip(g.WebGateway), "10.20.0.1");
  EXPECT_EQ(Ip(g.PlcGateway), "10.20.0.1");
  EXPECT_EQ(Ip(g.EmailServerIp), "10.20.0.25");
  EXPECT_EQ(Ip(table::Block(5).PlcIp), "10.20.30.40");
  // An address that does not parse is not stored and keeps the focus.
  Retype(page->IpEdit, "300.1.1.1");
  EXPECT_EQ(Ip(g.PlcIp), "10.20.30.40");
  vcl::testing::PressTab();
  EXPECT_TRUE(page->IpEdit->Focused());
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

TEST_F(P1PageTest, PollTimesAreCheckedAndKeptInTensOfMilliseconds) {
  Module().Byte9 = P::RtuMaster;
  Module().Value5 = 7000;  // beyond what the edit takes: shown, not checked
  Load();
  EXPECT_EQ(page->PollDelayEdit->Text(), "70000");
  EXPECT_EQ(prompts.MessageCount(), 0u);
  EXPECT_EQ(form->Changed, 0);
  page->PageControl->SetActivePage(page->SerialTabSheet);
  Retype(page->PollDelayEdit, "70000");
  auto shown = TakeMessages();
  ASSERT_EQ(shown.size(), 1u);  // at the fifth digit
  EXPECT_EQ(shown[0].caption, "Number Edit");
  EXPECT_EQ(shown[0].text, "Value cannot be greater than 65530");
  EXPECT_TRUE(page->PollDelayEdit->Focused());
  EXPECT_EQ(Module().Value5, 700);
  Retype(page->PollDelayEdit, "1234");
  EXPECT_EQ(Module().Value5, 123);
  EXPECT_EQ(Module().Record[6], 123);
  Retype(page->PollTimeoutEdit, "2500");
  EXPECT_EQ(Module().Value3, 250);
  Select(Slot);
  EXPECT_EQ(page->PollDelayEdit->Text(), "1230");
  Choose(page->RetriesComboBox, "5");
  Choose(page->BaudComboBox, "115200");
  Choose(page->ParityComboBox, "Odd");
  EXPECT_EQ(Module().Byte12, 5);
  EXPECT_EQ(Module().Byte13, 8);
  EXPECT_EQ(Module().Byte10, 1);
}

TEST_F(P1PageTest, EditingABlockUnderASlaveGivesEveryBlockItsUnitId) {
  Load();
  table::Block(0).UnitId = 2;
  QueueEditor([](TPlcAddrForm& e) {
    EXPECT_EQ(e.BlockNumber, 7);
    EXPECT_EQ(e.PageModuleType, ModuleTypes::P1);
    EXPECT_EQ(e.OwnerModuleType, ModuleTypes::P1);
    EXPECT_EQ(e.ProtocolList->Text(), "Modbus RTU Slave");
    e.unit_id->SetText("9");
    Click(e.OkBtn);
  });
  EditBlock(7);
  ASSERT_EQ(modal.Unanswered(), 0);
  for (int b = 1; b < 32; ++b) EXPECT_EQ(table::Block(b).UnitId, 9) << b;
  EXPECT_EQ(table::Block(0).UnitId, 2);
  EXPECT_EQ(table::Block(31).Record[0], 9);
  const GeneralDbaseObject& g = table::General();
  EXPECT_EQ(g.Rs232UnitId, 9);
  EXPECT_EQ(g.Rs485UnitId, 9);
  EXPECT_EQ(g.TcpSlaveUnitId, 9);
  EXPECT_EQ(Cell(3, 12), "9");
  EXPECT_EQ(form->Changed, 1);
  EXPECT_TRUE(page->AddressGrid->Focused());
}

TEST_F(P1PageTest, AKindChangeAsksEvenWhenThePointsAlreadyFit) {
  Load();
  SetPointTypes(9, PointTypes::PlcRegister);
  table::Point(9 * 16).Name = "tank level";
  auto toAnalog = [](TPlcAddrForm& e) {
    Choose(e.type_box, "analog");
    Click(e.OkBtn);
  };
  prompts.QueueAnswer(platform::mrCancel);
  QueueEditor(toAnalog);
  EditBlock(9);
  auto asked = TakeMessages();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, "Type Changed");
  EXPECT_EQ(asked[0].text, "This change will overwrite alarms 9-1 to 9-16.  Continue?");
  EXPECT_EQ(asked[0].buttons, unsigned(platform::mbOKCancel));
  EXPECT_EQ(table::Block(9).Kind, K::Bit);
  EXPECT_EQ(form->Changed, 0);

  prompts.QueueAnswer(platform::mrOk);
  QueueEditor(toAnalog);
  EditBlock(9);
  EXPECT_EQ(TakeMessages().size(), 1u);
  EXPECT_EQ(table::Block(9).Kind, K::Analog);
  EXPECT_EQ(table::Block(9).Record[8], K::Analog);
  EXPECT_EQ(table::Point(9 * 16).Name, "tank level");  // a fitting point is kept
  EXPECT_EQ(Cell(2, 9), "analog");
}

TEST_F(P1PageTest, ACancelAtTypeChangedKeepsTheCoilOutputs) {
  Load();
  AlmBlockDbaseObject& b = table::Block(9);
  b.Kind = K::Unused;
  StoreBlock(9);
  uint8_t local = 0;
  for (int k = 0; k < 16; ++k) {
    table::Point(9 * 16 + k).KindFlag = 1;  // PLC coil outputs
    table::Point(9 * 16 + k).Encode(&local);
  }
  auto toBitArray = [](TPlcAddrForm& e) {
    Choose(e.type_box, "bit array");
    Click(e.OkBtn);
  };
  // The editor asks about the outputs, then the page about the kind.
  prompts.QueueAnswer(platform::mrYes);
  prompts.QueueAnswer(platform::mrCancel);
  QueueEditor(toBitArray);
  EditBlock(9);
  auto asked = TakeMessages();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].caption, "Confirm");
  EXPECT_EQ(asked[1].caption, "Type Changed");
  for (int k = 0; k < 16; ++k) EXPECT_EQ(table::Point(9 * 16 + k).Record[29], 1) << k;
  EXPECT_EQ(b.Kind, K::Unused);
  EXPECT_EQ(form->Changed, 0);

  prompts.QueueAnswer(platform::mrYes);
  prompts.QueueAnswer(platform::mrOk);
  QueueEditor(toBitArray);
  EditBlock(9);
  EXPECT_EQ(b.Kind, K::BitArray);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(table::Point(9 * 16 + k).Record[29], 0) << k;
}

TEST_F(P1PageTest, SelectingABlockScrollsThePointGridToIt) {
  Load();
  page->PageControl->SetActivePage(page->AlmBlockTabSheet);
  EXPECT_EQ(page->AddressGrid->Row(), 1);
  EXPECT_EQ(page->SelectedBlock, 0);
  page->AddressGrid->SetRow(11);
  EXPECT_EQ(page->SelectedBlock, 10);
  EXPECT_EQ(form->FramePointGrid->PointGrid->TopRow(), 161);
  EXPECT_EQ(form->FramePointGrid->PointGrid->Row(), 161);
  page->AddressGrid->SetRow(0);  // the header row cannot be chosen
  EXPECT_EQ(page->AddressGrid->Row(), 11);
  // Enter edits the block of the current row.
  const int shown = modal.Shown();
  QueueEditor([](TPlcAddrForm& e) {
    EXPECT_EQ(e.BlockNumber, 10);
    Click(e.CancelBtn);
  });
  vcl::testing::FocusControl(page->AddressGrid);
  vcl::testing::PressKey(Qt::Key_Return);
  EXPECT_EQ(modal.Shown(), shown + 1);
}

TEST_F(P1PageTest, ANewP1OwnsItsBlockWithPlcBits) {
  table::Block(0).UnitId = 7;
  ChooseModules({{Slot, "empty"}});
  ChooseModules({{Slot, "M7340-P1"}});
  EXPECT_EQ(table::Block(0).UnitId, 1);
  const AlmBlockDbaseObject& b = table::Block(Slot);
  EXPECT_EQ(b.UnitId, 1);
  EXPECT_EQ(b.ModuleSlot, Slot);
  EXPECT_EQ(b.Kind, K::Bit);
  EXPECT_EQ(b.Protocol, 0);
  EXPECT_EQ(b.PollByte1, 240);
  EXPECT_EQ(b.Record[15], 240);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(table::Point(16 * Slot + k).PointType, PointTypes::PlcBit);
}

}  // namespace
