// The P2 page's block grid: what each row shows, and editing a block in the
// PLC block address editor: the block a PLC continues in, the locked blocks
// of an assembly, the editor's context, and re-typing the points of a block
// whose kind changes.
#include "PlcPagesFixture.h"
#include "vesk/shell/Framep2_.h"

namespace {

using namespace plcpages;

class P2BlockGridTest : public PlcPageTest {
 protected:
  void SetUp() override {
    PlcPageTest::SetUp();
    ChooseModules({{2, "M7340-A1"}, {Slot, "M7340-P2"}});
    page = form->FrameP2;
    SetIp(table::General().PlcIp, 192, 168, 0, 50);
    StoreGeneral();
  }
  // Block b as a loaded file has it: owned by the P2, with a protocol.
  static AlmBlockDbaseObject& Block(int b, int protocol, int kind) {
    AlmBlockDbaseObject& block = table::Block(b);
    block.SetDefaults(b, Slot, kind, protocol);
    StoreBlock(b);
    return block;
  }
  // The page shown on its block tab.
  void Show() {
    Select(Slot);
    page->PageControl->SetActivePage(page->AlmBlockTabSheet);
    vcl::testing::ProcessEvents();
  }
  std::string Cell(int col, int b) const { return page->BlockAddrGrid->Cells(col, b + 1); }
  void Edit(int b) { DoubleClickBlock(page->BlockAddrGrid, b); }
  static bool RecordsEqual(const uint8_t* a, const uint8_t* b, int n) { return std::equal(a, a + n, b); }
  TFrameP2* page = nullptr;
};

TEST_F(P2BlockGridTest, EachRowShowsHowTheModuleServesOrPollsTheBlock) {
  AlmBlockDbaseObject& master = Block(5, P::TcpMaster, K::Analog);
  master.RegisterType = 4;
  master.StartRegister = 100;
  master.UnitId = 3;
  SetIp(master.PlcIp, 10, 0, 0, 9);
  Block(6, P::EtherNetIp, K::Bit).FileNumber = 301;
  AlmBlockDbaseObject& slave = Block(7, P::RtuSlave, K::BitArray);
  slave.RegisterType = 4;
  slave.UnitId = 4;
  Block(8, P::None, K::Bit);
  Block(9, P::Df1Slc500, K::Bit).RegisterType = 'B';
  table::Block(10).ModuleSlot = 255;
  table::Block(11).ModuleSlot = 7;  // an empty slot
  Show();
  const char* headers[] = {"Block", "Module", "Polling", "Type", "IP Address", "PLC ID", "Start"};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(page->BlockAddrGrid->Cells(c, 0), headers[c]);
  EXPECT_EQ(page->BlockAddrGrid->RowHeights(0), 20);
  EXPECT_EQ(page->BlockAddrGrid->DefaultRowHeight(), 16);
  EXPECT_EQ(page->BlockAddrGrid->RowCount(), 33);
  EXPECT_EQ(page->BlockAddrGrid->HelpContext(), 21);
  struct Row {
    int block;
    const char* cells[7];
  } rows[] = {
      {5, {"5", "P2", "Modbus TCP Master", "analog", "10.0.0.9", "3", " 40101"}},
      {6, {"6", "P2", "EtherNet/IP Adapter", "bit", "192.168.0.50", "-", nullptr}},
      {7, {"7", "P2", "Modbus RTU Slave", "bit array", "-", "4", nullptr}},
      {8, {"8", "P2", "-", "unused", "-", "-", "-"}},
      {9, {"9", "P2", "AB DF1 - SLC500", "bit", "-", "1", nullptr}},
      {2, {"2", "A1", "-", "-", "-", "-", "-"}},
      {0, {"0", "M1", nullptr, nullptr, nullptr, nullptr, nullptr}},
      {10, {"10", "--", nullptr, "-", nullptr, nullptr, nullptr}},
      {11, {"11", "--", nullptr, "-", nullptr, nullptr, nullptr}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.block);
    for (int c = 0; c < 7; ++c)
      if (r.cells[c]) {
        EXPECT_EQ(Cell(c, r.block), r.cells[c]) << c;
      }
  }
  EXPECT_EQ(Cell(6, 6), table::Block(6).BlockAddressText(96));
  EXPECT_EQ(Cell(6, 7), table::Block(7).BlockAddressText(112) + " (and 40520)");
  EXPECT_EQ(page->BlockAddrGrid->Row(), 1);
  EXPECT_EQ(page->BlockAddrGrid->Col(), 5);
  EXPECT_EQ(page->SelectedBlock, 0);
}

TEST_F(P2BlockGridTest, TheStartColumnTakesTheRestOfTheGrid) {
  form->SetBounds(0, 0, 1100, 700);
  Show();
  page->SetBlockGridWidths();
  const int widths[] = {36, 50, 124, 70, 100, 50};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(page->BlockAddrGrid->ColWidths(c), widths[c]) << c;
  EXPECT_EQ(page->BlockAddrGrid->ColWidths(6), page->BlockAddrGrid->width() - 430);
}

TEST_F(P2BlockGridTest, TheNextBlockOfAPlcContinuesPastThePreviousOne) {
  AlmBlockDbaseObject& master = Block(5, P::TcpMaster, K::Analog);
  master.RegisterType = 4;
  master.StartRegister = 100;
  master.UnitId = 3;
  SetIp(master.PlcIp, 10, 0, 0, 9);
  Block(6, P::None, K::Bit);
  Show();
  QueueEditor([](TPlcAddrForm& e) {
    EXPECT_EQ(e.BlockNumber, 6);
    EXPECT_EQ(e.ProtocolList->Text(), "Modbus TCP Master");
    EXPECT_EQ(e.address->Text(), "40117");
    EXPECT_EQ(e.unit_id->Text(), "3");
    EXPECT_EQ(e.IP_address->EditText(), "010.000.000.009");
    for (int k : {0, 3}) EXPECT_EQ(e.DefaultIp[k], k == 0 ? 10 : 9);
    Click(e.OkBtn);
  });
  prompts.QueueAnswer(platform::mrOk);  // its bit points become registers
  Edit(6);
  ASSERT_EQ(modal.Unanswered(), 0);
  const AlmBlockDbaseObject& b = table::Block(6);
  EXPECT_EQ(b.Protocol, P::TcpMaster);
  EXPECT_EQ(b.Kind, K::Analog);
  EXPECT_EQ(b.StartRegister, 116);
  EXPECT_EQ(b.UnitId, 3);
  EXPECT_EQ(b.ModuleSlot, Slot);
  EXPECT_EQ(Ip(b.PlcIp), "10.0.0.9");
  EXPECT_EQ(b.Record[6], P::TcpMaster);
  EXPECT_EQ(Cell(6, 6), " 40117");
  EXPECT_EQ(table::Point(96).PointType, PointTypes::PlcRegister);
  EXPECT_EQ(form->Changed, 1);
}

TEST_F(P2BlockGridTest, OnlyTheLastBlockOfAnAssemblyCanBeEdited) {
  Block(5, P::EtherNetIp, K::Bit).FileNumber = 301;
  Block(6, P::EtherNetIp, K::Bit).FileNumber = 301;
  Show();
  for (const auto& [b, lastOfAssembly] : {std::pair{5, false}, {6, true}}) {
    SCOPED_TRACE(b);
    const bool editable = lastOfAssembly;
    QueueEditor([editable](TPlcAddrForm& e) {
      EXPECT_EQ(e.Editable, editable);
      EXPECT_EQ(e.EditingLockedLabel->Visible(), !editable);
      EXPECT_EQ(e.EditingLockedLabel->Caption(), "Only the highest numbered block of an Assembly can be modified.");
      Click(e.CancelBtn);
    });
    Edit(b);
  }
  EXPECT_EQ(modal.Unanswered(), 0);
}

TEST_F(P2BlockGridTest, TheEditorKnowsTheBlocksContext) {
  struct Case {
    const char* name;
    int block0Protocol, block0File;
    int ip[4];
    bool allow402;
    int defaultIp0;
  } cases[] = {
      {"another PLC", P::None, 0, {10, 0, 0, 9}, true, 10},
      {"the module's own address", P::None, 0, {192, 168, 0, 50}, true, 0},
      {"block 0 heads 401", P::EtherNetIp, 401, {10, 0, 0, 9}, false, 10},
      {"block 0 heads 402", P::EtherNetIp, 402, {10, 0, 0, 9}, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table::Block(0).Protocol = c.block0Protocol;
    table::Block(0).FileNumber = c.block0File;
    AlmBlockDbaseObject& b = Block(12, P::TcpMaster, K::Bit);
    SetIp(b.PlcIp, c.ip[0], c.ip[1], c.ip[2], c.ip[3]);
    Show();
    QueueEditor([&c](TPlcAddrForm& e) {
      EXPECT_EQ(e.Allow402, c.allow402);
      EXPECT_EQ(e.DefaultIp[0], c.defaultIp0);
      EXPECT_EQ(e.PageModuleType, ModuleTypes::P2);
      EXPECT_EQ(e.OwnerModuleType, ModuleTypes::P2);
      EXPECT_EQ(e.BlockNumber, 12);
      Click(e.CancelBtn);
    });
    Edit(12);
  }
  EXPECT_EQ(modal.Unanswered(), 0);
}

TEST_F(P2BlockGridTest, AKindChangeReTypesThePointsThatNoLongerFit) {
  Block(5, P::TcpSlave, K::Bit);
  SetPointTypes(5, PointTypes::PlcBit);
  table::Point(85).SetType(PointTypes::PlcBitWatch, 85, 0);
  Show();
  uint8_t block[16], points[16][64];
  std::copy(std::begin(table::Block(5).Record), std::end(table::Block(5).Record), block);
  for (int k = 0; k < 16; ++k) std::copy_n(table::Point(80 + k).Record, 64, points[k]);
  auto toAnalog = [](TPlcAddrForm& e) {
    Choose(e.type_box, "analog");
    Click(e.OkBtn);
  };
  prompts.QueueAnswer(platform::mrCancel);
  QueueEditor(toAnalog);
  Edit(5);
  auto asked = TakeMessages();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, "Type Changed");
  EXPECT_EQ(asked[0].text, "This change will overwrite alarms 5-1 to 5-16.  Continue?");
  EXPECT_EQ(asked[0].icon, platform::MsgIcon::Warning);
  EXPECT_TRUE(RecordsEqual(block, table::Block(5).Record, 16));
  EXPECT_EQ(table::Block(5).Kind, K::Bit);
  for (int k = 0; k < 16; ++k) EXPECT_TRUE(RecordsEqual(points[k], table::Point(80 + k).Record, 64)) << k;
  EXPECT_EQ(form->Changed, 0);

  prompts.QueueAnswer(platform::mrOk);
  QueueEditor(toAnalog);
  Edit(5);
  EXPECT_EQ(table::Block(5).Kind, K::Analog);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(table::Point(80 + k).PointType, PointTypes::PlcRegister) << k;
    EXPECT_EQ(table::Point(80 + k).Record[48], PointTypes::PlcRegister) << k;
  }
  EXPECT_EQ(form->FramePointGrid->PointGrid->Cells(form->FramePointGrid->TypeColumn, 86),
            pointgrid::TypeText(85));
  EXPECT_EQ(Cell(3, 5), "analog");
}

