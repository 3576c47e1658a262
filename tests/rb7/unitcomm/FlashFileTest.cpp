// Loading an upgrade file in the firmware dialog: the in-memory copy padded
// to whole blocks (the file itself only read), the header search, the
// compatibility checks against the unit's hardware, the version warnings
// and the file information list.
#include <sys/stat.h>

#include <cstring>

#include "rb7/unitcomm/UpgradeFile.h"
#include "tests/rb7/unitcomm/FlashFixture.h"

namespace rb7test {
namespace {

using rb7::HardwareFit;

rb7::UpgradeFileInfo FileOf(uint8_t hardware, uint8_t fwMajor, uint8_t fwMinor) {
  rb7::UpgradeFileInfo info;
  info.FileHwHighest = uint8_t(int8_t(hardware) / 16);
  info.FileHwLowest = hardware & 0x0F;
  info.FileFwMajor = fwMajor;
  info.FileFwMinor = fwMinor;
  return info;
}

TEST(UpgradeFileChecks, HardwareCompatibilityInTheOrderOfTheChecks) {
  struct Case {
    uint8_t hwMajor, hwMinor;
    uint8_t hardware, fwMajor, fwMinor;
    HardwareFit fit;
  };
  const Case cases[] = {
      // No unit read: every file is refused.
      {0, 0, 0x10, 1, 30, HardwareFit::ForOlderHardware},
      {0, 0, 0x42, 1, 30, HardwareFit::ForNewerHardware},
      // Hardware 1.02 takes only files for 1.02 (and skips the second check).
      {1, 2, 0x10, 1, 30, HardwareFit::Fits},
      {1, 2, 0x11, 1, 30, HardwareFit::ForNewerHardware},
      {1, 4, 0x10, 1, 30, HardwareFit::ForOlderHardware},
      // From hardware 1.05 on, firmware up to 1.10 is refused.
      {2, 0, 0x22, 1, 10, HardwareFit::ForOlderHardware},
      {2, 0, 0x22, 1, 11, HardwareFit::Fits},
      {1, 5, 0x11, 1, 10, HardwareFit::ForOlderHardware},
      {1, 4, 0x11, 1, 10, HardwareFit::Fits},
      {2, 0, 0x22, 0, 99, HardwareFit::Fits},  // minor above 10 with major 0
      // Above the highest hardware, below the lowest.
      {5, 0, 0x42, 2, 0, HardwareFit::ForOlderHardware},
      {4, 9, 0x42, 2, 0, HardwareFit::Fits},
      {1, 9, 0x42, 2, 0, HardwareFit::ForNewerHardware},
      // A high nibble of 8 or more: the highest is 0xF8 or more, so no
      // hardware is too new for it.
      {15, 0, 0x82, 2, 0, HardwareFit::Fits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.hwMajor) << "." << int(c.hwMinor) << " byte " << int(c.hardware)
                                      << " fw " << int(c.fwMajor) << "." << int(c.fwMinor));
    EXPECT_EQ(rb7::CheckHardwareFit(FileOf(c.hardware, c.fwMajor, c.fwMinor), c.hwMajor, c.hwMinor), c.fit);
  }
  EXPECT_GE(FileOf(0x82, 2, 0).FileHwHighest, 0xF8);
}

TEST(UpgradeFileChecks, ModuleTypeFromTheLetterAndInformationLines) {
  const std::pair<const char*, uint8_t> types[] = {{"A1", 0x50}, {"D1", 0x40}, {"M1", 0x10}, {"P1", 0x80},
                                                   {"T1", 0x30}, {"W1", 0x20}, {"W2", 0x21}, {"X1", 0}};
  for (const auto& [code, type] : types) EXPECT_EQ(rb7::ModuleTypeOfLetter(code[0], code[1]), type) << code;
  // And back, for the message of a file for another module.
  const std::pair<int, char> letters[] = {{0x10, 'M'}, {0x21, 'W'}, {0x30, 'T'}, {0x40, 'D'},
                                          {0x50, 'A'}, {0x80, 'P'}, {0x00, '?'}, {0x70, '?'}};
  for (const auto& [type, letter] : letters) EXPECT_EQ(rb7::FlashEngine::ModuleLetter(type), letter) << type;

  struct Line {
    uint8_t hardware;
    const char* range;
  };
  const Line lines[] = {{0x10, "H/W Compatible: Ver 1.02-1.99"}, {0x21, "H/W Compatible: Ver 1.04-2.99"},
                        {0x32, "H/W Compatible: Ver 2.00-3.99"}, {0x43, "H/W Compatible: Ver 3.00-4.99"},
                        {0x44, "H/W Compatible: Ver 4.00-4.99"}, {0x55, "H/W Compatible: Ver ?  only"},
                        {0x00, "H/W Compatible: Ver 1.02 only"}};
  for (const Line& l : lines) {
    rb7::UpgradeFileInfo info = FileOf(l.hardware, 2, 5);
    std::memcpy(info.FileTypeName, "M7352W1", 7);
    EXPECT_EQ(rb7::UpgradeFileLines(info),
              (std::vector<std::string>{"Type: M7352", "Firmware Ver: 02.05", l.range}));
  }
}

class FlashFileTest : public FlashTest {
 protected:
  void SetUp() override {
    FlashTest::SetUp();
    // As read from a unit: hardware 2.05, firmware 1.20, type W1.
    flash_->UnitType = 0x20;
    flash_->UnitHwMajor = 2;
    flash_->UnitHwMinor = 5;
    flash_->UnitFwMajor = 1;
    flash_->UnitFwMinor = 20;
    flash_->InfoRead = 1;
  }
  std::string Caption() const { return flash_->WindowCaption.Get(); }
};

// The file is padded in memory, never on disk, so a write-protected file
// loads too; the copy holds whole blocks of 0xFF after the file's bytes.
TEST_F(FlashFileTest, FileIsPaddedInMemoryAndNeverWritten) {
  UpgradeLayout layout;
  layout.blocks = 2;
  layout.tail = 2500 - 2048;
  const std::vector<uint8_t> bytes = UpgradeFileBytes(layout);
  ASSERT_EQ(bytes.size(), 2500u);
  const std::string path = WriteFile("short.upg", bytes);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  Load(path);
  EXPECT_TRUE(flash_->FileAccepted) << ::testing::PrintToString(MessageTexts());
  EXPECT_EQ(flash_->TotalBlocks, 3);
  ASSERT_EQ(flash_->FileCopy().Length(), 3072u);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), flash_->FileCopy().Bytes().begin()));
  EXPECT_EQ(std::count(flash_->FileCopy().Bytes().begin() + 2500, flash_->FileCopy().Bytes().end(), 0xFF), 572);
  EXPECT_EQ(ReadFile(path), bytes);
  EXPECT_EQ(Caption(), "Firmware File Loaded: " + path);

  layout.tail = 0;
  layout.blocks = 3;
  const std::string whole = WriteFile("whole.upg", UpgradeFileBytes(layout));
  Load(whole);
  EXPECT_TRUE(flash_->FileAccepted);
  EXPECT_EQ(flash_->FileCopy().Length(), 3072u);
  EXPECT_EQ(ReadFile(whole), UpgradeFileBytes(layout));
}

