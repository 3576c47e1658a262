// Where the address editor places EtherNet/IP blocks: the instances it
// offers, the default instance and data offset when a block is switched to
// EtherNet/IP or an instance is chosen, the dynamic offsets, and block 0 as
// the head of the dynamic assemblies, kept pending until the page commits.
#include <memory>
#include <string>
#include <vector>

#include "PlcEditorsFixture.h"
#include "vesk/editors/Plcaddr.h"

namespace {

using vcl::testing::Choose;
using vcl::testing::Click;

constexpr int Bit = 0, Analog = 1;

class CipPlacementTest : public PlcEditorsTest {
 protected:
  // The instance numbers the assembly list offers.
  static std::vector<int> Offered(TPlcAddrForm& f) {
    std::vector<int> out;
    for (const std::string& item : Items(f.assemblyList)) out.push_back(std::stoi(item.substr(0, 3)));
    return out;
  }
};

TEST_F(CipPlacementTest, SwitchingABlockToEtherNetIpContinuesTheAssemblyBeforeIt) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> blocks;  // (block, instance) analog EtherNet/IP blocks
    std::vector<std::pair<int, int>> bitBlocks;
    int edited;
    int kind, instance, offset;  // instance 0: no placement
  } cases[] = {
      {"one-block 201 ends at block 2", {{2, 201}}, {}, 3, Bit, 0, 0},
      {"205 from block 6 continues at 7", {{6, 205}}, {}, 7, Analog, 205, 16},
      {"205 does not reach block 8", {{6, 205}, {7, 205}}, {}, 8, Bit, 0, 0},
      {"205 does not reach block 8 past a gap", {{6, 205}}, {}, 8, Bit, 0, 0},
      {"316 found by the search", {}, {{4, 316}}, 10, Bit, 316, 96},
      {"209 found by the search", {{20, 209}}, {}, 23, Analog, 209, 48},
      {"BOOL instances are searched first", {{4, 209}}, {{3, 315}}, 6, Bit, 315, 48},
      {"a dynamic assembly continues", {{2, 402}}, {{3, 402}}, 4, Bit, 402, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int b = 0; b < 32; ++b) table::Block(b).SetDefaults(b, b == 0 ? 0 : P2Slot, Bit, 255);
    for (auto [b, n] : c.blocks) CipBlock(b, n, Analog);
    for (auto [b, n] : c.bitBlocks) CipBlock(b, n, Bit);
    TPlcAddrForm& f = Open(c.edited);
    Choose(f.ProtocolList, "EtherNet/IP Adapter");
    EXPECT_EQ(f.Protocol, 134);
    EXPECT_EQ(f.Kind, c.kind);
    EXPECT_EQ(f.FileNumber, c.instance);
    EXPECT_EQ(f.StartRegister, c.offset);
    EXPECT_EQ(f.RegisterType, c.kind == Bit ? 'D' : 'W');
    if (c.instance) {
      EXPECT_EQ(f.address->Text(), std::to_string(c.offset));
      EXPECT_EQ(f.assemblyList->Font().Color(), vcl::clWindowText);
    } else {
      // Nothing chosen: the list asks for a choice in red.
      EXPECT_EQ(f.assemblyList->ItemIndex(), -1);
      EXPECT_EQ(f.assemblyList->placeholderText().toStdString(), "select");
      EXPECT_EQ(f.assemblyList->Font().Color(), vcl::clRed);
      EXPECT_EQ(f.address->Text(), "");
    }
  }
}

TEST_F(CipPlacementTest, BlockZeroHasNoDefaultPlacement) {
  CipBlock(1, 305, Bit);  // 305 holds two blocks
  int kind = -1, instance = 305, offset = -1;
  EXPECT_FALSE(Open(0).DefaultCipPlacement(kind, instance, offset));
  instance = 0;
  EXPECT_FALSE(form->DefaultCipPlacement(kind, instance, offset));
  EXPECT_TRUE(Open(2).DefaultCipPlacement(kind, instance, offset));
  EXPECT_EQ(kind, Bit);
  EXPECT_EQ(instance, 305);
  EXPECT_EQ(offset, 16);
}

TEST_F(CipPlacementTest, NoInstanceChosenRefusesOkUntilOneIs) {
  CipBlock(2, 201, Analog);
  PlcBlock(3, 255, Bit);
  TPlcAddrForm& f = Open(3);
  Choose(f.ProtocolList, "EtherNet/IP Adapter");
  EXPECT_FALSE(Ok());
  EXPECT_EQ(prompts.MessageCount(), 0u);
  EXPECT_TRUE(f.assemblyList->Focused());
  Choose(f.assemblyList, "301 (16 bits)");
  EXPECT_EQ(f.FileNumber, 301);
  EXPECT_EQ(f.StartRegister, 0);
  EXPECT_EQ(f.OffsetUnitsLabel->Caption(), "bits");
  EXPECT_TRUE(Ok());
}

