// The monitor and system-information machine against the simulated unit on a
// pseudo-terminal (COM 3), with the fake clock and scripted prompts.
#include <cstring>

#include "common/unitframe/UnitFrame.h"
#include "tests/vesk/unitcomm/EngineFixture.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"
#include "vesk/unitcomm/engine/Monitor.h"
#include "vesk/unitcomm/Timeform.h"

namespace {

using unitproto::UnitCommand;
constexpr uint8_t C(UnitCommand c) { return uint8_t(c); }

// The main window as the machine sees it, both sides.
class MonitorMainWindow : public TestMainWindow, public MonitorWindow {
 public:
  void EnableUnitOperations(bool on) override { unitOperations.push_back(on); }
  void EnableToolControls(bool on) override { toolControls.push_back(on); }
  void EnableMonitorStartBtn() override { ++startButtonEnabled; }
  void StopMonitorButton() override { ++monitorButtonStopped; }
  std::vector<bool> unitOperations, toolControls;
  int startButtonEnabled = 0, monitorButtonStopped = 0;
};

class MonitorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    CreateDatabase();
    DefaultDatabase();
    engine_->SetMainWindow(&window_);
    InstallMonitorMachine(*engine_);
    StartUnitOnPty();
  }
  void TearDown() override {
    EngineTest::TearDown();
    DestroyDatabase();
  }

  // Ticks until the machine disarms; the fake clock moves on whenever the
  // machine waits for its poll interval.
  bool RunToEnd() {
    return TickUntil([this] {
      if (engine_->State == 81) clock_.Advance(501);
      return !engine_->MonitorArmed;
    });
  }
  // Ticks until the monitor has drawn its rows n more times (the last row's
  // reference cell is written once a drawing) and pauses before the next
  // poll.
  bool Polls(int n) {
    const int before = window_.grid.writes[{0, 16}];
    return TickUntil([&] {
      const bool pausing = engine_->State == MonitorState::Pause;
      const bool drawn = window_.grid.writes[{0, 16}] >= before + n;
      if (pausing && !drawn) clock_.Advance(501);
      return drawn && pausing;
    });
  }
  std::string Cell(int col, int row) { return window_.grid.Cell(col, row); }
  int Count(UnitCommand c) {
    int n = 0;
    for (uint8_t code : unit_->Commands()) n += code == C(c);
    return n;
  }

  MonitorMainWindow window_;
};

// ---- system information ----

TEST_F(MonitorTest, SystemInformationWithOldFirmwareShowsTheModulesWithoutTexts) {
  unit_->SetMainFirmware(1, 8);
  unit_->SetModule(2, 33, 1, 0, 42, 2, 10);  // a W2 where the database has a T1
  unit_->SetModuleTexts(2, "should not be read", "");
  table::Module(2).SetModuleType(ModuleTypes::T1);
  TSystemTimeForm clock(nullptr);
  SystemTimeForm = &clock;

  // The hardware reply is held while the clock dialog is looked at (the
  // whole exchange may otherwise end within the first tick).
  unit_->InjectFault({bench::SimulatedVeskUnit::FaultKind::LateReply, C(UnitCommand::ReadHardwareConfig), 1});
  engine_->StartOperation(opSystemInformation);
  ASSERT_TRUE(TickUntil([&] { return unit_->HasHeldReply(); }));
  EXPECT_FALSE(clock.ReadBtn->isEnabled());  // the clock dialog waits meanwhile
  unit_->ReleaseHeld();
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(clock.ReadBtn->isEnabled());

  EXPECT_EQ(Count(UnitCommand::ReadModuleStatus) + Count(UnitCommand::ReadModuleErrors), 0);
  EXPECT_EQ(window_.resultsCaption, "Connected Modules");
  EXPECT_EQ(Cell(0, 3), " 2");
  EXPECT_EQ(Cell(1, 3), " W2");
  EXPECT_EQ(Cell(2, 3), " 0000042");
  EXPECT_EQ(Cell(3, 3), " 1.00");
  EXPECT_EQ(Cell(4, 3), " 2.10");
  EXPECT_EQ(FirmwareInfo[2]->ErrorText, " T1 module in database");
  EXPECT_EQ(FirmwareInfo[0]->ErrorText, "");  // the main module matches
  EXPECT_EQ(Cell(1, 5), " --");                // an empty slot
  EXPECT_EQ(Cell(2, 5), " ");
  // Controls off while it ran, on again at its end; the port is closed.
  EXPECT_EQ(window_.unitOperations, (std::vector<bool>{false, true}));
  EXPECT_EQ(window_.toolControls, (std::vector<bool>{false, true}));
  EXPECT_EQ(window_.startButtonEnabled, 1);
  EXPECT_FALSE(engine_->SerialPortOpen);
}

