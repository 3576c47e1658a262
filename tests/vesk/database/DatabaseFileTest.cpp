// The database frame: the object table, the image and the database file
// with every header check, the version-10 conversion, the PLC module rule and
// the safe save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/Prompt.h"
#include "vesk/database/AlarmDbaseObject.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/DirectoryDbaseObject.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/ExpandDbaseObject.h"
#include "vesk/database/Fileio.h"
#include "vesk/database/GeneralDbaseObject.h"
#include "vesk/database/GroupDbaseObject.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

DirectoryDbaseObject& Directory(int d) { return *static_cast<DirectoryDbaseObject*>(ObjectTable[d]); }
GeneralDbaseObject& General() { return *static_cast<GeneralDbaseObject*>(ObjectTable[ObjectIndex::General]); }
ExpandDbaseObject& Module(int s) { return *static_cast<ExpandDbaseObject*>(ObjectTable[ObjectIndex::FirstModule + s]); }
AlmBlockDbaseObject& Block(int b) { return *static_cast<AlmBlockDbaseObject*>(ObjectTable[ObjectIndex::FirstBlock + b]); }

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void PutFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string Image() { return std::string(reinterpret_cast<const char*>(DatabaseImage), DatabaseImageSize); }

class DatabaseFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vesk_dbfile_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    MainForm->ResetEditorState();
    CreateDatabase();
    DefaultDatabase();
    DecodeDatabase();
  }
  void TearDown() override {
    DestroyDatabase();
    MainForm->ResetEditorState();
    fs::remove_all(dir_);
  }

  // The bytes of a valid file holding the current database.
  std::string ValidFile() {
    const fs::path p = dir_ / "valid.dat";
    EXPECT_TRUE(WriteDatabaseFile(p.string()));
    return FileBytes(p);
  }

  // Writes a file with the given bytes and reads it; returns the result and
  // leaves the boxes shown in prompts_.
  bool ReadBytes(const std::string& bytes, const std::string& file = "test.dat") {
    PutFile(dir_ / file, bytes);
    return ReadDatabaseFile((dir_ / file).string());
  }

  fs::path dir_;
  platform::ScopedScriptedPrompts prompts_;
};

TEST_F(DatabaseFileTest, ObjectTableFollowsTheIndexMap) {
  for (int i = 0; i < ObjectTableSize; ++i) {
    const bool empty = i == 603 || i == 605;
    EXPECT_EQ(ObjectTable[i] == nullptr, empty) << i;
  }
  EXPECT_EQ(ObjectTable[602], EditAlarm);
  EXPECT_EQ(ObjectTable[604], TransferAlarm);
  EXPECT_NE(EditAlarm, TransferAlarm);
  for (int s = 0; s < ModuleSlotCount; ++s) {
    ASSERT_NE(HardwareInfo[s], nullptr);
    ASSERT_NE(FirmwareInfo[s], nullptr);
  }
  DestroyDatabase();
  for (void* p : ObjectTable) EXPECT_EQ(p, nullptr);
  EXPECT_EQ(EditAlarm, nullptr);
  EXPECT_EQ(HardwareInfo[0], nullptr);
  CreateDatabase();  // for TearDown
}

TEST_F(DatabaseFileTest, NewObjectsHoldZeroBytes) {
  DestroyDatabase();
  CreateDatabase();
  auto zero = [](const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (p[i]) return false;
    return true;
  };
  EXPECT_TRUE(zero(General().Record, sizeof General().Record));
  for (int d = 0; d < 32; ++d) EXPECT_TRUE(zero(Directory(d).Record, 256)) << d;
  for (int p = 0; p < 512; ++p)
    ASSERT_TRUE(zero(static_cast<AlarmDbaseObject*>(ObjectTable[41 + p])->Record, 64)) << p;
  for (int s = 0; s < 16; ++s) EXPECT_TRUE(zero(Module(s).Record, 16)) << s;
  for (int b = 0; b < 32; ++b) EXPECT_TRUE(zero(Block(b).Record, 16)) << b;
  for (int g = 0; g < 8; ++g) EXPECT_TRUE(zero(static_cast<GroupDbaseObject*>(ObjectTable[33 + g])->Record, 64)) << g;
  EXPECT_TRUE(zero(EditAlarm->Record, 64));
  EXPECT_EQ(HardwareInfo[3]->SerialNumber, 0u);
  EXPECT_TRUE(FirmwareInfo[3]->ErrorText.empty());
}