TEST_F(CipPlacementTest, EachKindIsOfferedTheInstancesOfItsFamily) {
  // 201 holds block 2, 205 begins at block 6 (two blocks), 301 is block 8
  // (one block), 402 reaches block 9.
  auto database = [] {
    for (int b = 1; b < 32; ++b) table::Block(b).SetDefaults(b, P2Slot, Bit, 255);
    CipBlock(2, 201, Analog);
    CipBlock(6, 205, Analog);
    CipBlock(8, 301, Bit);
    CipBlock(9, 402, Analog);
  };
  struct Case {
    int block, kind;
    bool allow402;
    std::vector<int> offered;
  } cases[] = {
      // An analog block 7: every free INT instance and 205, which reaches it;
      // 402 only from its highest block on.
      {7, Analog, true, {202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216}},
      {10, Analog, true, {202, 203, 204, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 402}},
      {10, Analog, false, {202, 203, 204, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216}},
      // A bit block: the free BOOL instances, 401, and 402 wherever it is.
      {7, Bit, true, {302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316, 401, 402}},
      {8, Bit, true, {301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316, 401, 402}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.block) + " kind " + std::to_string(c.kind));
    database();
    if (c.block != 8) {
      table::Block(c.block).SetDefaults(c.block, P2Slot, c.kind, 134);
      table::Block(c.block).FileNumber = 0;
    }
    TPlcAddrForm& f = Open(c.block, 129, true, c.allow402);
    EXPECT_EQ(Offered(f), c.offered);
    EXPECT_EQ(f.Offer401, c.kind == Bit);
  }
  // The choice texts name the sizes; block 8's own instance is selected.
  database();
  TPlcAddrForm& f = Open(8);
  EXPECT_EQ(Items(f.assemblyList).front(), "301 (16 bits)");
  EXPECT_EQ(Items(f.assemblyList)[15], "316 (512 bits)");
  EXPECT_EQ(Items(f.assemblyList)[16], "401 (custom)");
  EXPECT_EQ(f.assemblyList->Text(), "301 (16 bits)");
  EXPECT_EQ(f.assemblyList->Font().Color(), vcl::clWindowText);
  CipBlock(10, 0, Analog);
  const std::vector<std::string> analog = Items(Open(10).assemblyList);
  EXPECT_EQ(analog.front(), "202 (16 words)");
  EXPECT_EQ(analog[12], "215 (240 words)");
  EXPECT_EQ(analog.back(), "402 (custom)");
}

TEST_F(CipPlacementTest, ChoosingAnInstanceGivesTheDataOffset) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> analog, bits;  // (block, instance)
    int edited, kind;
    const char* choice;
    int offset;
  } cases[] = {
      {"402 after three bit blocks", {}, {{1, 301}, {2, 301}, {3, 301}}, 4, Bit, "402 (custom)", 19},
      {"402 after an analog block of 402", {{2, 402}}, {{1, 301}, {3, 301}}, 4, Bit, "402 (custom)", 34},
      {"401 counts analog blocks of 401 only", {{2, 402}}, {{1, 401}}, 3, Bit, "401 (custom)", 18},
      {"a fixed instance from its first block", {}, {{5, 305}}, 6, Bit, "305 (32 bits)", 16},
      {"a fixed instance nobody uses yet", {}, {}, 6, Bit, "303 (16 bits)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int b = 1; b < 32; ++b) table::Block(b).SetDefaults(b, P2Slot, Bit, 255);
    for (auto [b, n] : c.analog) CipBlock(b, n, Analog);
    for (auto [b, n] : c.bits) CipBlock(b, n, Bit);
    table::Block(c.edited).SetDefaults(c.edited, P2Slot, c.kind, 134);
    table::Block(c.edited).FileNumber = 0;
    TPlcAddrForm& f = Open(c.edited);
    Choose(f.assemblyList, c.choice);
    EXPECT_EQ(f.FileNumber, std::stoi(c.choice));
    EXPECT_EQ(f.StartRegister, c.offset);
    EXPECT_EQ(f.address->Text(), std::to_string(c.offset));
    EXPECT_TRUE(f.assemblyList->Focused());
  }
}

TEST_F(CipPlacementTest, FirstBlockSearchIncludesBlockZero) {
  PlcBlock(5, 134, Bit);
  TPlcAddrForm& f = Open(5);
  EXPECT_EQ(f.FindCipBlock(401), -1);
  CipBlock(0, 401, Analog);
  EXPECT_EQ(f.FindCipBlock(401), 0);
  CipBlock(7, 401, Bit);
  EXPECT_EQ(f.FindCipBlock(401), 0);
  EXPECT_EQ(f.FindCipBlock(402), -1);
}

