#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vesk/database/AlarmDbaseObject.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/Fileio.h"
#include "vesk/database/ExpandDbaseObject.h"
#include "vesk/database/GeneralDbaseObject.h"
#include "vesk/database/GroupDbaseObject.h"
#include "vesk/database/TextTables.h"

namespace fs = std::filesystem;

namespace {

using namespace std::string_literals;

constexpr int kImageSize = 44032;
constexpr int kGeneralAt = 42240;

AlarmDbaseObject& Point(int p) { return *static_cast<AlarmDbaseObject*>(ObjectTable[41 + p]); }
GeneralDbaseObject& General() { return *static_cast<GeneralDbaseObject*>(ObjectTable[32]); }
GroupDbaseObject& Group(int g) { return *static_cast<GroupDbaseObject*>(ObjectTable[33 + g]); }

std::string ImageBytes(int offset, int length) {
  return std::string(reinterpret_cast<const char*>(DatabaseImage) + offset, size_t(length));
}

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DefaultDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vesk_default_db_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    savedFile_ = MainForm->DatabaseFile;
    CreateDatabase();
    MainForm->Changed = 0;
    DefaultDatabase();
    DecodeDatabase();
  }
  void TearDown() override {
    DestroyDatabase();
    MainForm->DatabaseFile = savedFile_;
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::string savedFile_;
};

TEST_F(DefaultDatabaseTest, ImageHoldsTheMainModuleAndItsBlock) {
  BuildDatabaseImage();
  EXPECT_EQ(ImageBytes(40960, 16), "\x10\x12"s + std::string(14, '\0'));
  for (int slot = 1; slot < 16; ++slot) EXPECT_EQ(ImageBytes(40960 + 16 * slot, 16), std::string(16, '\0')) << slot;
  // Block 0: no PLC register type, file 10, start 0, no protocol, analog, slot 0.
  EXPECT_EQ(ImageBytes(41216, 10), "\x01\xFF\x00\x0A\x00\x00\xFF\x00\x01\x00"s);
  EXPECT_EQ(uint8_t(DatabaseImage[41216 + 14]), 240);
  EXPECT_EQ(uint8_t(DatabaseImage[41216 + 15]), 247);
  for (int b = 1; b < 32; ++b) {
    SCOPED_TRACE(b);
    const int at = 41216 + 16 * b;
    EXPECT_EQ(uint8_t(DatabaseImage[at + 1]), 255);  // register type
    EXPECT_EQ((uint8_t(DatabaseImage[at + 4]) << 8) | uint8_t(DatabaseImage[at + 5]), 16 * b);
    EXPECT_EQ(ImageBytes(at + 6, 4), "\xFF\x00\xFF\xFF"s);  // protocol, bit offset, kind, slot
    EXPECT_EQ(ImageBytes(at + 14, 2), "\x00\x00"s);
  }
  EXPECT_EQ(std::memcmp(DatabaseImage + kGeneralAt, General().Record, 1792), 0);
  EXPECT_EQ(ImageBytes(kGeneralAt, 16), "Default Database");
  EXPECT_EQ(ImageBytes(0, 256), std::string(256, '\0'));
}

TEST_F(DefaultDatabaseTest, MainModulePointsOfBlockZero) {
  struct Row { int type; const char* name; int groupEnable; int inputKind; };
  const Row rows[16] = {
      {80, "Input Supply", 0, 0x4A},     {16, "Power Failure", 0, 0},     {192, "System Alarm", 0, 0},
      {192, "Module Major", 0, 0},       {192, "Module Minor", 0, 0},     {129, "Auto Relay 1", 1, 0},
      {129, "Auto Relay 2", 1, 0},       {193, "Active Shift", 0, 0},     {194, "Group 1 Status", 0, 0},
      {194, "Group 2 Status", 0, 0},     {194, "Group 3 Status", 0, 0},   {194, "Group 4 Status", 0, 0},
      {194, "Group 5 Status", 0, 0},     {194, "Group 6 Status", 0, 0},   {194, "Group 7 Status", 0, 0},
      {194, "Group 8 Status", 0, 0},
  };
  BuildDatabaseImage();
  for (int p = 0; p < 16; ++p) {
    SCOPED_TRACE(p);
    const AlarmDbaseObject& point = Point(p);
    std::string name = rows[p].name;
    EXPECT_EQ(point.Name, name + std::string(16 - name.size(), ' '));
    EXPECT_EQ(point.PointType, rows[p].type);
    EXPECT_EQ(point.GroupEnable, rows[p].groupEnable);
    EXPECT_EQ(point.InputKind, rows[p].inputKind);
    EXPECT_EQ(std::memcmp(DatabaseImage + 8192 + 64 * p, point.Record, 64), 0);
  }
  const AlarmDbaseObject& supply = Point(0);
  EXPECT_EQ(ImageBytes(8192 + 32, 16), "\x00\x00\x0F\xFF\x07\x08\x03\xE8\x00\x00\x0B\xB8\x00\x11\x00\x05"s);
  EXPECT_EQ(ImageBytes(8192 + 52, 1), "\x02"s);
  EXPECT_EQ(ImageBytes(8192 + 54, 8), "\x09\x99\x05\x55\x08\xCD\x06\x21"s);
  EXPECT_EQ(supply.EngPerRaw, float(3000.0 / 4095.0));
  EXPECT_EQ(supply.ValueText(4095), "30.00");
  EXPECT_EQ(supply.UnitsText(), " V");
  // The analog dialog opens on its real range, 0.00 .. 30.00 V.
  EXPECT_DOUBLE_EQ(supply.ReadingMin, 0.0);
  EXPECT_DOUBLE_EQ(supply.ReadingMax, 30.0);
  EXPECT_EQ(Point(5).OnDebounce, 0);
  EXPECT_EQ(Point(5).Latching, 1);
}

