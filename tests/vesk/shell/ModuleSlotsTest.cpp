// The module slot buttons and the module properties area follow the
// database; the Add / Remove command applies a new slot layout to module
// records, blocks, points, callout ports and the PLC module members.
#include <QApplication>
#include <utility>
#include <vector>

#include "ShellFixture.h"
#include "vesk/database/PointTypes.h"
#include "vesk/shell/Framea1.h"
#include "vesk/shell/Framem1.h"
#include "vesk/shell/Framepointgrid.h"
#include "vesk/shell/Framew4.h"
#include "vesk/shell/Moduleformnew.h"

namespace {

using vcl::testing::Find;

class ModuleSlotsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Start();
  }

  // Puts a module into a slot of the database the way a loaded file has it.
  static void SetSlot(int slot, int type) {
    table::Module(slot).SetModuleType(type);
    table::General().ModuleList[slot] = type;
    uint8_t local = 0;
    table::General().Encode(&local);
  }

  // The user opens Add / Remove, picks the texts for the slots and presses OK.
  void Choose(std::vector<std::pair<int, const char*>> picks) { ChooseModules(std::move(picks)); }

  static int RecordByte(const AlmBlockDbaseObject& b, int i) { return b.Record[i]; }
};

TEST_F(ModuleSlotsTest, ButtonCaptionsAndHintsFollowTheModuleType) {
  struct Case {
    int listed;  // the general record's entry for slot 3
    int type;    // the module record's type
    const char* caption;
    const char* hint;
  } cases[] = {
      {16, 16, "(3)  M7340-M1  ", "Module = M7340-M1\nAddress = 3\nClick to show properties"},
      {32, 32, "(3)  M7340-W1 ", "Module = M7340-W1\nAddress = 3\nClick to show properties"},
      {35, 35, "(3)  M7340-W4 ", "Module = M7340-W4\nAddress = 3\nClick to show properties"},
      {40, 40, "(3)  M7340-W9 ", "Module = M7340-W9\nAddress = 3\nClick to show properties"},
      {48, 48, "(3)  M7340-T1  ", "Module = M7340-T1\nAddress = 3\nClick to show properties"},
      {64, 64, "(3)  M7340-D1  ", "Module = M7340-D1\nAddress = 3\nClick to show properties"},
      {80, 80, "(3)  M7340-A1  ", "Module = M7340-A1\nAddress = 3\nClick to show properties"},
      {128, 128, "(3)  M7340-P1  ", "Module = M7340-P1\nAddress = 3\nClick to show properties"},
      {129, 129, "(3)  M7340-P2  ", "Module = M7340-P2\nAddress = 3\nClick to show properties"},
      {144, 144, "(3)  M7340-B1  ", "Module = M7340-B1\nAddress = 3\nClick to show properties"},
      {80, 0, "(3)  empty", "Module is empty3\nClick to show properties"},
      {96, 96, " - ", " - 3\nClick to show properties"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    SetSlot(3, c.type);
    table::General().ModuleList[3] = c.listed;
    form->RefreshModuleButtons();
    EXPECT_EQ(form->ModuleBtn[0]->Caption(), "(0)  M7340-M1  ");
    EXPECT_TRUE(form->ModuleBtn[1]->Visible());
    EXPECT_EQ(form->ModuleBtn[1]->Caption(), c.caption);
    EXPECT_EQ(form->ModuleBtn[1]->Hint(), c.hint);
    EXPECT_EQ(form->ModuleBtn[1]->Tag(), 3);
    EXPECT_FALSE(form->ModuleBtn[2]->Visible());
  }
}

TEST_F(ModuleSlotsTest, OneButtonPerConfiguredSlotInSlotOrder) {
  SetSlot(9, ModuleTypes::D1);
  SetSlot(3, ModuleTypes::A1);
  form->RefreshViews();
  EXPECT_EQ(form->ModuleBtn[0]->Caption(), "(0)  M7340-M1  ");
  EXPECT_EQ(form->ModuleBtn[1]->Caption(), "(3)  M7340-A1  ");
  EXPECT_EQ(form->ModuleBtn[2]->Caption(), "(9)  M7340-D1  ");
  for (int i = 3; i < 16; ++i) EXPECT_FALSE(form->ModuleBtn[i]->Visible()) << i;
  // A click on a button shows that slot's page.
  vcl::testing::Click(form->ModuleBtn[2]);
  EXPECT_TRUE(form->ModuleBtn[2]->Down());
  EXPECT_FALSE(form->ModuleBtn[0]->Down());
  EXPECT_EQ(form->ModulePropertiesGroupBox->Caption(), "Module Properties:  M7340-D1 (address=9)");
}

TEST_F(ModuleSlotsTest, SelectingASlotShowsThePageOfItsType) {
  struct Case {
    int type;
    const char* page;  // objectName of the visible page, "" none
    int help;
    const char* caption;
  } cases[] = {
      {16, "FrameM1", 136, "Module Properties:  M7340-M1 (address=4)"},
      {80, "FrameA1", 80, "Module Properties:  M7340-A1 (address=4)"},
      {64, "FrameD1", 82, "Module Properties:  M7340-D1 (address=4)"},
      {48, "FrameT1", 84, "Module Properties:  M7340-T1 (address=4)"},
      {32, "FrameW1", 85, "Module Properties:  M7340-W1 (address=4)"},
      {34, "FrameW3", 171, "Module Properties:  M7340-W3 (address=4)"},
      {128, "FrameP1", 83, "Module Properties:  M7340-P1 (address=4)"},
      {144, "FrameB1", 81, "Module Properties:  M7340-B1 (address=4)"},
      {36, "", 0, " - "},
      {0, "", 0, " - "},
  };
  const char* pages[] = {"FrameM1", "FrameA1", "FrameD1", "FrameB1", "FrameT1", "FrameW1",
                         "FrameW2", "FrameW3", "FrameW4", "FrameP1", "FrameP2"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    SetSlot(4, c.type);
    form->SelectModule(4);
    for (const char* p : pages) {
      auto* page = Find<TModuleFrame>(form.get(), p);
      const bool shown = std::string(p) == c.page;
      // A page is built the first time it is needed: one not built is not
      // shown either.
      if (!page) {
        EXPECT_FALSE(shown) << p;
        continue;
      }
      EXPECT_EQ(page->Visible(), shown) << p;
      if (shown) {
        EXPECT_EQ(page->Slot, 4);
      }
    }
    EXPECT_EQ(form->ModulePropertiesGroupBox->Caption(), c.caption);
    if (*c.page) {
      EXPECT_EQ(form->HardwarePanel->HelpContext(), c.help);
      form->ShowPage(0);
      EXPECT_EQ(form->HelpContext(), c.help);
    }
  }
  // The menu's page switch shows the W4 page for the types W5 to W9.
  SetSlot(6, 38);
  form->ShowModuleFrame(6);
  EXPECT_TRUE(form->FrameW4->Visible());
}

// Tab goes on from the last control of the module page shown to the point
// grid below it, whichever page it is and whenever it was first shown.
TEST_F(ModuleSlotsTest, TabGoesOnFromTheModulePageToThePointGrid) {
  auto focused = [this] { return QApplication::focusWidget() ? QApplication::focusWidget() : form->focusWidget(); };
  for (int type : {16, 80, 129, 32, 128, 48}) {
    SCOPED_TRACE(type);
    SetSlot(4, type);
    form->SelectModule(4);
    TModuleFrame* page = form->ModulePageOf(type);
    // The page's last control that Tab stops at.
    QWidget* last = nullptr;
    for (QWidget* w = form->nextInFocusChain(); w != form.get(); w = w->nextInFocusChain())
      if (page->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) last = w;
    ASSERT_NE(last, nullptr);
    last->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focused(), last);
    vcl::testing::PressTab();
    EXPECT_EQ(focused(), form->FramePointGrid->PointGrid) << focused()->objectName().toStdString();
  }
}

