// The B1 remote device module page: its Ethernet addressing, the block grid
// with its model and device ID texts, the point grid following the block
// chosen, and the remote device dialog opened on a block of the B1.
#include <array>

#include "ShellFixture.h"
#include "vesk/database/PointTypes.h"
#include "vesk/shell/Frameb1.h"
#include "vesk/shell/Framepointgrid.h"
#include "vesk/unitcomm/Btaddrform.h"

namespace {

using vcl::testing::Choose;
using vcl::testing::Click;
using vcl::testing::FocusControl;
using vcl::testing::Retype;

constexpr int kB1Slot = 4;

class B1PageTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Start();
    PlaceModule(kB1Slot, ModuleTypes::B1);
    PlaceModule(2, ModuleTypes::A1);
    uint8_t local = 0;
    table::Block(2).SetDefaults(2, 2, BlockKinds::Analog, BlockProtocols::None);
    // Blocks 20 and 21 stand for remote devices of the B1.
    for (int b : {20, 21}) table::Block(b).SetDefaults(b, kB1Slot, BlockKinds::Unused, BlockProtocols::None);
    table::Block(21).Kind = 56;
    const uint8_t id[8] = {0, 0, 0, 0, 123, 0xBC, 0x61, 0x4E};
    std::copy(id, id + 8, table::Block(21).RawId);
    table::Block(21).Encode(&local);
    table::Block(21).Decode();
    for (int k = 0; k < 16; ++k) {
      AlarmDbaseObject& p = table::Point(16 * 20 + k);
      p.Name = "Device point " + std::to_string(k);
      p.GroupEnable = 1;
      p.Encode(&local);
    }
    form->FramePointGrid->ShowPoints(0, 511);
    form->SelectModule(kB1Slot);
    ASSERT_TRUE(page().Visible());
    form->Changed = 0;
  }
  TFrameB1& page() { return *form->FrameB1; }
  std::string Cell(int col, int block) { return page().B1_AddressGrid->Cells(col, block + 1); }
  // The user chooses the block's row and double-clicks it; the responder
  // acts in the remote device dialog.
  void OpenDevice(int block, std::function<void(TBtAddrForm&)> act) {
    page().B1_AddressGrid->SetRow(block + 1);
    modal.Queue([act](vcl::TForm& f) {
      auto* dialog = dynamic_cast<TBtAddrForm*>(&f);
      ASSERT_NE(dialog, nullptr);
      act(*dialog);
    });
    page().B1_AddressGridDblClick(page().B1_AddressGrid);
  }
};

TEST_F(B1PageTest, LoadingShowsTheNetworkAndStoresNothing) {
  const ExpandDbaseObject& m = table::Module(kB1Slot);
  EXPECT_EQ(page().B1_IpEdit->EditText(), "192.168.000.004");
  EXPECT_EQ(page().B1_SubnetEdit->EditText(), "255.255.255.000");
  EXPECT_EQ(page().B1_GatewayEdit->EditText(), "192.168.000.001");
  EXPECT_EQ(page().B1_SmtpServerEdit->EditText(), "000.000.000.000");
  EXPECT_EQ(page().B1_PortNumberEdit->Text(), "21253");
  // The module's Ethernet port is on in memory; its record keeps its bytes
  // until the next encode.
  EXPECT_EQ(m.Byte14, 1);
  EXPECT_EQ(m.Record[14], 0);
  EXPECT_EQ(form->Changed, 0);

  // The alarm boxes: Ethernet link failure bit 1, e-mail undeliverable 2.
  Click(page().B1_EmailCheckBoxMinor);
  Click(page().B1_EthernetCheckBoxMajor);
  EXPECT_EQ(m.MinorBits, 2);
  EXPECT_EQ(m.MajorBits, 1);
  EXPECT_EQ(m.Record[14], 1) << "stored with the record";
  EXPECT_EQ(form->Changed, 1);
}

TEST_F(B1PageTest, AnAddressWithAGroupAbove255IsRefusedAndTheFocusStays) {
  const GeneralDbaseObject& g = table::General();
  struct Case {
    vcl::TMaskEdit* TFrameB1::*edit;
    const int* field;
  } cases[] = {{&TFrameB1::B1_IpEdit, g.WebIp},
               {&TFrameB1::B1_SubnetEdit, g.WebMask},
               {&TFrameB1::B1_GatewayEdit, g.WebGateway},
               {&TFrameB1::B1_SmtpServerEdit, g.EmailServerIp}};
  page().PageControl->SetActivePage(page().EthernetPortSheet);
  for (const Case& c : cases) {
    vcl::TMaskEdit* edit = page().*(c.edit);
    SCOPED_TRACE(edit->Name());
    const std::array<int, 4> before{c.field[0], c.field[1], c.field[2], c.field[3]};
    form->Changed = 0;
    Retype(edit, "9");  // 900.000.000.000
    EXPECT_EQ(edit->EditText(), "900.000.000.000");
    EXPECT_EQ((std::array<int, 4>{c.field[0], c.field[1], c.field[2], c.field[3]}), before);
    EXPECT_EQ(form->Changed, 0);
    FocusControl(page().B1_PortNumberEdit);
    EXPECT_TRUE(edit->Focused()) << "leaving the edit is refused";

    Retype(edit, "010000000");  // the last group left unfilled reads 0
    EXPECT_EQ((std::array<int, 4>{c.field[0], c.field[1], c.field[2], c.field[3]}), (std::array<int, 4>{10, 0, 0, 0}));
    EXPECT_EQ(form->Changed, 1);
    FocusControl(page().B1_PortNumberEdit);
    EXPECT_TRUE(page().B1_PortNumberEdit->Focused());
  }
  // The general record holds the new addresses.
  EXPECT_EQ(g.Record[1264], 10);
  EXPECT_EQ(g.Record[1276], 10);
}

