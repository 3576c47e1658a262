#include "rb7/database/FileIo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "TestSupport.h"
#include "platform/core/SafeFile.h"

using namespace rb7;
namespace fs = std::filesystem;

namespace {

class Rb7DatabaseFile : public rb7test::DatabaseTest {
 protected:
  std::string ReadBytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes));
    return bytes;
  }
  // A database that differs from the default in every kind of record.
  void FillDatabase() {
    DefaultDatabase();
    Directory(3)->Lines[0] = "P5551234V\n";
    Directory(3)->Lines[1] = "RT12.5/15NV\nW20\n";
    Directory(17)->Lines[0] = "Yops@plant.example\n";
    Point(4)->Name = "Tank high";
    Point(4)->Enabled = 1;
    Point(4)->LowLimit = -200;
    Point(14)->OffCode = "*0";
    Point(14)->Type = 128;
    Group(1)->Enabled = 1;
    Group(1)->AckCode = "999";
    General()->SiteName = "Pump Station 7";
    General()->MailPassword = "c2VjcmV0";
    General()->StatusPhoneDest = "P15551234567V\n";
    General()->StatusRepeat = 0x12;
    EncodeDatabase();
  }
  void ExpectDefaultDatabase() {
    EXPECT_EQ(General()->SiteName, "Some Location");
    EXPECT_EQ(Point(0)->Name, "Alarm 1");
    EXPECT_EQ(host.Changed, 0);
  }
};

TEST_F(Rb7DatabaseFile, ImageLayout) {
  FillDatabase();
  BuildDatabaseImage();
  EXPECT_EQ(std::memcmp(DatabaseImage.data() + 3 * 256, Directory(3)->Record, 256), 0);
  EXPECT_EQ(std::memcmp(DatabaseImage.data() + kImagePointsOffset + 4 * 64, Point(4)->Record, 64), 0);
  EXPECT_EQ(std::memcmp(DatabaseImage.data() + kImageGroupsOffset + 64, Group(1)->Record, 64), 0);
  EXPECT_EQ(std::memcmp(DatabaseImage.data() + kImageGeneralOffset, General()->Record, 1024), 0);
  for (int i = 8576; i < kImageSize; ++i) ASSERT_EQ(DatabaseImage[size_t(i)], 0) << i;
  // The stored records go in as they are, not encoded.
  Point(4)->Name = "Edited";
  BuildDatabaseImage();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(DatabaseImage.data() + kImagePointsOffset + 4 * 64)),
            "Tank high");
}

TEST_F(Rb7DatabaseFile, RoundTripsByteForByte) {
  for (bool filled : {false, true}) {
    if (filled) FillDatabase();
    else DefaultDatabase();
    const std::string first = folder.File(filled ? "filled.dat" : "default.dat");
    host.Changed = 1;
    ASSERT_TRUE(WriteDatabaseFile(first));
    EXPECT_EQ(host.Changed, 0);
    const std::string bytes = ReadBytes(first);
    ASSERT_EQ(bytes.size(), size_t(kDatabaseFileSize));
    EXPECT_EQ(bytes.substr(0, 16), "M7352DAT11      ");
    // The general record holds the mail password: the file is its owner's only.
    EXPECT_EQ(fs::status(first).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);

    DefaultDatabase();
    host.FileNamed = 0;
    ASSERT_TRUE(ReadDatabaseFile(first));
    EXPECT_EQ(host.FileNamed, 1);
    EXPECT_EQ(host.Changed, 0);
    EXPECT_EQ(prompts.MessageCount(), 0u);
    const std::string second = folder.File("again.dat");
    ASSERT_TRUE(WriteDatabaseFile(second));
    EXPECT_EQ(ReadBytes(second), bytes) << (filled ? "filled" : "default");
  }
  EXPECT_EQ(General()->SiteName, "Pump Station 7");
  EXPECT_EQ(Point(4)->LowLimit, -200);
  EXPECT_EQ(Point(14)->OffCode, "*0");
  EXPECT_EQ(Directory(3)->Lines[1], "RT12.5/15NV\nW20\n");
  EXPECT_EQ(Directory(17)->Lines[0], "Yops@plant.example\n");
}

