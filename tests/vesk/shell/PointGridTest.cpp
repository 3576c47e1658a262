// The point grid on the main window: its columns, the current point, the
// keys and mouse, copy and paste, and opening a point's dialog on the edit
// copy with the commit after OK.
#include "ShellFixture.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/Utilities.h"
#include "vesk/editors/Pointformai.h"
#include "vesk/editors/Pointformcoil.h"
#include "vesk/editors/Pointformdo.h"
#include "vesk/shell/Framepointgrid.h"

namespace {

using namespace PointTypes;
using vcl::testing::Click;
using vcl::testing::Find;
using vcl::testing::Retype;

class PointGridTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Start();
    grid = form->FramePointGrid;
    form->Changed = 0;
  }
  // Point i as a new point of the type, its row shown.
  AlarmDbaseObject& Make(int i, int type, int inputKind = 0) {
    AlarmDbaseObject& p = table::Point(i);
    p.SetType(type, i, inputKind);
    grid->ShowPointRow(i);
    return p;
  }
  std::string Cell(int column, int i) const { return grid->PointGrid->Cells(column, i + 1); }
  // A double click on a visible row.
  void DoubleClickRow(int row) {
    const vcl::TRect r = grid->PointGrid->CellRect(1, row);
    vcl::testing::DoubleClickAt(grid->PointGrid, r.Left + 2, r.Top + 2);
  }
  // The commands act on this point.
  void Current(int i) {
    grid->SelectPoint(i);
    grid->CurrentPoint = i;
  }
  TFramePointGrid* grid = nullptr;
};

TEST_F(PointGridTest, ColumnsGainTheAddressColumnWithAPlcModule) {
  vcl::TStringGrid* g = grid->PointGrid;
  EXPECT_EQ(g->RowCount(), 513);
  EXPECT_EQ(g->ColCount(), 6);
  EXPECT_EQ(grid->AddressColumn, -1);
  const std::vector<std::string> plain{" Ref", " I/O", " Name", " Type", " Group", " Description"};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(g->Cells(c, 0), plain[size_t(c)]);
  EXPECT_EQ(Cell(grid->NameColumn, 0), " Input Supply");
  EXPECT_EQ(Cell(grid->TypeColumn, 0), " Voltage Input");

  // A PLC module in slot 2 owns block 2.
  form->PlcModuleSlot = 2;
  table::Block(2).SetDefaults(2, 2, BlockKinds::Analog, BlockProtocols::RtuSlave);
  grid->ShowPoints(0, 511);
  EXPECT_EQ(g->ColCount(), 7);
  const std::vector<std::string> plc{" Ref", " I/O", " Address", " Name", " Type", " Group", " Description"};
  const std::vector<int> widths{36, 28, 88, 148, 128, 48, 1000};
  for (int c = 0; c < 7; ++c) {
    EXPECT_EQ(g->Cells(c, 0), plc[size_t(c)]);
    EXPECT_EQ(g->ColWidths(c), widths[size_t(c)]);
  }
  EXPECT_EQ(grid->AddressColumn, 2);
  EXPECT_EQ(Cell(2, 37), table::Block(2).RegisterAddressText(37));
  EXPECT_EQ(Cell(3, 0), " Input Supply");
  EXPECT_EQ(g->RowHeights(0), 20);
  EXPECT_EQ(g->RowHeights(5), 16);
}

