// The engine core on its own: no window, no widgets. Replies are handed over
// by hand (the engine's hand-over, as a link's worker would), or come from
// the simulated unit behind a pseudo-terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "platform/core/Clock.h"
#include "platform/core/ComPorts.h"
#include "platform/core/Prompt.h"
#include "tests/bench/vesk_unit/SimulatedVeskUnit.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/unitcomm/engine/PgmEngine.h"

namespace {

using unitproto::UnitCommand;

class EngineCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetClock(&clock_);
    ReplyReady = 0;
    MaxSendAttempts = 3;
    RxAccum.Empty();
    MainForm->ResetEditorState();
    MainForm->SerialPortNumber = 3;
    CreateDatabase();
    DefaultDatabase();
    DecodeDatabase();
    PgmUnitStartup();
    engine_ = std::make_unique<PgmEngine>();
    engine_->TimeSliceTimer.SetAutomatic(false);
    engine_->SetLogListBox(&log_);
  }
  void TearDown() override {
    PgmEngine::SetStateLog(nullptr);
    engine_.reset();
    PgmUnitShutdown();
    platform::ClearComPortPaths();
    DestroyDatabase();
    platform::SetClock(nullptr);
  }

  // A reply frame as the unit sends it.
  static std::vector<uint8_t> Reply(uint8_t code, uint8_t arg1, uint8_t arg2, const uint8_t* data, uint8_t units) {
    std::vector<uint8_t> frame(static_cast<size_t>(unitproto::FrameLengthFor(units)));
    unitproto::BuildFrame(frame.data(), 0, code, arg1, arg2, units, data);
    return frame;
  }
  static std::vector<uint8_t> Ack() { return Reply(unitproto::kAcknowledge, 1, 0, nullptr, 0); }
  // The 16 slot records of the configuration replies: a main module with
  // firmware 2.05 in slot 0.
  static std::vector<uint8_t> Slots(bool hardware) {
    uint8_t data[128] = {};
    data[0] = 16;
    data[1] = hardware ? 1 : 2;
    data[2] = hardware ? 3 : 5;
    return Reply(unitproto::ReplyCodeOf(hardware ? UnitCommand::ReadHardwareConfig : UnitCommand::ReadFirmwareConfig),
                 0, 0, data, 1);
  }
  // Hands a reply over as a link's worker does, then runs one tick.
  void ReplyAndTick(const std::vector<uint8_t>& reply) {
    engine_->HandOverReply(reply.data(), int(reply.size()));
    engine_->TimeSliceTimerTimer();
  }
  std::vector<std::string> LogTexts() const {
    std::vector<std::string> out;
    for (int i = 0; i < log_.Count(); ++i) out.push_back(log_.Line(i).substr(10));
    return out;
  }

  platform::FakeClock clock_;
  platform::ScopedScriptedPrompts prompts_;
  StringsLogList log_;
  std::unique_ptr<PgmEngine> engine_;
};

// Once a reply is in, one tick takes the machine through every state that
// has nothing to wait for, up to the next frame's wait: each exchange of a
// database send costs one tick, and the frames, texts and progress are those
// of one state a tick.
TEST_F(EngineCoreTest, OneTickAnExchangeOnceTheReplyIsIn) {
  engine_->SerialPortOpen = 1;  // a COM port that is open already
  engine_->StartOperation(opSendDatabase);
  engine_->TimeSliceTimerTimer();
  // Checks, opening, the connection found up, PROGRAM mode requested.
  EXPECT_EQ(engine_->State, SendState::AwaitProgramMode);
  EXPECT_EQ(engine_->TxFrame[unitproto::fbCommand], UnitCommand::SetMode);
  EXPECT_EQ(engine_->TxFrame[unitproto::fbArg1], 2);

  ReplyAndTick(Ack());
  EXPECT_EQ(engine_->TxFrame[unitproto::fbCommand], UnitCommand::ReadHardwareConfig);
  ReplyAndTick(Slots(true));
  EXPECT_EQ(engine_->TxFrame[unitproto::fbCommand], UnitCommand::ReadFirmwareConfig);
  ReplyAndTick(Slots(false));
  EXPECT_EQ(engine_->TxFrame[unitproto::fbCommand], UnitCommand::PrepareTransfer);
  EXPECT_EQ(engine_->TxFrame[unitproto::fbArg1], 5);
  for (int block = 0; block < 43; ++block) {
    ReplyAndTick(Ack());
    ASSERT_EQ(engine_->State, SendState::AwaitBlock) << block;
    ASSERT_EQ(engine_->TxFrame[unitproto::fbCommand], UnitCommand::WriteDatabaseBlock);
    ASSERT_EQ(engine_->TxFrame[unitproto::fbArg2], block);
    ASSERT_EQ(int(engine_->XferProgressBar.Position), block);
  }
  ReplyAndTick(Ack());  // the last block: RUN mode requested
  EXPECT_EQ(engine_->TxFrame[unitproto::fbCommand], UnitCommand::SetMode);
  EXPECT_EQ(engine_->TxFrame[unitproto::fbArg1], 1);
  EXPECT_EQ(int(engine_->XferProgressBar.Position), 43);
  engine_->SerialPortOpen = 0;  // (the closing state finds no port to close)
  ReplyAndTick(Ack());
  EXPECT_EQ(engine_->SendArmed, 0);
  engine_->TimeSliceTimerTimer();  // nothing armed: the timer stops
  EXPECT_FALSE(engine_->TimeSliceTimer.Enabled());

  const std::vector<std::string> logged = LogTexts();
  const std::vector<std::string> expected = {"Change mode to PROGRAM", "Program mode initiated.",
                                             "Requesting hardware versions.", "Received hardware configuration",
                                             "Requesting firmware versions.",
                                             "Preparing the unit to receive a new database.", "File transfer started.",
                                             "Sending block #1 of 43"};
  ASSERT_GE(logged.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(logged.begin(), logged.begin() + long(expected.size())), expected);
  EXPECT_EQ(logged[logged.size() - 3], "Data transfer complete.");
  EXPECT_EQ(logged[logged.size() - 2], "Change mode to RUN");
  EXPECT_EQ(logged.back(), "Mode Changed.");
}