// ---------------------------------------------------------------------------
// Placing, changing and removing modules

TEST_F(ModuleSlotsTest, PlacingAnA1OrD1GivesItsBlockAndPointDefaults) {
  struct Case {
    int slot;
    const char* text;
    int type, kind, lowType, lowConfig, highType, highConfig;
  } cases[] = {
      {3, "M7340-A1", ModuleTypes::A1, BlockKinds::Analog, PointTypes::CurrentLoop, 0x6B, PointTypes::VoltageInput,
       0x58},
      {5, "M7340-D1", ModuleTypes::D1, BlockKinds::Bit, PointTypes::DigitalInput, 0x10, PointTypes::DigitalInput,
       0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    form->Changed = 0;
    Choose({{c.slot, c.text}});
    EXPECT_EQ(table::Module(c.slot).ModuleType, c.type);
    EXPECT_EQ(table::Module(c.slot).Record[0], c.type);
    EXPECT_EQ(table::General().ModuleList[c.slot], c.type);
    EXPECT_EQ(table::General().Record[80 + c.slot], c.type);
    const AlmBlockDbaseObject& b = table::Block(c.slot);
    EXPECT_EQ(b.ModuleSlot, c.slot);
    EXPECT_EQ(b.Kind, c.kind);
    EXPECT_EQ(b.StartRegister, 16 * c.slot);
    EXPECT_EQ(b.Protocol, 255);  // no PLC module in the database
    EXPECT_EQ(b.PollByte1, 240);
    EXPECT_EQ(b.PollByte2, 0);
    EXPECT_EQ(b.UnitId, table::Block(0).UnitId);
    EXPECT_EQ(RecordByte(b, 8), c.kind);  // encoded
    for (int k = 0; k < 16; ++k) {
      const AlarmDbaseObject& p = table::Point(16 * c.slot + k);
      EXPECT_EQ(p.PointType, k < 8 ? c.lowType : c.highType) << k;
      EXPECT_EQ(p.InputKind, k < 8 ? c.lowConfig : c.highConfig) << k;
    }
    EXPECT_EQ(form->Changed, 1);
    // The buttons follow, and module 0 is selected again.
    EXPECT_TRUE(form->ModuleBtn[0]->Down());
    EXPECT_TRUE(form->FrameM1->Visible());
  }
  EXPECT_EQ(form->ModuleBtn[1]->Caption(), "(3)  M7340-A1  ");
  EXPECT_EQ(form->ModuleBtn[2]->Caption(), "(5)  M7340-D1  ");
}

TEST_F(ModuleSlotsTest, RemovingAModuleFreesItsBlockAndPoints) {
  Choose({{3, "M7340-A1"}});
  ASSERT_EQ(table::Module(3).ModuleType, ModuleTypes::A1);
  Choose({{3, "empty"}});
  EXPECT_EQ(table::Module(3).ModuleType, 0);
  EXPECT_EQ(table::General().ModuleList[3], 0);
  const AlmBlockDbaseObject& b = table::Block(3);
  EXPECT_EQ(b.ModuleSlot, 255);
  EXPECT_EQ(b.Kind, BlockKinds::Bit);
  EXPECT_EQ(b.RegisterType, 255);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(table::Point(48 + k).PointType, PointTypes::PlcBit) << k;
  EXPECT_FALSE(form->ModuleBtn[1]->Visible());
}

TEST_F(ModuleSlotsTest, ChangingWithinTheTelephoneFamilyKeepsTheBlock) {
  // A new T1 gets its record defaults; T1 and W modules swap without new
  // point defaults.
  Choose({{4, "M7340-T1"}});
  EXPECT_EQ(table::Module(4).ModuleType, ModuleTypes::T1);
  EXPECT_EQ(table::Module(4).Value3, 10);
  EXPECT_EQ(table::Module(4).Byte9, 1);
  table::Point(64).Name = "kept name";
  const struct {
    const char* text;
    int type;
  } steps[] = {{"M7340-W2", 33}, {"M7340-W4", 35}, {"M7340-T1", 48}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.text);
    Choose({{4, s.text}});
    EXPECT_EQ(table::Module(4).ModuleType, s.type);
    EXPECT_EQ(table::General().ModuleList[4], s.type);
    EXPECT_EQ(table::Point(64).Name, "kept name");
  }
}