TEST_F(DatabaseFileTest, SavedFileIsTheHeaderAndTheImage) {
  MainForm->Changed = 1;
  const fs::path file = dir_ / "site.dat";
  ASSERT_TRUE(WriteDatabaseFile(file.string()));
  const std::string bytes = FileBytes(file);
  ASSERT_EQ(bytes.size(), 44048u);
  EXPECT_EQ(bytes.substr(0, 16), "M7340DAT11      ");
  EXPECT_EQ(bytes.substr(16), Image());
  // Image block 40 begins with the M1 module record.
  EXPECT_EQ(bytes.substr(16 + 40960, 16), "\x10\x12"s + std::string(14, '\0'));
  EXPECT_EQ(MainForm->Changed, 0);
  EXPECT_EQ(prompts_.MessageCount(), 0u);
  // The records hold passwords: the file is its owner's only.
  EXPECT_EQ(fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
  // Nothing but the file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(DatabaseFileTest, SaveCreatesOneMissingFolderLevel) {
  const fs::path file = dir_ / "new" / "site.dat";
  ASSERT_TRUE(WriteDatabaseFile(file.string()));
  EXPECT_EQ(fs::file_size(file), 44048u);
}

TEST_F(DatabaseFileTest, SaveTwoLevelsDownRaisesAndKeepsTheChangedFlag) {
  MainForm->Changed = 1;
  const fs::path deeper = dir_ / "a" / "b";
  try {
    WriteDatabaseFile((deeper / "site.dat").string());
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(e.what(), "Cannot create " + deeper.string() + ".");
  }
  EXPECT_EQ(MainForm->Changed, 1);
  EXPECT_FALSE(fs::exists(dir_ / "a"));
}

TEST_F(DatabaseFileTest, FailedSaveIsReportedAndKeepsThePreviousFile) {
  const fs::path file = dir_ / "site.dat";
  ASSERT_TRUE(WriteDatabaseFile(file.string()));
  const std::string previous = FileBytes(file);

  // Change the database, then let the write run out of room half way.
  General().SiteName = "Changed Site";
  General().Encode(&MainForm->Changed);
  ASSERT_EQ(MainForm->Changed, 1);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 20000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved_ok = WriteDatabaseFile(file.string());
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(MainForm->Changed, 1);
  EXPECT_EQ(FileBytes(file), previous);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // no temporary left
  const auto m = prompts_.Messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].caption, "File Write");
  EXPECT_EQ(m[0].text, "Cannot write " + file.string() + ". The database was not saved.");
  EXPECT_EQ(m[0].icon, platform::MsgIcon::Error);
}

TEST_F(DatabaseFileTest, SaveOverAFolderIsReported) {
  fs::create_directories(dir_ / "taken.dat");
  MainForm->Changed = 1;
  EXPECT_FALSE(WriteDatabaseFile((dir_ / "taken.dat").string()));
  EXPECT_EQ(MainForm->Changed, 1);
  EXPECT_TRUE(fs::is_directory(dir_ / "taken.dat"));
  ASSERT_EQ(prompts_.MessageCount(), 1u);
  EXPECT_EQ(prompts_.Messages()[0].caption, "File Write");
}

struct RefusedFile {
  const char* what;
  int size;            // file length
  const char* header;  // first bytes written over the valid header
  const char* message;
};