TEST_F(B1PageTest, ThePortNumberIsCheckedButNotStored) {
  page().PageControl->SetActivePage(page().EthernetPortSheet);
  Retype(page().B1_PortNumberEdit, "70000");
  ASSERT_GE(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages().back().caption, "Number Edit");
  EXPECT_EQ(prompts.Messages().back().text, "Value cannot be greater than 65535");
  FocusControl(page().B1_IpEdit);
  EXPECT_TRUE(page().B1_PortNumberEdit->Focused());
  prompts.Clear();
  Retype(page().B1_PortNumberEdit, "502");
  FocusControl(page().B1_IpEdit);
  EXPECT_EQ(prompts.MessageCount(), 0u);
  EXPECT_TRUE(page().B1_IpEdit->Focused());
  EXPECT_EQ(form->Changed, 0);
}

TEST_F(B1PageTest, TheBlockGridNamesEachBlocksOwnerModelAndDevice) {
  vcl::TStringGrid* grid = page().B1_AddressGrid;
  EXPECT_EQ(grid->RowCount(), 33);
  EXPECT_EQ(grid->Cells(0, 0), "Block");
  EXPECT_EQ(grid->Cells(3, 0), "Remote Device Id");
  EXPECT_EQ(grid->ColWidths(2), 180);
  struct Row {
    int block;
    const char *module, *model, *id;
  } rows[] = {
      {0, "M1", "local", "  -  "},                // the main module's block
      {2, "A1", "local", "  -  "},                // another module's
      {5, "--", "local", "  -  "},                // no owner
      {20, "B1", "unused  ", "  -  "},            // a B1 block without a device
      {21, "B1", "GPS-5600A", "123 12345678"},    // a device
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.block);
    EXPECT_EQ(Cell(0, r.block), std::to_string(r.block));
    EXPECT_EQ(Cell(1, r.block), r.module);
    EXPECT_EQ(Cell(2, r.block), r.model);
    EXPECT_EQ(Cell(3, r.block), r.id);
  }
  EXPECT_EQ(TFrameB1::ModelText(42), "DI-4200  ");
  EXPECT_EQ(TFrameB1::ModelText(63), "BT-6601EB");
  EXPECT_EQ(TFrameB1::ModelText(7), "unused  ");
  EXPECT_EQ(page().SelectedBlock, 0);
}

TEST_F(B1PageTest, EachModelGivesItsBlocksPointsTheirTypes) {
  const std::array<int, 16> fourInputs = {18, 17, 17, 17, 17, 82, 82, 255, 83, 97, 113, 113, 226, 255, 255, 255};
  const std::array<int, 16> threeAnalogs = {18, 17, 17, 17, 17, 82, 82, 82, 83, 97, 113, 113, 226, 255, 255, 255};
  const std::array<int, 16> oneInput = {18, 17, 255, 255, 255, 255, 255, 255, 83, 97, 113, 255, 226, 255, 255, 255};
  std::array<int, 16> none{};
  none.fill(255);
  struct Case {
    int kind;
    const std::array<int, 16>& types;
  } cases[] = {{42, fourInputs}, {44, fourInputs}, {52, fourInputs}, {54, fourInputs}, {46, threeAnalogs},
               {56, threeAnalogs}, {60, oneInput}, {61, oneInput}, {62, oneInput}, {63, oneInput},
               {255, none}, {0, none}, {57, none}};
  for (const Case& c : cases) EXPECT_EQ(TFrameB1::ModelPointTypes(c.kind), c.types) << c.kind;
}

