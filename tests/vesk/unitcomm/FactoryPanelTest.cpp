// The firmware dialog's factory panel: the chosen model's fields in the
// boxes and the factory table, the check that the connected module is that
// model, and the write of its serial number and hardware version into the
// simulated unit, read back and compared.
#include <algorithm>
#include <cstring>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "tests/vesk/unitcomm/FlashFixture.h"

namespace {

using unitproto::UnitCommand;
using namespace FlashState;

// Lines of the fixed models in the model box.
constexpr int kM1 = 0, kA1 = 4, kP2 = 9;

class FactoryPanelTest : public UnitFlashTest {
 protected:
  // The model, serial number (year 5-99) and hardware version chosen in
  // the boxes, as the user picks them.
  void Choose(int model, int year, int week, int number, int major, int minor) {
    flash_->modulebox.ItemIndex = model;
    flash_->moduleboxChange();
    flash_->yearbox.ItemIndex = year - 5;
    flash_->weekbox.ItemIndex = week - 1;
    flash_->numberbox.ItemIndex = number - 1;
    flash_->yearboxChange();
    flash_->majorbox.ItemIndex = major;
    flash_->minorbox.ItemIndex = minor;
    flash_->majorboxChange();
  }
  // Send to Target, ticked until the machine stops.
  void SendToTarget() {
    ASSERT_TRUE(flash_->SerialNum.Enabled);
    flash_->SerialSend();
    EXPECT_FALSE(flash_->SerialNum.Enabled);
    ASSERT_TRUE(TickUntil([&] { return !flash_->Running; })) << "state " << flash_->State;
  }
  // The Data of the last WriteHardwareConfig the unit received.
  std::vector<uint8_t> WrittenData() const {
    std::vector<uint8_t> out;
    for (const auto& f : unit_->Frames())
      if (f.bytes.size() > unitproto::fbData + 128 && f.bytes[unitproto::fbCommand] == 0xB5)
        out.assign(f.bytes.begin() + unitproto::fbData, f.bytes.begin() + unitproto::fbData + 128);
    return out;
  }
};

TEST_F(FactoryPanelTest, TheSerialNumberAndVersionAreWrittenAtTheModelsRecordAndReadBack) {
  struct Case {
    const char* name;
    int model, year, week, number, major, minor;
    int record;                     // data offset of the record written
    std::vector<uint8_t> bytes;     // its seven bytes
    const char* serial;             // the serial number shown
  } cases[] = {
      {"a main module", kM1, 9, 12, 1, 3, 7, 0, {16, 3, 7, 0x00, 0x0D, 0xEA, 0x81}, "0912001"},
      {"an A1 beside it", kA1, 9, 12, 1, 3, 7, 8, {80, 3, 7, 0x00, 0x0D, 0xEA, 0x81}, "0912001"},
      {"a late year", kM1, 23, 52, 999, 15, 99, 0, {16, 15, 99, 0x00, 0x23, 0xE7, 0x67}, "2352999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFresh();
    Connect();
    Choose(c.model, c.year, c.week, c.number, c.major, c.minor);
    EXPECT_EQ(flash_->Changeserialtext.Caption.Get(), c.serial);
    char version[8];
    std::snprintf(version, sizeof version, "%02d.%02d", c.major, c.minor);
    EXPECT_EQ(flash_->changeversiontext.Caption.Get(), version);
    SendToTarget();
    const std::vector<uint8_t> data = WrittenData();
    ASSERT_EQ(data.size(), 128u);
    std::vector<uint8_t> expected(128, 0);
    std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + c.record);
    EXPECT_EQ(data, expected);
    // Read back from the module's record and compared.
    EXPECT_EQ(flash_->serialtext.Caption.Get(), c.serial);
    EXPECT_EQ(flash_->FullHW.Caption.Get(), version);
    EXPECT_EQ(flash_->pgmactivity.Caption.Get(), "Serial Number Success.");
    EXPECT_TRUE(flash_->SerialNum.Enabled);
    EXPECT_EQ(flash_->State, OpenPort);
    EXPECT_EQ(flash_->Upgrading, 0);
    // The module was put into program mode first; the error condition asked last.
    const std::vector<uint8_t> commands = Commands();
    const auto prepare = std::find(commands.begin(), commands.end(), uint8_t(UnitCommand::PrepareTransfer));
    const auto write = std::find(commands.begin(), commands.end(), uint8_t(UnitCommand::WriteHardwareConfig));
    EXPECT_LT(prepare, write);
    EXPECT_EQ(commands.back(), uint8_t(UnitCommand::ReadErrorCondition));
  }
}

TEST_F(FactoryPanelTest, WhatTheModuleReportsBackDecidesTheResult) {
  struct Case {
    const char* name;
    // The module's record before the write (serial, version); it keeps it.
    uint32_t serial;
    uint8_t major, minor;
    const char* result;
  } cases[] = {
      {"serial and version kept", 912001, 3, 7, "Serial Number Success."},
      {"the version differs", 912001, 3, 8, "Hardware version Failed!"},
      {"the serial differs", 912002, 3, 7, "Serial Number Failed!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFresh();
    unit_->SetModule(0, 16, c.major, c.minor, c.serial, 2, 5);
    unit_->SetHardwareWritable(false);
    Connect();
    Choose(kM1, 9, 12, 1, 3, 7);
    SendToTarget();
    EXPECT_EQ(flash_->pgmactivity.Caption.Get(), c.result);
    // Another try stays possible.
    EXPECT_TRUE(flash_->SerialNum.Enabled);
  }
}

TEST_F(FactoryPanelTest, SendToTargetFollowsWhetherTheConnectedModuleIsTheModel) {
  struct Case {
    const char* name;
    int model;
    uint8_t typeAtAddress1;
    bool match;
  } cases[] = {
      {"the main module, whatever lies at 1", kM1, 0x81, true},
      {"an A1 at 1", kA1, 0x50, true},
      {"a P2 model, an A1 at 1", kP2, 0x50, false},
      {"a P2 at 1", kP2, 0x81, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFresh();
    unit_->SetModule(1, c.typeAtAddress1, 2, 0, 7654321, 1, 10);
    Connect();
    flash_->modulebox.ItemIndex = c.model;
    flash_->moduleboxChange();
    EXPECT_EQ(flash_->SerialNum.Enabled.Get(), c.match);
    EXPECT_EQ(flash_->WrongModule.Visible.Get(), !c.match);
  }
  // A module type that no model has matches nothing, even a factory entry
  // with that type.
  SetUpFresh();
  std::vector<uint8_t> table(FlashEngine::kFactoryTableSize, 0);
  std::memcpy(table.data() + 20 * 11, "Custom", 6);
  table[1000 + 11] = 0x24;
  std::memcpy(table.data() + 1050 + 10 * 11, "X1", 2);
  WriteFile("serial40.cfg", table);
  flash_->FormActivate();
  unit_->SetModule(1, 0x24, 2, 0, 7654321, 1, 10);
  Connect();
  flash_->modulebox.ItemIndex = 11;
  flash_->moduleboxChange();
  EXPECT_EQ(flash_->module_number_text.Caption.Get(), "0x24");
  EXPECT_FALSE(flash_->SerialNum.Enabled);
  EXPECT_TRUE(flash_->WrongModule.Visible);
}

TEST_F(FactoryPanelTest, TheModulesRecordIsShownWithItsLeadingZero) {
  struct Case {
    int model;
    uint32_t serial;
    const char* shown;
  } cases[] = {{kM1, 912001, "0912001"}, {kM1, 2352999, "2352999"}, {kA1, 999999, "0999999"}, {kA1, 1000000, "1000000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    SetUpFresh();
    unit_->SetModule(c.model == kM1 ? 0 : 1, c.model == kM1 ? 16 : 80, 1, 4, c.serial, 2, 5);
    Connect();
    flash_->modulebox.ItemIndex = c.model;
    flash_->moduleboxChange();
    EXPECT_EQ(flash_->serialtext.Caption.Get(), c.shown);
    EXPECT_EQ(flash_->FullHW.Caption.Get(), "01.04");
  }
}

TEST_F(FactoryPanelTest, TheBoxesEditTheChosenEntryOfTheFactoryTable) {
  // A P2 entry set before, and the M1 entry never set.
  flash_->FactoryTable[1550 + kP2] = 23;
  flash_->FactoryTable[1600 + kP2] = 4;
  flash_->FactoryTable[1650 + 2 * kP2] = 0x2C;  // 300
  flash_->FactoryTable[1650 + 2 * kP2 + 1] = 0x01;
  flash_->FactoryTable[1750 + kP2] = 1;
  flash_->FactoryTable[1800 + kP2] = 5;
  flash_->modulebox.ItemIndex = kP2;
  flash_->moduleboxChange();
  EXPECT_EQ(flash_->FactoryTable[1851], kP2);
  EXPECT_EQ(flash_->module_number_text.Caption.Get(), "0x81");
  EXPECT_EQ(flash_->yearbox.ItemIndex.Get(), 18);
  EXPECT_EQ(flash_->yearbox.Items[18], "2023");
  EXPECT_EQ(flash_->weekbox.ItemIndex.Get(), 3);
  EXPECT_EQ(flash_->numberbox.ItemIndex.Get(), 299);
  EXPECT_EQ(flash_->Changeserialtext.Caption.Get(), "2304300");
  EXPECT_EQ(flash_->changeversiontext.Caption.Get(), "01.05");

  flash_->weekbox.ItemIndex = 51;
  flash_->yearboxChange();
  flash_->minorbox.ItemIndex = 99;
  flash_->majorboxChange();
  EXPECT_EQ(flash_->FactoryTable[1600 + kP2], 52);
  EXPECT_EQ(flash_->FactoryTable[1800 + kP2], 99);
  EXPECT_EQ(flash_->Changeserialtext.Caption.Get(), "2352300");
  EXPECT_EQ(flash_->changeversiontext.Caption.Get(), "01.99");

  // An entry whose fields were never set: its year box shows no selection.
  flash_->modulebox.ItemIndex = kM1;
  flash_->moduleboxChange();
  EXPECT_EQ(flash_->module_number_text.Caption.Get(), "0x10");
  EXPECT_EQ(flash_->yearbox.ItemIndex.Get(), -1);
  // A model line that names no entry leaves the fields as they are.
  flash_->modulebox.ItemIndex = 40;
  flash_->moduleboxChange();
  EXPECT_EQ(flash_->FactoryTable[1851], kM1);
  EXPECT_EQ(flash_->module_number_text.Caption.Get(), "0x10");

  // The boxes' lines.
  EXPECT_EQ(flash_->yearbox.Items.Count(), 95);
  EXPECT_EQ(flash_->yearbox.Items[0], "2005");
  EXPECT_EQ(flash_->weekbox.Items[0], "01");
  EXPECT_EQ(flash_->numberbox.Items[998], "999");
  EXPECT_EQ(flash_->majorbox.Items.Count(), 16);
  EXPECT_EQ(flash_->minorbox.Items[7], "07");
}

TEST_F(FactoryPanelTest, TheExpandButtonOpensAndClosesThePanel) {
  flash_->ExpandButtonClick();
  EXPECT_EQ(flash_->ExpandButton.Caption.Get(), "<<");
  EXPECT_EQ(flash_->FormWidth.Get(), FlashEngine::kWideWidth);
  flash_->ExpandButtonClick();
  EXPECT_EQ(flash_->ExpandButton.Caption.Get(), ">>");
  EXPECT_EQ(flash_->FormWidth.Get(), FlashEngine::kNarrowWidth);
}

TEST_F(FactoryPanelTest, AModuleThatStopsAnsweringTheWriteIsLost) {
  Connect();
  Choose(kM1, 9, 12, 1, 3, 7);
  Inject(FaultKind::NoReply, UnitCommand::WriteHardwareConfig, 100);
  flash_->SerialSend();
  ASSERT_TRUE(TickUntil([&] { return flash_->State == Halted; }));
  const auto messages = MessageTexts();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().rfind("Cannot complete task.\n", 0), 0u) << messages.back();
}

}  // namespace