TEST_F(DatabaseFileTest, RefusedFilesGiveTheirMessageAndTheDefaultDatabase) {
  const RefusedFile cases[] = {
      {"one byte short", 44047, nullptr, "File is not the correct size. A default database will be used."},
      {"one byte long", 44049, nullptr, "File is not the correct size. A default database will be used."},
      {"short with a good header", 16, nullptr, "File is not the correct size. A default database will be used."},
      {"empty", 0, nullptr, "File is not the correct size. A default database will be used."},
      {"other model tag", 44048, "M7352DAT11", "Invalid file format. A default database will be used."},
      {"lower-case tag", 44048, "m7340DAT11", "Invalid file format. A default database will be used."},
      {"version 09", 44048, "M7340DAT09", "Incompatible file version. A default database will be used."},
      {"version 12", 44048, "M7340DAT12", "Incompatible file version. A default database will be used."},
      {"version letters", 44048, "M7340DATab", "Incompatible file version. A default database will be used."},
      {"version blanks", 44048, "M7340DAT  ", "Incompatible file version. A default database will be used."},
      {"version 1 and a blank", 44048, "M7340DAT1 ", "Incompatible file version. A default database will be used."},
  };
  // A valid file of a database that differs from the default one.
  General().SiteName = "Loaded Site";
  General().Encode(&MainForm->Changed);
  const std::string valid = ValidFile();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = valid;
    bytes.resize(size_t(c.size), 'x');
    if (c.header) bytes.replace(0, std::strlen(c.header), c.header);
    prompts_.Clear();
    MainForm->Changed = 1;
    General().SiteName = "Scratch";
    General().Encode(&MainForm->Changed);
    EXPECT_FALSE(ReadBytes(bytes));
    const auto m = prompts_.Messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].caption, "File Read");
    EXPECT_EQ(m[0].text, c.message);
    EXPECT_EQ(m[0].icon, platform::MsgIcon::Error);
    EXPECT_EQ(m[0].buttons, unsigned(platform::mbOK));
    EXPECT_EQ(General().SiteName, "Default Database");  // default, decoded
    EXPECT_EQ(MainForm->Changed, 0);
  }
}

TEST_F(DatabaseFileTest, MissingFileNamesItself) {
  const std::string name = (dir_ / "none.dat").string();
  MainForm->Changed = 1;
  EXPECT_FALSE(ReadDatabaseFile(name));
  const auto m = prompts_.Messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].caption, "File Read");
  EXPECT_EQ(m[0].text, "Cannot open " + name + ". A default database will be used.");
  EXPECT_EQ(MainForm->Changed, 0);
  EXPECT_EQ(Module(0).Record[0], ModuleTypes::M1);
}

TEST_F(DatabaseFileTest, EmptyNameGivesTheDefaultDatabaseAndNothingElse) {
  General().SiteName = "Before";
  uint8_t local = 0;
  General().Encode(&local);
  MainForm->Changed = 1;
  MainForm->PlcProtocol = 8;
  MainForm->PlcModuleSlot = 4;
  EXPECT_FALSE(ReadDatabaseFile(""));
  EXPECT_EQ(prompts_.MessageCount(), 0u);
  EXPECT_EQ(MainForm->Changed, 1);
  EXPECT_EQ(MainForm->PlcProtocol, 8);
  EXPECT_EQ(MainForm->PlcModuleSlot, 4);
  // The records hold the default database; the fields are not decoded.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(General().Record), 16), "Default Database");
}

TEST_F(DatabaseFileTest, AcceptedFileIsReadAndDecoded) {
  General().SiteName = "Pump Station";
  General().Encode(&MainForm->Changed);
  std::string bytes = ValidFile();
  DefaultDatabase();
  DecodeDatabase();
  MainForm->Changed = 1;
  EXPECT_TRUE(ReadBytes(bytes));
  EXPECT_EQ(General().SiteName, "Pump Station");
  EXPECT_EQ(MainForm->Changed, 0);
  EXPECT_EQ(prompts_.MessageCount(), 0u);
  // Version 10 is read too.
  bytes.replace(8, 2, "10");
  EXPECT_TRUE(ReadBytes(bytes));
  EXPECT_EQ(General().SiteName, "Pump Station");
}

TEST_F(DatabaseFileTest, VersionTenDirectoriesTurnAmpersandsIntoLineFeeds) {
  std::string bytes = ValidFile();
  const std::string dir0 = "P5551212V\x26W5\x26" "X&";  // "&" after the last command too
  const std::string dir31 = "&&R&";
  bytes.replace(16, dir0.size(), dir0);
  bytes.replace(16 + 31 * 256, dir31.size(), dir31);
  // A point name with "&" is no directory record and stays as it is.
  bytes.replace(16 + 8192, 5, "A&B  ");

  bytes.replace(8, 2, "10");
  ASSERT_TRUE(ReadBytes(bytes));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Directory(0).Record), dir0.size()), "P5551212V\nW5\nX\n");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Directory(31).Record), 4), "\n\nR\n");
  EXPECT_EQ(Directory(0).Lines[0], "P5551212V\n");
  EXPECT_EQ(Directory(0).Lines[2], "X\n");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(static_cast<AlarmDbaseObject*>(ObjectTable[41])->Record), 3), "A&B");

  bytes.replace(8, 2, "11");
  ASSERT_TRUE(ReadBytes(bytes));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Directory(0).Record), dir0.size()), dir0);
}

