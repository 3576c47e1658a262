// The real program as DF1 master: the simulated main module programs it and
// puts it in RUN; the program writes the daemon's configuration file, starts
// the real DF1 daemon on its field port, polls the simulated PLC through it,
// and the main module reads the values and sends a control.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/bench/mainmodule/MainModule.h"
#include "tests/bench/mainmodule/VeskDatabase.h"
#include "tests/bench/plc/Df1Peers.h"
#include "tests/bench/plc/ModbusPeers.h"
#include "tests/p2gateway/GatewayPoints.h"

namespace {

using mainmodule::GatewayBench;
using mainmodule::VeskDatabase;
constexpr uint8_t kAddr = 3;
constexpr size_t npos = std::string::npos;

using gwtest::PointRecord;

std::optional<PointRecord> ReadPoint(mainmodule::MainModule& mm, int block, int offset) {
  return gwtest::ReadPoint(mm, kAddr, block, offset);
}

bool WaitForPoint(mainmodule::MainModule& mm, int block, int offset, int value, int error, int timeoutMs) {
  return gwtest::WaitForPoint(mm, kAddr, block, offset, value, error, timeoutMs);
}

TEST(Df1Gateway, PollsAPlcThroughTheDaemonAndWritesAControl) {
  plcbench::PtyLink link;
  ASSERT_TRUE(link.ok());
  plcbench::Df1Plc plc(link.PathB(), 2, plcbench::Df1Plc::kPlc5);
  ASSERT_TRUE(plc.Start());
  plc.SetWord(7, 10, 1234);
  plc.SetWord(7, 11, 0xFFFE);
  plc.SetWord(3, 0, 0);

  int port = plcbench::FreeLoopbackPort();
  GatewayBench bench({{"net.fake", "1"}, {"net.eth0.ip", "10.0.0.5"}, {"net.eth0.running", "1"},
                      {"time_scale", "2"}, {"df1d.port", std::to_string(port)}});
  plcbench::Df1DaemonProcess daemon(DF1D_BIN, bench.Root("/home/Vesk/Df1"));
  std::string killall = bench.dir.File("bin/killall"), log = bench.dir.File("killall.log");
  plcbench::WriteKillallStub(killall, log, daemon.PidFile(), daemon.Program());
  bench.settings["cmd.killall"] = killall;
  bench.settings["cmd.df1d"] = daemon.Program();
  bench.extraArgs = {"--field1", link.PathA()};
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  auto& mm = *bench.master;
  EXPECT_EQ(mainmodule::ReadLines(log), (std::vector<std::string>{"df1d"})) << "a daemon left from before is ended";

  VeskDatabase db;
  db.SetModule(0, 16);
  db.SetModule(kAddr, 129);
  db.SetAlarmBlock(2, {.unitId = 2, .registerType = 'N', .fileNumber = 7, .startRegister = 10, .protocol = 14,
                       .kind = 1, .owner = kAddr});
  db.SetPoint(32, {.name = "Level", .type = 160, .highLimit = 1000});
  db.SetPoint(33, {.name = "Offset", .type = 160, .isSigned = 1, .highLimit = 1000, .lowLimit = -5});
  db.SetAlarmBlock(3, {.unitId = 2, .registerType = 'B', .fileNumber = 3, .startRegister = 0, .protocol = 14,
                       .kind = 0, .owner = kAddr});
  db.SetPoint(50, {.name = "Pump", .type = 144, .coilOutput = 1});
  db.SetSerialPort(1, {.protocol = 14, .baudIndex = 4, .modeBits = 0, .station = 1, .retries = 2, .pollTime = 5,
                       .timeout = 20});
  ASSERT_TRUE(mm.Program(kAddr, db.Blocks()));
  ASSERT_NE(bench.process.WaitFor("# # # DF1 STARTING UP", 10000), npos) << bench.process.Output();
  ASSERT_NE(bench.process.WaitFor("Df1MasterManager state = { sDF1_Loop }", 10000), npos);
  EXPECT_EQ(mainmodule::ReadFileText(bench.Root("/home/Vesk/Df1/df1d_init.cfg")),
            "13\n1\n" + std::to_string(port) + "\n2\n2\n1\n200\n" + link.PathA() + "\n");

  ASSERT_TRUE(WaitForPoint(mm, 2, 0, 1234, 0, 15000)) << bench.process.Output();
  EXPECT_EQ(ReadPoint(mm, 2, 1)->value, -2);
  EXPECT_EQ(ReadPoint(mm, 2, 0)->state, 0x11);
  EXPECT_TRUE(daemon.Alive());

  auto ack = mm.Request(kAddr, 0xA0, 0x80, 50);  // point 50 (block 3, offset 2) on
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->arg1, 1);
  ASSERT_TRUE(WaitForPoint(mm, 3, 2, 1, 0, 10000));
  EXPECT_EQ(plc.Word(3, 0), 0x0004);

  plc.SetStatus(0x70);  // the processor went to program mode
  ASSERT_TRUE(WaitForPoint(mm, 2, 0, 1234, 0x70, 10000)) << "the PLC's status as the point's error";

  ASSERT_TRUE(mm.SetMode(kAddr, 2));
  ASSERT_NE(bench.process.WaitFor("# # # Df1 shutting down", 10000), npos);
  EXPECT_TRUE(daemon.WaitGone(5000)) << "killall ended the daemon";
  EXPECT_EQ(mainmodule::ReadLines(log).size(), 2u);
  EXPECT_EQ(mm.BadReplies(), 0);
}

}  // namespace
