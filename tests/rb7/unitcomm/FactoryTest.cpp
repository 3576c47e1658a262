// The firmware dialog's factory panel: the record file "serial52.cfg" (its
// 40 bytes, the bytes it keeps), the serial number and hardware version it
// shows and writes to the unit, the read-back comparison and the record
// written back on closing.
#include <sys/stat.h>

#include <cstring>

#include "common/unitframe/UnitFrame.h"
#include "rb7/unitcomm/FactoryRecord.h"
#include "tests/rb7/unitcomm/FlashFixture.h"

namespace rb7test {
namespace {

using rb7::FactoryRecord;
using unitproto::UnitCommand;

// A record file as a factory keeps it: every byte the panel does not show
// holds something of its own.
std::vector<uint8_t> RecordBytes(int year, int week, int number, int major, int minor) {
  std::vector<uint8_t> r(40);
  for (int i = 0; i < 40; ++i) r[size_t(i)] = uint8_t(0xA0 + i);
  std::memcpy(r.data(), "Factory product\0\0\0\0\0", 20);
  r[31] = uint8_t(year);
  r[32] = uint8_t(week);
  r[34] = uint8_t(number);
  r[35] = uint8_t(number >> 8);
  r[36] = uint8_t(major);
  r[37] = uint8_t(minor);
  return r;
}

TEST(FactoryRecordFile, DefaultsSerialNumbersAndTheHardwareData) {
  FactoryRecord record;
  EXPECT_FALSE(record.Read("/nonexistent/serial52.cfg"));
  const uint8_t* b = record.Bytes();
  EXPECT_STREQ(reinterpret_cast<const char*>(b), "Rb7");
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 21), "W1");
  EXPECT_EQ(record.SerialNumber(), 601001u);
  EXPECT_EQ(rb7::SerialNumberText(record.SerialNumber()), "0601001");
  EXPECT_EQ(record.HwMajor(), 1);
  EXPECT_EQ(record.HwMinor(), 0);

  struct Case {
    int year, week, number;
    uint32_t serial;
    const char* text;
  };
  const Case cases[] = {{9, 3, 42, 903042, "0903042"}, {99, 52, 999, 9952999, "9952999"}, {5, 1, 1, 501001, "0501001"}};
  for (const Case& c : cases) {
    record.SetSerial(c.year, c.week, c.number);
    record.SetHardware(10, 5);
    EXPECT_EQ(record.SerialNumber(), c.serial);
    EXPECT_EQ(rb7::SerialNumberText(c.serial), c.text);
    uint8_t data[128];
    std::memset(data, 0x77, sizeof data);
    record.HardwareConfigData(data);
    const uint8_t head[7] = {0x20, 10, 5, uint8_t(c.serial >> 24), uint8_t(c.serial >> 16), uint8_t(c.serial >> 8),
                             uint8_t(c.serial)};
    EXPECT_EQ(std::memcmp(data, head, 7), 0) << c.serial;
    EXPECT_TRUE(std::all_of(data + 7, data + 128, [](uint8_t v) { return v == 0; }));
  }
  EXPECT_EQ(rb7::TwoDigitVersionText(10, 5), "10.05");
  EXPECT_EQ(rb7::TwoDigitVersionText(1, 0), "01.00");
}

class FactoryTest : public FlashTest {
 protected:
  std::string RecordPath() const { return Folder() + "serial52.cfg"; }
};