TEST_F(PointGridTest, PasteFollowsTheTypeRules) {
  const std::string coilMessage =
      "Cannot copy a PLC Coil Output to a block that is accessed as a bit array .\n"
      "To allow this point to be an output, change the block type using the [Block Addresses] tab on the P1 or P2 "
      "module\n";
  const struct {
    const char* name;
    int fromType, toType;
    bool coil;           // the copied point is a coil output
    int targetKind;      // kind of the target's block
    const char* message;  // "" when the paste is done
  } cases[] = {
      {"same type", PlcRegister, PlcRegister, false, BlockKinds::Analog, ""},
      {"another type", DigitalInput, Relay, false, BlockKinds::Bit, "Cannot copy from Digital Input to Relay Output"},
      {"coil onto a bit array", PlcBit, PlcBit, true, BlockKinds::BitArray, coilMessage.c_str()},
      {"bit onto a bit array", PlcBit, PlcBit, false, BlockKinds::BitArray, ""},
      {"coil onto a bit block", PlcBit, PlcBit, true, BlockKinds::Bit, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AlarmDbaseObject& from = Make(40, c.fromType);
    from.KindFlag = c.coil ? 1 : 0;
    from.HighLimit = 1234;
    from.TxCode = "55";
    uint8_t local = 0;
    from.Encode(&local);
    AlarmDbaseObject& to = Make(70, c.toType);
    to.Name = "target";
    to.Encode(&local);
    table::Block(4).Kind = c.targetKind;
    const AlarmDbaseObject before = to;
    form->Changed = 0;
    prompts.Clear();
    Current(40);
    grid->CopyPointClick(grid->CopyPoint);
    Current(70);
    grid->PastePointClick(grid->PastePoint);
    if (*c.message) {
      ASSERT_EQ(prompts.MessageCount(), 1u);
      EXPECT_EQ(prompts.Messages()[0].caption, "I/O Copy");
      EXPECT_EQ(prompts.Messages()[0].text, c.message);
      EXPECT_EQ(prompts.Messages()[0].icon, platform::MsgIcon::Error);
      EXPECT_FALSE(AlarmRecordsDiffer(to, before));
      EXPECT_EQ(form->Changed, 0);
    } else {
      EXPECT_EQ(prompts.MessageCount(), 0u);
      EXPECT_EQ(to.HighLimit, 1234);
      EXPECT_EQ(to.TxCode, "55");
      EXPECT_EQ(to.Name, "target");
      EXPECT_EQ(to.Record[0], 't');
      EXPECT_EQ(form->Changed, 1);
      EXPECT_EQ(Cell(grid->NameColumn, 70), " target");
      // Pasting the same settings again changes no byte.
      form->Changed = 0;
      grid->PastePointClick(grid->PastePoint);
      EXPECT_EQ(form->Changed, 0);
    }
  }
}

TEST_F(PointGridTest, PasteBeforeAnyCopyIsRefused) {
  TFramePointGrid::PointClipboard() = AlarmDbaseObject();  // as at program start
  Make(70, Relay);
  Current(70);
  grid->PastePointClick(grid->PastePoint);
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, "Cannot copy from  to Relay Output");
}

TEST_F(PointGridTest, ClipboardSurvivesLoadingAnotherDatabase) {
  Make(40, PlcRegister).HighLimit = 999;
  Current(40);
  grid->CopyPointClick(grid->CopyPoint);
  form->MenuFileNewClick(form->MenuFileNew);
  Make(70, PlcRegister);
  Current(70);
  grid->PastePointClick(grid->PastePoint);
  EXPECT_EQ(table::Point(70).HighLimit, 999);
}

TEST_F(PointGridTest, OkCommitsTheEditCopyAndMovesToTheNextPoint) {
  modal.Queue([](vcl::TForm& f) {
    vcl::testing::ProcessEvents();  // the dialog becomes the active window
    auto& ai = dynamic_cast<TPointFormAI&>(f);
    EXPECT_EQ(ai.Caption(), "[0-1]  Analog Input");
    Retype(ai.tag, "Battery");
    Click(ai.OkBtn);  // the name's exit runs before the click
  });
  DoubleClickRow(1);
  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_EQ(modal.Unanswered(), 0);
  const AlarmDbaseObject& p = table::Point(0);
  EXPECT_EQ(p.Name, "Battery");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.Record), 16), "Battery         ");
  EXPECT_FALSE(AlarmRecordsDiffer(p, *EditAlarm));
  EXPECT_EQ(form->Changed, 1);
  EXPECT_EQ(Cell(grid->NameColumn, 0), " Battery");
  EXPECT_EQ(grid->CurrentPoint, 1);
  EXPECT_EQ(grid->PointGrid->Row(), 2);
  EXPECT_EQ(form->PointGridTopBlock, 0);
}

TEST_F(PointGridTest, OkWithoutAChangeLeavesTheDatabaseUnchanged) {
  // (A disabled point's dialog opens it as reporting to its group: OK
  // would enable it.)
  uint8_t local = 0;
  table::Point(0).GroupEnable = 1;
  table::Point(0).Encode(&local);
  modal.QueueClick("OkBtn");
  const AlarmDbaseObject before = table::Point(0);
  Current(0);
  grid->PointGridDblClick(grid->PointGrid);
  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_FALSE(AlarmRecordsDiffer(table::Point(0), before));
  EXPECT_EQ(form->Changed, 0);
}