TEST_F(ModuleSlotsTest, ACancelledDialogAppliesNothing) {
  table::Point(48).Name = "untouched";
  modal.Queue([](vcl::TForm& dialog) {
    vcl::testing::Choose(Find<vcl::TComboBox>(&dialog, "ComboBox3"), "M7340-A1");
    vcl::testing::Click(Find<vcl::TButton>(&dialog, "CancelBtn"));
  });
  form->Changed = 0;
  form->ChangeModuleBtnClick(form->ChangeModuleBtn);
  EXPECT_EQ(table::Module(3).ModuleType, 0);
  EXPECT_EQ(table::Point(48).Name, "untouched");
  EXPECT_EQ(form->Changed, 0);
  EXPECT_EQ(ModuleFormNew, nullptr);
  EXPECT_TRUE(form->ModuleBtn[0]->Down());
}

// ---------------------------------------------------------------------------
// The PLC module

TEST_F(ModuleSlotsTest, APlcModuleWithASlaveProtocolServesEveryBlock) {
  Choose({{3, "M7340-A1"}, {5, "M7340-D1"}});
  Choose({{7, "M7340-P1"}});
  EXPECT_EQ(form->PlcProtocol, 0);  // a new P1 starts as a Modbus RTU slave
  EXPECT_EQ(form->PlcModuleSlot, 7);
  EXPECT_EQ(table::General().Rs232Protocol, 0);
  EXPECT_EQ(table::General().Rs485Protocol, 0);
  // Its own block and every free block: owned by the P1, PLC bit points.
  for (int j : {7, 1, 20, 31}) {
    SCOPED_TRACE(j);
    const AlmBlockDbaseObject& b = table::Block(j);
    EXPECT_EQ(b.ModuleSlot, 7);
    EXPECT_EQ(b.Kind, BlockKinds::Bit);
    EXPECT_EQ(b.PollByte1, 240);
    EXPECT_EQ(b.PollByte2, 240);
    EXPECT_EQ(b.StartRegister, 16 * j);
    EXPECT_EQ(table::Point(16 * j + 15).PointType, PointTypes::PlcBit);
  }
  // The other modules' blocks: holding registers for M1 and A1, coils for D1.
  const struct {
    int block, registerType, kind;
  } served[] = {{0, 4, BlockKinds::Analog}, {3, 4, BlockKinds::Analog}, {5, 0, BlockKinds::Bit}};
  for (const auto& s : served) {
    SCOPED_TRACE(s.block);
    const AlmBlockDbaseObject& b = table::Block(s.block);
    EXPECT_EQ(b.ModuleSlot, s.block);
    EXPECT_EQ(b.StartRegister, 16 * s.block);
    EXPECT_EQ(b.Protocol, 0);
    EXPECT_EQ(b.RegisterType, s.registerType);
    EXPECT_EQ(b.Kind, s.kind);
  }
  EXPECT_EQ(table::Point(48).PointType, PointTypes::CurrentLoop);  // the A1's points stay
  // The P1 carries e-mail: it becomes the e-mail port.
  EXPECT_EQ(table::General().EmailPortPrimary, 7);
  EXPECT_EQ(table::General().EmailPortSecondary, 7);
}

