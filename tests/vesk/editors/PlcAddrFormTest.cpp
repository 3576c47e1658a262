// The PLC block address editor as the P1 and P2 pages open it: what it
// offers and shows per protocol and kind, the protocol and kind changes, the
// silent checks on leaving an edit, the checks of OK with their messages, and
// the changes OK leaves pending for the page.
#include "vesk/editors/Plcaddr.h"

#include <memory>
#include <string>
#include <vector>

#include "PlcEditorsFixture.h"
#include "vesk/shell/Cipref.h"

namespace {

using vcl::testing::Choose;
using vcl::testing::Click;
using vcl::testing::Retype;

class PlcAddrFormTest : public PlcEditorsTest {
 protected:
  // The one message shown since the last call.
  platform::MessageRequest Message() {
    const auto shown = prompts.Messages();
    prompts.Clear();
    EXPECT_EQ(shown.size(), 1u);
    return shown.empty() ? platform::MessageRequest{} : shown.back();
  }
  // Gives block b's points the type.
  static void PointTypes(int b, int type) {
    for (int i = 0; i < 16; ++i) table::Point(16 * b + i).SetType(type, 16 * b + i, 0);
  }
};

TEST_F(PlcAddrFormTest, ShowsTheBlockItEdits) {
  PlcBlock(7, 137, 1);
  TPlcAddrForm& f = Open(7);
  EXPECT_EQ(f.Caption(), "PLC Block Address");
  EXPECT_EQ(f.block_num->Text(), "7");
  EXPECT_EQ(f.module_type->Text(), "P2");
  EXPECT_EQ(f.point_start->Text(), "7-1");
  EXPECT_EQ(f.point_end->Text(), "7-16");
  EXPECT_FALSE(f.EditingLockedLabel->Visible());
  EXPECT_EQ(f.CipAssemblyRefBtn->Caption(), "Assembly\nReference");
  // The masked IP edit shows the block's address.
  EXPECT_EQ(f.IP_address->EditText(), "192.168.010.020");
}

TEST_F(PlcAddrFormTest, ProtocolListFollowsThePageAndThePorts) {
  struct Case {
    const char* name;
    int page;
    bool editable;
    int owner;  // module type owning the block
    int rs232, rs485, tcpSlave, tcpMaster;
    int plcProtocol;  // the main window's, for the P1 page
    std::vector<std::string> items;
  } cases[] = {
      {"P2 page, everything", 129, true, 129, 0, 14, 1, 1, 255,
       {"EtherNet/IP Adapter", "Modbus RTU Slave", "Modbus TCP Slave", "Modbus TCP Master", "AB DF1 - PLC5",
        "AB DF1 - SLC500", "Unused"}},
      {"P2 page, RTU master on RS-485", 129, true, 129, 255, 8, 0, 0, 255,
       {"EtherNet/IP Adapter", "Modbus RTU Master", "Unused"}},
      {"P2 page, a block of the main module", 129, true, 16, 255, 255, 1, 0, 255, {"Modbus TCP Slave", "Unused"}},
      {"P2 page, locked EtherNet/IP block", 129, false, 129, 0, 0, 1, 1, 255, {"EtherNet/IP Adapter"}},
      {"P1 page", 128, true, 128, 255, 255, 1, 1, 0x4E, {"AB DF1 - PLC5"}},
      {"other page", 0, true, 16, 0, 0, 1, 1, 255, {"Unused"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeneralDbaseObject& g = table::General();
    g.Rs232Protocol = c.rs232;
    g.Rs485Protocol = c.rs485;
    g.TcpSlaveAvailable = c.tcpSlave;
    g.TcpMasterAvailable = c.tcpMaster;
    MainForm->PlcProtocol = c.plcProtocol;
    const int slot = c.owner == 16 ? 0 : P2Slot;
    table::Module(P2Slot).SetModuleType(c.owner == 16 ? 129 : c.owner);
    table::Block(3).SetDefaults(3, slot, 0, c.editable ? 255 : 134);
    TPlcAddrForm& f = Open(3, c.page, c.editable);
    EXPECT_EQ(Items(f.ProtocolList), c.items);
    EXPECT_EQ(f.ProtocolList->Enabled(), c.editable);
    EXPECT_EQ(f.EditingLockedLabel->Visible(), !c.editable);
  }
}

TEST_F(PlcAddrFormTest, TypeListOffersTheKindsOfTheBlockAndProtocol) {
  struct Case {
    const char* name;
    int block, protocol, kind, owner;
    int block0Instance;
    std::vector<std::string> items;
    std::string selected;
    vcl::TColor colour;
    bool enabled;
  } cases[] = {
      {"block 0 of a master", 0, 8, 1, 16, 0, {"analog (write)", "unused"}, "analog (write)", vcl::clYellow, true},
      {"block 0 of a slave", 0, 0, 1, 16, 0, {"analog", "unused"}, "analog", vcl::clWindow, false},
      {"P2 block", 4, 137, 2, 129, 0, {"bit", "analog", "bit array", "unused"}, "bit array", vcl::clWindow, true},
      {"EtherNet/IP block", 4, 134, 0, 129, 402, {"bit", "analog", "unused"}, "bit", vcl::clWindow, true},
      {"EtherNet/IP with 401", 4, 134, 0, 129, 401, {"bit", "unused"}, "bit", vcl::clWindow, true},
      {"main module block on a slave", 4, 129, 1, 16, 0, {"bit", "analog", "bit array", "unused"}, "analog",
       vcl::clWindow, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table::General().Rs232Protocol = 0;
    if (c.block0Instance)
      CipBlock(0, c.block0Instance, 1);
    else
      table::Block(0).SetDefaults(0, 0, 1, 255);
    table::Block(c.block).SetDefaults(c.block, c.owner == 16 ? 0 : P2Slot, c.kind, c.protocol);
    TPlcAddrForm& f = Open(c.block);
    EXPECT_EQ(Items(f.type_box), c.items);
    EXPECT_EQ(f.type_box->Text(), c.selected);
    EXPECT_EQ(f.type_box->Color(), c.colour);
    EXPECT_EQ(f.type_box->Enabled(), c.enabled);
  }
}

TEST_F(PlcAddrFormTest, AddressControlsFollowTheProtocol) {
  struct Case {
    const char* name;
    int protocol, kind, registerType, file, start, bit;
    bool ip, unit, unitEnabled, address, assembly;
    const char* unitLabel;
    const char* addressLabel;
    const char* addressText;
    const char* hint;
  } cases[] = {
      {"RTU master analog", 8, 1, 4, 0, 99, 0, false, true, true, true, false, "Unit Id", "Start Address", "40100",
       "address format is 3xxxx or 4xxxx (example 40123)"},
      {"RTU master on RS-485", 0x48, 0, 1, 0, 0, 0, false, true, true, true, false, "Unit Id", "Start Address",
       "10001", "address format is 0xxxx or 1xxxx (example 00123)"},
      {"TCP master bit array", 137, 2, 3, 0, 5, 0, true, true, true, true, false, "Unit Id", "Start Address", "30006",
       "address format is 3xxxx or 4xxxx (example 40123)"},
      {"PLC-5 input file", 14, 0, 'I', 1, 15, 9, false, true, true, true, false, "Station Id", "Start Address",
       "I:17/11", "address format is Bf:e/b or I:e/b or O:e/b (example B3:0/0)"},
      {"SLC 500 integer file", 15, 1, 'N', 10, 5, 0, false, true, true, true, false, "Station Id", "Start Address",
       "N10:5", "address format is Nf:e (example N10:0)"},
      {"SLC 500 bit file", 15, 0, 'B', 3, 2, 7, false, true, true, true, false, "Station Id", "Start Address",
       "B3:2/7", "address format is Bf:e/b or I:e/b or O:e/b (example B3:0/0)"},
      {"RTU slave analog", 0, 1, 3, 0, 80, 0, false, true, false, true, false, "Unit ID", "Start Address", "40081",
       ""},
      {"TCP slave bit", 129, 0, 4, 0, 80, 0, true, true, false, true, false, "Unit ID", "Start Address", "00081", ""},
      {"EtherNet/IP", 134, 1, 'W', 205, 16, 0, true, false, false, true, true, "Output Assembly", "Data Offset", "16",
       ""},
      {"unused kind", 8, 255, 4, 0, 0, 0, false, false, false, false, false, "Unit ID", "Start Address", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CipBlock(4, 205, 1);  // instance 205 (two blocks) begins at block 4
    AlmBlockDbaseObject& b = table::Block(5);
    b.SetDefaults(5, P2Slot, c.kind, c.protocol);
    b.RegisterType = c.registerType;
    b.FileNumber = c.file;
    b.StartRegister = c.start;
    b.BitOffset = c.bit;
    TPlcAddrForm& f = Open(5);
    EXPECT_EQ(f.IP_address->Visible(), c.ip);
    EXPECT_EQ(f.IpLabel->Visible(), c.ip);
    EXPECT_EQ(f.unit_id->Visible(), c.unit);
    EXPECT_EQ(f.unit_id->Enabled(), c.unitEnabled);
    EXPECT_EQ(f.address->Visible(), c.address);
    EXPECT_EQ(f.assemblyList->Visible(), c.assembly);
    EXPECT_EQ(f.CipAssemblyRefBtn->Visible(), c.assembly);
    EXPECT_EQ(f.OffsetUnitsLabel->Visible(), c.assembly);
    EXPECT_EQ(f.UnitIdLabel->Caption(), c.unitLabel);
    EXPECT_EQ(f.AddressLabel->Caption(), c.addressLabel);
    if (c.address) {
      EXPECT_EQ(f.address->Text(), c.addressText);
      EXPECT_EQ(f.address->Hint(), c.hint);
    }
    EXPECT_TRUE(f.type_box->Visible());
  }
}

TEST_F(PlcAddrFormTest, SwitchingToASlaveGivesTheModulesOwnRegisters) {
  table::General().Rs232Protocol = 0;
  table::General().Rs232UnitId = 9;
  struct Case {
    int kind;
    const char* address;
    bool alt;
    int registerType;
  } cases[] = {{1, "40081", false, 4}, {0, "00081", false, 0}, {2, "40081", true, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    PlcBlock(5, 137, c.kind);
    table::Block(5).StartRegister = 3;
    TPlcAddrForm& f = Open(5);
    Choose(f.ProtocolList, "Modbus RTU Slave");
    EXPECT_EQ(f.Protocol, 0);
    EXPECT_EQ(f.StartRegister, 80);
    EXPECT_EQ(f.RegisterType, c.registerType);
    EXPECT_EQ(f.UnitId, 9);
    EXPECT_EQ(f.address->Text(), c.address);
    EXPECT_EQ(f.AltAddress->Visible(), c.alt);
    EXPECT_EQ(f.ShowAltAddr->Visible(), c.alt);
    EXPECT_EQ(f.BlockCommGroupBox->Hint(), "RTU SLAVE");
    if (c.alt) {
      EXPECT_EQ(f.AltAddress->Text(), "40518");
      // The notation in use is on the window colour, the other silver.
      EXPECT_EQ(f.address->Color(), vcl::clWindow);
      EXPECT_EQ(f.AltAddress->Color(), vcl::clSilver);
      Click(f.ShowAltAddr);
      EXPECT_EQ(f.address->Color(), vcl::clSilver);
      EXPECT_EQ(f.AltAddress->Color(), vcl::clWindow);
      ASSERT_TRUE(Ok());
      EXPECT_EQ(MainForm->AltAddr, 1);
    }
  }
}

TEST_F(PlcAddrFormTest, SwitchingProtocolFillsTheAddressOfThePlc) {
  // Block 4 is a Modbus TCP master block of a PLC at 10.0.0.7.
  PlcBlock(4, 137, 1);
  const int plc[4] = {10, 0, 0, 7};
  for (int k = 0; k < 4; ++k) table::Block(4).PlcIp[k] = plc[k];
  table::General().TcpSlaveUnitId = 33;
  PlcBlock(5, 255, 1);
  table::Block(5).UnitId = 12;
  {
    TPlcAddrForm& f = Open(5);
    EXPECT_EQ(f.ProtocolList->Text(), "Unused");
    Choose(f.ProtocolList, "Modbus TCP Master");
    EXPECT_EQ(f.IP_address->EditText(), "010.000.000.007");
    EXPECT_EQ(f.UnitId, 12);
    EXPECT_EQ(f.BlockCommGroupBox->Hint(), "TCP MASTER");
    Choose(f.ProtocolList, "Modbus TCP Slave");
    EXPECT_EQ(f.IP_address->EditText(), "192.168.010.020");
    EXPECT_EQ(f.UnitId, 33);
  }
  // EtherNet/IP: the module's own address too.
  TPlcAddrForm& f = Open(5);
  Choose(f.ProtocolList, "EtherNet/IP Adapter");
  EXPECT_EQ(f.IP_address->EditText(), "192.168.010.020");
  EXPECT_EQ(f.BlockCommGroupBox->Hint(), "CIP ADAPTER");
}

TEST_F(PlcAddrFormTest, FocusGoesToWhatIsStillUnused) {
  struct Case {
    int protocol, kind;
    const char* focused;
  } cases[] = {{255, 1, "ProtocolList"}, {137, 255, "type_box"}, {137, 1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protocol);
    PlcBlock(5, c.protocol, c.kind);
    form = std::make_unique<TPlcAddrForm>(nullptr);
    form->LoadBlock(5, c.protocol, true);
    form->OwnerModuleType = 129;
    form->PageModuleType = 129;
    form->BlockNumber = 5;
    std::string focused;
    modal.Queue([&focused](vcl::TForm& dialog) {
      if (vcl::TControl* active = dialog.ActiveControl()) focused = active->Name();
      dialog.SetModalResult(vcl::mrCancel);
    });
    form->ShowModal();
    if (c.focused)
      EXPECT_EQ(focused, c.focused);
    else
      EXPECT_NE(focused, "ProtocolList");
  }
}

TEST_F(PlcAddrFormTest, ModbusMasterAddressIsCheckedOnLeavingTheEdit) {
  struct Case {
    int block, kind;
    const char* typed;
    bool applied;
    int registerType, start;
  } cases[] = {
      {3, 0, "10001", true, 1, 0},
      {3, 0, "00123", true, 0, 122},
      {3, 0, "20000", false, 0, 0},
      {3, 1, "30001", true, 3, 0},
      {0, 1, "30001", false, 4, 0},  // block 0 is written by the master
      {0, 1, "40001", true, 4, 0},
      {3, 2, "49999", true, 4, 9998},
      {3, 1, "0x9C41", false, 0, 0},  // hexadecimal 40001 is no register number
      {3, 1, " 40010 ", true, 4, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    PlcBlock(c.block, 8, c.kind);
    table::Block(c.block).RegisterType = c.kind == 0 ? 0 : 4;
    table::Block(c.block).StartRegister = 0;
    TPlcAddrForm& f = Open(c.block);
    const int before = f.RegisterType;
    Retype(f.address, c.typed);
    vcl::testing::FocusControl(f.unit_id);
    EXPECT_EQ(f.address->Font().Color(), c.applied ? vcl::clWindowText : vcl::clRed);
    EXPECT_EQ(f.RegisterType, c.applied ? c.registerType : before);
    EXPECT_EQ(f.StartRegister, c.applied ? c.start : 0);
  }
}

TEST_F(PlcAddrFormTest, OkRefusesAModbusAddressOutOfRange) {
  PlcBlock(3, 8, 0);
  TPlcAddrForm& f = Open(3);
  Retype(f.address, "20000");
  EXPECT_FALSE(Ok());
  platform::MessageRequest m = Message();
  EXPECT_EQ(m.caption, "Number Edit");
  EXPECT_EQ(m.text, "Value cannot be greater than 19999");
  EXPECT_TRUE(f.address->Focused());
  // The same number for the check and the store: "0x10" is no number.
  Retype(f.address, "0x10");
  EXPECT_FALSE(Ok());
  EXPECT_EQ(Message().text, "'0X10' is not a valid integer");
  Retype(f.unit_id, "0");
  Retype(f.address, "00010");
  EXPECT_FALSE(Ok());
  EXPECT_EQ(Message().text, "Value cannot be less than 1");
  EXPECT_TRUE(f.unit_id->Focused());
  Retype(f.unit_id, "7");
  EXPECT_TRUE(Ok());
  EXPECT_EQ(f.UnitId, 7);
  EXPECT_EQ(f.RegisterType, 0);
  EXPECT_EQ(f.StartRegister, 9);
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

TEST_F(PlcAddrFormTest, Df1AddressesOnOk) {
  struct Case {
    const char* name;
    int protocol, kind;
    const char* typed;
    const char* caption;  // nullptr: accepted
    std::string text;
  } cases[] = {
      {"SLC bit in an N file", 15, 0, "n7:0/3", "Address Edit",
       "Invalid file type 'N'.  Bit alarms are allowed in 'I', 'O', or 'B' files only.\n"
       "For 'N' files, use a Bit Array block type."},
      {"PLC-5 input, digit 8", 14, 0, "I:18/0", "Start Address Edit",
       "Invalid number for file type I.\n  Octal address expected"},
      {"analog in a B file", 15, 1, "B3:0/0", "Address Edit",
       "Invalid file type 'B'.  Analog alarms are allowed in 'N' files only."},
      {"bit array in an O file", 15, 2, "O:0/0", "Address Edit",
       "Invalid file type 'O'.  Bit Arrays are allowed in 'N' files only."},
      {"analog with a bit", 15, 1, "N10:5/2", "Start Address Edit",
       "Invalid syntax for 'N' file.  Required format is 'Nf:e' or 'Nf:e/b' where:\n"
       "'f' is the file number, 'e' is the element number, and 'b' is the bit number.\n"},
      {"file 2", 15, 0, "B2:0/0", "Start Address Edit", "Invalid file number.  Use 3 to 999."},
      {"analog N file", 15, 1, "N10:5", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlcBlock(6, c.protocol, c.kind);
    TPlcAddrForm& f = Open(6);
    Retype(f.address, c.typed);
    EXPECT_EQ(Ok(), c.caption == nullptr);
    if (c.caption) {
      const platform::MessageRequest m = Message();
      EXPECT_EQ(m.caption, c.caption);
      EXPECT_EQ(m.text, c.text);
      EXPECT_EQ(m.icon, platform::MsgIcon::Error);
      EXPECT_TRUE(f.address->Focused());
    }
  }
  EXPECT_EQ(form->RegisterType, 'N');
  EXPECT_EQ(form->FileNumber, 10);
  EXPECT_EQ(form->StartRegister, 5);
}

TEST_F(PlcAddrFormTest, Plc5InputFileIsStoredAndShownInOctal) {
  PlcBlock(6, 14, 0);
  TPlcAddrForm& f = Open(6);
  Retype(f.address, "i:17/0");
  ASSERT_TRUE(Ok());
  EXPECT_EQ(f.RegisterType, 'I');
  EXPECT_EQ(f.FileNumber, 1);
  EXPECT_EQ(f.StartRegister, 15);
  EXPECT_EQ(f.BitOffset, 0);
  EXPECT_TRUE(f.BlockChanged(table::Block(6)));
  f.StoreBlock(table::Block(6));
  EXPECT_FALSE(f.BlockChanged(table::Block(6)));
  EXPECT_EQ(Open(6).address->Text(), "I:17/0");
}

TEST_F(PlcAddrFormTest, InvalidEntriesOnLeavingTurnRedAndKeepTheLastValue) {
  PlcBlock(6, 137, 1);
  table::Block(6).UnitId = 4;
  TPlcAddrForm& f = Open(6);
  Retype(f.unit_id, "x");
  vcl::testing::FocusControl(f.address);
  EXPECT_EQ(f.unit_id->Font().Color(), vcl::clRed);
  EXPECT_EQ(f.UnitId, 4);
  Retype(f.unit_id, "25");
  vcl::testing::FocusControl(f.address);
  EXPECT_EQ(f.unit_id->Font().Color(), vcl::clWindowText);
  EXPECT_EQ(f.UnitId, 25);
  // An IP address that does not parse keeps the focus and the old address.
  Retype(f.IP_address, "300001001001");
  vcl::testing::FocusControl(f.address);
  EXPECT_TRUE(f.IP_address->Focused());
  EXPECT_EQ(f.PlcIp[0], 192);
  Retype(f.IP_address, "010001002003");
  vcl::testing::FocusControl(f.address);
  EXPECT_EQ(f.PlcIp[0], 10);
  EXPECT_EQ(f.PlcIp[3], 3);
}

TEST_F(PlcAddrFormTest, BitArrayWithCoilOutputsAsksAndLeavesTheConversionPending) {
  PlcBlock(6, 8, 0);
  PointTypes(6, 144);
  table::Point(6 * 16 + 3).KindFlag = 1;
  table::Point(6 * 16 + 3).Encode(&MainForm->Changed);
  MainForm->Changed = 0;
  TPlcAddrForm& f = Open(6);
  Choose(f.type_box, "bit array");
  Retype(f.address, "40001");
  prompts.QueueAnswer(platform::mrNo);
  EXPECT_FALSE(Ok());
  platform::MessageRequest m = Message();
  EXPECT_EQ(m.caption, "Confirm");
  EXPECT_EQ(m.text,
            "Changing the BLOCK TYPE to BIT ARRAY will convert all OUTPUT points in this block to INPUTS.\n"
            "Continue?");
  EXPECT_EQ(m.buttons, unsigned(platform::mbYesNoCancel));
  EXPECT_EQ(m.icon, platform::MsgIcon::Warning);
  EXPECT_FALSE(f.PendingChanges.Any());

  prompts.QueueAnswer(platform::mrYes);
  ASSERT_TRUE(Ok());
  Message();
  EXPECT_TRUE(f.PendingChanges.CoilsToInputs);
  // Nothing changes until the page commits the edit.
  EXPECT_EQ(table::Point(6 * 16 + 3).KindFlag, 1);
  EXPECT_EQ(MainForm->Changed, 0);
  f.ApplyPendingChanges();
  EXPECT_EQ(table::Point(6 * 16 + 3).KindFlag, 0);
  EXPECT_EQ(table::Point(6 * 16 + 3).Record[29], 0);
  EXPECT_EQ(MainForm->Changed, 1);
  EXPECT_FALSE(f.PendingChanges.Any());
}

TEST_F(PlcAddrFormTest, CancelAndEscapeLeaveTheDatabaseAlone) {
  PlcBlock(6, 8, 1);
  uint8_t before[16];
  std::copy(std::begin(table::Block(6).Record), std::end(table::Block(6).Record), before);
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Cancel");
    form = std::make_unique<TPlcAddrForm>(nullptr);
    form->LoadBlock(6, 8, true);
    form->OwnerModuleType = 129;
    form->PageModuleType = 129;
    form->BlockNumber = 6;
    modal.Queue([escape](vcl::TForm& dialog) {
      auto& d = static_cast<TPlcAddrForm&>(dialog);
      Retype(d.address, "40100");
      vcl::testing::FocusControl(d.unit_id);
      if (escape)
        vcl::testing::PressKey(Qt::Key_Escape);
      else
        Click(d.CancelBtn);
    });
    EXPECT_EQ(form->ShowModal(), vcl::mrCancel);
    EXPECT_EQ(modal.Unanswered(), 0);
    EXPECT_FALSE(form->PendingChanges.Any());
  }
  EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(table::Block(6).Record)));
  EXPECT_EQ(table::Block(6).StartRegister, 96);
}

TEST_F(PlcAddrFormTest, HelpAndReference) {
  vcl::ScopedRecordingHelp help;
  PlcBlock(5, 134, 0);
  TPlcAddrForm& f = Open(5);
  Click(f.HelpBtn);
  EXPECT_EQ(help.Topics(), std::vector<int>{121});
  modal.Queue([](vcl::TForm& view) {
    EXPECT_EQ(static_cast<vcl::TForm*>(CipRef), &view);
    vcl::testing::Click(vcl::testing::Find<vcl::TButton>(&view, "CloseBtn"));
  });
  Click(f.CipAssemblyRefBtn);
  EXPECT_EQ(modal.LastForm(), "CipRef");
  EXPECT_EQ(modal.Unanswered(), 0);
  EXPECT_EQ(CipRef, nullptr);
}

}  // namespace
