// The real program as a child process against the simulated main module.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/bench/mainmodule/MainModule.h"

namespace {

using mainmodule::GatewayBench;
constexpr uint8_t kAddr = 3;
constexpr size_t npos = std::string::npos;
using Settings = std::map<std::string, std::string>;

// Module time runs from the program's own timer, which a loaded machine
// slows down: instead of a fixed time for the whole count, every line of the
// countdown must follow the one before within kStallMs. Returns the end of
// the line that shows `count`, or npos when the count stalled or the program
// ended.
constexpr int kStallMs = 15000;
size_t WaitForCount(mainmodule::GatewayProcess& process, int count, size_t from = 0) {
  const std::string prefix = "tick, tick, tick --- ";
  for (size_t at = from;;) {
    const size_t number = process.WaitFor(prefix, kStallMs, at);
    if (number == npos) return npos;
    const size_t end = process.WaitFor("\n", kStallMs, number);
    if (end == npos) return npos;
    if (process.Output().substr(number, end - 1 - number) == std::to_string(count)) return end;
    at = end;
  }
}

// The status word without bit 1, the e-mail port's reminder to read its
// state: the port manager sets it at its first 100 ms tick after the start
// and every 5 s after that, in every mode, so a loaded machine may show it
// at any read.
int StatusBesidesPortReminder(mainmodule::MainModule& mm) { return mm.ReadStatus(kAddr).value_or(-1) & ~0x0002; }

TEST(GatewayEndToEnd, StartsInResetAndFollowsProgramThenRun) {
  GatewayBench bench;
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  auto& mm = *bench.master;
  std::string out = bench.process.Output();
  size_t init = out.find("********** Main INIT");
  ASSERT_NE(init, npos);
  EXPECT_LT(init, out.find("SystemTimerInitialize done"));
  EXPECT_LT(out.find("= = = SerialManagerInit."), out.find("= = = LEDManagerInitialize."));
  EXPECT_LT(out.find("= = = LEDManagerInitialize."), out.find("= = = ModuleModeManagerInit."));
  EXPECT_NE(out.find("********** Main COLDGO using address 03"), npos);

  // Reset: bit 15 and, with no configuration loaded, the error condition bit.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(StatusBesidesPortReminder(mm), 0x8040);
  EXPECT_EQ(mm.ReadMode(kAddr), 0);
  // RUN in reset is acknowledged and read back, but changes nothing.
  EXPECT_TRUE(mm.SetMode(kAddr, 1));
  EXPECT_EQ(mm.ReadMode(kAddr), 1);
  EXPECT_EQ(StatusBesidesPortReminder(mm), 0x8040);
  EXPECT_EQ(bench.process.Output().find("WARMGO"), npos);

  ASSERT_TRUE(mm.SetMode(kAddr, 2));
  ASSERT_NE(bench.process.WaitFor("*   ModuleMode set to PROGRAM", 5000), npos);
  ASSERT_NE(bench.process.WaitFor("********** Main WARMGO using address 03", 5000), npos);
  EXPECT_EQ(mm.ReadMode(kAddr), 2);
  EXPECT_EQ(StatusBesidesPortReminder(mm), 0x0040) << "bit 15 clears on PROGRAM";

  ASSERT_TRUE(mm.SetMode(kAddr, 1));
  EXPECT_EQ(mm.ReadMode(kAddr), 1);
  ASSERT_NE(bench.process.WaitFor("Module Mode:: Database loaded", 5000), npos);
  ASSERT_NE(bench.process.WaitFor("sModeMgrRUNNING", 5000), npos);
  // Two networks without a configuration: eth1 is brought up through the helper.
  // eth1 comes up at start-up and again on RUN.
  EXPECT_EQ(bench.HelperCalls("ifup"), (std::vector<std::string>{"eth1", "eth1"}));
  EXPECT_TRUE(bench.HelperCalls("ifdown").empty());
  EXPECT_EQ(mm.BadReplies(), 0);
  EXPECT_TRUE(bench.process.Running());
}

TEST(GatewayEndToEnd, DamagedAndForeignFramesGetNoReply) {
  GatewayBench bench;
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  auto& mm = *bench.master;
  struct Fault {
    const char* name;
    std::function<void()> inject;
  } faults[] = {
      {"bad CRC", [&] { mm.SendBadCrc(kAddr, 0x21); }},
      {"truncated frame", [&] { mm.SendTruncated(kAddr, 0x21, 4); }},
      {"nine data units", [&] { mm.SendUnits(kAddr, 0x21, 9); }},
      {"noise", [&] { mm.SendNoise(50); }},
      {"another module's poll", [&] { mm.Send(5, 0x01, 0, 0); }},
      {"another module's mode command", [&] { mm.Send(5, 0xA1, 2, 0); }},
      {"unknown command", [&] { mm.Send(kAddr, 0x77, 0, 0); }},
      {"a reply of another module", [&] { mm.Send(0, 0x81, 0, 0); }},
  };
  for (auto& f : faults) {
    SCOPED_TRACE(f.name);
    size_t before = mm.Replies().size();
    f.inject();
    // The next reply belongs to this poll: nothing was answered in between.
    auto reply = mm.Request(kAddr, 0x01, 0, 0);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->command, 0x81);
    EXPECT_EQ(mm.Replies().size(), before + 1);
  }
  EXPECT_EQ(mm.ReadMode(kAddr), 0) << "the foreign mode command changed nothing";
  EXPECT_EQ(mm.BadReplies(), 0);
}