// The head rules are decided on OK and made only when the page commits.
TEST_F(CipPlacementTest, UsingADynamicAssemblyMakesBlockZeroItsHeadOnCommit) {
  CipBlock(0, 402, Analog);
  table::Block(0).ModuleSlot = 0;
  table::Block(0).Encode(&MainForm->Changed);
  CipBlock(1, 402, Bit);
  PlcBlock(4, 134, Bit);
  table::Block(4).FileNumber = 0;
  uint8_t before[16];
  std::copy(std::begin(table::Block(0).Record), std::end(table::Block(0).Record), before);
  MainForm->Changed = 0;

  TPlcAddrForm& f = Open(4);
  Choose(f.assemblyList, "401 (custom)");
  prompts.QueueAnswer(platform::mrNo);
  EXPECT_FALSE(Ok());
  const auto asked = prompts.Messages();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, "Confirm");
  EXPECT_EQ(asked[0].text, "Using this Assembly will also change the settings for block 0.\nContinue?");
  EXPECT_EQ(asked[0].icon, platform::MsgIcon::Warning);
  EXPECT_EQ(asked[0].buttons, unsigned(platform::mbYesNoCancel));
  EXPECT_FALSE(f.PendingChanges.Any());

  prompts.QueueAnswer(platform::mrYes);
  ASSERT_TRUE(Ok());
  EXPECT_EQ(f.PendingChanges.Block0, PlcAddrPendingChanges::Block0Head);
  // A page that cancels now ("Type Changed") leaves block 0 as it was.
  EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(table::Block(0).Record)));
  EXPECT_EQ(table::Block(0).FileNumber, 402);
  EXPECT_EQ(MainForm->Changed, 0);

  f.ApplyPendingChanges();
  const AlmBlockDbaseObject& b0 = table::Block(0);
  EXPECT_EQ(b0.Protocol, 134);
  EXPECT_EQ(b0.FileNumber, 401);
  EXPECT_EQ(b0.RegisterType, 'W');
  EXPECT_EQ(b0.Kind, Analog);
  EXPECT_EQ(b0.StartRegister, 0);
  EXPECT_EQ(b0.ModuleSlot, P2Slot);
  EXPECT_EQ(b0.PlcIp[0], 192);
  EXPECT_EQ(b0.PlcIp[3], 20);
  EXPECT_EQ(MainForm->Changed, 1);
}

TEST_F(CipPlacementTest, BlockZeroTakesADynamicAssemblyWithoutAskingWhenItIsFree) {
  PlcBlock(4, 134, Bit);
  table::Block(4).FileNumber = 0;
  TPlcAddrForm& f = Open(4);
  Choose(f.assemblyList, "402 (custom)");
  ASSERT_TRUE(Ok());
  EXPECT_EQ(prompts.MessageCount(), 0u);
  EXPECT_EQ(f.PendingChanges.Block0, PlcAddrPendingChanges::Block0Head);
  EXPECT_EQ(f.PendingChanges.HeadInstance, 402);
}

TEST_F(CipPlacementTest, LeavingTheLastDynamicAssemblyPutsBlockZeroBack) {
  CipBlock(0, 401, Analog);
  CipBlock(3, 401, Bit);
  TPlcAddrForm& f = Open(3);
  Choose(f.assemblyList, "301 (16 bits)");
  ASSERT_TRUE(Ok());
  EXPECT_EQ(f.PendingChanges.Block0, PlcAddrPendingChanges::Block0Defaults);
  EXPECT_EQ(table::Block(0).Protocol, 134);
  f.ApplyPendingChanges();
  const AlmBlockDbaseObject& b0 = table::Block(0);
  EXPECT_EQ(b0.Protocol, 255);
  EXPECT_EQ(b0.RegisterType, 255);
  EXPECT_EQ(b0.ModuleSlot, 0);
  EXPECT_EQ(b0.Kind, Analog);
  EXPECT_EQ(b0.StartRegister, 0);

  // While another block still uses 401, block 0 stays its head.
  CipBlock(0, 401, Analog);
  CipBlock(3, 401, Bit);
  CipBlock(5, 401, Bit);
  TPlcAddrForm& g = Open(3);
  Choose(g.assemblyList, "301 (16 bits)");
  ASSERT_TRUE(Ok());
  EXPECT_FALSE(g.PendingChanges.Any());
}

TEST_F(CipPlacementTest, BlockZeroOfAnEtherNetIpDatabaseCannotBeEdited) {
  CipBlock(0, 401, Analog);
  TPlcAddrForm& f = Open(0);
  EXPECT_FALSE(f.ProtocolList->Enabled());
  EXPECT_FALSE(f.type_box->Enabled());
  EXPECT_FALSE(f.IP_address->Enabled());
  EXPECT_FALSE(f.assemblyList->Enabled());
  EXPECT_FALSE(f.address->Enabled());
  EXPECT_EQ(f.type_box->Text(), "analog");
  // It shows the dynamic assembly it heads, and OK keeps it so.
  EXPECT_EQ(f.assemblyList->Text(), "401 (custom)");
  EXPECT_EQ(f.address->Text(), "0");
  CipBlock(0, 402, Analog);
  CipBlock(6, 402, Analog);
  TPlcAddrForm& g = Open(0);
  EXPECT_EQ(g.assemblyList->Text(), "402 (custom)");
  ASSERT_TRUE(Ok());
  g.ApplyPendingChanges();
  EXPECT_FALSE(g.BlockChanged(table::Block(0)));
}

}  // namespace