TEST_F(MonitorTest, SystemInformationFromFirmware109ReadsStatusAndErrorTexts) {
  unit_->SetMainFirmware(1, 9);
  unit_->SetModuleTexts(0, "Running", "Battery low\nCheck supply");
  unit_->SetModule(4, 64, 2, 1, 77, 1, 1);
  unit_->SetModuleTexts(4, "D1 ok", "");
  unit_->SetModule(5, 80, 255, 0, 78, 1, 1);  // hardware major 255: not asked
  table::Module(4).SetModuleType(ModuleTypes::D1);
  table::Module(5).SetModuleType(ModuleTypes::A1);

  engine_->StartOperation(opSystemInformation);
  ASSERT_TRUE(RunToEnd());

  std::vector<uint8_t> expected = {C(UnitCommand::ReadHardwareConfig), C(UnitCommand::ReadFirmwareConfig),
                                   C(UnitCommand::ReadModuleStatus),   C(UnitCommand::ReadModuleStatus),
                                   C(UnitCommand::ReadModuleErrors),   C(UnitCommand::ReadModuleErrors)};
  EXPECT_EQ(unit_->Commands(), expected);
  auto frames = unit_->Frames();
  EXPECT_EQ(frames[2].bytes[unitproto::fbArg1], 0);
  EXPECT_EQ(frames[3].bytes[unitproto::fbArg1], 4);
  EXPECT_EQ(FirmwareInfo[0]->StatusText, "Running");
  EXPECT_EQ(FirmwareInfo[0]->ErrorText, "Battery low\nCheck supply");
  EXPECT_EQ(FirmwareInfo[4]->StatusText, "D1 ok");
  EXPECT_EQ(Cell(5, 1), "Running");
  // Two error lines and one status line make the row three lines high.
  EXPECT_EQ(window_.grid.heights[1], 3 * 18);
  EXPECT_EQ(window_.grid.heights[5], 18);
}

TEST_F(MonitorTest, ModuleTextsAreBoundedByTheDataBytes) {
  engine_->OpenConnection();
  ASSERT_TRUE(TickUntil([this] { return engine_->SerialPortOpen != 0; }));
  // A longer reply earlier left bytes behind the data of the next one.
  uint8_t stale[unitproto::kMaxFrameLength];
  std::memset(stale, 'A', sizeof stale);
  engine_->HandOverReply(stale, sizeof stale);
  uint8_t data[128];
  std::memset(data, 'B', sizeof data);
  uint8_t reply[135];
  unitproto::BuildFrame(reply, 0, 0xBA, 1, 0, 1, data);
  engine_->HandOverReply(reply, sizeof reply);

  engine_->MonitorArmed = 1;
  engine_->BlockIndex = 1;
  engine_->State = 36;
  engine_->Deadline = platform::TickMs() + 3000;
  engine_->TimeSliceTimerTimer();
  EXPECT_EQ(FirmwareInfo[1]->StatusText, std::string(128, 'B'));
  EXPECT_EQ(engine_->State, 35u);
}

TEST_F(MonitorTest, AnInvalidDeviceIsReportedAndStopsOnlyTheMonitor) {
  struct Case {
    int operation;
    int buttonStopped;
  } cases[] = {{opMonitor, 1}, {opSystemInformation, 0}};
  unit_->SetModule(0, 48, 1, 0, 1, 1, 9);
  for (const auto& c : cases) {
    prompts_.Clear();
    window_.monitorButtonStopped = 0;
    engine_->StartOperation(c.operation);
    ASSERT_TRUE(RunToEnd());
    auto shown = prompts_.Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Read Device Type");
    EXPECT_EQ(shown[0].text, "Invalid device found.\nExpected Vantrel Vesk, model M7356.");
    EXPECT_EQ(shown[0].icon, platform::MsgIcon::Error);
    EXPECT_EQ(window_.monitorButtonStopped, c.buttonStopped) << c.operation;
    EXPECT_TRUE(Logged("Received invalid hardware configuration: 0x30"));
    EXPECT_FALSE(engine_->SerialPortOpen);
  }
}

