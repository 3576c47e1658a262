// The monitor against the simulated unit: the unit checked and shown, its
// own point records read once, then the live values every 500 ms into the
// grids and the battery display until it is stopped or stops answering.
#include <cstring>
#include <string>
#include <vector>

#include "rb7/database/AlarmDbaseObject.h"
#include "rb7/database/Database.h"
#include "tests/rb7/unitcomm/EngineFixture.h"

namespace rb7test {
namespace {

using rb7::AlarmDbaseObject;
namespace PointType = rb7::PointType;
using unitproto::UnitCommand;

struct PointDef {
  int type;
  const char* name;
  bool enabled;
};

// The unit's 16 points: inputs 1-10, the supply, the system alarm and the
// four outputs.
const PointDef kPoints[16] = {
    {PointType::DigitalInput, "Door", true},   {PointType::VoltageInput, "Tank", true},
    {PointType::Intrusion, "Zone", true},      {PointType::DigitalInput, "Spare", false},
    {PointType::Unused, "Gone", true},         {PointType::CurrentLoop, "Flow", true},
    {PointType::Intrusion, "Yard", true},      {PointType::Watchdog, "Beat", true},
    {PointType::Totalizer, "Count", true},     {PointType::DigitalInput, "Gate", true},
    {PointType::InternalStatus, "Supply", true}, {PointType::InternalStatus, "System", true},
    {PointType::ManualRelay, "Horn", true},    {PointType::AutoRelay, "Lamp", true},
    {PointType::ManualRelay, "Fan", true},     {PointType::TimedRelay, "Valve", true},
};

// The live values: value and state of each point, and the battery reading
// in the system alarm's record.
struct Live {
  int value, state;
};
const Live kLive[16] = {
    {1, 17},  {2000, 0x51}, {3, 0},  {1, 16},  {0, 0},   {900, 0x90}, {7, 48}, {0, 0x80},
    {42, 0},  {0, 5},       {1, 0},  {0, 0},   {1, 0},   {0, 0},      {0, 0},  {255, 0},
};

class MonitorTest : public Rb7EngineTest {
 protected:
  void SetUp() override {
    Rb7EngineTest::SetUp();
    std::vector<uint8_t> image(size_t(bench::SimulatedRb7Unit::kImageBlocks) * 1024, 0);
    for (int i = 0; i < 16; ++i) {
      AlarmDbaseObject& p = points_[i];
      p.SetType(kPoints[i].type, 0);
      p.Name = kPoints[i].name;
      p.Enabled = kPoints[i].enabled;
      uint8_t changed = 0;
      p.Encode(&changed);
      p.Decode();
      std::memcpy(image.data() + 6 * 1024 + 64 * i, p.Record, 64);
    }
    unit_->SetImage(image);
    unit_->SetRegisters(Registers(3277));
  }
  static std::vector<uint8_t> Registers(int battery) {
    std::vector<uint8_t> r(128, 0);
    for (int k = 0; k < 16; ++k) {
      r[8 * k] = uint8_t(kLive[k].value >> 8);
      r[8 * k + 1] = uint8_t(kLive[k].value);
      r[8 * k + 2] = uint8_t(kLive[k].state);
    }
    r[8 * 11 + 5] = uint8_t(battery >> 8);
    r[8 * 11 + 6] = uint8_t(battery);
    return r;
  }
  size_t RegisterRequests() const { return FramesOf(UnitCommand::ReadRegisterBlock).size(); }
  // Ticks until the grids show the first values.
  bool FirstValuesShown() {
    return TickUntil([&] { return !main_.View.InputGrid.Cell(3, 1).empty(); });
  }
  // Stops the monitor as its Stop button does; a pause under way ends
  // first.
  bool Stop() {
    engine_->CancelButtonClick();
    TickFor(20);
    clock_.Advance(501);
    return RunToEnd();
  }
  std::string In(int col, int row) const { return main_.View.InputGrid.Cell(col, row); }
  std::string Out(int col, int row) const { return main_.View.OutputGrid.Cell(col, row); }