TEST_F(Rb7DatabaseFile, MalformedFilesLoadTheDefaultDatabase) {
  FillDatabase();
  const std::string good = folder.File("good.dat");
  ASSERT_TRUE(WriteDatabaseFile(good));
  const std::string bytes = ReadBytes(good);
  struct Case {
    const char* name;
    std::string content;
    const char* message;
  };
  auto withHeader = [&](size_t at, const std::string& text) {
    std::string b = bytes;
    b.replace(at, text.size(), text);
    return b;
  };
  const Case cases[] = {
      {"empty", "", "File is not the correct size"},
      {"short", bytes.substr(0, 9231), "File is not the correct size"},
      {"long", bytes + "x", "File is not the correct size"},
      {"tag", withHeader(0, "M7340DAT"), "Invalid file format"},
      {"version 12", withHeader(8, "12"), "Incompatible file version"},
      {"version 09", withHeader(8, "09"), "Incompatible file version"},
      {"version not a number", withHeader(8, "1x"), "Incompatible file version"},
      {"version blanks", withHeader(8, "  "), "Incompatible file version"},
  };
  for (const Case& c : cases) {
    FillDatabase();
    prompts.Clear();
    const std::string path = folder.File("bad.dat");
    ASSERT_TRUE(platform::WriteFileAtomically(path, c.content));
    host.FileNamed = 0;
    // The check alone tells the same failure and loads nothing.
    EXPECT_EQ(DatabaseFileFault(path), c.message) << c.name;
    EXPECT_EQ(prompts.MessageCount(), 0u) << c.name;
    EXPECT_EQ(ReadBytes(path), c.content) << c.name;
    EXPECT_FALSE(ReadDatabaseFile(path)) << c.name;
    ASSERT_EQ(prompts.MessageCount(), 1u) << c.name;
    EXPECT_EQ(prompts.Messages()[0].caption, "File Read");
    EXPECT_EQ(prompts.Messages()[0].text, c.message) << c.name;
    EXPECT_EQ(prompts.Messages()[0].icon, platform::MsgIcon::Error);
    EXPECT_EQ(host.FileNamed, 0) << c.name;
    ExpectDefaultDatabase();
  }
  EXPECT_EQ(DatabaseFileFault(good), "");
  EXPECT_EQ(DatabaseFileFault(folder.File("none.dat")), "Cannot open\n" + folder.File("none.dat"));
}

TEST_F(Rb7DatabaseFile, VersionTenReadsLikeEleven) {
  FillDatabase();
  const std::string path = folder.File("v10.dat");
  ASSERT_TRUE(WriteDatabaseFile(path));
  std::string bytes = ReadBytes(path);
  bytes[9] = '0';
  ASSERT_TRUE(platform::WriteFileAtomically(path, bytes));
  DefaultDatabase();
  EXPECT_TRUE(ReadDatabaseFile(path));
  EXPECT_EQ(General()->SiteName, "Pump Station 7");
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

TEST_F(Rb7DatabaseFile, MissingFileAndEmptyName) {
  FillDatabase();
  EXPECT_FALSE(ReadDatabaseFile(folder.File("none.dat")));
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, "Cannot open\n" + folder.File("none.dat"));
  ExpectDefaultDatabase();

  FillDatabase();
  prompts.Clear();
  const int emailCalls = host.LoadEmailAccountCalls;
  EXPECT_FALSE(ReadDatabaseFile(""));
  EXPECT_EQ(prompts.MessageCount(), 0u);
  EXPECT_EQ(host.LoadEmailAccountCalls, emailCalls + 1);  // from the default database alone
  ExpectDefaultDatabase();
}

