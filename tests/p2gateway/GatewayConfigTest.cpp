// The real program programmed by the simulated main module: configuration
// blocks, network settings, identity, upgrade, clock and LEDs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <string>
#include <sys/stat.h>

#include "p2gateway/src/DbaseMgr.h"
#include "common/unitframe/UnitFrame.h"
#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/bench/mainmodule/MainModule.h"
#include "tests/bench/mainmodule/VeskDatabase.h"

namespace {

using mainmodule::GatewayBench;
using mainmodule::VeskDatabase;
using Settings = std::map<std::string, std::string>;
constexpr uint8_t kAddr = 3;
constexpr size_t npos = std::string::npos;

const Settings kFakeNet = {{"net.fake", "1"},
                           {"net.eth0.mac", "00:1a:2b:3c:4d:5e"},
                           {"net.eth0.ip", "10.0.0.5"},
                           {"net.eth0.running", "1"},
                           {"net.eth1.mac", "00:1a:2b:3c:4d:5f"},
                           {"net.eth1.ip", "192.168.7.20"}};

// The interfaces file as the module's system ships it (all zero).
const char kShippedInterfaces[] =
    "#config file for ifup, ifdown\nauto lo\niface lo inet loopback\n\n# eth0 wired interface\n"
    "allow-hotplug eth0\nauto eth0\niface eth0 inet static\n address 0.0.0.0\n netmask 0.0.0.0\n"
    " network 0.0.0.0\n broadcast 255.255.255.255\n gateway 0.0.0.0\n\n# eth1 wired interface\n"
    "allow-hotplug eth1\nauto eth1\niface eth1 inet static\n address 0.0.0.0\n netmask 0.0.0.0\n"
    " network 0.0.0.0\n broadcast 255.255.255.255\n gateway 0.0.0.0\n";

VeskDatabase FullConfiguration() {
  VeskDatabase db;
  db.SetModule(0, 16);
  db.SetModule(kAddr, 129, 0x04, 0x01);
  db.SetAlarmBlock(0, {.unitId = 1, .registerType = 4, .startRegister = 100, .protocol = 137, .kind = 1,
                       .owner = kAddr, .ip = {10, 0, 0, 50}});
  for (int p = 0; p < 16; ++p) db.SetPoint(p, {.name = "Reg " + std::to_string(p), .type = 160, .highLimit = 900});
  db.SetPoint(511, {.name = "Comm watch", .type = 225});
  db.SetSite("North plant");
  db.SetWebLogin("admin", "pw", 80);
  db.SetGroup(0, "Day crew", true);
  return db;
}

bool SendDirBlock(mainmodule::MainModule& mm, const mainmodule::Block& block) {
  auto ack = mm.WriteDatabaseBlock(kAddr, 0x30, block);
  return ack && *ack == 1;
}

TEST(GatewayConfig, ProgrammingAFullConfigurationAndReadingBackItsCrcs) {
  GatewayBench bench(kFakeNet);
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  auto& mm = *bench.master;
  EXPECT_EQ(mm.ReadBlockCrc(kAddr, 0x05), 0) << "no block file yet";
  EXPECT_EQ(mm.ReadBlockCrc(kAddr, 0x21), 0xFFFF);
  EXPECT_EQ(mm.ReadErrorCondition(kAddr), 1) << "database not loaded";

  VeskDatabase db = FullConfiguration();
  auto blocks = db.Blocks();
  ASSERT_TRUE(mm.Program(kAddr, blocks));
  // ReadMode answers RUN at once; the restart is complete with the database loaded.
  EXPECT_EQ(mm.ReadMode(kAddr), 1);
  ASSERT_NE(bench.process.WaitFor("Module Mode:: Database loaded", 10000), npos);
  ASSERT_NE(bench.process.WaitFor("RemotePC can connect on eth0 using IP address: 10.0.0.5", 5000), npos);
  EXPECT_NE(bench.process.Output().find("PLCs can connect on eth0 using IP address: 10.0.0.5"), npos);
  EXPECT_EQ(mm.ReadErrorCondition(kAddr), 0);
  // Bit 1 (port state changed) is the e-mail port's, which reports itself ready.
  EXPECT_EQ(mm.ReadStatus(kAddr).value_or(-1) & ~0x0002, 0);
  for (auto& [number, bytes] : blocks)
    EXPECT_EQ(mm.ReadBlockCrc(kAddr, uint8_t(number)), unitproto::GetBufferCrc(bytes.data(), 1024)) << number;

  // LED 0 shows RUN (state 2 in both phases) in the last image sent.
  std::string leds = mainmodule::ReadFileText(bench.ledsFile);
  ASSERT_GE(leds.size(), 6u);
  EXPECT_EQ(leds.size() % 6, 0u);
  EXPECT_EQ(uint8_t(leds.back()) & 3, 2);

  // Both addresses are 0.0.0.0 in this configuration: one network on eth0.
  auto status = mm.Request(kAddr, 0x3A, 0, 0);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->Text(), "PLC/WWW Network:\n   MAC = 00:1A:2B:3C:4D:5E\n   IP = 10.0.0.5");
  auto errors = mm.Request(kAddr, 0x3B, 0, 0);
  ASSERT_TRUE(errors);
  EXPECT_EQ(errors->Text(), "");