// Every state change goes through the one setter: with the state log on,
// the road of a send is written change by change; off, nothing is.
TEST_F(EngineCoreTest, TheStateLogShowsEveryChangeOfTheRunningMachine) {
  std::vector<std::string> lines;
  engine_->SerialPortOpen = 1;
  engine_->StartOperation(opSendDatabase);
  engine_->TimeSliceTimerTimer();
  EXPECT_TRUE(lines.empty());
  PgmEngine::SetStateLog([&](const std::string& line) { lines.push_back(line); });
  ReplyAndTick(Ack());
  EXPECT_EQ(lines, (std::vector<std::string>{"send: 11 -> 12", "send: 12 -> 13"}));
  // A late reply steps back and sends again.
  clock_.Advance(engine_->ReplyTimeout + 1);
  lines.clear();
  engine_->TimeSliceTimerTimer();
  EXPECT_EQ(lines, (std::vector<std::string>{"send: 13 -> 12", "send: 12 -> 13"}));
  PgmEngine::SetStateLog(nullptr);
  lines.clear();
  ReplyAndTick(Slots(true));
  EXPECT_TRUE(lines.empty());
}

// The engine's controls hold their values without a form.
TEST_F(EngineCoreTest, ControlsWithoutAFormHoldTheirValues) {
  engine_->SetEventLogLayout();
  EXPECT_TRUE(engine_->SaveBtn.Visible && engine_->StartBtn.Visible && engine_->EventLogMemo.Visible);
  engine_->EventLogMemo.Lines.Add("one");
  engine_->SetCompactLayout();
  EXPECT_FALSE(engine_->EventLogMemo.Visible);
  EXPECT_EQ(engine_->EventLogMemo.Lines.ToVector(), std::vector<std::string>{"one"});
  EXPECT_EQ(engine_->EventSelectBox.Items.Count(), 5);
  EXPECT_EQ(int(engine_->EventSelectBox.ItemIndex), 0);
  EXPECT_EQ(engine_->CloseBtn.Caption, "&Close");
  engine_->StartOperation(opReceiveDatabase);
  EXPECT_EQ(engine_->CloseBtn.Caption, "Cancel");
  EXPECT_TRUE(engine_->TimeSliceTimer.Enabled());
  EXPECT_FALSE(engine_->TimeSliceTimer.Running());  // the tests tick by hand
}

// A whole database write over a pseudo-terminal to the simulated unit, the
// engine alone ticking.
TEST_F(EngineCoreTest, DatabaseWriteToTheSimulatedUnit) {
  bench::SimulatedVeskUnit unit;
  ASSERT_TRUE(unit.StartPty());
  platform::SetComPortPath(3, unit.DevicePath());
  engine_->StartOperation(opSendDatabase);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (engine_->TimeSliceTimer.Enabled() && std::chrono::steady_clock::now() < end) {
    engine_->TimeSliceTimerTimer();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_FALSE(engine_->TimeSliceTimer.Enabled());
  BuildDatabaseImage();
  EXPECT_EQ(unit.Image(), std::vector<uint8_t>(DatabaseImage, DatabaseImage + DatabaseImageSize));
  const auto logged = LogTexts();
  EXPECT_NE(std::find(logged.begin(), logged.end(), "Opening comm port 3"), logged.end());
  EXPECT_NE(std::find(logged.begin(), logged.end(), "Mode Changed."), logged.end());
  EXPECT_EQ(engine_->SerialPortOpen, 0);
}

}  // namespace