TEST_F(P2BlockGridTest, AKindChangeWhosePointsFitAsksNothing) {
  struct Case {
    const char* name;
    int block, protocol, kind, pointType;
    const char* choice;
    int newKind;
  } cases[] = {
      {"bit to bit array", 5, P::TcpSlave, K::Bit, PointTypes::PlcBit, "bit array", K::BitArray},
      {"bit to analog over registers", 6, P::TcpSlave, K::Bit, PointTypes::PlcRegister, "analog", K::Analog},
      {"block 0", 0, P::TcpSlave, K::Analog, PointTypes::InternalStatus, "unused", K::Unused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AlmBlockDbaseObject& b = Block(c.block, c.protocol, c.kind);
    b.ModuleSlot = Slot;
    StoreBlock(c.block);
    SetPointTypes(c.block, c.pointType);
    table::Point(16 * c.block).Name = "kept";
    Show();
    QueueEditor([&c](TPlcAddrForm& e) {
      Choose(e.type_box, c.choice);
      Click(e.OkBtn);
    });
    Edit(c.block);
    EXPECT_EQ(TakeMessages().size(), 0u);
    EXPECT_EQ(table::Block(c.block).Kind, c.newKind);
    EXPECT_EQ(table::Point(16 * c.block).PointType, c.pointType);
    EXPECT_EQ(table::Point(16 * c.block).Name, "kept");
  }
}

TEST_F(P2BlockGridTest, ACancelAtTypeChangedLeavesBlockZeroAsItWas) {
  Block(4, P::EtherNetIp, K::Bit).FileNumber = 0;
  SetPointTypes(4, PointTypes::PlcBit);
  Show();
  uint8_t block0[16];
  std::copy(std::begin(table::Block(0).Record), std::end(table::Block(0).Record), block0);
  // A bit block turned into an analog block of the dynamic assembly 402,
  // which would make block 0 the assembly's head.
  auto to402 = [](TPlcAddrForm& e) {
    Choose(e.type_box, "analog");
    Choose(e.assemblyList, "402 (custom)");
    Click(e.OkBtn);
    EXPECT_EQ(e.PendingChanges.Block0, PlcAddrPendingChanges::Block0Head);
  };
  prompts.QueueAnswer(platform::mrCancel);
  QueueEditor(to402);
  Edit(4);
  ASSERT_EQ(TakeMessages().size(), 1u);
  EXPECT_TRUE(RecordsEqual(block0, table::Block(0).Record, 16));
  EXPECT_NE(table::Block(0).FileNumber, 402);
  EXPECT_EQ(table::Block(4).Kind, K::Bit);
  EXPECT_EQ(table::Point(64).PointType, PointTypes::PlcBit);
  EXPECT_EQ(form->Changed, 0);

  prompts.QueueAnswer(platform::mrOk);
  QueueEditor(to402);
  Edit(4);
  EXPECT_EQ(table::Block(0).FileNumber, 402);
  EXPECT_EQ(table::Block(0).Record[6], P::EtherNetIp);
  EXPECT_EQ(table::Block(4).FileNumber, 402);
  EXPECT_EQ(table::Point(64).PointType, PointTypes::PlcRegister);
}

TEST_F(P2BlockGridTest, EnterEditsTheRowAndMovesToTheNext) {
  Block(5, P::TcpSlave, K::Bit);
  Block(31, P::TcpSlave, K::Bit);
  Show();
  auto enterOn = [this](int b) {
    page->BlockAddrGrid->SetRow(b + 1);
    vcl::testing::FocusControl(page->BlockAddrGrid);
    vcl::testing::PressKey(Qt::Key_Return);
  };
  QueueEditor([](TPlcAddrForm& e) { Click(e.OkBtn); });
  enterOn(5);
  EXPECT_EQ(page->BlockAddrGrid->Row(), 7);
  EXPECT_EQ(page->SelectedBlock, 6);
  EXPECT_FALSE(page->EnterPressed);
  QueueEditor([](TPlcAddrForm& e) { Click(e.CancelBtn); });
  enterOn(5);
  EXPECT_EQ(page->BlockAddrGrid->Row(), 6);
  QueueEditor([](TPlcAddrForm& e) { Click(e.OkBtn); });
  enterOn(31);
  EXPECT_EQ(page->BlockAddrGrid->Row(), 32);
  EXPECT_TRUE(page->BlockAddrGrid->Focused());
  // A double click stays on its row.
  QueueEditor([](TPlcAddrForm& e) { Click(e.OkBtn); });
  Edit(5);
  EXPECT_EQ(page->BlockAddrGrid->Row(), 6);
  EXPECT_EQ(modal.Unanswered(), 0);
}

TEST_F(P2BlockGridTest, SelectingARowScrollsThePointGrid) {
  Show();
  page->BlockAddrGrid->SetRow(9);
  EXPECT_EQ(page->SelectedBlock, 8);
  EXPECT_EQ(form->FramePointGrid->PointGrid->TopRow(), 129);
  EXPECT_EQ(form->FramePointGrid->PointGrid->Row(), 129);
}

}  // namespace