  // After a restart the stored blocks are loaded, but the error bit stays
  // set until the main module sends block 0x20 again.
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  EXPECT_EQ(mm.ReadErrorCondition(kAddr), 1);
  EXPECT_EQ(mm.ReadBlockCrc(kAddr, 0), unitproto::GetBufferCrc(blocks[0].data(), 1024));
  size_t before = bench.process.Output().size();
  EXPECT_EQ(mm.WriteDatabaseBlock(kAddr, 0x20, blocks[0x20]), 1);
  EXPECT_EQ(mm.ReadErrorCondition(kAddr), 0);
  EXPECT_EQ(bench.process.Output().find("p2dbase20._dat", before), npos) << "the same block is not written again";
  EXPECT_EQ(mm.BadReplies(), 0);
}

TEST(GatewayConfig, NewNetworkSettingsRewriteTheInterfacesAndEndTheProgramOnRun) {
  GatewayBench bench(kFakeNet);
  bench.PutRootFile(kInterfacesFile, kShippedInterfaces);
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  auto& mm = *bench.master;
  ASSERT_TRUE(mm.SetMode(kAddr, 2));
  VeskDatabase db;
  db.SetNetworks({{10, 0, 0, 5}, {255, 255, 255, 0}, {10, 0, 0, 1}, false},
                 {{192, 168, 7, 20}, {255, 255, 0, 0}, {192, 168, 7, 1}, true}, {8, 8, 4, 4});
  ASSERT_TRUE(SendDirBlock(mm, db.DirBlock()));
  EXPECT_EQ(mainmodule::ReadFileText(bench.Root(kInterfacesFile)),
            "#config file for ifup, ifdown\nauto lo\niface lo inet loopback\n\n# eth0 wired interface\n"
            "allow-hotplug eth0\nauto eth0\niface eth0 inet static\n address 10.0.0.5\n netmask 255.255.255.0\n"
            " network 10.0.0.0\n broadcast 10.0.0.255\n gateway 10.0.0.1\n\n# eth1 wired interface\n"
            "allow-hotplug eth1\nauto eth1\niface eth1 inet dhcp\n#address 192.168.7.20\n#netmask 255.255.0.0\n"
            "#network 192.168.0.0\n#broadcast 192.168.255.255\n#gateway 192.168.7.1\n");
  // DHCP on eth1: the resolver file is left to it.
  struct stat st;
  EXPECT_NE(stat(bench.Root(kResolverFile).c_str(), &st), 0);
  EXPECT_EQ(bench.HelperCalls("ifdown"), (std::vector<std::string>{"eth0", "eth1"}));
  EXPECT_EQ(bench.HelperCalls("ifup"), (std::vector<std::string>{"eth1", "eth0", "eth1"}));
  mm.Send(kAddr, 0xA1, 1, 0);  // may end the program before its acknowledgement goes out
  ASSERT_NE(bench.process.WaitFor("Module Mode:: REBOOT required [1]", 5000), npos);
  ASSERT_NE(bench.process.WaitFor("ERROR 1 - GOTTA GO", 5000), npos);
  ASSERT_NE(bench.process.WaitFor("********** Main EXIT", 5000), npos);
  EXPECT_EQ(bench.process.WaitExit(5000), 0);
}