TEST_F(FlashFileTest, HeaderIsFoundInAnyBlockAndItsFieldsTaken) {
  UpgradeLayout layout;
  layout.blocks = 5;
  layout.header = 2;
  layout.typeName = "M7352W2";
  layout.major = 3;
  layout.minor = 7;
  layout.hardware = 0x32;
  Load(WriteFile("h2.upg", UpgradeFileBytes(layout)));
  EXPECT_TRUE(flash_->FileAccepted);
  EXPECT_EQ(flash_->HeaderBlock, 2);
  EXPECT_EQ(flash_->TotalBlocks, 5);
  EXPECT_EQ(flash_->BlocksFromHeader, 3);
  EXPECT_EQ(std::string(flash_->FileTypeName), "M7352W2");
  EXPECT_EQ(flash_->FileModuleType, 0x21);
  EXPECT_EQ(flash_->FileFwMajor, 3);
  EXPECT_EQ(flash_->FileFwMinor, 7);
  EXPECT_EQ(flash_->FileHwHighest, 3);
  EXPECT_EQ(flash_->FileHwLowest, 2);
  EXPECT_EQ(flash_->FirmwareBox.Items.ToVector(),
            (std::vector<std::string>{"Type: M7352", "Firmware Ver: 03.07", "H/W Compatible: Ver 2.00-3.99"}));
  EXPECT_TRUE(flash_->WriteFirmware.Enabled);
  EXPECT_TRUE(flash_->WriteAllowed);
}