TEST_F(ModuleSlotsTest, AKeptP1KeepsItsProtocolWhileOtherSlotsChange) {
  SetSlot(7, ModuleTypes::P1);
  table::Module(7).Byte9 = BlockProtocols::RtuMaster;
  uint8_t local = 0;
  table::Module(7).Encode(&local);
  Choose({{3, "M7340-A1"}});
  EXPECT_EQ(form->PlcProtocol, BlockProtocols::RtuMaster);
  EXPECT_EQ(form->PlcModuleSlot, 7);
  // A master polls the PLC: the A1's block is not reached by it.
  EXPECT_EQ(table::Block(3).Protocol, 255);
}

TEST_F(ModuleSlotsTest, RemovingThePlcModuleFreesItsBlocksAndResetsTheMailAccount) {
  Choose({{3, "M7340-A1"}, {7, "M7340-P2"}});
  ASSERT_EQ(form->PlcModuleSlot, 7);
  ASSERT_EQ(table::Block(20).ModuleSlot, 7);
  table::General().EmailServer = "smtp.example.net";
  table::General().SenderAddress = "plant@example.net";
  Choose({{7, "empty"}});
  EXPECT_EQ(form->PlcProtocol, 255);
  EXPECT_EQ(form->PlcModuleSlot, 255);
  for (int k : {7, 20}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(table::Block(k).ModuleSlot, 255);
    EXPECT_EQ(table::Block(k).Kind, BlockKinds::Unused);
    EXPECT_EQ(table::Point(16 * k).PointType, PointTypes::Unused);
  }
  EXPECT_EQ(table::Block(3).ModuleSlot, 3);
  EXPECT_EQ(table::Block(3).RegisterType, 255);
  EXPECT_EQ(table::General().EmailServer, "");
  EXPECT_EQ(table::General().SenderAddress, DefaultSenderAddress());
  EXPECT_EQ(table::General().EmailPortPrimary, 0);
}