TEST_F(B1PageTest, ChoosingAModelSetsThePointTypesAndTheBlocksDevice) {
  TFramePointGrid& points = *form->FramePointGrid;
  const int analog = 16 * 20 + 6;  // becomes a remote analog input
  const std::string typeBefore = points.PointGrid->Cells(points.TypeColumn, analog + 1);
  OpenDevice(20, [](TBtAddrForm& d) {
    EXPECT_EQ(d.block_num->Text(), "20");
    EXPECT_EQ(d.type_box->ItemIndex(), 0);
    EXPECT_EQ(d.device_id->Text(), "");
    Choose(d.type_box, "GPS-5600A");
    Retype(d.device_id, "255 16777215");
    Click(d.OkBtn);
  });
  EXPECT_EQ(modal.Unanswered(), 0);
  EXPECT_EQ(form->Changed, 1);
  const AlmBlockDbaseObject& b = table::Block(20);
  EXPECT_EQ(b.Kind, 56);
  EXPECT_EQ(b.Record[8], 56);
  EXPECT_EQ(std::vector<uint8_t>(b.Record, b.Record + 8), (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 255}));
  EXPECT_EQ(b.DeviceIdText, "255 16777215");
  const int types[16] = {18, 17, 17, 17, 17, 82, 82, 82, 83, 97, 113, 113, 226, 255, 255, 255};
  for (int k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    const AlarmDbaseObject& p = table::Point(16 * 20 + k);
    EXPECT_EQ(p.PointType, types[k]);
    EXPECT_EQ(p.Record[48], types[k]);
    EXPECT_EQ(p.Name, "Device point " + std::to_string(k)) << "the names stay";
    EXPECT_EQ(p.GroupEnable, k >= 13 ? 0 : 1) << "unused points lose their group";
  }
  // The block's row and the point grid show the new device.
  EXPECT_EQ(Cell(2, 20), "GPS-5600A");
  EXPECT_EQ(Cell(3, 20), "255 16777215");
  const std::string typeAfter = points.PointGrid->Cells(points.TypeColumn, analog + 1);
  EXPECT_NE(typeAfter, typeBefore);
  EXPECT_EQ(typeAfter, pointgrid::TypeText(analog));
  EXPECT_TRUE(page().B1_AddressGrid->Focused());
}

TEST_F(B1PageTest, TheSameModelAndIdChangeNothing) {
  const std::vector<uint8_t> record(table::Block(21).Record, table::Block(21).Record + 16);
  const std::vector<uint8_t> point(table::Point(16 * 21).Record, table::Point(16 * 21).Record + 64);
  struct Case {
    const char* name;
    int item;
    const char* typed;
    bool ok;
  } cases[] = {
      {"the same ID written otherwise", 7, " 1231 2345678 ", true},
      {"another ID, cancelled", 7, "12300000001", false},
      {"another model, cancelled", 1, "12312345678", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenDevice(21, [&c](TBtAddrForm& d) {
      EXPECT_EQ(d.type_box->ItemIndex(), 7);
      EXPECT_EQ(d.device_id->Text(), "123 12345678");
      Choose(d.type_box, c.item);
      Retype(d.device_id, c.typed);
      Click(c.ok ? d.OkBtn : d.CancelBtn);
    });
    EXPECT_EQ(form->Changed, 0);
    EXPECT_EQ(std::vector<uint8_t>(table::Block(21).Record, table::Block(21).Record + 16), record);
    EXPECT_EQ(std::vector<uint8_t>(table::Point(16 * 21).Record, table::Point(16 * 21).Record + 64), point);
    EXPECT_EQ(Cell(3, 21), "123 12345678");
  }
  EXPECT_EQ(modal.Unanswered(), 0);
}

TEST_F(B1PageTest, OnlyABlockOfTheB1OpensTheDialog) {
  for (int block : {0, 2, 5}) {
    page().B1_AddressGrid->SetRow(block + 1);
    page().B1_AddressGridDblClick(page().B1_AddressGrid);
  }
  EXPECT_EQ(modal.Shown(), 0);
  // Enter in the grid acts as a double click.
  page().PageControl->SetActivePage(page().BlockAddressesSheet);
  page().B1_AddressGrid->SetRow(21);
  modal.QueueResult(vcl::mrCancel);
  FocusControl(page().B1_AddressGrid);
  vcl::testing::PressKey(Qt::Key_Return);
  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_EQ(modal.LastForm(), "BtAddrForm");
}

TEST_F(B1PageTest, ChoosingABlockScrollsThePointGridToItsFirstPoint) {
  bool canSelect = true;
  page().B1_AddressGridSelectCell(page().B1_AddressGrid, 0, 0, canSelect);
  EXPECT_FALSE(canSelect) << "the header row";
  vcl::TStringGrid* points = form->FramePointGrid->PointGrid;
  points->resize(600, 300);
  page().B1_AddressGrid->SetRow(6);
  EXPECT_EQ(page().SelectedBlock, 5);
  EXPECT_EQ(points->TopRow(), 81);
  EXPECT_EQ(points->Row(), 81);
  page().B1_AddressGrid->SetRow(31);
  EXPECT_EQ(page().SelectedBlock, 30);
  EXPECT_EQ(points->Row(), 16 * 30 + 1);
}

}  // namespace