TEST_F(PointGridTest, CancelAndARefusedOkLeaveThePointAsItWas) {
  const AlarmDbaseObject before = table::Point(0);
  modal.Queue([this](vcl::TForm& f) {
    vcl::testing::ProcessEvents();
    auto& ai = dynamic_cast<TPointFormAI&>(f);
    Retype(ai.tag, "Changed name");
    Retype(ai.binary_minimum_edit, "31");  // beyond 0-30 V
    Click(ai.OkBtn);
    EXPECT_EQ(prompts.MessageCount(), 1u);
    EXPECT_EQ(ai.ModalResult(), vcl::mrNone);
    EXPECT_TRUE(ai.isVisible());
    Click(ai.CancelBtn);
  });
  Current(0);
  vcl::testing::FocusControl(grid->PointGrid);
  vcl::testing::PressKey(Qt::Key_Return);
  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_EQ(modal.Unanswered(), 0);
  EXPECT_FALSE(AlarmRecordsDiffer(table::Point(0), before));
  EXPECT_EQ(table::Point(0).Name, before.Name);
  EXPECT_EQ(form->Changed, 0);
  EXPECT_EQ(grid->CurrentPoint, 0);
  EXPECT_EQ(prompts.Messages()[0].text, "Value cannot be greater than 30");
}

TEST_F(PointGridTest, DialogTakesTheMainWindowsFont) {
  QFont font = form->font();
  font.setPointSize(font.pointSize() + 5);
  form->setFont(font);
  modal.Queue([&font](vcl::TForm& f) {
    EXPECT_EQ(f.font().pointSize(), font.pointSize());
    f.SetModalResult(vcl::mrCancel);
  });
  Current(0);
  grid->PointGridDblClick(grid->PointGrid);
  EXPECT_EQ(modal.Shown(), 1);
}

TEST_F(PointGridTest, OkOnTheLastPointKeepsItSelected) {
  Make(511, InternalStatus);
  modal.QueueClick("OkBtn");
  Current(511);
  grid->EditPointClick(grid->EditPoint);
  EXPECT_EQ(modal.LastForm(), "PointFormStatus");
  EXPECT_EQ(grid->CurrentPoint, 511);
  EXPECT_EQ(grid->PointGrid->Row(), 512);
  EXPECT_EQ(form->PointGridTopBlock, 31);
}

TEST_F(PointGridTest, PointsWithoutADialogOpenNothing) {
  for (int type : {Unused, GroupStatus, ShiftStatus, RfInput}) {
    SCOPED_TRACE(type);
    Make(40, type);
    Current(40);
    grid->PointGridDblClick(grid->PointGrid);
    EXPECT_EQ(modal.Shown(), 0);
    EXPECT_EQ(grid->CurrentPoint, 40);
    EXPECT_EQ(grid->PointGrid->Row(), 41);
  }
  EXPECT_EQ(form->Changed, 0);
}