TEST_F(DefaultDatabaseTest, EveryOtherPointIsUnusedAndGroupOneIsEnabled) {
  for (int p = 16; p < 512; ++p) {
    ASSERT_EQ(Point(p).PointType, 255) << p;
    ASSERT_EQ(Point(p).Name.substr(0, 8), "unused (") << p;
  }
  EXPECT_EQ(Point(511).Name, "unused (511)    ");
  EXPECT_EQ(Group(0).Enabled, 1);
  EXPECT_EQ(Group(0).Record[32], 1);
  for (int g = 1; g < 8; ++g) EXPECT_EQ(Group(g).Enabled, 0) << g;
  EXPECT_EQ(Group(7).Name, "Default Group 8");
}

TEST_F(DefaultDatabaseTest, DefaultDatabaseMarksTheChangedPoints) {
  // The objects start from zero bytes, so the fixed points and block 0 change.
  EXPECT_EQ(MainForm->Changed, 1);
}

TEST_F(DefaultDatabaseTest, SavedAndReadBackGivesTheSameImage) {
  BuildDatabaseImage();
  const std::string image = ImageBytes(0, kImageSize);
  const fs::path file = dir_ / "new.dat";
  WriteDatabaseFile(file.string());
  EXPECT_EQ(MainForm->Changed, 0);
  const std::string bytes = FileBytes(file);
  ASSERT_EQ(bytes.size(), 44048u);
  EXPECT_EQ(bytes.substr(0, 16), "M7340DAT11      ");
  EXPECT_EQ(bytes.substr(16), image);

  // Scramble the objects, then load the file back.
  DefaultDatabase();
  Point(3).SetType(16, 3, 0);
  General().SiteName = "other";
  uint8_t changed = 0;
  General().Encode(&changed);
  ASSERT_TRUE(ReadDatabaseFile(file.string()));
  BuildDatabaseImage();
  EXPECT_EQ(ImageBytes(0, kImageSize), image);
  EXPECT_EQ(General().SiteName, "Default Database");
  EXPECT_EQ(MainForm->Changed, 0);

  // And once more through a second file: the bytes stay the same.
  const fs::path again = dir_ / "again.dat";
  WriteDatabaseFile(again.string());
  EXPECT_EQ(FileBytes(again), bytes);
}

// A database whose carrier preset lies beyond the table, saved in a file.
fs::path WriteFileWithBadPreset(const fs::path& path, const std::string& apn) {
  General().CarrierPreset = 9;
  General().CellApn = apn;
  uint8_t changed = 0;
  General().Encode(&changed);
  WriteDatabaseFile(path.string());
  return path;
}

TEST_F(DefaultDatabaseTest, CarrierPresetRepairSavesTheOpenFile) {
  const fs::path file = WriteFileWithBadPreset(dir_ / "site.dat", CarrierApns[2]);
  ASSERT_EQ(uint8_t(FileBytes(file)[16 + kGeneralAt + 1230]), 9);
  MainForm->DatabaseFile = file.string();
  ASSERT_TRUE(ReadDatabaseFile(file.string()));
  EXPECT_EQ(General().CarrierPreset, 2);
  EXPECT_EQ(General().CarrierCode, "3");
  EXPECT_EQ(FileBytes(file).substr(16 + kGeneralAt + 1230, 2), "\x02" "3");
}

TEST_F(DefaultDatabaseTest, CarrierPresetWithUnknownApnBecomesOther) {
  const fs::path file = WriteFileWithBadPreset(dir_ / "site.dat", "no.such.apn");
  MainForm->DatabaseFile = file.string();
  ASSERT_TRUE(ReadDatabaseFile(file.string()));
  EXPECT_EQ(General().CarrierPreset, 0);
  EXPECT_EQ(General().CarrierCode, "2");
  EXPECT_EQ(FileBytes(file).substr(16 + kGeneralAt + 1230, 2), "\x00" "2"s);
}

TEST_F(DefaultDatabaseTest, CarrierPresetRepairOfAReceivedDatabaseWritesNoFile) {
  // The user's open file, and a database received from the unit into a
  // temporary file while that name is still the open one.
  const fs::path users = dir_ / "users.dat";
  WriteDatabaseFile(users.string());
  const std::string usersBytes = FileBytes(users);
  const fs::path received = WriteFileWithBadPreset(dir_ / "temporary.dat", CarrierApns[2]);
  const std::string receivedBytes = FileBytes(received);
  MainForm->DatabaseFile = users.string();
  ASSERT_TRUE(ReadDatabaseFile(received.string()));
  EXPECT_EQ(General().CarrierPreset, 2);  // repaired in memory
  EXPECT_EQ(General().Record[1230], 2);
  EXPECT_EQ(FileBytes(users), usersBytes);
  EXPECT_EQ(FileBytes(received), receivedBytes);
}

TEST_F(DefaultDatabaseTest, SenderDefaultFollowsTheSiteName) {
  EXPECT_TRUE(SenderIsDefault());
  EXPECT_EQ(DefaultSenderAddress(), "Default_Database@"s + DefaultSenderDomain);
  General().SiteName = "Pump 2";
  EXPECT_FALSE(SenderIsDefault());
  General().SenderAddress = DefaultSenderAddress();
  EXPECT_TRUE(SenderIsDefault());
}

}  // namespace
