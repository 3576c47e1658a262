#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/Database.h"
#include "p2gateway/src/DbaseMgr.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/HostSettings.h"
#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/bench/mainmodule/VeskDatabase.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace {

using mainmodule::Block;
using mainmodule::VeskDatabase;

class ConfigBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gwtest::ResetModule();
    root.reset(new mainmodule::TempDir());
    hostOptions.root = root->path();
    mkdir((root->path() + "/home").c_str(), 0755);
    mkdir((root->path() + "/home/Vesk").c_str(), 0755);
    SerialActivateCommandReceiver(SerialCommandHandler);
    SerialActivateCommandReceiver(DbaseMgrCommandHandler);
  }
  void TearDown() override { hostOptions.root = gwtest::Root(); }

  // Calls the handlers with a frame as the main loop would; the reply header.
  static int Handle(uint8_t command, uint8_t arg1, const Block* data = nullptr, uint8_t units = 8) {
    memset(backplaneRx, 0, sizeof backplaneRx);
    unitproto::BuildFrame(backplaneRx, 3, command, arg1, 0, data ? units : 0, data ? data->data() : nullptr);
    return SerialDispatchFrame();
  }
  static int AckArg1() { return backplaneTx[1] == 0 ? backplaneTx[2] : -1; }
  static int Crc() { return (backplaneTx[2] << 8) | backplaneTx[3]; }
  std::string BlockFile(int n) const {
    char name[32];
    snprintf(name, sizeof name, "p2dbase%02X._dat", n);
    return root->path() + "/home/Vesk/DbaseFiles/" + name;
  }
  static void SetNet(const char* mac0, const char* ip0, const char* mac1, const char* ip1) {
    HostSetSetting("net.fake", "1");
    if (mac0) HostSetSetting("net.eth0.mac", mac0);
    if (ip0) HostSetSetting("net.eth0.ip", ip0);
    if (mac1) HostSetSetting("net.eth1.mac", mac1);
    if (ip1) HostSetSetting("net.eth1.ip", ip1);
  }

  std::unique_ptr<mainmodule::TempDir> root;
};