// The automatic relays' function and groups live in the general record:
// the relay at point 5 has the first pair, the one at point 6 the second.
TEST_F(PointGridTest, AutomaticRelaySettingsGoBackIntoTheGeneralRecord) {
  const struct {
    int point;
    bool ok;
  } cases[] = {{5, true}, {6, true}, {5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    GeneralDbaseObject& general = table::General();
    uint8_t local = 0;
    general.Relay1Settings[0] = 0;
    general.Relay1Settings[1] = 0x01;
    general.Relay2Settings[0] = 1;
    general.Relay2Settings[1] = 0x02;
    general.Encode(&local);
    Make(c.point, AutoRelay).Encode(&local);
    form->Changed = 0;
    modal.Queue([&c](vcl::TForm& f) {
      auto& relay = dynamic_cast<TPointFormDO&>(f);
      EXPECT_EQ(relay.RelayFunction->ItemIndex(), c.point == 5 ? 1 : 2);
      vcl::testing::Choose(relay.RelayFunction, "Alarms Acknowledged");
      Click(relay.RelayGroup[7]);
      Click(c.ok ? relay.OkBtn : relay.CancelBtn);
    });
    Current(c.point);
    grid->PointGridDblClick(grid->PointGrid);
    const int* settings = c.point == 5 ? general.Relay1Settings : general.Relay2Settings;
    const int* other = c.point == 5 ? general.Relay2Settings : general.Relay1Settings;
    if (c.ok) {
      EXPECT_EQ(settings[0], 2);
      EXPECT_EQ(settings[1], (c.point == 5 ? 0x01 : 0x02) | 0x80);
      EXPECT_EQ(form->Changed, 1);
      EXPECT_EQ(Cell(grid->DescriptionColumn, c.point).rfind(" Alarms Acknowledged in Group", 0), 0u);
    } else {
      EXPECT_EQ(settings[0], 0);
      EXPECT_EQ(settings[1], 0x01);
      EXPECT_EQ(form->Changed, 0);
    }
    EXPECT_EQ(other[0], c.point == 5 ? 1 : 0);
    // The record holds what the fields say.
    local = 0;
    general.Encode(&local);
    EXPECT_EQ(local, 0);
  }
  EXPECT_EQ(modal.Unanswered(), 0);
}

// A block has one comm-watch point: another point of the block may not
// become one too, the block's own may be confirmed.
TEST_F(PointGridTest, PlcBitDialogKnowsWhetherTheBlockHasACommWatch) {
  table::Block(3).SetDefaults(3, 4, BlockKinds::Bit, BlockProtocols::TcpSlave);
  Make(50, PlcBitWatch);
  Make(52, PlcBitWatch);
  const struct {
    int point;
    bool allowed;
  } cases[] = {{52, true}, {50, false}, {53, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    if (c.point == 53) Make(53, PlcBit);
    modal.Queue([&c](vcl::TForm& f) {
      auto& coil = dynamic_cast<TPointFormCoil&>(f);
      EXPECT_EQ(coil.Caption(), "[3-" + std::to_string(c.point % 16 + 1) + "]  PLC Bit Register");
      EXPECT_EQ(coil.CommWatchAllowed, c.allowed);
      f.SetModalResult(vcl::mrCancel);
    });
    Current(c.point);
    grid->PointGridDblClick(grid->PointGrid);
  }
  EXPECT_EQ(modal.Shown(), 3);
}

TEST_F(PointGridTest, DisabledPlcPointStartsFromThePreviousOne) {
  const struct {
    const char* name;
    int point;
    bool sameBlocks;
    bool fromPrevious;
  } cases[] = {
      {"same block", 51, true, true},
      {"previous block alike", 48, true, true},
      {"previous block of another protocol", 48, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int b : {2, 3}) table::Block(b).SetDefaults(b, 4, BlockKinds::Analog, BlockProtocols::RtuMaster);
    if (!c.sameBlocks) table::Block(2).Protocol = BlockProtocols::TcpMaster;
    AlarmDbaseObject& previous = Make(c.point - 1, PlcRegister);
    previous.GroupEnable = 1;
    previous.UnitMultiplier = 5;
    AlarmDbaseObject& p = Make(c.point, PlcRegister);
    p.GroupEnable = 0;
    p.Name = "own name";
    p.TxCode = "77";
    p.UnitMultiplier = 2;
    uint8_t local = 0;
    p.Encode(&local);
    const AlarmDbaseObject before = p;
    Current(c.point);
    modal.QueueResult(vcl::mrCancel);
    grid->PointGridDblClick(grid->PointGrid);
    EXPECT_EQ(modal.LastForm(), "PointFormReg");
    EXPECT_EQ(EditAlarm->UnitMultiplier, c.fromPrevious ? 5 : 2);
    EXPECT_EQ(EditAlarm->Name, "own name");
    EXPECT_EQ(EditAlarm->TxCode, "77");
    EXPECT_EQ(EditAlarm->GroupEnable, 1);
    EXPECT_FALSE(AlarmRecordsDiffer(p, before));
  }
}

TEST_F(PointGridTest, InputMonitoringPttCannotBeEdited) {
  AlarmDbaseObject& p = Make(16, CurrentLoop, 0x60);
  p.RfQualify = 0x10;
  Current(16);
  grid->PointGridDblClick(grid->PointGrid);
  EXPECT_EQ(modal.Shown(), 0);
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].icon, platform::MsgIcon::Error);
  EXPECT_EQ(prompts.Messages()[0].buttons, unsigned(platform::mbOK));
  EXPECT_EQ(prompts.Messages()[0].text,
            "This input is being used by Input 1-9 for PTT monitoring.\n\n"
            "It cannot be changed unless Input 1-9 is either changed to remove PTT monitoring\n"
            "or changed to a standard Voltage type.\n\n\n");
  // A VSWR input (bit 7 set) and inputs 9-16 are edited as usual.
  p.RfQualify = 0x90;
  modal.QueueResult(vcl::mrCancel);
  grid->PointGridDblClick(grid->PointGrid);
  EXPECT_EQ(modal.Shown(), 1);
}