TEST_F(Rb7DatabaseFile, WipedUnitQuestion) {
  DefaultDatabase();
  const std::string path = folder.File("wiped.dat");
  std::string bytes = "M7352DAT11      " + std::string(size_t(kImageSize), '\0');
  ASSERT_TRUE(platform::WriteFileAtomically(path, bytes));

  prompts.QueueAnswer(platform::mrYes);
  host.FileNamed = 0;
  EXPECT_TRUE(ReadDatabaseFile(path));
  ASSERT_EQ(prompts.MessageCount(), 1u);
  const platform::MessageRequest q = prompts.Messages()[0];
  EXPECT_EQ(q.caption, "File Error");
  EXPECT_EQ(q.text,
            "This file appears to be created from a wiped device and may have empty sections. Use it anyway?\n\n"
            "Select YES to use this file.\nSelect NO to abort this file and start with a default database.");
  EXPECT_EQ(q.buttons, unsigned(platform::mbYesNo));
  EXPECT_EQ(q.icon, platform::MsgIcon::Warning);
  EXPECT_EQ(host.Changed, 1);
  EXPECT_EQ(host.FileNamed, 1);
  EXPECT_EQ(Point(0)->Name, "");
  EXPECT_EQ(General()->SiteName, "");
  for (int p = 12; p < 16; ++p) EXPECT_EQ(Point(p)->Period, 30);
  EXPECT_EQ(Point(11)->Period, 0);

  prompts.Clear();
  prompts.QueueAnswer(platform::mrNo);
  EXPECT_TRUE(ReadDatabaseFile(path));
  EXPECT_EQ(prompts.MessageCount(), 1u);
  ExpectDefaultDatabase();
}

TEST_F(Rb7DatabaseFile, ReportDestinationsWithoutNumberAreEmptiedAfterLoading) {
  DefaultDatabase();
  General()->StatusPhoneDest = "P\n";
  General()->StatusTextDest = "G5551234\n";
  General()->NotifyTextDest = "G";
  Directory(16)->Lines[0] = "Y\n";
  Directory(18)->Lines[0] = "Yops@plant.example\n";
  EncodeDatabase();
  const std::string path = folder.File("dest.dat");
  ASSERT_TRUE(WriteDatabaseFile(path));
  ASSERT_TRUE(ReadDatabaseFile(path));
  EXPECT_EQ(General()->StatusPhoneDest, "");
  EXPECT_EQ(General()->StatusTextDest, "G5551234\n");
  EXPECT_EQ(General()->NotifyTextDest, "");
  EXPECT_EQ(Directory(16)->Lines[0], "");
  EXPECT_EQ(Directory(18)->Lines[0], "Yops@plant.example\n");
  General()->StatusPhoneDest = "P5V\n";
  ClearEmptyReportDestinations();
  EXPECT_EQ(General()->StatusPhoneDest, "P5V\n");
}

TEST_F(Rb7DatabaseFile, FailedWriteIsReportedAndKeepsTheChangedFlag) {
  FillDatabase();
  host.Changed = 1;
  const std::string missing = folder.File("no-folder/x.dat");
  EXPECT_FALSE(WriteDatabaseFile(missing));
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(host.Changed, 1);
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "File Write");
  EXPECT_EQ(prompts.Messages()[0].text, "Cannot write\n" + missing);

  // A target that cannot be replaced stays as it was, with no temporary left.
  const std::string blocked = folder.File("blocked.dat");
  fs::create_directories(blocked + "/keep");
  EXPECT_FALSE(WriteDatabaseFile(blocked));
  EXPECT_TRUE(fs::exists(blocked + "/keep"));
  int entries = 0;
  for (const auto& e : fs::directory_iterator(folder.Path())) entries += e.path().filename() != "program";
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(host.Changed, 1);
}

TEST_F(Rb7DatabaseFile, RepairedOldFileIsWrittenBackOnce) {
  DefaultDatabase();
  General()->ApnServer = CarrierApns[2];
  EncodeDatabase();
  const std::string path = folder.File("old.dat");
  ASSERT_TRUE(WriteDatabaseFile(path));
  std::string bytes = ReadBytes(path);
  bytes[16 + kImageGeneralOffset + 108] = 0;
  bytes[16 + kImageGeneralOffset + 109] = 0;
  ASSERT_TRUE(platform::WriteFileAtomically(path, bytes));
  host.DatabaseFile = folder.File("other.dat");

  ASSERT_TRUE(ReadDatabaseFile(path));
  EXPECT_EQ(General()->CarrierPreset, 2);
  EXPECT_EQ(General()->CarrierCode, '3');
  const std::string repaired = ReadBytes(path);
  EXPECT_EQ(uint8_t(repaired[16 + kImageGeneralOffset + 108]), 2);
  EXPECT_EQ(repaired[16 + kImageGeneralOffset + 109], '3');
  EXPECT_FALSE(fs::exists(host.DatabaseFile));
  EXPECT_EQ(host.Changed, 0);
}

}  // namespace
