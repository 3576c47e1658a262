// Upgrade files as the firmware dialog loads them: generated files in a
// temporary folder, checked against the module chosen in the dialog. The
// file itself is never changed: padding and the NEWCOLDGO block go to the
// copy the blocks are sent from.
#include <climits>
#include <cstring>

#include "tests/bench/mainmodule/MainModule.h"
#include "tests/vesk/unitcomm/FlashFixture.h"

namespace {

using upgrade::UpgradeFileCopy;

// The dialog as a unit's configuration read left it: slot 0 a main module
// at the given firmware, slot 1 an A1, slot 2 a P2.
class UpgradeFileTest : public FlashTest {
 protected:
  void SetUp() override {
    FlashTest::SetUp();
    flash_->InfoValid = 1;
    SetSlot(0, 16, 2, 5);
    SetSlot(1, 80, 1, 10);
    SetSlot(2, 129, 2, 10);
  }
  void SetSlot(int a, int type, int major, int minor) {
    flash_->HardwareTable[a].Type = type;
    flash_->HardwareTable[a].Major = 2;
    flash_->FirmwareTable[a].Type = type;
    flash_->FirmwareTable[a].Major = major;
    flash_->FirmwareTable[a].Minor = minor;
  }
  // Loads the bytes as a file for a slot (answers queued before are given
  // to its questions); true when Send was enabled.
  bool LoadFor(int slot, const std::vector<uint8_t>& bytes, const std::string& name = "file.upg") {
    ChooseModule(slot);
    const std::string path = WriteFile(name, bytes);
    Load(path);
    EXPECT_EQ(ReadFile(path), bytes) << "the chosen file was changed";
    return flash_->WriteFirmware.Enabled && flash_->SendAllowed;
  }
  // The prepared copy of a module file, checked directly.
  static UpgradeFileCheck Prepare(const std::vector<uint8_t>& bytes, UpgradeFileCopy& copy, UpgradeLoadResult& r,
                                  QTemporaryDir& dir) {
    const std::string path = dir.path().toStdString() + "/prepare.upg";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    EXPECT_EQ(copy.Read(path), UpgradeFileCopy::ReadResult::Ok);
    return PrepareModuleUpgradeFile(copy, r);
  }
  std::string LastMessage() const {
    auto m = prompts_.Messages();
    return m.empty() ? std::string() : m.back().caption + ": " + m.back().text;
  }
};

TEST_F(UpgradeFileTest, PaddingFillsTheLastBlockWithFF) {
  ModuleFileSpec spec;
  spec.typeName = "M7340A1";
  spec.blocks = 1;
  spec.tail = 1;  // 1025 bytes
  UpgradeFileCopy copy;
  UpgradeLoadResult r;
  ASSERT_EQ(Prepare(ModuleUpgradeFile(spec), copy, r, dir_), UpgradeFileCheck::Accepted);
  // 2048 bytes, then the NEWCOLDGO block the loader adds for an A1.
  ASSERT_EQ(copy.WholeBlocks(), 3);
  for (int i = 1025; i < 2048; ++i) { ASSERT_EQ(copy.Bytes()[size_t(i)], 0xFF) << i; }
  EXPECT_EQ(copy.Bytes()[1024], uint8_t(0x30));  // the file's own byte stays
  const uint8_t* coldGo = copy.Block(2);
  EXPECT_EQ(std::memcmp(coldGo, "NEWCOLDGO\0", 10), 0);
  const uint8_t params[] = {18, 80, 16, 3, 2, 80};
  EXPECT_EQ(std::memcmp(coldGo + 10, params, 6), 0);
  for (int i = 16; i < 1024; ++i) { ASSERT_EQ(coldGo[i], 0) << i; }
  EXPECT_EQ(r.ColdGoBlock, 2);
  EXPECT_EQ(r.BootBlockCount, 1);
  EXPECT_EQ(r.FileType, 80);
  EXPECT_EQ(r.BlockTotal, 3);
  // A file of whole blocks is not padded.
  spec.tail = 0;
  spec.coldGoAt = 0;
  spec.leading = 1;
  spec.blocks = 2;
  UpgradeFileCopy whole;
  ASSERT_EQ(Prepare(ModuleUpgradeFile(spec), whole, r, dir_), UpgradeFileCheck::Accepted);
  EXPECT_EQ(whole.Length(), 2048u);
}

TEST_F(UpgradeFileTest, TheHeaderIsLookedForInTheFirst127BlocksOnly) {
  ModuleFileSpec spec;
  spec.blocks = 130;
  spec.coldGoAt = 129;
  UpgradeFileCopy copy;
  UpgradeLoadResult r;
  spec.leading = 126;
  EXPECT_EQ(Prepare(ModuleUpgradeFile(spec), copy, r, dir_), UpgradeFileCheck::Accepted);
  EXPECT_EQ(r.HeaderBlock, 126);
  spec.leading = 127;
  EXPECT_EQ(Prepare(ModuleUpgradeFile(spec), copy, r, dir_), UpgradeFileCheck::NoHeader);
  // Loaded for the main module: refused as corrupt.
  EXPECT_FALSE(LoadFor(0, ModuleUpgradeFile(spec)));
  EXPECT_EQ(LastMessage(), "File Error: Can't find correct start location.\nIncorrect or corrupt file.");
  EXPECT_EQ(flash_->WindowCaption.Get(), "");
}

TEST_F(UpgradeFileTest, AMainModuleFileWithLeadingBlocksGrowsByTheColdGoBlockAndTheirCopies) {
  ModuleFileSpec spec;
  spec.leading = 3;
  spec.blocks = 20;
  const std::vector<uint8_t> bytes = ModuleUpgradeFile(spec);
  ASSERT_TRUE(LoadFor(0, bytes));
  const UpgradeFileCopy& copy = flash_->FileCopy();
  ASSERT_EQ(copy.WholeBlocks(), 24);
  EXPECT_EQ(std::memcmp(copy.Block(20), "NEWCOLDGO", 9), 0);
  const uint8_t params[] = {32, 73, 32, 5, 0, 76};
  EXPECT_EQ(std::memcmp(copy.Block(20) + 10, params, 6), 0);
  for (int i = 0; i < 3; ++i) { EXPECT_EQ(std::memcmp(copy.Block(21 + i), bytes.data() + i * 1024, 1024), 0) << i; }
  EXPECT_EQ(flash_->HeaderBlock, 3);
  EXPECT_EQ(flash_->BlockTotal, 17);
  EXPECT_EQ(flash_->ColdGoBlock, 20);
  EXPECT_EQ(flash_->BootBlockCount, 4);
  EXPECT_EQ(flash_->OldBootFormat, 0);
  // Loading the same file again gives the same blocks.
  const std::vector<uint8_t> first = copy.Bytes();
  ASSERT_TRUE(LoadFor(0, bytes));
  EXPECT_EQ(flash_->FileCopy().Bytes(), first);
  EXPECT_EQ(flash_->BlockTotal, 17);
  EXPECT_EQ(flash_->BootBlockCount, 4);
}

TEST_F(UpgradeFileTest, SizeLimits) {
  struct Case {
    const char* type;
    int blocks;
    bool accepted;
  } cases[] = {
      {"M7340M1", 132, true}, {"M7340M1", 133, false}, {"M7340A1", 127, true}, {"M7340A1", 128, false}};
  for (const Case& c : cases) {
    ModuleFileSpec spec;
    spec.typeName = c.type;
    spec.blocks = c.blocks;
    spec.coldGoAt = c.blocks - 1;  // nothing is added
    UpgradeFileCopy copy;
    UpgradeLoadResult r;
    EXPECT_EQ(Prepare(ModuleUpgradeFile(spec), copy, r, dir_),
              c.accepted ? UpgradeFileCheck::Accepted : UpgradeFileCheck::TooLarge)
        << c.type << " " << c.blocks;
  }
  // Refused with the error box; the caption keeps the file's name.
  ModuleFileSpec spec;
  spec.blocks = 133;
  spec.coldGoAt = 132;
  EXPECT_FALSE(LoadFor(0, ModuleUpgradeFile(spec)));
  EXPECT_EQ(LastMessage(), "File Error: Upgrade File error - it is too large!");
  EXPECT_EQ(prompts_.Messages().back().icon, platform::MsgIcon::Error);
  EXPECT_EQ(flash_->WindowCaption.Get(), "Firmware File Loaded: " + Folder() + "file.upg");
}

TEST_F(UpgradeFileTest, BootFormatDecidesTheOperatingCodeBlocksOfAMainModuleFile) {
  struct Case {
    int major, minor;
    bool old;
  } cases[] = {{1, 30, true}, {3, 5, true}, {2, 17, false}, {3, 20, false}};
  for (const Case& c : cases) {
    ModuleFileSpec spec;
    spec.major = c.major;
    spec.minor = c.minor;
    spec.leading = 2;
    spec.blocks = 12;
    spec.coldGoAt = 10;
    UpgradeFileCopy copy;
    UpgradeLoadResult r;
    ASSERT_EQ(Prepare(ModuleUpgradeFile(spec), copy, r, dir_), UpgradeFileCheck::Accepted);
    EXPECT_EQ(r.OldBootFormat, c.old ? 1 : 0) << c.major << "." << c.minor;
    EXPECT_EQ(r.BlockTotal, c.old ? 12 - 2 : 12 - 2 * 2 - 1) << c.major << "." << c.minor;
  }
}

TEST_F(UpgradeFileTest, TheLastTwoBytesOfBlock126AreFFInA127BlockImage) {
  // 124 blocks and two leading blocks: NEWCOLDGO is block 124, the copies
  // 125 and 126; the copy appended at 126 blocks and block 126 both end in FF.
  ModuleFileSpec spec;
  spec.typeName = "M7340D1";
  spec.leading = 2;
  spec.blocks = 124;
  UpgradeFileCopy copy;
  UpgradeLoadResult r;
  ASSERT_EQ(Prepare(ModuleUpgradeFile(spec), copy, r, dir_), UpgradeFileCheck::Accepted);
  ASSERT_EQ(copy.WholeBlocks(), 127);
  EXPECT_EQ(copy.Block(126)[1022], 0xFF);
  EXPECT_EQ(copy.Block(126)[1023], 0xFF);
  EXPECT_EQ(copy.Block(126)[0], 1);  // the copy of leading block 1
  EXPECT_NE(copy.Block(125)[1023], 0xFF);
}

TEST_F(UpgradeFileTest, BigMainModuleFilesNeedFirmware204) {
  flash_->FirmwareTable[0].Major = 2;
  flash_->FirmwareTable[0].Minor = 3;
  ModuleFileSpec spec;
  spec.blocks = 126;
  spec.coldGoAt = 125;
  EXPECT_FALSE(LoadFor(0, ModuleUpgradeFile(spec)));
  EXPECT_EQ(LastMessage(),
            "File Selection Error: The module must be first upgraded to version 2.04 before this upgrade can be used.");
  spec.blocks = 125;
  spec.coldGoAt = 124;
  EXPECT_TRUE(LoadFor(0, ModuleUpgradeFile(spec)));
  flash_->FirmwareTable[0].Minor = 4;
  spec.blocks = 126;
  spec.coldGoAt = 125;
  EXPECT_TRUE(LoadFor(0, ModuleUpgradeFile(spec)));
}

TEST_F(UpgradeFileTest, RefusalsBeforeTheFileIsTaken) {
  // Another slot while the main module runs firmware below 2.00: refused
  // before the file is opened; the file name stays.
  flash_->FileName = "earlier.upg";
  flash_->FirmwareTable[0].Major = 1;
  flash_->FirmwareTable[0].Minor = 99;
  ModuleFileSpec spec;
  spec.typeName = "M7340A1";
  EXPECT_FALSE(LoadFor(1, ModuleUpgradeFile(spec)));
  EXPECT_EQ(LastMessage(), "Compatibility Error: The M1 module must be upgraded first");
  EXPECT_EQ(flash_->FileName, "earlier.upg");
  flash_->FirmwareTable[0].Major = 2;
  flash_->FirmwareTable[0].Minor = 0;
  EXPECT_TRUE(LoadFor(1, ModuleUpgradeFile(spec)));
  // A file for another module.
  spec.typeName = "M7340D1";
  EXPECT_FALSE(LoadFor(1, ModuleUpgradeFile(spec)));
  EXPECT_EQ(LastMessage(), "File Selection Error: The upgrade file is not for the selected hardware module.");
  // A module letter that names no module fits nothing.
  spec.typeName = "M7340X1";
  EXPECT_FALSE(LoadFor(1, ModuleUpgradeFile(spec)));
  // A file that cannot be read.
  ChooseModule(1);
  Load(Folder() + "missing.upg");
  EXPECT_EQ(LastMessage(), "File Error: Unable to Open Source File");
  EXPECT_FALSE(flash_->WriteFirmware.Enabled);
  EXPECT_EQ(flash_->WindowCaption.Get(), "");
}

TEST_F(UpgradeFileTest, OlderAndSameVersionsAreAcceptedAfterAWarning) {
  struct Case {
    int major, minor;
    const char* warning;
  } cases[] = {
      {2, 4, "The upgrade file version is older than the current module firmware version."},
      {1, 90, "The upgrade file version is older than the current module firmware version."},
      {2, 5, "The upgrade file version is the same as the current module firmware version."},
      {2, 6, nullptr},
      {3, 0, nullptr},
  };
  for (const Case& c : cases) {
    ModuleFileSpec spec;
    spec.major = c.major;
    spec.minor = c.minor;
    prompts_.Clear();
    EXPECT_TRUE(LoadFor(0, ModuleUpgradeFile(spec))) << c.major << "." << c.minor;
    auto m = prompts_.Messages();
    if (c.warning) {
      ASSERT_EQ(m.size(), 1u);
      EXPECT_EQ(m[0].caption, "Warning");
      EXPECT_EQ(m[0].text, c.warning);
    } else {
      EXPECT_TRUE(m.empty());
    }
  }
  EXPECT_EQ(flash_->Firmware_Box.Items.ToVector(),
            (std::vector<std::string>{"Type: M7340M1", "", "H/W Compatible: Ver 01.xx to 05.xx", "Firmware Ver: 03.00"}));
}

TEST_F(UpgradeFileTest, AP2ArchiveIsSentWholeWithoutItsTail) {
  const std::vector<uint8_t> bytes = P2Archive(10 * 1024 + 500, "junk M7340P2 2 10 3 1", 700);
  ASSERT_TRUE(LoadFor(2, bytes));
  EXPECT_EQ(flash_->FileType, 129);
  EXPECT_EQ(std::string(flash_->FileTypeName), "M7340P2");
  EXPECT_EQ(flash_->BlockTotal, 10);
  EXPECT_EQ(flash_->HeaderBlock, 0);
  EXPECT_EQ(flash_->ColdGoBlock, 0);
  EXPECT_EQ(flash_->BootBlockCount, 0);
  EXPECT_EQ(flash_->FileCopy().Length(), bytes.size());  // nothing padded
  EXPECT_EQ(flash_->FileFirmwareMajor, 2);
  EXPECT_EQ(flash_->FileFirmwareMinor, 10);
  EXPECT_EQ(flash_->FileHardwareHighest, 3);
  EXPECT_EQ(flash_->FileHardwareLowest, 1);
}

TEST_F(UpgradeFileTest, AFileThatLeavesNoBlockToSendIsRefused) {
  // An archive shorter than a block, and a main-module file whose header
  // lies behind as many leading blocks as its boot code can take.
  ModuleFileSpec spec;
  spec.leading = 3;
  spec.blocks = 5;
  spec.coldGoAt = 4;  // 5 blocks: BlockTotal 5 - 2 x 3 - 1
  for (const auto& [slot, bytes] : {std::make_pair(2, P2Archive(1000, "M7340P2 2 20 3 1")),
                                    std::make_pair(0, ModuleUpgradeFile(spec))}) {
    prompts_.Clear();
    EXPECT_FALSE(LoadFor(slot, bytes)) << slot;
    EXPECT_EQ(LastMessage(), "File Error: Can't find correct start location.\nIncorrect or corrupt file.") << slot;
  }
}

TEST_F(UpgradeFileTest, TheP2VersionTextIsReadWithinTheFirst1024BytesOnly) {
  struct Case {
    size_t at;
    const char* text;
    UpgradeFileCheck check;
    int type, major, minor;
  } cases[] = {
      {0, "M7340P2 3 1 4 2", UpgradeFileCheck::Accepted, 129, 3, 1},
      {1000, "M7340P2 3 1 4 2", UpgradeFileCheck::Accepted, 129, 3, 1},
      // The name fits, the numbers lie beyond the window.
      {1017, "M7340P2 3 1 4 2", UpgradeFileCheck::Accepted, 129, 0, 0},
      // The number is cut at the window's end.
      {1013, "M7340P2 12345", UpgradeFileCheck::Accepted, 129, 123, 0},
      {1020, "M7340P2 3 1 4 2", UpgradeFileCheck::NoHeader, 0, 0, 0},
      {0, "M7340P1 3 1 4 2", UpgradeFileCheck::Accepted, 255, 3, 1},
      {0, "M7340 then M7340P2 3 1", UpgradeFileCheck::Accepted, 129, 0, 0},
      {0, "M7340P2 99999999999999 -4", UpgradeFileCheck::Accepted, 129, INT_MAX, -4},
  };
  for (const Case& c : cases) {
    UpgradeFileCopy copy;
    const std::string path = WriteFile("p2.upg", P2Archive(3000, c.text, c.at));
    ASSERT_EQ(copy.Read(path), UpgradeFileCopy::ReadResult::Ok);
    UpgradeLoadResult r;
    EXPECT_EQ(ReadP2ArchiveVersion(copy, r), c.check) << c.text << " at " << c.at;
    if (c.check != UpgradeFileCheck::Accepted) continue;
    EXPECT_EQ(r.FileType, c.type) << c.text << " at " << c.at;
    EXPECT_EQ(r.FileFirmwareMajor, c.major) << c.text << " at " << c.at;
    EXPECT_EQ(r.FileFirmwareMinor, c.minor) << c.text << " at " << c.at;
  }
}

TEST_F(UpgradeFileTest, AP2ModuleBelow200IsFirstGivenTheStepOneArchive) {
  SetSlot(2, 129, 1, 95);
  // Exactly 2.00 goes straight through.
  EXPECT_TRUE(LoadFor(2, P2Archive(4096, "M7340P2 2 0 3 1"), "exact.upg"));
  // 2.10 asks for step 1; no step-one archive anywhere.
  prompts_.Clear();
  prompts_.QueueAnswer(platform::mrOk);
  EXPECT_FALSE(LoadFor(2, P2Archive(4096, "M7340P2 2 10 3 1"), "new.upg"));
  auto m = prompts_.Messages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].caption, "Upgrade Step 1");
  EXPECT_EQ(m[0].text,
            "This upgrade must be done in two parts.\nA M7340P2 V2.00.UPG file will be loaded first.\n\nProceed with "
            "this step?");
  EXPECT_EQ(m[0].buttons, unsigned(platform::mbOKCancel));
  EXPECT_EQ(m[1].text,
            "The upgrade file M7340P2 V2.00.UPG was not found.\nThe P2 module must be upgraded to this version before "
            "proceeding.");
  // Cancel stops the load.
  prompts_.Clear();
  prompts_.QueueAnswer(platform::mrCancel);
  EXPECT_FALSE(LoadFor(2, P2Archive(4096, "M7340P2 2 10 3 1"), "new.upg"));
  EXPECT_EQ(prompts_.MessageCount(), 1u);
  // With the step-one archive beside the chosen file, that one is loaded.
  const std::string stepOne = Folder() + "M7340P2 V2.00.UPG";
  WriteFile("M7340P2 V2.00.UPG", P2Archive(3 * 1024, "M7340P2 2 0 3 1"));
  prompts_.Clear();
  prompts_.QueueAnswer(platform::mrOk);
  EXPECT_TRUE(LoadFor(2, P2Archive(4096, "M7340P2 2 10 3 1"), "new.upg"));
  EXPECT_EQ(flash_->FileName, stepOne);
  EXPECT_EQ(flash_->BlockTotal, 3);
  EXPECT_EQ(flash_->FileFirmwareMinor, 0);
  // Once the module runs 2.00 the archive loads directly.
  SetSlot(2, 129, 2, 0);
  prompts_.Clear();
  EXPECT_TRUE(LoadFor(2, P2Archive(4096, "M7340P2 2 10 3 1"), "new.upg"));
  EXPECT_EQ(flash_->FileName, Folder() + "new.upg");
  EXPECT_EQ(prompts_.MessageCount(), 0u);
}