TEST_F(DatabaseFileTest, ConvertVersion10DirectoryTouchesOnlyThatRecord) {
  std::memset(Directory(4).Record, '&', 256);
  std::memset(Directory(5).Record, '&', 256);
  ConvertVersion10Directory(4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Directory(4).Record), 256), std::string(256, '\n'));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Directory(5).Record), 256), std::string(256, '&'));
}

struct PlcCase {
  const char* what;
  int types[16];       // module type per slot (0 for the rest)
  int protocols[16];   // record byte 9 per slot
  int protocol, slot;  // expected members
};

TEST_F(DatabaseFileTest, PlcModuleMembersFollowTheLastPlcSlot) {
  const PlcCase cases[] = {
      {"P2 in slot 5", {16, 0, 0, 0, 0, 129}, {0, 0, 0, 0, 0, 137}, 137, 5},
      {"P1 in slots 3 and 7", {16, 0, 0, 128, 0, 0, 0, 128}, {0, 0, 0, 14, 0, 0, 0, 15}, 15, 7},
      {"P1 in slot 15", {16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 128}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}, 8, 15},
      {"no PLC module", {16, 64, 80}, {0, 9, 9}, 255, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DefaultDatabase();
    for (int s = 0; s < 16; ++s) {
      Module(s).Record[0] = uint8_t(c.types[s]);
      Module(s).Record[9] = uint8_t(c.protocols[s]);
    }
    std::string bytes = ValidFile();
    MainForm->PlcProtocol = 1;
    MainForm->PlcModuleSlot = 2;
    ASSERT_TRUE(ReadBytes(bytes));
    EXPECT_EQ(MainForm->PlcProtocol, c.protocol);
    EXPECT_EQ(MainForm->PlcModuleSlot, c.slot);
  }
}

TEST_F(DatabaseFileTest, DecodeCopiesThePlcModulesEthernetFlag) {
  Module(6).Record[0] = ModuleTypes::P2;
  Module(6).Record[14] = 1;
  General().Record[1295] = 0;
  MainForm->Changed = 0;
  DecodeDatabase();
  EXPECT_EQ(General().Record[1295], 1);
  EXPECT_EQ(MainForm->Changed, 1);
  // Equal values are left alone.
  MainForm->Changed = 0;
  DecodeDatabase();
  EXPECT_EQ(MainForm->Changed, 0);
  // Other module types do not count.
  Module(6).Record[0] = ModuleTypes::D1;
  Module(6).Record[14] = 0;
  DecodeDatabase();
  EXPECT_EQ(General().Record[1295], 1);
  EXPECT_EQ(MainForm->Changed, 0);
}

TEST_F(DatabaseFileTest, ImageReencodesTheAlarmBlocksOnly) {
  BuildDatabaseImage();
  MainForm->Changed = 0;
  // A block field changed without an encode reaches the image.
  Block(3).PollByte1 = 77;
  // A general field changed without an encode does not.
  General().SiteName = "Not Encoded";
  BuildDatabaseImage();
  EXPECT_EQ(DatabaseImage[ImageOffset::Blocks + 3 * 16 + 14], 77);
  EXPECT_EQ(Block(3).Record[14], 77);
  EXPECT_EQ(MainForm->Changed, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(DatabaseImage + ImageOffset::General), 16), "Default Database");
  // Alarm block 0 of the default database: analog, slot 0, poll bytes 240 and 247.
  const uint8_t* block0 = DatabaseImage + ImageOffset::Blocks;
  EXPECT_EQ(block0[8], 1);
  EXPECT_EQ(block0[9], 0);
  EXPECT_EQ(block0[14], 240);
  EXPECT_EQ(block0[15], 247);
  // The sections sit where the unit expects them.
  EXPECT_EQ(std::memcmp(DatabaseImage + 256 * 7, Directory(7).Record, 256), 0);
  EXPECT_EQ(std::memcmp(DatabaseImage + ImageOffset::Points + 64 * 300,
                        static_cast<AlarmDbaseObject*>(ObjectTable[41 + 300])->Record, 64),
            0);
  EXPECT_EQ(std::memcmp(DatabaseImage + ImageOffset::Modules + 16 * 15, Module(15).Record, 16), 0);
  EXPECT_EQ(std::memcmp(DatabaseImage + ImageOffset::Groups + 64 * 7,
                        static_cast<GroupDbaseObject*>(ObjectTable[40])->Record, 64),
            0);
}

}  // namespace