TEST(GatewayConfig, OneNetworkCommentsOutEthOneAndAGatewayByteIsSettingNine) {
  GatewayBench bench(kFakeNet);
  bench.PutRootFile(kInterfacesFile, kShippedInterfaces);
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  auto& mm = *bench.master;
  ASSERT_TRUE(mm.SetMode(kAddr, 2));
  VeskDatabase db;
  mainmodule::InterfaceSpec net{{10, 0, 0, 5}, {255, 255, 255, 0}, {10, 0, 0, 1}, false};
  db.SetNetworks(net, net, {8, 8, 4, 4});
  ASSERT_TRUE(SendDirBlock(mm, db.DirBlock()));
  const std::string golden =
      "#config file for ifup, ifdown\nauto lo\niface lo inet loopback\n\n# eth0 wired interface\n"
      "allow-hotplug eth0\nauto eth0\niface eth0 inet static\n address 10.0.0.5\n netmask 255.255.255.0\n"
      " network 10.0.0.0\n broadcast 10.0.0.255\n gateway 10.0.0.1\n\n# eth1 wired interface\n"
      "#allow-hotplug eth1\n#auto eth1\n#iface eth1 inet static\n#address 10.0.0.5\n#netmask 255.255.255.0\n"
      "#network 10.0.0.0\n#broadcast 10.0.0.255\n#gateway 10.0.0.1\n";
  EXPECT_EQ(mainmodule::ReadFileText(bench.Root(kInterfacesFile)), golden);
  EXPECT_EQ(mainmodule::ReadFileText(bench.Root(kResolverFile)), "nameserver 8.8.4.4\n");
  // Only the first byte of the eth1 gateway changes.
  net.gateway[0] = 11;
  db.SetNetworks({{10, 0, 0, 5}, {255, 255, 255, 0}, {10, 0, 0, 1}, false}, net, {8, 8, 4, 4});
  ASSERT_TRUE(SendDirBlock(mm, db.DirBlock()));
  // The program may end before its acknowledgement of RUN goes out.
  mm.Send(kAddr, 0xA1, 1, 0);
  ASSERT_NE(bench.process.WaitFor("ERROR 9 - GOTTA GO", 5000), npos);
  EXPECT_EQ(bench.process.WaitExit(5000), 0);
}

TEST(GatewayConfig, AnUpgradeArchiveIsReceivedAndEndsTheProgram) {
  GatewayBench bench;
  bench.MakeRootFolder("/home/Vesk/Upgrades");
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  auto& mm = *bench.master;
  std::vector<uint8_t> archive(4 * 1024);
  for (size_t i = 0; i < archive.size(); ++i) archive[i] = uint8_t(i * 13 + i / 1024);
  auto block = [&](size_t i) { return archive.data() + 1024 * i; };
  auto send = [&](size_t i, uint8_t id) {
    auto r = mm.Request(kAddr, 0xC9, kAddr, id, block(i), 8);
    return r && r->command == 0 ? r->arg1 : -1;
  };
  EXPECT_EQ(send(0, 0), 1);
  EXPECT_EQ(send(1, 1), 1);
  EXPECT_EQ(send(1, 1), 1) << "the repeat after a lost acknowledgement";
  EXPECT_EQ(send(2, 2), 1);
  EXPECT_EQ(send(3, 255), 1);
  ASSERT_NE(bench.process.WaitFor("ERROR 1 - GOTTA GO", 5000), npos);
  EXPECT_EQ(bench.process.WaitExit(5000), 0);
  std::string stored = mainmodule::ReadFileText(bench.Root("/home/Vesk/Upgrades/upgrade.tar"));
  EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.end()), archive);
}

TEST(GatewayConfig, WithoutAnUpgradeFolderTheBlocksAreRefused) {
  GatewayBench bench;
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  std::vector<uint8_t> archive(3 * 1024, 0x42);
  EXPECT_EQ(bench.master->SendUpgrade(kAddr, archive), (std::vector<int>{0, 0, 0}));
  ASSERT_NE(bench.process.WaitFor("ERROR 1 - GOTTA GO", 5000), npos);
  EXPECT_EQ(bench.process.WaitExit(5000), 0);
}

