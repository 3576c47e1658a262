#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/Update.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/HostSettings.h"
#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace {

using Bytes = std::vector<uint8_t>;

class UpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gwtest::ResetModule();
    root.reset(new mainmodule::TempDir());
    hostOptions.root = root->path();
    mkdir((root->path() + "/home").c_str(), 0755);
    mkdir((root->path() + "/home/Vesk").c_str(), 0755);
    memset(&moduleHwFwInfo, 0, sizeof moduleHwFwInfo);
    UpdateResetArchive();
    SerialActivateCommandReceiver(UpdateCommandHandler);
  }
  void TearDown() override {
    UpdateResetArchive();
    hostOptions.root = gwtest::Root();
  }
  std::string Vesk(const std::string& name) const { return root->path() + "/home/Vesk/" + name; }
  static Bytes Identity(uint8_t type, uint8_t major, uint8_t minor, uint32_t serial) {
    Bytes r(16, 0);
    r[0] = type;
    r[1] = major;
    r[2] = minor;
    r[3] = uint8_t(serial >> 24);
    r[4] = uint8_t(serial >> 16);
    r[5] = uint8_t(serial >> 8);
    r[6] = uint8_t(serial);
    uint16_t crc = unitproto::GetBufferCrc(r.data(), 14);
    r[14] = uint8_t(crc >> 8);
    r[15] = uint8_t(crc);
    return r;
  }
  void PutFile(const std::string& name, const Bytes& b) {
    unlink(Vesk(name).c_str());
    mainmodule::WriteFileText(Vesk(name), std::string(b.begin(), b.end()));
  }
  static int Handle(uint8_t command, uint8_t arg1, uint8_t arg2, const Bytes* data = nullptr) {
    memset(backplaneRx, 0, sizeof backplaneRx);
    unitproto::BuildFrame(backplaneRx, 3, command, arg1, arg2, data ? uint8_t(data->size() / 128) : 0,
                          data ? data->data() : nullptr);
    return SerialDispatchFrame();
  }
  int Block(uint8_t id, const Bytes& data) {
    Handle(UnitCommand::WriteUpgradeFileBlock, 3, id, &data);
    EXPECT_EQ(backplaneTx[1], 0);
    return backplaneTx[2];
  }
  static Bytes Filled(uint8_t v) { return Bytes(1024, v); }

  std::unique_ptr<mainmodule::TempDir> root;
};