TEST_F(MonitorTest, UnansweredConfigurationRequestsEndInACommunicationsFailure) {
  unit_->InjectFault({bench::SimulatedVeskUnit::FaultKind::NoReply, C(UnitCommand::ReadHardwareConfig), 10});
  engine_->StartOperation(opSystemInformation);
  ASSERT_TRUE(TickUntil([&] {
    // Time moves on only once the frame is at the unit and the port has
    // finished writing it (a send while one is outstanding is dropped).
    if (engine_->State == 31 && SentAndAtUnit(size_t(engine_->SendCount))) clock_.Advance(3001);
    return !engine_->MonitorArmed;
  }));
  // Sent again without a message after each late reply; the fourth send
  // exceeds the limit (and may still be on its way to the unit).
  EXPECT_TRUE(WaitUntil([&] { return Count(UnitCommand::ReadHardwareConfig) >= 4; }));
  EXPECT_EQ(Count(UnitCommand::ReadHardwareConfig), 4);
  EXPECT_EQ(CountLogged("Target failed to respond: retry attempt #1"), 0);
  EXPECT_TRUE(Logged("Communications failure."));
  EXPECT_EQ(engine_->pgmstatus.Caption, "Check the connections to the unit.");
  EXPECT_FALSE(engine_->SerialPortOpen);
}

// ---- the monitor ----

TEST_F(MonitorTest, PointStatesByTypeFamily) {
  using namespace PointTypes;
  struct Case {
    int type, state;
    const char* text;
  } cases[] = {
      {DigitalInput, 0, " Idle"},        {DigitalInput, 16, " Alarming"},      {DigitalInput, 17, " Alarming"},
      {PlcBit, 48, " Acked"},            {RemoteComm, 113, " Acked"},          {DigitalInput, 0x80, " Invalid"},
      {VoltageInput, 0, " Idle"},        {VoltageInput, 16, " Alarming - Lo"}, {CurrentLoop, 17, " Alarming - Hi"},
      {PlcRegister, 80, " Alarming - Lo"}, {RfInput, 81, " Alarming - Hi"},  {RemoteRssi, 48, " Acked - Lo"},
      {RemoteAnalog, 113, " Acked - Hi"}, {VoltageInput, 0x91, " Invalid"}, {VoltageInput, 5, " unknown"},
      {InternalStatus, 2, " unknown"},   {Relay, 0x80, " Invalid"},           {Relay, 17, " -"},
      {Totalizer, 0, " -"},
  };
  for (const auto& c : cases) EXPECT_EQ(PointStateText(c.type, c.state), c.text) << c.type << " " << c.state;
}

TEST_F(MonitorTest, MonitorRowsWithTheEditorsDefinitions) {
  using namespace PointTypes;
  unit_->SetMainFirmware(1, 8);
  uint8_t* changed = &MainForm->Changed;
  auto define = [&](int p, int type, const char* name, int groupEnable) {
    AlarmDbaseObject& point = table::Point(p);
    point.SetType(type, p, 0);
    point.Name = name;
    point.GroupEnable = groupEnable;
    point.Encode(changed);
    point.Decode();
  };
  define(16, DigitalInput, "Door", 1);
  define(17, VoltageInput, "Tank level", 1);
  define(18, DigitalInput, "Spare input", 0);
  define(20, DigitalInput, "Pump", 1);
  uint8_t values[128] = {};
  values[0 * 8 + 2] = 17;   // Door: alarming
  values[1 * 8 + 2] = 17;   // Tank level: alarming high
  values[2 * 8 + 2] = 17;   // disabled point
  values[4 * 8 + 2] = 0x80; // Pump: invalid
  unit_->SetPointValues(1, values);
  unit_->SetPointValues(0, values);

  engine_->MonitorBlock = 0;
  engine_->StartOperation(opMonitor);
  ASSERT_TRUE(Polls(1));
  EXPECT_EQ(window_.resultsCaption, "Monitored Data from VESK Modules");
  EXPECT_EQ(Count(UnitCommand::ReadDatabaseBlock), 0);  // firmware 1.08: the editor's own points
  EXPECT_EQ(Cell(0, 1), " 0-1");
  for (int row = 6; row <= 16; ++row) EXPECT_EQ(Cell(4, row), " -") << row;
  EXPECT_NE(Cell(4, 5), " -");

  engine_->MonitorBlock = 1;
  engine_->MonitorBlockChanged = 1;
  ASSERT_TRUE(Polls(1));
  EXPECT_EQ(unit_->Frames().back().bytes[unitproto::fbArg1], 1);
  EXPECT_EQ(Cell(0, 1), " 1-1");
  EXPECT_EQ(Cell(1, 1), " Door            ");
  EXPECT_EQ(Cell(4, 1), " Alarming");
  EXPECT_EQ(Cell(4, 2), " Alarming - Hi");
  EXPECT_EQ(Cell(2, 2), " Voltage Input");
  EXPECT_EQ(Cell(3, 3), " - -");
  EXPECT_EQ(Cell(4, 3), " disabled");
  EXPECT_EQ(Cell(2, 4), " not available");
  EXPECT_EQ(Cell(4, 4), " ");
  EXPECT_EQ(Cell(4, 5), " Invalid");
  EXPECT_TRUE(engine_->MonitorArmed);

  // Stopping ends the run, closes the port and gives the controls back.
  engine_->AbortRequest = 1;
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Logged("Data transfer aborted."));
  EXPECT_FALSE(engine_->SerialPortOpen);
  EXPECT_EQ(window_.unitOperations.back(), true);
}