  AlarmDbaseObject points_[16];
};

TEST_F(MonitorTest, TheUnitIsShownAndTheGridsFilledFromItsOwnPointsUntilStopped) {
  StartUnit();
  unit_->SetHardware(32, 2, 5, 5201234);
  unit_->SetFirmwareVersion(1, 20);
  engine_->StartOperation(rb7::opMonitor);
  ASSERT_TRUE(FirstValuesShown());

  EXPECT_EQ(main_.View.SerialNoText.Caption.Get(), "5201234");
  EXPECT_EQ(main_.View.HardwareText.Caption.Get(), "2.05");
  EXPECT_EQ(main_.View.FirmwareText.Caption.Get(), "1.20");
  // Block 6 of the unit, the point records, once.
  const auto blocks = FramesOf(UnitCommand::ReadDatabaseBlock);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0][2], 0);
  EXPECT_EQ(blocks[0][3], 6);
  EXPECT_TRUE(Logged("Waiting for packet #6"));
  EXPECT_EQ(main_.View.InputGrid.rowCount, 13);

  struct Row {
    int row;
    std::string name, value, status;
  };
  const Row rows[] = {
      {1, " Door", " " + points_[0].ValueText(1), " Alarming"},
      {2, " Tank", " " + points_[1].ValueText(2000), " Alarming - Hi"},
      {3, " Zone", " Armed       ", " Idle"},
      {4, " Spare", " ", " disabled"},
      {5, " ", " ", " "},
      {6, " Flow", " " + points_[5].ValueText(900), " Invalid"},
      {7, " Yard", std::string(13, ' '), " Acked"},
      {8, " Beat", " " + points_[7].ValueText(0), " Invalid"},
      {9, " Count", " " + points_[8].ValueText(42), " "},
      {10, " Gate", " " + points_[9].ValueText(0), " unknown"},
      {11, " Supply", " " + points_[10].ValueText(1), " Idle"},
      {12, " System", " " + points_[11].ValueText(0), " Idle"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(In(0, r.row), r.row > 10 ? " (" + std::to_string(r.row) + ")" : " Input " + std::to_string(r.row));
    EXPECT_EQ(In(1, r.row), r.name);
    EXPECT_EQ(In(2, r.row), r.value);
    EXPECT_EQ(In(3, r.row), r.status);
  }
  const char* const outputs[] = {" Horn", " Lamp", " Fan", " Valve"};
  const char* const states[] = {" On", " Off", " Off", " On"};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(Out(0, n), " Output " + std::to_string(n));
    EXPECT_EQ(Out(1, n), outputs[n - 1]);
    EXPECT_EQ(Out(2, n), states[n - 1]);
  }
  EXPECT_TRUE(main_.View.BatteryPanel.Visible.Get());
  EXPECT_EQ(main_.View.BattLevel.Caption.Get(), "12.00V");
  EXPECT_EQ(main_.View.BatteryGauge.Progress.Get(), 96);
  EXPECT_EQ(main_.View.BatteryGauge.ForeColor.Get(), rb7::kClGreen);
  EXPECT_EQ(main_.View.BattLevel6.BrushColor.Get(), rb7::kClGreen);
  EXPECT_TRUE(main_.View.MonitorStartBtn.Enabled.Get());

  // The next request waits 500 ms after the answer; the values follow the
  // unit, and a reading of 1000 hides the battery.
  unit_->SetRegisters(Registers(1000));
  TickFor(50);
  EXPECT_EQ(RegisterRequests(), 1u);
  clock_.Advance(499);
  TickFor(30);
  EXPECT_EQ(RegisterRequests(), 1u);
  clock_.Advance(2);
  ASSERT_TRUE(TickUntil([&] { return !main_.View.BatteryPanel.Visible.Get(); }));
  EXPECT_EQ(RegisterRequests(), 2u);
  EXPECT_EQ(FramesOf(UnitCommand::ReadDatabaseBlock).size(), 1u);

  ASSERT_TRUE(Stop());
  EXPECT_TRUE(Logged("Data transfer aborted."));
  EXPECT_TRUE(Logged("Closing comm port"));
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");
  EXPECT_EQ(engine_->MonitorArmed, 0);
  EXPECT_EQ(engine_->SerialPortOpen, 0);
  EXPECT_EQ(main_.View.DisableCalls, 1);
  EXPECT_EQ(main_.View.EnableCalls, 1);
  // Nothing asks the unit to change its mode.
  EXPECT_TRUE(FramesOf(UnitCommand::SetMode).empty());
}