TEST_F(UpdateTest, IdentityIsTakenFromTheFirstValidCopyAndRepaired) {
  Bytes a = Identity(129, 2, 1, 2024001), b = Identity(129, 3, 0, 2301777);
  Bytes damaged = a;
  damaged[5] ^= 0xFF;
  struct Case {
    const char* name;
    const Bytes* first;  // nullptr: missing
    const Bytes* second;
    uint32_t serial;
  } cases[] = {
      {"both valid and different: the first wins", &a, &b, 2024001},
      {"only the second valid", &damaged, &b, 2301777},
      {"first missing", nullptr, &b, 2301777},
      {"both damaged: the default", &damaged, &damaged, 1401001},
      {"none: the default", nullptr, nullptr, 1401001},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    unlink(Vesk("serialfile1.dat").c_str());
    unlink(Vesk("serialfile2.dat").c_str());
    if (c.first) PutFile("serialfile1.dat", *c.first);
    if (c.second) PutFile("serialfile2.dat", *c.second);
    ReadSerialNumberFile();
    EXPECT_EQ(moduleHwFwInfo.serialNumber, c.serial);
    std::string f1 = mainmodule::ReadFileText(Vesk("serialfile1.dat"));
    std::string f2 = mainmodule::ReadFileText(Vesk("serialfile2.dat"));
    EXPECT_EQ(f1, f2) << "both copies hold the identity in use";
    ASSERT_EQ(f1.size(), 16u);
    EXPECT_EQ(uint32_t((uint8_t(f1[3]) << 24) | (uint8_t(f1[4]) << 16) | (uint8_t(f1[5]) << 8) | uint8_t(f1[6])),
              c.serial);
    struct stat st;
    ASSERT_EQ(stat(Vesk("serialfile1.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
  }
  ReadSerialNumberFile();
  EXPECT_EQ(moduleHwFwInfo.moduleType, 129);
  EXPECT_EQ(moduleHwFwInfo.hwMajor, 1);
  EXPECT_EQ(moduleHwFwInfo.hwMinor, 0);
}

TEST_F(UpdateTest, HardwareConfigIsWrittenAndReadBack) {
  Bytes data(128, 0);
  data[8] = 129;
  data[9] = 4;
  data[10] = 2;
  data[11] = 0x00, data[12] = 0x1E, data[13] = 0x8E, data[14] = 0x49;  // 2002505
  ASSERT_EQ(Handle(UnitCommand::WriteHardwareConfig, 0, 0, &data), kReplied);
  EXPECT_EQ(backplaneTx[1], 0);
  EXPECT_EQ(backplaneTx[2], 1);
  EXPECT_EQ(backplaneTx[3], 0);
  EXPECT_EQ(backplaneTx[4], 1);
  memset(&moduleHwFwInfo, 0, sizeof moduleHwFwInfo);
  ReadSerialNumberFile();
  Handle(UnitCommand::ReadHardwareConfig, 0, 0);
  EXPECT_EQ(backplaneTx[1], 0xB5);
  EXPECT_EQ(Bytes(backplaneTx + 5, backplaneTx + 13), (Bytes{129, 4, 2, 0x00, 0x1E, 0x8E, 0x49, 0}));
  // A folder that cannot hold the files: Arg2 4.
  hostOptions.root = root->path() + "/nowhere/file";
  mainmodule::WriteFileText(root->path() + "/nowhere", "x");
  Handle(UnitCommand::WriteHardwareConfig, 0, 0, &data);
  EXPECT_EQ(backplaneTx[2], 1);
  EXPECT_EQ(backplaneTx[3], 4);

  // A frame without its data unit carries no identity: nothing is written
  // and the reply says so.
  hostOptions.root = root->path();
  Handle(UnitCommand::WriteHardwareConfig, 0, 0);
  EXPECT_EQ(backplaneTx[1], 0);
  EXPECT_EQ(backplaneTx[3], 4);
  memset(&moduleHwFwInfo, 0, sizeof moduleHwFwInfo);
  ReadSerialNumberFile();
  Handle(UnitCommand::ReadHardwareConfig, 0, 0);
  EXPECT_EQ(Bytes(backplaneTx + 5, backplaneTx + 13), (Bytes{129, 4, 2, 0x00, 0x1E, 0x8E, 0x49, 0}));
}

// A fresh root has no home/ folder yet: start-up creates the folders and
// writes both copies, and a written identity is acknowledged.
TEST_F(UpdateTest, AFreshRootGetsItsIdentityFilesAndFolders) {
  mainmodule::TempDir fresh;
  hostOptions.root = fresh.path();
  ReadSerialNumberFile();
  const std::string folder = fresh.path() + "/home/Vesk/";
  const std::string first = mainmodule::ReadFileText(folder + "serialfile1.dat");
  std::string second = mainmodule::ReadFileText(folder + "serialfile2.dat");
  const Bytes expected = Identity(129, 1, 0, 1401001);
  EXPECT_EQ(Bytes(first.begin(), first.end()), expected);
  EXPECT_EQ(Bytes(second.begin(), second.end()), expected);

  mainmodule::TempDir another;
  hostOptions.root = another.path();
  Bytes data(128, 0);
  data[8] = 129, data[9] = 2, data[10] = 3, data[14] = 7;
  ASSERT_EQ(Handle(UnitCommand::WriteHardwareConfig, 0, 0, &data), kReplied);
  EXPECT_EQ(backplaneTx[2], 1);
  EXPECT_EQ(backplaneTx[3], 0);
  second = mainmodule::ReadFileText(another.path() + "/home/Vesk/serialfile2.dat");
  EXPECT_EQ(Bytes(second.begin(), second.end()), Identity(129, 2, 3, 7));
}

TEST_F(UpdateTest, TheVersionIsFoundBehindTheMarkerWithinTheFirst256Bytes) {
  struct Case {
    std::string text;
    int major, minor;
  } cases[] = {
      {"build 77\nM7340P2 2 5 0 0 0\n", 2, 5},
      {"M7340P2\t10 12 1 2 3", 10, 12},
      {std::string(250, ' ') + "M7340P2 3 4 0 0 0", 0, 0},
      {"M7340P1 3 4 0 0 0", 0, 0},
  };
  for (auto& c : cases) {
    memset(&moduleHwFwInfo, 0, sizeof moduleHwFwInfo);
    moduleHwFwInfo.moduleType = 129;
    mainmodule::WriteFileText(Vesk("currentVersion.txt"), c.text);
    ReadVersionFile();
    Handle(UnitCommand::ReadFirmwareConfig, 0, 0);
    EXPECT_EQ(backplaneTx[1], 0xB6);
    EXPECT_EQ(Bytes(backplaneTx + 5, backplaneTx + 8), (Bytes{129, uint8_t(c.major), uint8_t(c.minor)})) << c.text;
  }
}

TEST_F(UpdateTest, AnUpgradeIsStoredOnceBlockByBlockAndInstalledOnlyWhenComplete) {
  mkdir(Vesk("Upgrades").c_str(), 0755);
  EXPECT_EQ(Block(0, Filled(0xA0)), 1);
  EXPECT_EQ(Block(1, Filled(0xA1)), 1);
  EXPECT_EQ(Block(1, Filled(0xA1)), 1) << "a repeat is acknowledged";
  EXPECT_EQ(Block(2, Filled(0xA2)), 1);
  struct stat st;
  EXPECT_NE(stat(Vesk("Upgrades/upgrade.tar").c_str(), &st), 0) << "not installed before the last block";
  EXPECT_EQ(codeUpdateReceived.load(), 0);
  EXPECT_EQ(Block(255, Filled(0xAF)), 1);
  EXPECT_EQ(codeUpdateReceived.load(), 1);
  std::string archive = mainmodule::ReadFileText(Vesk("Upgrades/upgrade.tar"));
  ASSERT_EQ(archive.size(), 4096u) << "the repeat was written once";
  EXPECT_EQ(uint8_t(archive[1024]), 0xA1);
  EXPECT_EQ(uint8_t(archive[2048]), 0xA2);
  EXPECT_EQ(uint8_t(archive[3072]), 0xAF);
}

TEST_F(UpdateTest, BlocksOutsideResetAreAcknowledgedAndNotStored) {
  mkdir(Vesk("Upgrades").c_str(), 0755);
  for (int mode : {kModeRun, kModeProgram}) {
    moduleMode = mode;
    EXPECT_EQ(Block(0, Filled(1)), 1);
    EXPECT_EQ(Block(255, Filled(2)), 1);
    EXPECT_EQ(codeUpdateReceived.load(), 0);
  }
  struct stat st;
  EXPECT_NE(stat(Vesk("Upgrades/upgrade.tar").c_str(), &st), 0);
  EXPECT_NE(stat(Vesk("Upgrades/upgrade.tar.part").c_str(), &st), 0);
}

TEST_F(UpdateTest, AnArchiveThatCannotBeCreatedRefusesItsBlocksAndLeavesNoOldOne) {
  mkdir(Vesk("Upgrades").c_str(), 0755);
  mainmodule::WriteFileText(Vesk("Upgrades/upgrade.tar"), "an older archive");
  // The temporary archive's name is taken by a folder: it cannot be created.
  mkdir(Vesk("Upgrades/upgrade.tar.part").c_str(), 0755);
  EXPECT_EQ(Block(0, Filled(1)), 0);
  EXPECT_EQ(Block(1, Filled(2)), 0);
  struct stat st;
  EXPECT_NE(stat(Vesk("Upgrades/upgrade.tar").c_str(), &st), 0) << "the older archive is not installed";
  EXPECT_EQ(Block(255, Filled(3)), 0);
  EXPECT_EQ(codeUpdateReceived.load(), 1) << "the program ends all the same";
}

TEST_F(UpdateTest, AFailedBlockIsWrittenByTheRepeatWithTheSameId) {
  // The file size limit lets the third block fail, on a block boundary or
  // after part of it has reached the file; its repeat is then written in its
  // place, whether it is a middle block or the last one.
  const struct {
    const char* what;
    uint8_t id;
    rlim_t limit;
  } cases[] = {
      {"middle block, nothing written", 2, 2048},
      {"middle block, half written", 2, 2560},
      {"last block, half written", 255, 2560},
  };
  for (const auto& c : cases) {
    SetUp();
    mkdir(Vesk("Upgrades").c_str(), 0755);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(Block(0, Filled(0xB0)), 1) << c.what;
    EXPECT_EQ(Block(1, Filled(0xB1)), 1) << c.what;
    struct rlimit small = old;
    small.rlim_cur = c.limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int failed = Block(c.id, Filled(0xB2));
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(failed, 0) << c.what;
    EXPECT_EQ(codeUpdateReceived.load(), 0) << c.what;
    EXPECT_EQ(Block(c.id, Filled(0xB2)), 1) << c.what << ": the repeat is written";
    if (c.id != 255) {
      EXPECT_EQ(Block(255, Filled(0xBF)), 1) << c.what;
    }
    EXPECT_EQ(codeUpdateReceived.load(), 1) << c.what;
    std::string archive = mainmodule::ReadFileText(Vesk("Upgrades/upgrade.tar"));
    std::string expected = std::string(1024, char(0xB0)) + std::string(1024, char(0xB1)) + std::string(1024, char(0xB2));
    if (c.id != 255) expected += std::string(1024, char(0xBF));
    EXPECT_TRUE(archive == expected) << c.what << ": archive of " << archive.size() << " bytes";
    TearDown();
  }
}

TEST_F(UpdateTest, AFirstBlockInTheMiddleStartsANewArchive) {
  mkdir(Vesk("Upgrades").c_str(), 0755);
  Block(0, Filled(1));
  Block(1, Filled(2));
  Block(0, Filled(3));
  Block(255, Filled(4));
  std::string archive = mainmodule::ReadFileText(Vesk("Upgrades/upgrade.tar"));
  ASSERT_EQ(archive.size(), 2048u);
  EXPECT_EQ(archive[0], 3);
}

}  // namespace
