// The A1, D1 and M1 module pages: module alarm pairs, system alarm enables,
// the site name, and the block and point defaults of a newly placed module.
#include "ShellFixture.h"
#include "vesk/database/PointTypes.h"
#include "vesk/shell/Framea1.h"
#include "vesk/shell/Framed1.h"
#include "vesk/shell/Framem1.h"

namespace {

using vcl::testing::Click;

class ModulePagesTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Start();
  }
  static void SetSlot(int slot, int type, int major = 0, int minor = 0) {
    ExpandDbaseObject& m = table::Module(slot);
    m.SetModuleType(type);
    m.MajorBits = major;
    m.MinorBits = minor;
    uint8_t local = 0;
    m.Encode(&local);
    table::General().ModuleList[slot] = type;
    table::General().Encode(&local);
  }
};

TEST_F(ModulePagesTest, MajorAndMinorBoxesKeepEachAlarmInOneMask) {
  struct Case {
    const char* name;
    int major, minor;  // masks before
    const char* box;   // the box the user clicks
    int majorAfter, minorAfter;
    bool changed;
  } cases[] = {
      {"major checked", 0, 0, "CurrentLoopCheckBoxMajor", 2, 0, true},
      {"minor of a major alarm moves the bit", 2, 0, "CurrentLoopCheckBoxMinor", 0, 2, true},
      {"major of a minor alarm moves the bit", 0, 2, "CurrentLoopCheckBoxMajor", 2, 0, true},
      {"unchecking the checked box disables", 0, 2, "CurrentLoopCheckBoxMinor", 0, 0, true},
      {"unchecking major disables", 3, 0, "VoltageCheckBoxMajor", 2, 0, true},
      {"the other alarm is untouched", 2, 1, "VoltageCheckBoxMajor", 3, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetSlot(3, ModuleTypes::A1, c.major, c.minor);
    form->SelectModule(3);
    ASSERT_TRUE(form->FrameA1->Visible());
    form->Changed = 0;
    auto* box = vcl::testing::Find<vcl::TCheckBox>(form->FrameA1, c.box);
    ASSERT_NE(box, nullptr);
    Click(box);
    const ExpandDbaseObject& m = table::Module(3);
    EXPECT_EQ(m.MajorBits, c.majorAfter);
    EXPECT_EQ(m.MinorBits, c.minorAfter);
    EXPECT_EQ(m.Record[1], c.majorAfter);
    EXPECT_EQ(m.Record[2], c.minorAfter);
    EXPECT_EQ(form->Changed, c.changed);
    EXPECT_EQ(form->FrameA1->CurrentLoopCheckBoxMajor->Checked(), (c.majorAfter & 2) != 0);
    EXPECT_EQ(form->FrameA1->CurrentLoopCheckBoxMinor->Checked(), (c.minorAfter & 2) != 0);
    EXPECT_EQ(form->FrameA1->VoltageCheckBoxMajor->Checked(), (c.majorAfter & 1) != 0);
    EXPECT_EQ(form->FrameA1->VoltageCheckBoxMinor->Checked(), (c.minorAfter & 1) != 0);
  }
}

TEST_F(ModulePagesTest, LoadingAPageShowsTheRecordAndStoresNothingNew) {
  SetSlot(2, ModuleTypes::D1, 0, 1);
  SetSlot(3, ModuleTypes::D1, 1, 0);
  form->Changed = 0;
  // Loading slot 3 after slot 2 moves both boxes; neither record changes.
  form->SelectModule(2);
  EXPECT_TRUE(form->FrameD1->DriverOpenCheckBoxMinor->Checked());
  form->SelectModule(3);
  EXPECT_TRUE(form->FrameD1->DriverOpenCheckBoxMajor->Checked());
  EXPECT_FALSE(form->FrameD1->DriverOpenCheckBoxMinor->Checked());
  EXPECT_EQ(table::Module(2).MinorBits, 1);
  EXPECT_EQ(table::Module(3).MajorBits, 1);
  EXPECT_EQ(form->Changed, 0);
  // Clicks act on the slot the page shows.
  Click(form->FrameD1->DriverOpenCheckBoxMinor);
  EXPECT_EQ(table::Module(3).MinorBits, 1);
  EXPECT_EQ(table::Module(3).MajorBits, 0);
  EXPECT_EQ(table::Module(2).MinorBits, 1);
}

TEST_F(ModulePagesTest, ARecordWithAnAlarmInBothMasksKeepsItAsMajor) {
  SetSlot(3, ModuleTypes::D1, 1, 1);
  form->Changed = 0;
  form->SelectModule(3);
  EXPECT_TRUE(form->FrameD1->DriverOpenCheckBoxMajor->Checked());
  EXPECT_FALSE(form->FrameD1->DriverOpenCheckBoxMinor->Checked());
  EXPECT_EQ(table::Module(3).Record[1], 1);
  EXPECT_EQ(table::Module(3).Record[2], 0);
  EXPECT_EQ(form->Changed, 1);
}

TEST_F(ModulePagesTest, MainModuleBoxesEnableTheSystemAlarms) {
  form->SelectModule(0);
  TFrameM1& page = *form->FrameM1;
  // A new main module enables the database memory error and the expander failure.
  EXPECT_EQ(table::Module(0).MajorBits, 18);
  EXPECT_FALSE(page.VocabCheckBox->Checked());
  EXPECT_TRUE(page.DbaseCheckBox->Checked());
  EXPECT_TRUE(page.ExpanderCheckBox->Checked());
  form->Changed = 0;
  Click(page.VocabCheckBox);
  EXPECT_EQ(table::Module(0).MajorBits, 19);
  EXPECT_EQ(table::Module(0).Record[1], 19);
  EXPECT_EQ(form->Changed, 1);
  Click(page.DbaseCheckBox);
  EXPECT_EQ(table::Module(0).MajorBits, 17);

  // A click that leaves the record as it is leaves the changed flag alone.
  ExpandDbaseObject& m = table::Module(0);
  m.MajorBits |= 4;
  uint8_t local = 0;
  m.Encode(&local);
  ASSERT_FALSE(page.UserVoiceCheckBox->Checked());
  form->Changed = 0;
  Click(page.UserVoiceCheckBox);
  EXPECT_EQ(m.MajorBits, 21);
  EXPECT_EQ(form->Changed, 0);
}

TEST_F(ModulePagesTest, TypingASiteNameRenewsADefaultSenderAddressOnly) {
  struct Case {
    const char* name;
    bool ownSender;
  } cases[] = {{"default sender", false}, {"the user's own sender", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeneralDbaseObject& g = table::General();
    g.SiteName = "Old Site";
    g.SenderAddress = c.ownSender ? "ops@plant.example" : DefaultSenderAddress("Old Site");
    g.SenderName = g.SenderAddress;
    uint8_t local = 0;
    g.Encode(&local);
    form->SelectModule(0);
    TFrameM1& page = *form->FrameM1;
    EXPECT_EQ(page.site_tag->Text(), "Old Site");
    form->Changed = 0;
    page.PageControl->SetActivePage(page.SiteInformationSheet);
    vcl::testing::Retype(page.site_tag, "North Pump");
    EXPECT_EQ(g.SiteName, "North Pump");
    const std::string sender = c.ownSender ? "ops@plant.example" : DefaultSenderAddress("North Pump");
    EXPECT_EQ(g.SenderAddress, sender);
    EXPECT_EQ(g.SenderName, sender);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.Record), 10), "North Pump");
    EXPECT_EQ(form->Changed, 1);
    page.PageControl->SetActivePage(page.ModuleSettingsSheet);
    form->LeftPanel->SetFocus();
  }
}