TEST_F(ConfigBlocksTest, BlockCrcsAnswerWhatIsStored) {
  ASSERT_EQ(Handle(UnitCommand::ReadBlockCrc, 0x21), kReplied);
  EXPECT_EQ(backplaneTx[1], 0xA4);
  EXPECT_EQ(Crc(), 0xFFFF) << "not a block number";
  Handle(UnitCommand::ReadBlockCrc, 0x05);
  EXPECT_EQ(Crc(), 0) << "no file";
  VeskDatabase db;
  db.SetPoint(5 * 16 + 3, {.name = "Tank level", .type = 160});
  Handle(UnitCommand::WriteDatabaseBlock, 0x05, &db.AlarmBlock(5));
  EXPECT_EQ(AckArg1(), 1);
  Handle(UnitCommand::ReadBlockCrc, 0x05);
  EXPECT_EQ(Crc(), unitproto::GetBufferCrc(db.AlarmBlock(5).data(), 1024));
  struct stat st;
  ASSERT_EQ(stat(BlockFile(5).c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 1024);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_STREQ(alarmDbase[83].name, "Tank level      ");
  EXPECT_EQ(alarmDbase[83].type, 160);
}

TEST_F(ConfigBlocksTest, RefusedBlocksStoreNothing) {
  Block block(1024, 0x5A);
  Handle(UnitCommand::WriteDatabaseBlock, 0x40, &block);
  EXPECT_EQ(AckArg1(), 0);
  Handle(UnitCommand::WriteDatabaseBlock, 0x21, &block);
  EXPECT_EQ(AckArg1(), 0);
  Handle(UnitCommand::WriteDatabaseBlock, 0x02, &block, 1);
  EXPECT_EQ(AckArg1(), 0) << "a frame of one data unit does not carry a block";
  struct stat st;
  EXPECT_NE(stat(BlockFile(2).c_str(), &st), 0);
}

TEST_F(ConfigBlocksTest, TheDirectoryBlockFileIsPrivate) {
  VeskDatabase db;
  db.SetWebLogin("admin", "secret", 80);
  Handle(UnitCommand::WriteDatabaseBlock, 0x30, &db.DirBlock());
  struct stat st;
  ASSERT_EQ(stat(BlockFile(0x30).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_STREQ(generalDbase.webPassword, "secret");
}

TEST_F(ConfigBlocksTest, AnUnchangedExpanderBlockClearsTheErrorBitButIsNotWritten) {
  systemErrorFlags[kErrorDatabaseNotLoaded] = 1;
  VeskDatabase db;
  // Without a stored block the tables are zero; so is this block's module table,
  // but its block records (kind 255) differ.
  Handle(UnitCommand::WriteDatabaseBlock, 0x20, &db.ExpanderBlock());
  EXPECT_EQ(systemErrorFlags[kErrorDatabaseNotLoaded].load(), 0);
  struct stat st;
  ASSERT_EQ(stat(BlockFile(0x20).c_str(), &st), 0);
  unlink(BlockFile(0x20).c_str());
  systemErrorFlags[kErrorDatabaseNotLoaded] = 1;
  Handle(UnitCommand::WriteDatabaseBlock, 0x20, &db.ExpanderBlock());
  EXPECT_EQ(AckArg1(), 1);
  EXPECT_EQ(systemErrorFlags[kErrorDatabaseNotLoaded].load(), 0);
  EXPECT_NE(stat(BlockFile(0x20).c_str(), &st), 0) << "same records: no file written";
  db.SetModule(3, 129, 0x01, 0x04);
  Handle(UnitCommand::WriteDatabaseBlock, 0x20, &db.ExpanderBlock());
  EXPECT_EQ(stat(BlockFile(0x20).c_str(), &st), 0);
  EXPECT_EQ(expandDbase[3].type, 129);
  EXPECT_EQ(expandDbase[3].majorMask, 1);
  EXPECT_EQ(expandDbase[3].minorMask, 4);
  EXPECT_EQ(almblockDbase[7].kind, 255);
}

TEST_F(ConfigBlocksTest, PointRecordsAreSignExtendedOnlyWhenSigned) {
  VeskDatabase db;
  db.SetPoint(0, {.name = "Signed", .type = 160, .decimals = 1, .isSigned = 1, .rawMin = 0xFFFE, .rawMax = 0x7FFF,
                  .engMin = 0xFF9C, .engMax = 250, .highLimit = 0xFFFE, .lowLimit = 0x8000});
  db.SetPoint(1, {.name = "Sixteen chars!!!", .type = 160, .isSigned = 0, .rawMin = 0xFFFE, .highLimit = 0xFFFE});
  ParseAlarmDbaseFile(db.AlarmBlock(0).data(), 0);
  EXPECT_EQ(alarmDbase[0].rawMin, -2);
  EXPECT_EQ(alarmDbase[0].rawMax, 0x7FFF);
  EXPECT_EQ(alarmDbase[0].highLimit, -2);
  EXPECT_EQ(alarmDbase[0].lowLimit, -32768);
  EXPECT_EQ(alarmDbase[0].engMinRaw, 0xFF9C) << "engineering values are not sign-extended";
  EXPECT_DOUBLE_EQ(alarmDbase[0].engMin, -10.0);
  EXPECT_DOUBLE_EQ(alarmDbase[0].engMax, 25.0);
  EXPECT_EQ(alarmDbase[1].rawMin, 65534);
  EXPECT_EQ(alarmDbase[1].highLimit, 65534);
  EXPECT_STREQ(alarmDbase[1].name, "Sixteen chars!!!");
}

TEST_F(ConfigBlocksTest, TextsOfTheDirectoryBlockAreBoundedByTheirFields) {
  Block d(1024, 'x');  // no zero byte anywhere
  ParseDirDbaseFile(d.data());
  EXPECT_EQ(strlen(dirDbase), 256u);
  EXPECT_EQ(strlen(generalDbase.emailServer), 128u);
  EXPECT_EQ(strlen(generalDbase.webUser), 32u);
  EXPECT_EQ(strlen(generalDbase.webPassword), 32u);
  EXPECT_EQ(strlen(generalDbase.emailPassword), 128u);
  EXPECT_EQ(strlen(generalDbase.siteName), 16u);
  EXPECT_EQ(strlen(generalDbase.unused656), 8u);
  EXPECT_EQ(strlen(groupDbase[7].name), 16u);
  VeskDatabase db;
  db.SetSite("Pump station 4");
  db.SetSerialPort(2, {.protocol = 8, .baudIndex = 5, .parityIndex = 2, .modeBits = 1, .station = 17, .retries = 3,
                       .pollTime = 0x0102, .timeout = 300});
  db.SetGroup(2, "Operators", true);
  ParseDirDbaseFile(db.DirBlock().data());
  EXPECT_STREQ(generalDbase.siteName, "Pump station 4");
  const SerialPortConfig& p = generalDbase.port[1];
  EXPECT_EQ(p.protocol, 8);
  EXPECT_EQ(p.baudIndex, 5);
  EXPECT_EQ(p.parityIndex, 2);
  EXPECT_EQ(p.modeBits, 1);
  EXPECT_EQ(p.stationId, 17);
  EXPECT_EQ(p.retryLimit, 3);
  EXPECT_EQ(p.pollTime, 0x0102);
  EXPECT_EQ(p.timeout, 300);
  EXPECT_STREQ(groupDbase[2].name, "Operators");
  EXPECT_EQ(groupDbase[2].enabled, 1);
  EXPECT_TRUE(generalDbase.oneNetwork) << "both addresses 0.0.0.0";
}

TEST_F(ConfigBlocksTest, TheFirstChangedNetworkSettingIsNumbered) {
  VeskDatabase db;
  db.SetNetworks({{10, 0, 0, 5}, {255, 255, 255, 0}, {10, 0, 0, 1}, false},
                 {{192, 168, 7, 20}, {255, 255, 0, 0}, {192, 168, 7, 1}, false}, {8, 8, 4, 4});
  ParseDirDbaseFile(db.DirBlock().data());
  EXPECT_EQ(IsTcpDbaseDiff(db.DirBlock().data()), 0);
  namespace dir = vesk_dbase::dir;
  struct Case {
    int offset;
    int expected;
  } cases[] = {
      {dir::Eth1Address, 1},     {dir::Eth1Address + 3, 4}, {dir::Eth1Netmask, 5},     {dir::Eth1Gateway, 9},
      {dir::Dns, 13},            {dir::Dns + 3, 16},        {dir::Eth1Dhcp, 17},       {dir::Eth0Address, 18},
      {dir::Eth0Netmask + 1, 23}, {dir::Eth0Gateway, 26},   {dir::Eth0Gateway + 3, 29}, {dir::Eth0Dhcp, 30},
      {dir::WebPort, 0},         {dir::SiteName, 0},
  };
  for (auto& c : cases) {
    Block changed = db.DirBlock();
    changed[size_t(c.offset)] ^= 1;
    EXPECT_EQ(IsTcpDbaseDiff(changed.data()), c.expected) << "offset " << c.offset;
  }
}

TEST_F(ConfigBlocksTest, ANewDirectoryBlockWithOtherAddressesRestartsTheInterfaces) {
  std::string log = root->path() + "/calls.log";
  for (const char* h : {"ifup", "ifdown", "ifconfig"}) {
    mainmodule::WriteStub(root->path() + "/" + h, log);
    HostSetSetting(std::string("cmd.") + h, root->path() + "/" + h);
  }
  VeskDatabase db;
  db.SetNetworks({{10, 0, 0, 5}, {255, 255, 255, 0}, {10, 0, 0, 1}, false},
                 {{10, 0, 0, 5}, {255, 255, 255, 0}, {10, 0, 0, 1}, false}, {1, 1, 1, 1});
  Handle(UnitCommand::WriteDatabaseBlock, 0x30, &db.DirBlock());
  EXPECT_EQ(restartRequired.load(), 1);
  EXPECT_EQ(mainmodule::ReadLines(log),
            (std::vector<std::string>{"eth0", "eth1", "eth0", ""}))
      << "one network: ifdown eth0, ifdown eth1, ifup eth0, ifconfig";
  unlink(log.c_str());
  Handle(UnitCommand::WriteDatabaseBlock, 0x30, &db.DirBlock());
  EXPECT_EQ(restartRequired.load(), 0);
  EXPECT_TRUE(mainmodule::ReadLines(log).empty()) << "nothing changed: no restart";
}

TEST_F(ConfigBlocksTest, RunningAddressesDifferOnlyForStaticInterfaces) {
  VeskDatabase db;
  db.SetNetworks({{10, 0, 0, 5}, {255, 255, 255, 0}, {10, 0, 0, 1}, false},
                 {{192, 168, 7, 20}, {255, 255, 0, 0}, {192, 168, 7, 1}, false}, {8, 8, 4, 4});
  ParseDirDbaseFile(db.DirBlock().data());
  struct Case {
    const char *ip0, *ip1;
    bool dhcp0, dhcp1;
    int expected;
  } cases[] = {
      {"10.0.0.5", "192.168.7.20", false, false, 0}, {"10.0.0.9", "192.168.7.20", false, false, 4},
      {"11.0.0.5", "192.168.7.20", false, false, 1}, {"10.0.0.9", "192.168.7.20", true, false, 0},
      {"10.0.0.5", "192.168.8.20", false, false, 7}, {"10.0.0.5", "192.168.8.20", false, true, 0},
      {"10.0.0.5", nullptr, false, false, 5},
  };
  for (auto& c : cases) {
    HostClearSettings();
    SetNet("00:11:22:33:44:55", c.ip0, "00:11:22:33:44:66", c.ip1);
    generalDbase.eth0Dhcp = c.dhcp0;
    generalDbase.eth1Dhcp = c.dhcp1;
    EXPECT_EQ(IsDbaseIpAddressDifferent(), c.expected) << c.ip0 << " " << (c.ip1 ? c.ip1 : "-");
  }
}

TEST_F(ConfigBlocksTest, ModuleStatusDescribesTheNetworks) {
  struct Case {
    const char* name;
    bool oneNetwork;
    const char *mac0, *ip0, *mac1, *ip1;
    const char* text;
  } cases[] = {
      {"one network", true, "00:1a:2b:3c:4d:5e", "10.0.0.5", nullptr, nullptr,
       "PLC/WWW Network:\n   MAC = 00:1A:2B:3C:4D:5E\n   IP = 10.0.0.5"},
      {"one network, no MAC", true, nullptr, "10.0.0.5", nullptr, nullptr,
       "PLC/WWW Network:\n   MAC = PLC/WWW Network MAC Addr Err\r"},
      {"one network, no IP", true, "00:1a:2b:3c:4d:5e", nullptr, nullptr, nullptr,
       "PLC/WWW Network:\n   MAC = 00:1A:2B:3C:4D:5E\n   IP = PLC/WWW Network IP Addr Err\r"},
      {"two networks", false, "00:1a:2b:3c:4d:5e", "10.0.0.5", "00:1a:2b:3c:4d:5f", "192.168.7.20",
       "PLC Network:\n   MAC = 00:1A:2B:3C:4D:5E\n   IP = 10.0.0.5\nWWW Network:\n   MAC = 00:1A:2B:3C:4D:5F\n"
       "   IP = 192.168.7.20"},
      {"two networks, web MAC missing", false, "00:1a:2b:3c:4d:5e", nullptr, nullptr, "192.168.7.20",
       "PLC Network:\n   MAC = 00:1A:2B:3C:4D:5E\n   IP = PLC Network IP Addr Err\r\nWWW Network:\n   MAC = WWW "
       "Network MAC Addr Err"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostClearSettings();
    SetNet(c.mac0, c.ip0, c.mac1, c.ip1);
    generalDbase.oneNetwork = c.oneNetwork;
    snprintf(plcNetwork, sizeof plcNetwork, "eth0");
    snprintf(wwwNetwork, sizeof wwwNetwork, "%s", c.oneNetwork ? "eth0" : "eth1");
    ASSERT_EQ(Handle(UnitCommand::ReadModuleStatus, 0), kReplied);
    EXPECT_EQ(backplaneTx[1], 0xBA);
    EXPECT_EQ(backplaneTx[4], 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(backplaneTx + 5)), c.text);
    EXPECT_EQ(backplaneTx[5 + 127], 0);
  }
}

TEST_F(ConfigBlocksTest, ModuleErrorsFollowTheMasksOfThisModule) {
  expandDbase[3].majorMask = 0x04;
  expandDbase[3].minorMask = 0x01;
  auto errorsText = [] {
    Handle(UnitCommand::ReadModuleErrors, 0);
    EXPECT_EQ(backplaneTx[1], 0xBB);
    return std::string(reinterpret_cast<char*>(backplaneTx + 5));
  };
  EXPECT_EQ(errorsText(), "");
  SerialProcessMajorMinor(kModuleErrorEmailUndeliverable, true);  // in neither mask
  EXPECT_EQ(SystemErrorConditonPacked(), 0);
  EXPECT_EQ(errorsText(), "");
  SerialProcessMajorMinor(kModuleErrorPlcNetwork, true);
  EXPECT_EQ(SystemErrorConditonPacked(), 0x80);
  EXPECT_EQ(SystemStatusFlagsPacked() & 0x40, 0x40);
  SerialProcessMajorMinor(kModuleErrorWebNetwork, true);
  EXPECT_EQ(SystemErrorConditonPacked(), 0xC0);
  EXPECT_EQ(errorsText(), "Email/Web Network failure\nPLC Network failure\n");
  SerialProcessMajorMinor(kModuleErrorPlcNetwork, false);
  EXPECT_EQ(SystemErrorConditonPacked(), 0x40);
  SerialProcessMajorMinor(kModuleErrorWebNetwork, false);
  EXPECT_EQ(SystemErrorConditonPacked(), 0);
  EXPECT_EQ(errorsText(), "");
  expandDbase[3].minorMask = 0x02;
  snprintf(emailUndeliverableErrorMessage, sizeof emailUndeliverableErrorMessage, "%s",
           "   - Server Account Failure (-19)");
  SerialProcessMajorMinor(kModuleErrorEmailUndeliverable, true);
  EXPECT_EQ(errorsText(), "Email Undeliverable\n   - Server Account Failure (-19)");
}

}  // namespace