TEST(GatewayConfig, IdentityClockAndLedSynchronisation) {
  GatewayBench bench;
  bench.PutRootFile("/home/Vesk/currentVersion.txt", "M7340P2 2 5 0 0 0\n");
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  auto& mm = *bench.master;
  std::string out = bench.process.Output();
  EXPECT_NE(out.find("Module type: M7340P2\nHardware version 1.00, \tSerial Number 1401001"), npos);
  EXPECT_NE(out.find("Firmware version 2.05"), npos);
  auto hw = mm.Request(kAddr, 0x35, 0, 0);
  ASSERT_TRUE(hw);
  EXPECT_EQ(std::vector<uint8_t>(hw->data.begin(), hw->data.begin() + 8),
            (std::vector<uint8_t>{129, 1, 0, 0x00, 0x15, 0x60, 0xA9, 0}));
  auto fw = mm.Request(kAddr, 0x36, 0, 0);
  ASSERT_TRUE(fw);
  EXPECT_EQ(fw->data[1], 2);
  EXPECT_EQ(fw->data[2], 5);

  // SetClock (broadcast, no reply): a short text changes nothing.
  std::string shortText = "2024/05/01 12:34:56";
  std::string text = "2024/05/01 12:34:56 Wed";
  uint8_t data[128] = {};
  memcpy(data, shortText.data(), shortText.size());
  mm.Send(255, 0xB4, 0, 0, data, 1);
  memset(data, 0, sizeof data);
  memcpy(data, text.data(), text.size());
  mm.Send(255, 0xB4, 0, 0, data, 1);
  // SyncLedFlash to another module's address is taken without a reply.
  size_t ledsBefore = mainmodule::ReadFileText(bench.ledsFile).size();
  mm.Send(9, 0xD0, 0xC0, 0);
  auto reply = mm.Request(kAddr, 0x01, 0, 0);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->command, 0x81) << "the first reply belongs to the poll";
  EXPECT_EQ(bench.HelperCalls("date"), std::vector<std::string>{"-s 2024-05-01 12:34:56"});
  // The phase set by the sync goes out on the LED manager's next step.
  bool sent = false;
  for (int i = 0; i < 200 && !sent; ++i) {
    sent = mainmodule::ReadFileText(bench.ledsFile).size() > ledsBefore;
    if (!sent) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(sent);
  EXPECT_EQ(mm.Replies().size(), 3u);
}

// A crash or power cut while a file was being written leaves its temporary
// beside it; the next start removes those of the module's own files, and
// nothing that only looks like one.
TEST(GatewayConfig, StaleTemporariesOfTheModulesFilesAreRemovedAtStartUp) {
  GatewayBench bench;
  const VeskDatabase db = FullConfiguration();
  const mainmodule::Block& block10 = db.AlarmBlock(0x0A);
  bench.PutRootFile("/home/Vesk/DbaseFiles/p2dbase0A._dat", std::string(block10.begin(), block10.end()));
  struct File {
    const char* boardPath;
    bool stale;
  } files[] = {
      {"/home/Vesk/DbaseFiles/p2dbase0A._dat.tmpC8JomN", true},
      {"/home/Vesk/DbaseFiles/p2dbase30._dat.tmp0a9ZzQ", true},
      {"/home/Vesk/DbaseFiles/p2dbase20._dat.tmpQ1w2E3", true},
      {"/home/Vesk/serialfile1.dat.tmpk2Lp0s", true},
      {"/home/Vesk/serialfile2.dat.tmpk2Lp0t", true},
      {"/home/Vesk/Df1/df1d_init.cfg.tmpRt5uVw", true},
      {"/home/Vesk/DbaseFiles/p2dbase0A._dat.tmpC8Jom", false},    // five characters
      {"/home/Vesk/DbaseFiles/p2dbase0A._dat.tmpC8JomNx", false},  // seven
      {"/home/Vesk/DbaseFiles/p2dbase0A._dat.tmp-8JomN", false},   // not one mkostemp makes
      {"/home/Vesk/DbaseFiles/p2dbase40._dat.tmpC8JomN", false},   // no block of the module
      {"/home/Vesk/DbaseFiles/notes.txt.tmpC8JomN", false},
      {"/home/Vesk/serialfile1.dat.bak", false},
  };
  for (const File& f : files) bench.PutRootFile(f.boardPath, "partly written");
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  const std::string out = bench.process.Output();
  for (const File& f : files) {
    SCOPED_TRACE(f.boardPath);
    struct stat st;
    EXPECT_EQ(stat(bench.Root(f.boardPath).c_str(), &st) == 0, !f.stale);
    EXPECT_EQ(out.find("Removed stale temporary file " + bench.Root(f.boardPath) + "\n") != npos, f.stale);
  }
  // The stored block itself is whole and loaded.
  auto crc = bench.master->ReadBlockCrc(kAddr, 0x0A);
  ASSERT_TRUE(crc);
  EXPECT_EQ(*crc, unitproto::GetBufferCrc(block10.data(), block10.size()));
}

}  // namespace