TEST_F(MonitorTest, FromFirmware109TheDefinitionsComeFromTheUnit) {
  unit_->SetMainFirmware(1, 9);
  std::vector<uint8_t> image(size_t(43) * 1024, 0);
  // Block 2's point records sit in image block 10; point 0 is a named
  // digital input that reports to a group.
  uint8_t* rec = image.data() + 10 * 1024;
  std::memset(rec, ' ', 16);
  std::memcpy(rec, "From unit", 9);
  rec[25] = 1;
  rec[48] = PointTypes::DigitalInput;
  for (int p = 1; p < 16; ++p) image[10 * 1024 + 64 * p + 48] = PointTypes::Unused;
  unit_->SetImage(image);
  uint8_t values[128] = {};
  values[2] = 16;
  values[4] = 2;  // a PLC error code
  unit_->SetPointValues(2, values);

  engine_->MonitorBlock = 2;
  engine_->StartOperation(opMonitor);
  ASSERT_TRUE(Polls(1));
  auto frames = unit_->Frames();
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(frames[2].bytes[unitproto::fbCommand], C(UnitCommand::ReadDatabaseBlock));
  EXPECT_EQ(frames[2].bytes[unitproto::fbArg2], 10);
  EXPECT_EQ(Cell(1, 1), " From unit       ");
  EXPECT_EQ(Cell(4, 1), " Alarming" + PlcErrorText(2, table::Block(2).Protocol));
  EXPECT_EQ(Cell(2, 2), " not available");
}

TEST_F(MonitorTest, AReplyForAnotherBlockIsNotDrawnAndTheNewBlockIsSetUp) {
  unit_->SetMainFirmware(1, 8);
  engine_->MonitorBlock = 3;
  engine_->StartOperation(opMonitor);
  ASSERT_TRUE(Polls(1));
  window_.grid.cells.clear();
  window_.grid.writes.clear();

  // The next poll's reply is held while the user picks block 5.
  unit_->InjectFault({bench::SimulatedVeskUnit::FaultKind::LateReply, C(UnitCommand::ReadRegisterBlock), 1});
  ASSERT_TRUE(TickUntil([&] {
    if (engine_->State == MonitorState::Pause) clock_.Advance(501);
    return engine_->State == MonitorState::AwaitValues && unit_->HasHeldReply();
  }));
  engine_->MonitorBlock = 5;
  engine_->MonitorBlockChanged = 1;
  unit_->ReleaseHeld();
  // Block 3's reply is not drawn; the grid is set up again and block 5 is
  // asked for and drawn: its rows are the only ones drawn since.
  ASSERT_TRUE(Polls(1));
  EXPECT_EQ((window_.grid.writes[{0, 16}]), 1);
  EXPECT_EQ(Cell(4, 0), " Status");
  EXPECT_EQ(unit_->Frames().back().bytes[unitproto::fbArg1], 5);
  EXPECT_EQ(Cell(0, 16), " 5-16");
  EXPECT_EQ(engine_->MonitorBlockChanged, 0);
}

TEST_F(MonitorTest, ThreeUnansweredPollsEndTheMonitor) {
  unit_->SetMainFirmware(1, 8);
  engine_->StartOperation(opMonitor);
  ASSERT_TRUE(Polls(1));
  unit_->ClearFrames();
  unit_->InjectFault({bench::SimulatedVeskUnit::FaultKind::NoReply, C(UnitCommand::ReadRegisterBlock), 3});
  ASSERT_TRUE(TickUntil([&] {
    if (engine_->State == 81) clock_.Advance(501);
    // Time moves on only once the poll is at the unit and the port has
    // finished writing it (a send while one is outstanding is dropped).
    if (engine_->State == 71 && SentAndAtUnit(size_t(engine_->SendCount))) clock_.Advance(3001);
    return !engine_->MonitorArmed;
  }));
  EXPECT_EQ(Count(UnitCommand::ReadRegisterBlock), 3);
  EXPECT_EQ(CountLogged("Target failed to respond: retry attempt #1"), 1);
  EXPECT_EQ(CountLogged("Target failed to respond: retry attempt #2"), 1);
  EXPECT_TRUE(Logged("Target failed to respond."));
  EXPECT_EQ(engine_->AbortRequest, 1);
  EXPECT_FALSE(engine_->SerialPortOpen);
  // The button keeps its running state: the machine does not reset it.
  EXPECT_EQ(window_.monitorButtonStopped, 0);
}

}  // namespace