TEST(GatewayEndToEnd, AnUndefinedModeInProgrammingReturnsToReset) {
  GatewayBench bench;
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  auto& mm = *bench.master;
  ASSERT_TRUE(mm.SetMode(kAddr, 2));
  size_t at = bench.process.WaitFor("sModeMgrPROGRAMMING", 5000);
  ASSERT_NE(at, npos);
  ASSERT_TRUE(mm.SetMode(kAddr, 7));
  ASSERT_NE(bench.process.WaitFor("*   ModuleMode rxed NOT_PROG [07] command", 5000, at), npos);
  ASSERT_NE(bench.process.WaitFor("sModeMgrRESETTING", 5000, at), npos);
  EXPECT_EQ(mm.ReadMode(kAddr), 0);
  EXPECT_EQ(StatusBesidesPortReminder(mm), 0x8040);
  EXPECT_TRUE(bench.process.Running()) << "the main loop goes on in reset";
}

TEST(GatewayEndToEnd, AutoEighteenHundredModuleSecondsAfterStart) {
  GatewayBench bench(Settings{{"time_scale", "300"}});
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  auto& mm = *bench.master;
  size_t first = WaitForCount(bench.process, 1790);
  ASSERT_NE(first, npos) << bench.process.Output();
  EXPECT_EQ(mm.ReadMode(kAddr), 0);
  size_t zero = WaitForCount(bench.process, 0, first);
  ASSERT_NE(zero, npos) << bench.process.Output().substr(bench.process.Output().size() - 200);
  ASSERT_NE(bench.process.WaitFor("ModuleModeManager state = { sModeMgrAUTO }", 5000, zero), npos);
  ASSERT_NE(bench.process.WaitFor("********** Main WARMGO", 5000, zero), npos);
  std::string out = bench.process.Output();
  EXPECT_EQ(out.find("sModeMgrAUTO"), out.find("sModeMgrAUTO", zero)) << "not in AUTO before the count ran out";
  // The status poll of AUTO brings it back; no mode command was ever given.
  EXPECT_EQ(mm.ReadMode(kAddr), 4);
  EXPECT_TRUE(mm.ReadStatus(kAddr).has_value());
  ASSERT_NE(bench.process.WaitFor("sModeMgrRESETTING", 5000, zero), npos);
  EXPECT_EQ(mm.ReadMode(kAddr), 0);
}

TEST(GatewayEndToEnd, AutoThreeHundredModuleSecondsAfterTheLastPoll) {
  GatewayBench bench(Settings{{"time_scale", "100"}});
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  auto& mm = *bench.master;
  ASSERT_TRUE(mm.SetMode(kAddr, 2));
  ASSERT_NE(WaitForCount(bench.process, 1790), npos);
  ASSERT_TRUE(mm.ReadStatus(kAddr).has_value());
  size_t polled = bench.process.Output().size();
  size_t t290 = WaitForCount(bench.process, 290, polled);
  ASSERT_NE(t290, npos);
  EXPECT_EQ(bench.process.Output().find("tick, tick, tick --- 17", polled), npos) << "the count restarted at 300";
  size_t zero = WaitForCount(bench.process, 0, t290);
  ASSERT_NE(zero, npos);
  ASSERT_NE(bench.process.WaitFor("*   ModuleMode timeout to AUTO mode", 5000, t290), npos);
  ASSERT_NE(bench.process.WaitFor("sModeMgrAUTO_RUN", 5000, t290), npos);
  EXPECT_EQ(mm.ReadMode(kAddr), 4);
  // The next poll leaves AUTO and follows the last command, PROGRAM.
  ASSERT_TRUE(mm.ReadStatus(kAddr).has_value());
  ASSERT_NE(bench.process.WaitFor("*   ModuleMode set to PROGRAM", 5000, zero), npos);
  EXPECT_EQ(mm.ReadMode(kAddr), 2);
}

}  // namespace
