// The VESK editor's own engine reaching the main module through the P2
// module's TCP tunnel: the real p2gateway program in RUN, the simulated main
// module polling it and answering the tunnelled requests with the simulated
// unit's answers.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "common/unitframe/UnitCommand.h"
#include "platform/core/Clock.h"
#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/bench/mainmodule/MainModule.h"
#include "tests/bench/vesk_unit/SimulatedVeskUnit.h"
#include "vesk/database/EditorState.h"
#include "vesk/unitcomm/Pgm.h"
#include "vesk/unitcomm/Timeform.h"

namespace {

constexpr uint8_t kAddr = 3;

class EditorTunnelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tunnelPort_ = mainmodule::FreeLoopbackPort();
    bench_ = std::make_unique<mainmodule::GatewayBench>(std::map<std::string, std::string>{
        {"net.fake", "1"},
        {"net.eth0.mac", "00:1a:2b:3c:4d:5e"},
        {"net.eth0.running", "1"},
        {"net.eth1.mac", "00:1a:2b:3c:4d:5f"},
        {"net.eth1.running", "1"},
        {"net.eth1.ip", "127.0.0.1"},
        {"remotepc.port", std::to_string(tunnelPort_)}});
    ASSERT_TRUE(bench_->Start(P2GATEWAY_BIN)) << bench_->process.Output();
    auto& mm = *bench_->master;
    mm.ServeTunnel(mainmodule::kRemotePcTunnel, [this](const std::vector<uint8_t>& r) { return unit_.Answer(r); });
    ASSERT_TRUE(mm.Program(kAddr, {}));
    ASSERT_NE(bench_->process.WaitFor("RemotePcManager state = { sREMOTEPC_Loop }", 10000), std::string::npos)
        << bench_->process.Output();
    mm.StartPolling(kAddr, 20);

    platform::SetClock(&clock_);
    ReplyReady = 0;
    RxAccum.Empty();
    MainForm->ResetEditorState();
    MainForm->SerialPortNumber = kPortChoiceInternet;
    MainForm->InternetAddress = "127.0.0.1";
    PgmUnitStartup();
    engine_ = std::make_unique<TPgmForm>();
    engine_->TimeSliceTimer.SetAutomatic(false);
    engine_->SetLogListBox(&log_);
    engine_->ClientSocket1.Port = tunnelPort_;
  }
  void TearDown() override {
    engine_.reset();
    PgmUnitShutdown();
    platform::SetClock(nullptr);
    bench_.reset();
  }
  // Runs the engine's ticks (its clock standing still) until cond holds.
  bool TickUntil(const std::function<bool()>& cond, int boundMs = 20000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (std::chrono::steady_clock::now() < end) {
      engine_->TimeSliceTimerTimer();
      if (cond()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return cond();
  }
  bool Finished() { return !engine_->TimeSliceTimer.Enabled(); }
  static platform::TDateTime At(int y, int m, int d, int h, int n, int s) {
    return platform::EncodeDate(y, m, d) + platform::EncodeTime(h, n, s, 0);
  }

  int tunnelPort_ = 0;
  bench::SimulatedVeskUnit unit_;
  std::unique_ptr<mainmodule::GatewayBench> bench_;
  platform::FakeClock clock_;
  platform::ScopedScriptedPrompts prompts_;
  StringsLogList log_;
  std::unique_ptr<TPgmForm> engine_;
};

TEST_F(EditorTunnelTest, TheEditorReadsTheUnitsClockThroughTheModule) {
  const std::string text = "2031/12/24  18:30:05 Wednesday";
  unit_.SetClockText(text);
  TSystemTimeForm form(nullptr);
  engine_->StartOperation(opReadClock);
  ASSERT_TRUE(TickUntil([&] { return Finished(); })) << bench_->process.Output();
  EXPECT_EQ(engine_->ClockText, text);
  EXPECT_EQ(form.SysDate->DateTime(), At(2031, 12, 24, 18, 30, 5));
  EXPECT_TRUE(prompts_.Messages().empty());
  auto requests = bench_->master->TunnelRequests(mainmodule::kRemotePcTunnel);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0][1], uint8_t(unitproto::UnitCommand::ReadClock));
  EXPECT_FALSE(engine_->ClientSocket1.Active()) << "the operation closes its connection";
}

TEST_F(EditorTunnelTest, AnAnswerTheModuleGaveUpOnMakesTheEditorAskAgain) {
  auto& mm = *bench_->master;
  const std::string text = "2030/06/01  07:00:00 Saturday";
  unit_.SetClockText(text);
  TSystemTimeForm form(nullptr);
  // The main module answers the first request after the module's 500 ms.
  mm.QueueTunnelTiming(mainmodule::kRemotePcTunnel, {mainmodule::TunnelTiming::Late, 800});
  engine_->StartOperation(opReadClock);
  ASSERT_TRUE(TickUntil([&] { return mm.TunnelAnswersSent(mainmodule::kRemotePcTunnel) == 1; }));
  // The module dropped it: the editor has nothing until its own deadline.
  for (int i = 0; i < 20; ++i) engine_->TimeSliceTimerTimer();
  EXPECT_FALSE(Finished());
  EXPECT_EQ(ReplyReady, 0);
  clock_.Advance(engine_->ReplyTimeout + 1);
  ASSERT_TRUE(TickUntil([&] { return Finished(); })) << bench_->process.Output();
  EXPECT_EQ(engine_->ClockText, text);
  EXPECT_EQ(mm.TunnelRequests(mainmodule::kRemotePcTunnel).size(), 2u);
  EXPECT_EQ(form.SysDate->DateTime(), At(2030, 6, 1, 7, 0, 0));
}

}  // namespace