TEST_F(MonitorTest, AUnitOfAnotherTypeIsRefusedAndNothingElseIsRead) {
  StartUnit();
  for (uint8_t type : {uint8_t(0), uint8_t(31)}) {
    SCOPED_TRACE(int(type));
    unit_->ClearFrames();
    prompts_.Clear();
    unit_->SetHardware(type, 2, 5, 1);
    ASSERT_TRUE(Run(rb7::opMonitor));
    ASSERT_EQ(prompts_.MessageCount(), 1u);
    EXPECT_EQ(MessageTexts()[0], "Invalid device found.\nExpecting a Vantrel Rb7, model M7352.");
    EXPECT_EQ(MessageCaptions()[0], "Read Device Type");
    EXPECT_TRUE(Logged("Received invalid hardware configuration"));
    EXPECT_EQ(unit_->FrameCount(), 1u);
    EXPECT_TRUE(main_.View.InputGrid.cells.empty());
    EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "FAILED");
  }
}

TEST_F(MonitorTest, AReplyForAnotherPageIsAskedAgainAtOnceAndNotShown) {
  StartUnit();
  unit_->SetRegisters(Registers(3277), 1);
  engine_->StartOperation(rb7::opMonitor);
  ASSERT_TRUE(TickUntil([&] { return RegisterRequests() >= 3; }));
  for (const auto& f : FramesOf(UnitCommand::ReadRegisterBlock)) EXPECT_EQ(f[2], 0);
  EXPECT_TRUE(main_.View.InputGrid.Cell(3, 1).empty());
  ASSERT_TRUE(Stop());
}

TEST_F(MonitorTest, StopDuringARegisterRequestEndsAtOnceAndKeepsTheLastGoodExchange) {
  StartUnit();
  unit_->InjectFault({FaultKind::LateReply, UnitCommand::ReadRegisterBlock, 1, -1, 3, 1});
  engine_->StartOperation(rb7::opMonitor);
  ASSERT_TRUE(FirstValuesShown());
  clock_.Advance(501);
  ASSERT_TRUE(TickUntil([&] { return RegisterRequests() == 2; }));
  engine_->CancelButtonClick();
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Logged("Data transfer aborted."));
  EXPECT_TRUE(Logged("Closing comm port"));
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");
  EXPECT_EQ(engine_->SerialPortOpen, 0);
  unit_->ReleaseHeld();
}

TEST_F(MonitorTest, TenUnansweredRegisterRequestsStopTheMonitorAsAFailure) {
  StartUnit();
  unit_->InjectFault({FaultKind::NoReply, UnitCommand::ReadRegisterBlock, 100});
  engine_->StartOperation(rb7::opMonitor);
  ASSERT_TRUE(TickUntil([&] { return RegisterRequests() == 1; }));
  for (size_t n = 1; n <= 10; ++n) ASSERT_TRUE(AfterFrames(3 + n, 1001));  // hardware, firmware, points first
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(RegisterRequests(), 10u);
  for (int n = 1; n <= 9; ++n) EXPECT_TRUE(Logged("Target failed to respond: retry attempt #" + std::to_string(n)));
  EXPECT_TRUE(Logged("Requesting registers (9)"));
  EXPECT_TRUE(Logged("Target failed to respond."));
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "FAILED");
  EXPECT_EQ(engine_->SerialPortOpen, 0);
}

TEST_F(MonitorTest, PointRecordRequestsGoOnCountingFromTheFirmwareRequest) {
  StartUnit();
  // The firmware record takes two sends; the point records then have two
  // sends left before the monitor gives up.
  unit_->InjectFault({FaultKind::NoReply, UnitCommand::ReadFirmwareConfig, 1});
  unit_->InjectFault({FaultKind::NoReply, UnitCommand::ReadDatabaseBlock, 100});
  engine_->StartOperation(rb7::opMonitor);
  ASSERT_TRUE(AfterFrames(2, 1001));
  ASSERT_TRUE(AfterFrames(4, 1001));
  ASSERT_TRUE(AfterFrames(5, 1001));
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(FramesOf(UnitCommand::ReadFirmwareConfig).size(), 2u);
  EXPECT_EQ(FramesOf(UnitCommand::ReadDatabaseBlock).size(), 2u);
  EXPECT_EQ(RegisterRequests(), 0u);
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "FAILED");
}

}  // namespace
}  // namespace rb7test