TEST_F(PointGridTest, CommittingAnRfSensorRewritesItsPartnersRows) {
  AlarmDbaseObject& input = Make(16, VoltageInput, 0x50);
  input.RfSensor = 0x21;
  input.RfQualify = 0x80;
  uint8_t local = 0;
  input.Encode(&local);
  AlarmDbaseObject& forward = table::Point(24);
  forward.SetType(VoltageInput, 24, 0x50);
  forward.GroupEnable = 0;
  forward.RfSensor = 0x21;
  forward.Encode(&local);
  grid->ShowPointRow(16);  // row 24 still shows what was there before
  modal.QueueClick("OkBtn");
  Current(16);
  grid->PointGridDblClick(grid->PointGrid);
  EXPECT_EQ(Cell(grid->DescriptionColumn, 24), " Forward sensor for Input 1-1 (VSWR Alarm)");
}

TEST_F(PointGridTest, MousePressesChooseTheCurrentPointButNotOnTheHeader) {
  vcl::TStringGrid* g = grid->PointGrid;
  const vcl::TRect third = g->CellRect(2, 3);
  vcl::testing::ClickAt(g, third.Left + 2, third.Top + 2, Qt::RightButton);
  EXPECT_EQ(grid->CurrentPoint, 2);
  EXPECT_EQ(g->Row(), 3);
  const vcl::TRect header = g->CellRect(2, 0);
  vcl::testing::ClickAt(g, header.Left + 2, header.Top + 2);
  EXPECT_EQ(grid->CurrentPoint, 2);
  EXPECT_EQ(g->Row(), 3);
  bool can = true;
  grid->PointGridSelectCell(g, 0, 0, can);
  EXPECT_FALSE(can);
}

TEST_F(PointGridTest, BlockKeysMoveByWholeBlocks) {
  vcl::TStringGrid* g = grid->PointGrid;
  // The lowest top row the grid can scroll to.
  g->SetTopRow(10000);
  const int bottom = g->TopRow();
  ASSERT_GT(bottom, 400);
  const struct {
    int fromTop;  // top visible row before
    int key;
    int point;  // the point that is current and, as far as the grid scrolls, on top afterwards
  } cases[] = {
      {1, Qt::Key_PageDown, 16}, {17, Qt::Key_PageDown, 32}, {10000, Qt::Key_PageDown, 496},
      {33, Qt::Key_PageUp, 16},  {1, Qt::Key_PageUp, 0},     {200, Qt::Key_Home, 0},
      {1, Qt::Key_End, 496},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fromTop);
    g->SetTopRow(c.fromTop);
    vcl::testing::FocusControl(g);
    vcl::testing::PressKey(c.key);
    EXPECT_EQ(grid->CurrentPoint, c.point);
    EXPECT_EQ(g->Row(), c.point + 1);
    EXPECT_EQ(g->TopRow(), std::min(c.point + 1, bottom));
  }
  // Any other key takes the current row as the current point first.
  g->SetRow(10);
  vcl::testing::PressKey(Qt::Key_Down);
  EXPECT_EQ(grid->CurrentPoint, 9);
}

TEST_F(PointGridTest, SelectPointScrollsToTheBlockOnlyWhenOutOfView) {
  vcl::TStringGrid* g = grid->PointGrid;
  grid->SelectPoint(200);  // block 12
  EXPECT_EQ(g->Row(), 201);
  EXPECT_EQ(g->TopRow(), 193);
  EXPECT_EQ(form->PointGridTopBlock, 12);
  grid->SelectPoint(201);  // in view: no scroll
  EXPECT_EQ(g->TopRow(), 193);
  EXPECT_EQ(form->PointGridTopBlock, 12);
}

TEST_F(PointGridTest, PopupHelpOpensTheGridTopicThroughTheMainWindow) {
  grid->HelpPoint->Click();
  EXPECT_EQ(help->Topics(), std::vector<int>{300});
  EXPECT_EQ(grid->Hint(), "Double click to edit\nCtrl+C to Copy\nCtrl+V to Paste\nRight click for menu");
  EXPECT_EQ(grid->PointsPopupMenu->Items()->Count(), 6);
  EXPECT_EQ(grid->CopyPoint->ShortCut(), "Ctrl+C");
}

TEST_F(PointGridTest, SelectingAModuleScrollsToItsBlock) {
  form->SelectModule(5);
  EXPECT_EQ(grid->PointGrid->TopRow(), 81);
}

}  // namespace