TEST_F(FactoryTest, RecordIsShownAndWrittenBackWithItsOtherBytesKept) {
  const std::vector<uint8_t> stored = RecordBytes(9, 3, 42, 10, 5);
  WriteFile("serial52.cfg", stored);
  OpenDialog();
  EXPECT_EQ(flash_->yearbox.ItemIndex, 4);
  EXPECT_EQ(flash_->yearbox.Items[4], "2009");
  EXPECT_EQ(flash_->weekbox.ItemIndex, 2);
  EXPECT_EQ(flash_->numberbox.ItemIndex, 41);
  EXPECT_EQ(flash_->numberbox.Items[41], "042");
  EXPECT_EQ(flash_->majorbox.ItemIndex, 10);
  EXPECT_EQ(flash_->minorbox.ItemIndex, 5);
  EXPECT_EQ(flash_->Changeserialtext.Caption, "0903042");
  EXPECT_EQ(flash_->changeversiontext.Caption, "10.05");
  EXPECT_EQ(flash_->serialtext.Caption, "");
  EXPECT_FALSE(flash_->SerialNum.Enabled);

  // The boxes change the record at once.
  flash_->yearbox.ItemIndex = 94;
  flash_->weekbox.ItemIndex = 51;
  flash_->numberbox.ItemIndex = 998;
  flash_->yearboxChange();
  flash_->majorbox.ItemIndex = 15;
  flash_->minorbox.ItemIndex = 99;
  flash_->majorboxChange();
  EXPECT_EQ(flash_->Changeserialtext.Caption, "9952999");
  EXPECT_EQ(flash_->changeversiontext.Caption, "15.99");

  // Closing with the factory controls shown writes the record back.
  flash_->ExpandButton.Visible = true;
  flash_->FormClose();
  std::vector<uint8_t> expected = stored;
  expected[31] = 99;
  expected[32] = 52;
  expected[34] = uint8_t(999 & 0xFF);
  expected[35] = uint8_t(999 >> 8);
  expected[36] = 15;
  expected[37] = 99;
  EXPECT_EQ(ReadFile(RecordPath()), expected);
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(FactoryTest, NothingIsWrittenWithoutTheFactoryControls) {
  flash_->yearbox.ItemIndex = 10;
  flash_->yearboxChange();
  flash_->FormClose();
  EXPECT_TRUE(ReadFile(RecordPath()).empty());
  EXPECT_EQ(FilesLeft(), std::vector<std::string>{});

  // A folder that cannot take the file: the box, and nothing else is left.
  OpenDialog();
  flash_->ProgramFolder = Folder() + "missing/";
  flash_->ExpandButton.Visible = true;
  flash_->FormClose();
  ASSERT_EQ(prompts_.Messages().size(), 1u);
  EXPECT_EQ(prompts_.Messages()[0].text, " CANNOT SAVE .CFG FILE ");
  EXPECT_EQ(prompts_.Messages()[0].caption, "File Error");
  EXPECT_EQ(prompts_.Messages()[0].icon, platform::MsgIcon::Warning);
}

TEST_F(FactoryTest, ExpandButtonShowsAndHidesThePanel) {
  EXPECT_EQ(flash_->FormWidth, 620);
  flash_->ExpandButtonClick();
  EXPECT_EQ(flash_->ExpandButton.Caption, "<<");
  EXPECT_EQ(flash_->FormWidth, 903);
  flash_->ExpandButtonClick();
  EXPECT_EQ(flash_->ExpandButton.Caption, ">>");
  EXPECT_EQ(flash_->FormWidth, 620);
}

// Writing to the unit: the WriteHardwareConfig frame, then the hardware
// record read back and compared as texts.
TEST_F(FactoryTest, SerialNumberAndVersionAreWrittenAndCheckedByReadingBack) {
  struct Case {
    bool keepSerial, keepVersion;
    const char* result;
  };
  const Case cases[] = {
      {false, false, "Serial Number Success."},
      {false, true, "Hardware version Failed!"},
      {true, false, "Serial Number Failed!"},
      {true, true, "Serial Number Failed!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    TearDown();
    SetUp();
    WriteFile("serial52.cfg", RecordBytes(9, 3, 42, 10, 5));
    OpenDialog();
    StartUnit(3);
    unit_->SetKeepOnHardwareWrite(c.keepSerial, c.keepVersion);
    Connect();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(flash_->SerialNum.Enabled);
    EXPECT_EQ(flash_->serialtext.Caption, "5201234");
    EXPECT_EQ(flash_->FullHW.Caption, "02.05");
    flash_->SerialSend();
    EXPECT_FALSE(flash_->SerialNum.Enabled);
    ASSERT_TRUE(TickUntil([&] { return !flash_->UpgradeRunning; }));
    const auto writes = FramesOf(UnitCommand::WriteHardwareConfig);
    ASSERT_EQ(writes.size(), 1u);
    const std::vector<uint8_t>& f = writes[0];
    ASSERT_EQ(f.size(), 135u);
    const uint8_t head[12] = {0, UnitCommand::WriteHardwareConfig, 0, 0, 1, 0x20, 10, 5, 0, 0x0D, 0xC7, 0x82};
    EXPECT_EQ(std::memcmp(f.data(), head, 12), 0);  // 903042 = 0x000DC782
    EXPECT_TRUE(std::all_of(f.begin() + 12, f.begin() + 133, [](uint8_t v) { return v == 0; }));
    EXPECT_TRUE(unitproto::CheckFrameCrc(f.data(), 135));
    EXPECT_EQ(flash_->pgmactivity.Caption, c.result);
    EXPECT_EQ(flash_->pgmstatus.Caption, "");
    EXPECT_TRUE(flash_->SerialNum.Enabled);
    EXPECT_FALSE(flash_->UpgradeBusy);
    EXPECT_EQ(flash_->UpgradeState, rb7::FlashState::Connect);
    EXPECT_EQ(flash_->serialtext.Caption, c.keepSerial ? "5201234" : "0903042");
    EXPECT_EQ(flash_->FullHW.Caption, c.keepVersion ? "02.05" : "10.05");
    EXPECT_EQ(flash_->selectedModule.Items[1], std::string("Serial No: ") + (c.keepSerial ? "5201234" : "0903042"));
  }
}

// A unit that does not answer the write. The two record requests of the
// connection still count as tries (only an Acknowledge resets them), so the
// first missed deadline already ends the task.
TEST_F(FactoryTest, UnansweredWriteEndsTheTask) {
  StartUnit(3);
  Connect();
  ASSERT_FALSE(HasFatalFailure());
  unit_->InjectFault({FaultKind::NoReply, UnitCommand::WriteHardwareConfig, 1});
  flash_->SerialSend();
  ASSERT_TRUE(TickUntil([&] { return flash_->UpgradeState == rb7::FlashState::Halted; }));
  EXPECT_EQ(FramesOf(UnitCommand::WriteHardwareConfig).size(), 1u);
  EXPECT_EQ(flash_->pgmactivity.Caption, "Cannot complete task.");
  EXPECT_EQ(flash_->pgmstatus.Caption, "Communications failure.");
  EXPECT_TRUE(flash_->UpgradeRunning);
  EXPECT_FALSE(flash_->SerialNum.Enabled);
}

}  // namespace
}  // namespace rb7test