// Files that cannot be sent: the message, nothing accepted, and nothing of
// the file left to send.
TEST_F(FlashFileTest, RefusedFilesLeaveNothingToSend) {
  UpgradeLayout noHeader;
  noHeader.header = -1;
  UpgradeLayout tooLarge;
  tooLarge.blocks = 256;
  UpgradeLayout forOlder;
  forOlder.hardware = 0x10;  // lowest 1.02: not for hardware 2.05
  UpgradeLayout forNewer;
  forNewer.hardware = 0x43;  // lowest 3.00
  UpgradeLayout oldFirmware;
  oldFirmware.minor = 10;  // 1.10 on hardware from 1.05 on
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* caption;
    std::string text;
    bool captionKept;
  };
  const std::string notCompatible = "The upgrade file is not compatible with the hardware. \nThe file is for ";
  const Case cases[] = {
      {"missing.upg", {}, "File Error", "Unable to Open Source File", false},
      {"noheader.upg", UpgradeFileBytes(noHeader), "File Error", "Can't find correct start location.", false},
      {"large.upg", UpgradeFileBytes(tooLarge), "File Error", "Upgrade File error - it is too large!", false},
      {"older.upg", UpgradeFileBytes(forOlder), "Error", notCompatible + "older hardware.", true},
      {"newer.upg", UpgradeFileBytes(forNewer), "Error", notCompatible + "newer hardware.", true},
      {"oldfw.upg", UpgradeFileBytes(oldFirmware), "Error", notCompatible + "older hardware.", true},
  };
  // A good file first: a refused one must not leave it to be sent.
  Load(WriteFile("good.upg", UpgradeFileBytes(UpgradeLayout{})));
  ASSERT_TRUE(flash_->FileAccepted);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts_.Clear();
    const std::string path = c.bytes.empty() ? Folder() + c.name : WriteFile(c.name, c.bytes);
    Load(path);
    EXPECT_FALSE(flash_->FileAccepted);
    ASSERT_EQ(prompts_.Messages().size(), 1u);
    EXPECT_EQ(prompts_.Messages()[0].caption, c.caption);
    EXPECT_EQ(prompts_.Messages()[0].text, c.text);
    EXPECT_EQ(prompts_.Messages()[0].icon, platform::MsgIcon::Warning);
    EXPECT_EQ(Caption(), c.captionKept ? "Firmware File Loaded: " + path : "");
    EXPECT_TRUE(flash_->FileCopy().Empty());
    EXPECT_FALSE(flash_->WriteFirmware.Enabled);
    if (!c.bytes.empty()) {
      EXPECT_EQ(ReadFile(path), c.bytes);
    }
  }
  // The transfer refuses to start without a file.
  prompts_.Clear();
  flash_->UpgradeRunning = 1;
  flash_->UpgradeState = rb7::FlashState::TakeFile;
  Tick();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Unable to Open Source File"});
  EXPECT_EQ(flash_->UpgradeState, rb7::FlashState::Connect);
}

TEST_F(FlashFileTest, VersionNotNewerThanTheUnitsIsAcceptedAfterAWarning) {
  struct Case {
    uint8_t major, minor;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {1, 19, {"The upgrade file version is older than the current module firmware version."}},
      {0, 99, {"The upgrade file version is older than the current module firmware version."}},
      {1, 20, {"The upgrade file version is the same as the current module firmware version."}},
      {1, 21, {}},
      {2, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.major) << "." << int(c.minor));
    prompts_.Clear();
    UpgradeLayout layout;
    layout.major = c.major;
    layout.minor = c.minor;
    flash_->UnitHwMajor = 2;
    flash_->UnitHwMinor = 5;
    if (c.major == 0) {
      // Firmware 0.99 runs only below hardware 1.05: a unit of 1.04.
      flash_->UnitHwMajor = 1;
      flash_->UnitHwMinor = 4;
      layout.hardware = 0x41;
    }
    Load(WriteFile("v.upg", UpgradeFileBytes(layout)));
    EXPECT_TRUE(flash_->FileAccepted);
    EXPECT_EQ(MessageTexts(), c.messages);
    for (const auto& m : prompts_.Messages()) {
      EXPECT_EQ(m.caption, "Warning");
      EXPECT_EQ(m.icon, platform::MsgIcon::None);
    }
  }
}

// The Open button: the chosen file is loaded; a cancelled choice loads the
// name the dialog holds; after a file with information the "FYI" box
// follows and the caption is emptied.
TEST_F(FlashFileTest, OpenButtonLoadsTheChosenOrTheHeldName) {
  const std::string first = WriteFile("first.upg", UpgradeFileBytes(UpgradeLayout{}));
  prompts_.QueueFile(first);
  flash_->OpenFirmwareClick();
  ASSERT_EQ(prompts_.FileDialogs().size(), 1u);
  EXPECT_EQ(prompts_.FileDialogs()[0].title, "Load Firmware File");
  EXPECT_EQ(prompts_.FileDialogs()[0].defaultExt, "upg");
  EXPECT_EQ(prompts_.FileDialogs()[0].filter, "*.upg");
  EXPECT_EQ(flash_->FileName, first);
  EXPECT_TRUE(flash_->FileAccepted);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"This will overwrite the currently Loaded Firmware File"});
  EXPECT_EQ(prompts_.Messages()[0].caption, "FYI");
  EXPECT_EQ(Caption(), "");

  // Cancelled: the same name is loaded again.
  prompts_.Clear();
  prompts_.QueueFile(std::nullopt);
  flash_->OpenFirmwareClick();
  EXPECT_EQ(flash_->FileName, first);
  EXPECT_TRUE(flash_->FileAccepted);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"This will overwrite the currently Loaded Firmware File"});

  // Without the unit read the list stays empty, so no "FYI".
  prompts_.Clear();
  flash_->InfoRead = 0;
  prompts_.QueueFile(first);
  flash_->OpenFirmwareClick();
  EXPECT_TRUE(flash_->FileAccepted);
  EXPECT_EQ(flash_->FirmwareBox.Items.Count(), 0);
  EXPECT_TRUE(MessageTexts().empty());
  EXPECT_EQ(Caption(), "Firmware File Loaded: " + first);
}

}  // namespace
}  // namespace rb7test