// ---------------------------------------------------------------------------
// Callout ports of the general record

TEST_F(ModuleSlotsTest, CalloutPortsFollowTheModulesInTheSlots) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> setup;  // slot, type before the change
    int phone[2], radio[2], email[2];         // ports before
    std::vector<std::pair<int, const char*>> picks;
    int phoneAfter[2], radioAfter[2], emailAfter[2];
  } cases[] = {
      {"removing the primary radio T1 makes its backup the primary",
       {{2, 48}, {4, 48}}, {2, 4}, {2, 4}, {0, 0}, {{2, "empty"}}, {4, 4}, {4, 4}, {0, 0}},
      {"empty ports take the first slots of their kind",
       {}, {0, 0}, {0, 0}, {0, 0}, {{2, "M7340-T1"}, {6, "M7340-W1"}, {9, "M7340-W3"}}, {2, 6}, {2, 2}, {6, 9}},
      {"a port whose module went is cleared and chosen again",
       {{3, 32}, {5, 33}}, {3, 5}, {0, 0}, {3, 3}, {{3, "empty"}}, {5, 5}, {0, 0}, {0, 0}},
      {"a kept backup moves to an emptied primary",
       {{3, 48}, {5, 48}, {8, 48}}, {3, 8}, {0, 0}, {0, 0}, {{3, "empty"}}, {8, 5}, {5, 8}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int s = 1; s < 16; ++s) SetSlot(s, 0);
    for (auto [slot, type] : c.setup) SetSlot(slot, type);
    GeneralDbaseObject& g = table::General();
    g.PhonePortPrimary = c.phone[0];
    g.PhonePortSecondary = c.phone[1];
    g.RadioPortPrimary = c.radio[0];
    g.RadioPortSecondary = c.radio[1];
    g.EmailPortPrimary = c.email[0];
    g.EmailPortSecondary = c.email[1];
    Choose(c.picks);
    EXPECT_EQ(g.PhonePortPrimary, c.phoneAfter[0]);
    EXPECT_EQ(g.PhonePortSecondary, c.phoneAfter[1]);
    EXPECT_EQ(g.RadioPortPrimary, c.radioAfter[0]);
    EXPECT_EQ(g.RadioPortSecondary, c.radioAfter[1]);
    EXPECT_EQ(g.EmailPortPrimary, c.emailAfter[0]);
    EXPECT_EQ(g.EmailPortSecondary, c.emailAfter[1]);
    // Encoded: phone ports in byte 50 (primary low nibble).
    EXPECT_EQ(g.Record[50], c.phoneAfter[0] | (c.phoneAfter[1] << 4));
  }
}

TEST_F(ModuleSlotsTest, AnyAppliedChangeRepairsTheEthernetAssemblySettings) {
  GeneralDbaseObject& g = table::General();
  g.CipAssembly = 50;
  g.TcpSlaveAvailable = 1;
  g.TcpMasterAvailable = 1;
  Choose({{3, "M7340-D1"}});
  EXPECT_EQ(g.CipAssembly, 110);
  g.CipAssembly = 101;
  g.TcpMasterAvailable = 0;
  Choose({{3, "empty"}});
  EXPECT_EQ(g.CipAssembly, 110);
  EXPECT_EQ(g.TcpMasterAvailable, 1);
  EXPECT_EQ(g.Record[1307], 110);
}

}  // namespace