TEST_F(UpgradeFileTest, TheStepOneArchiveIsAlsoLookedForInTheProgramFolder) {
  SetSlot(2, 129, 1, 95);
  QTemporaryDir program;
  flash_->ProgramFolder = program.path().toStdString() + "/";
  const std::string stepOne = flash_->ProgramFolder + "M7340P2 V2.00.UPG";
  FILE* f = std::fopen(stepOne.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("no version text here", f);
  std::fclose(f);
  prompts_.QueueAnswer(platform::mrOk);
  EXPECT_FALSE(LoadFor(2, P2Archive(4096, "M7340P2 2 10 3 1"), "new.upg"));
  EXPECT_EQ(flash_->FileName, stepOne);
  EXPECT_EQ(LastMessage(), "File Error: Can't find correct start location.");
}

TEST_F(UpgradeFileTest, P2TransactionIdsMatchTheMainModules) {
  // 300 blocks: 0, 1 ... 254, 0x89, 0x76, 1 ... 42, 255.
  std::vector<uint8_t> expected;
  expected.push_back(0);
  for (int i = 1; i <= 254; ++i) expected.push_back(uint8_t(i));
  expected.push_back(0x89);
  expected.push_back(0x76);
  for (int i = 1; i <= 42; ++i) expected.push_back(uint8_t(i));
  expected.push_back(255);
  ASSERT_EQ(expected.size(), 300u);
  for (int i = 0; i < 300; ++i) { EXPECT_EQ(P2TransactionId(i, 300), expected[size_t(i)]) << i; }
  for (int total : {1, 2, 255, 256, 257, 300, 513})
    for (int i = 0; i < total; ++i)
      ASSERT_EQ(P2TransactionId(i, total), mainmodule::MainModule::UpgradeTransactionId(size_t(i), size_t(total)))
          << i << " of " << total;
  EXPECT_EQ(P2TransactionId(0, 1), 0);
}

}  // namespace