TEST_F(ModulePagesTest, FillingTheSiteNameFromTheDatabaseStoresNothing) {
  GeneralDbaseObject& g = table::General();
  g.SiteName = "Trailing   ";
  g.SenderAddress = "keep@plant.example";
  uint8_t local = 0;
  g.Encode(&local);
  form->Changed = 0;
  form->SelectModule(0);
  EXPECT_EQ(form->FrameM1->site_tag->Text(), "Trailing");
  EXPECT_EQ(g.SiteName, "Trailing   ");
  EXPECT_EQ(form->Changed, 0);
  EXPECT_EQ(form->FrameM1->site_tag->MaxLength(), 16);
}

TEST_F(ModulePagesTest, NewModuleDefaultsFollowThePlcProtocol) {
  struct Case {
    int protocol;
    int blockProtocol;
    int registerType;
  } cases[] = {
      {BlockProtocols::RtuMaster, 255, 255},  // a master polls the PLC itself
      {0x48, 255, 255},                       // the same on RS-485
      {BlockProtocols::TcpMaster, 255, 255},
      {BlockProtocols::RtuSlave, 0, 3},
      {BlockProtocols::EtherNetIp, 134, 'W'},
      {255, 255, 255},  // no PLC module
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protocol);
    // The page shows slot 0; the block it renews belongs to slot 3.
    ASSERT_EQ(form->FrameA1->Slot, 0);
    table::Block(0).UnitId = 9;
    form->Changed = 0;
    form->FrameA1->SetNewModuleDefaults(3, 3, c.protocol);
    const AlmBlockDbaseObject& b = table::Block(3);
    EXPECT_EQ(b.Protocol, c.blockProtocol);
    EXPECT_EQ(b.RegisterType, c.registerType);
    EXPECT_EQ(b.ModuleSlot, 3);
    EXPECT_EQ(b.Kind, BlockKinds::Analog);
    EXPECT_EQ(b.StartRegister, 48);
    EXPECT_EQ(b.UnitId, 9);
    EXPECT_EQ(b.PollByte1, 240);
    EXPECT_EQ(b.PollByte2, 0);
    EXPECT_EQ(b.Record[6], c.blockProtocol);
    EXPECT_EQ(form->Changed, 1);
    for (int i = 48; i < 56; ++i) {
      EXPECT_EQ(table::Point(i).PointType, PointTypes::CurrentLoop) << i;
      EXPECT_EQ(table::Point(i).InputKind, 0x6B) << i;
    }
    for (int i = 56; i < 64; ++i) {
      EXPECT_EQ(table::Point(i).PointType, PointTypes::VoltageInput) << i;
      EXPECT_EQ(table::Point(i).InputKind, 0x58) << i;
    }
  }
  // The D1 page: a bit block of digital inputs.
  form->FrameD1->SetNewModuleDefaults(6, 6, BlockProtocols::RtuSlave);
  EXPECT_EQ(table::Block(6).Kind, BlockKinds::Bit);
  EXPECT_EQ(table::Block(6).RegisterType, 0);
  EXPECT_EQ(table::Block(6).ModuleSlot, 6);
  EXPECT_EQ(table::Point(96).PointType, PointTypes::DigitalInput);
  EXPECT_EQ(table::Point(111).InputKind, 0x10);
}

}  // namespace
