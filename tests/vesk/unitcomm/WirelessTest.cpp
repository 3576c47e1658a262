// The wireless dialog and the cellular states of the online-command machine
// against the simulated unit: the status of each cellular module, the MIN
// and MDN of a W2, and their write with the port-state progress loop.
#include <cstring>
#include <vector>

#include "platform/vcl/testing/VclTesting.h"
#include "tests/vesk/unitcomm/TransferFixture.h"
#include "vesk/unitcomm/Wirelessform.h"

using unitproto::UnitCommand;
using Fault = bench::SimulatedVeskUnit::Fault;
using FaultKind = bench::SimulatedVeskUnit::FaultKind;

namespace {

constexpr uint8_t kW1 = 32, kW2 = 33, kW3 = 34, kW4 = 35, kT1 = 48;

// The main window with its modem or Internet box shown or not.
class WirelessMainWindow : public TransferMainWindow {
 public:
  bool ConnectionBoxShown() const override { return boxShown; }
  bool boxShown = false;
};

// The dialog, recording every position its progress bar is given.
class RecordingWirelessForm : public TWirelessForm {
 public:
  RecordingWirelessForm() : TWirelessForm(nullptr) {}
  void SetWriteProgressPosition(int position) override {
    positions.push_back(position);
    TWirelessForm::SetWriteProgressPosition(position);
  }
  std::vector<int> positions;
};

class WirelessTest : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    engine_->SetMainWindow(&window_);
    StartUnitOnPty();
    dialog_ = std::make_unique<RecordingWirelessForm>();
  }
  void TearDown() override {
    dialog_.reset();
    TransferTest::TearDown();
  }

  void PlaceCellular(int slot, uint8_t type, const std::string& status = "") {
    unit_->SetModule(slot, type, 1, 0, 100 + slot, 1, 0);
    unit_->SetModuleTexts(slot, status, "");
  }
  // Runs the operation started to its end; while the write waits between
  // two progress requests, the clock moves past the pause.
  bool RunWithPauses(int boundMs = 20000) {
    return TickUntil(
        [&] {
          if (engine_->State == OnlineState::WriteProgressPause) clock_.Advance(301);
          return !engine_->TimeSliceTimer.Enabled();
        },
        boundMs);
  }
  // The user opens the dialog (its first status read runs to its end).
  void Open() {
    dialog_->Hide();
    vcl::testing::ShowForm(*dialog_);
    ASSERT_EQ(engine_->OnlineCommandCode, uint32_t(ocCellularStatus));
    ASSERT_TRUE(RunToEnd());
  }
  void Next() {
    dialog_->NextBtnClick(dialog_->NextBtn);
    ASSERT_TRUE(RunToEnd());
  }
  std::string Status() const { return dialog_->ModuleStatus->Lines().Text(); }
  // The Arg1 of every ReadModuleStatus request the unit received.
  std::vector<int> StatusRequests() const {
    std::vector<int> out;
    for (const auto& f : FramesOf(UnitCommand::ReadModuleStatus)) out.push_back(f[unitproto::fbArg1]);
    return out;
  }

  WirelessMainWindow window_;
  std::unique_ptr<RecordingWirelessForm> dialog_;
};

// ---------------------------------------------------------------------------
// Status of the cellular modules

TEST_F(WirelessTest, NextGoesRoundTheCellularModulesAndRefreshShowsTheOnlyOne) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, uint8_t>> modules;
    const char* button;
    std::vector<std::string> shown;  // when opened, then after each press
  } cases[] = {
      {"slots 3 and 7",
       {{3, kW1}, {5, kT1}, {7, kW3}},
       "NEXT",
       {"M7340-W1 Status  (address 3)", "M7340-W3 Status  (address 7)", "M7340-W1 Status  (address 3)"}},
      {"one module", {{12, kW4}}, "Refresh", {"M7340-W4 Status  (address 12)", "M7340-W4 Status  (address 12)"}},
      // Types above W4 show as W1.
      {"a W5 and a type after W9", {{2, 36}, {15, 47}}, "NEXT",
       {"M7340-W1 Status  (address 2)", "M7340-W1 Status  (address 15)", "M7340-W1 Status  (address 2)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int s = 1; s < 16; ++s) unit_->SetModule(s, 0, 0, 0, 0, 0, 0);
    for (auto [slot, type] : c.modules) PlaceCellular(slot, type, "status of " + std::to_string(slot));
    unit_->ClearFrames();
    Open();
    EXPECT_EQ(dialog_->NextBtn->Caption(), c.button);
    EXPECT_EQ(dialog_->ModuleName->Caption(), c.shown[0]);
    for (size_t i = 1; i < c.shown.size(); ++i) {
      Next();
      EXPECT_EQ(dialog_->ModuleName->Caption(), c.shown[i]);
    }
    // The hardware is read once, when the dialog opens; each module shown
    // is asked for its status, which the dialog shows.
    EXPECT_EQ(FramesOf(UnitCommand::ReadHardwareConfig).size(), 1u);
    ASSERT_EQ(StatusRequests().size(), c.shown.size());
    EXPECT_EQ(Status(), "status of " + std::to_string(StatusRequests().back()) + "\r\n");
    EXPECT_EQ(engine_->SerialPortOpen, 0);
  }
}

TEST_F(WirelessTest, WithoutCellularModulesNothingIsAskedAndTheStatusIsEmptied) {
  PlaceCellular(4, kT1);
  Open();
  EXPECT_EQ(dialog_->ModuleName->Caption(), "No wireless modules found");
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(dialog_->NextBtn->Caption(), "Refresh");
  EXPECT_TRUE(StatusRequests().empty());
  EXPECT_TRUE(Logged("Received hardware configuration"));
  EXPECT_EQ(engine_->SerialPortOpen, 0);
}

TEST_F(WirelessTest, AUnitWithoutAMainModuleIsAnInvalidDevice) {
  PlaceCellular(2, kW2);
  unit_->SetModule(0, kT1, 1, 0, 1, 1, 0);
  Open();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Invalid device found.\nExpected Vantrel Vesk, model M7356."});
  EXPECT_TRUE(Logged("Received invalid hardware configuration: 0x30"));
  EXPECT_TRUE(StatusRequests().empty());
  EXPECT_EQ(engine_->SerialPortOpen, 0);
}

TEST_F(WirelessTest, AW1HidesTheMinAndMdnAndAW2ShowsThemFromItsStatus) {
  PlaceCellular(3, kW1, "W1 ok");
  PlaceCellular(6, kW2, "Signal 4\r\nMIN: 6135551234\r\nMDN:   6135550000 rest");
  Open();
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{dialog_->MinEdit, dialog_->MdnEdit, dialog_->MinLabel,
                                                                dialog_->MdnLabel, dialog_->WriteBtn})
    EXPECT_FALSE(c->Visible()) << c->Name();
  Next();
  EXPECT_EQ(dialog_->ModuleName->Caption(), "M7340-W2 Status  (address 6)");
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{dialog_->MinEdit, dialog_->MdnEdit, dialog_->MinLabel,
                                                                dialog_->MdnLabel, dialog_->WriteBtn})
    EXPECT_TRUE(c->Visible()) << c->Name();
  EXPECT_EQ(dialog_->MinEdit->Text(), "6135551234");
  EXPECT_EQ(dialog_->MdnEdit->Text(), "6135550000");
  EXPECT_EQ(dialog_->MinEdit->EditText(), "(613)555-1234");
  EXPECT_TRUE(dialog_->MinEdit->Enabled() && dialog_->MdnEdit->Enabled());
  EXPECT_EQ(dialog_->MdnFollowsMin, 0);
  EXPECT_TRUE(dialog_->WriteBtn->Enabled());
  EXPECT_EQ(Status(), "Signal 4\r\nMIN: 6135551234\r\nMDN:   6135550000 rest\r\n");
  EXPECT_EQ(engine_->pgmstatus.Caption, "Received module status packet");
  EXPECT_TRUE(Logged("Waiting for module #6"));

  // Equal numbers: the MDN follows what is typed into the MIN.
  unit_->SetModuleTexts(6, "MIN:7005551111 MDN:7005551111", "");
  Next();  // the only other cellular module is slot 3
  Next();
  EXPECT_EQ(dialog_->MdnEdit->Text(), "7005551111");
  EXPECT_EQ(dialog_->MdnFollowsMin, 1);
}

TEST_F(WirelessTest, AModuleThatDoesNotAnswerEndsTheReadQuietly) {
  PlaceCellular(9, kW3);
  Open();
  unit_->ClearFrames();
  unit_->InjectFault(Fault{FaultKind::NoReply, UnitCommand::ReadModuleStatus, 10});
  dialog_->NextBtnClick(dialog_->NextBtn);
  ASSERT_TRUE(TickUntil([&] {
    if (SentAndAtUnit(size_t(engine_->SendCount))) clock_.Advance(100);
    return !engine_->TimeSliceTimer.Enabled();
  }));
  // Three requests, each retried after its time-out, then the end without
  // a communications failure.
  EXPECT_EQ(StatusRequests(), (std::vector<int>{9, 9, 9}));
  EXPECT_EQ(CountLogged("Target failed to respond: retry attempt #3"), 1);
  EXPECT_FALSE(Logged("Communications failure."));
  EXPECT_EQ(engine_->SerialPortOpen, 0);
}

// ---------------------------------------------------------------------------
// Typing the MIN and MDN

TEST_F(WirelessTest, WriteNeedsACompleteMinAndMdnOverAComPort) {
  using vcl::testing::Type;
  PlaceCellular(6, kW2, "MIN: 0000000000 MDN: 1111111111");
  Open();
  dialog_->MdnFollowsMin = 0;
  struct Case {
    const char* name;
    bool boxShown;
    const char* min;
    const char* mdn;
    bool write;
  } cases[] = {
      {"both complete", false, "6135551234", "6135550000", true},
      {"a nine-digit MIN", false, "613555123", "6135550000", false},
      {"a nine-digit MDN", false, "6135551234", "613555000", false},
      {"no MDN", false, "6135551234", "", false},
      {"the modem or Internet box shown", true, "6135551234", "6135550000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_.boxShown = c.boxShown;
    // The MIN typed last (an edit filled by code is not being edited, so
    // the focus may leave it whatever it holds) ...
    dialog_->MinEdit->SetText("");
    dialog_->MdnEdit->SetText(c.mdn);
    Type(dialog_->MinEdit, c.min);
    EXPECT_EQ(dialog_->WriteBtn->Enabled(), c.write) << "typing the MIN";
    // ... and the MDN typed last.
    dialog_->MdnEdit->SetText("");
    dialog_->MinEdit->SetText(c.min);
    Type(dialog_->MdnEdit, c.mdn);
    EXPECT_EQ(dialog_->WriteBtn->Enabled(), c.write) << "typing the MDN";
  }
}

TEST_F(WirelessTest, TheMdnFollowsACompleteMinUntilTheUserTypesInIt) {
  using vcl::testing::Type;
  PlaceCellular(6, kW2, "MIN: 2222222222 MDN: 2222222222");
  Open();
  ASSERT_EQ(dialog_->MdnFollowsMin, 1);
  dialog_->MinEdit->SetText("");
  Type(dialog_->MinEdit, "61355512");
  EXPECT_EQ(dialog_->MdnEdit->Text(), "2222222222") << "an incomplete MIN is not copied";
  EXPECT_FALSE(dialog_->WriteBtn->Enabled());
  Type(dialog_->MinEdit, "34");
  EXPECT_EQ(dialog_->MdnEdit->Text(), "6135551234");
  EXPECT_TRUE(dialog_->WriteBtn->Enabled());
  // Enter goes on to the MDN, and from a complete MDN to Write.
  vcl::testing::PressKey(Qt::Key_Return);
  EXPECT_TRUE(dialog_->MdnEdit->Focused());

  dialog_->MdnEdit->SetText("");
  Type(dialog_->MdnEdit, "7005550000");
  EXPECT_EQ(dialog_->MdnFollowsMin, 0);
  vcl::testing::PressKey(Qt::Key_Return);
  EXPECT_TRUE(dialog_->WriteBtn->Focused());
  dialog_->MinEdit->SetText("");
  Type(dialog_->MinEdit, "6135559999");
  EXPECT_EQ(dialog_->MdnEdit->Text(), "7005550000");
}

// ---------------------------------------------------------------------------
// Writing the MIN and MDN

TEST_F(WirelessTest, TheWriteFollowsThePortStateUntilTheModuleIsIdleAndReadsItsStatusAgain) {
  PlaceCellular(5, kW2, "MIN: 6135551234 MDN: 6135551234");
  Open();
  dialog_->MinEdit->SetText("7005550001");
  dialog_->MdnEdit->SetText("7005550002");
  unit_->ScriptPortStates(5, {12, 12, 3, 3, 1});
  unit_->SetModuleTexts(5, "MIN: 7005550001 MDN: 7005550002", "");
  unit_->ClearFrames();
  dialog_->positions.clear();
  // The first progress reply is held while the dialog is looked at (it
  // would otherwise be taken within the tick that asked for it).
  unit_->InjectFault({FaultKind::LateReply, int(UnitCommand::ReadPortState), 1});
  ASSERT_EQ(dialog_->WriteBtn->Caption(), "Write");
  dialog_->WriteBtnClick(dialog_->WriteBtn);
  ASSERT_TRUE(TickUntil([&] { return engine_->State == OnlineState::AwaitWriteProgress && unit_->HasHeldReply(); }));
  EXPECT_EQ(dialog_->WriteBtn->Caption(), "ABORT");
  EXPECT_TRUE(dialog_->WriteBtn->Enabled());
  EXPECT_TRUE(dialog_->WriteProgress->Visible());
  EXPECT_EQ(Status(), "writing...\r\nplease wait\r\n");
  unit_->ReleaseHeld();
  ASSERT_TRUE(RunWithPauses());

  auto writes = FramesOf(UnitCommand::WriteMinMdn);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0][unitproto::fbArg1], 0);
  EXPECT_EQ(writes[0][unitproto::fbArg2], 5);
  const uint8_t* data = writes[0].data() + unitproto::fbData;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 20), "70055500017005550002");
  EXPECT_EQ(data[20], 0);
  EXPECT_EQ(unit_->GetModule(5).minMdn.substr(0, 21), std::string("70055500017005550002", 20) + '\0');

  auto polls = FramesOf(UnitCommand::ReadPortState);
  ASSERT_EQ(polls.size(), 5u);
  for (const auto& f : polls) EXPECT_EQ(f[unitproto::fbArg2], 5);
  EXPECT_EQ(CountLogged("MIN Progress updated (WRITE)"), 2);
  EXPECT_EQ(CountLogged("MIN Progress updated (RESET)"), 3);
  // Writing: the bar moves on from 0; resetting: it jumps to 30 and on.
  EXPECT_EQ(dialog_->positions, (std::vector<int>{0, 1, 2, 30, 31}));
  // Idle again: the status, with the new numbers, is read once more.
  EXPECT_EQ(StatusRequests(), std::vector<int>{5});
  EXPECT_EQ(dialog_->MinEdit->Text(), "7005550001");
  EXPECT_EQ(dialog_->MdnEdit->Text(), "7005550002");
  EXPECT_EQ(dialog_->WriteBtn->Caption(), "Write");
  EXPECT_FALSE(dialog_->WriteProgress->Visible());
  EXPECT_EQ(engine_->SerialPortOpen, 0);
}

TEST_F(WirelessTest, PortStateOneAtTheFirstProgressReplyEndsTheWriteAtOnce) {
  PlaceCellular(5, kW2, "MIN: 6135551234 MDN: 6135551234");
  Open();
  unit_->ScriptPortStates(5, {1});
  unit_->ClearFrames();
  dialog_->positions.clear();
  dialog_->WriteBtnClick(dialog_->WriteBtn);
  ASSERT_TRUE(RunWithPauses());
  EXPECT_EQ(FramesOf(UnitCommand::ReadPortState).size(), 1u);
  EXPECT_EQ(StatusRequests(), std::vector<int>{5});
  EXPECT_EQ(dialog_->positions, std::vector<int>{0});
  EXPECT_EQ(unit_->Commands(), (std::vector<uint8_t>{UnitCommand::WriteMinMdn, UnitCommand::ReadPortState,
                                                     UnitCommand::ReadModuleStatus}));
}

TEST_F(WirelessTest, TheProgressBarCyclesWhileTheModuleWritesAndWhileItResets) {
  PlaceCellular(5, kW2, "MIN: 6135551234 MDN: 6135551234");
  Open();
  std::vector<uint8_t> states(32, 12);
  states.insert(states.end(), 92, 7);
  states.push_back(1);
  unit_->ScriptPortStates(5, states);
  dialog_->positions.clear();
  dialog_->WriteBtnClick(dialog_->WriteBtn);
  ASSERT_TRUE(RunWithPauses(60000));
  const std::vector<int>& p = dialog_->positions;
  ASSERT_EQ(p.size(), 1 + 32 + 92u);
  EXPECT_EQ(p[30], 30);  // written to 30 ...
  EXPECT_EQ(p[31], 5);   // ... then round to 5
  EXPECT_EQ(p[32], 6);
  EXPECT_EQ(p[33], 30);  // resetting: raised to 30
  EXPECT_EQ(p[33 + 88], 118);
  EXPECT_EQ(p[33 + 89], 50);  // ... and round to 50
  for (int v : p) EXPECT_TRUE(v >= 0 && v <= 118) << v;
}

TEST_F(WirelessTest, AbortStopsTheWriteAtItsNextRequest) {
  PlaceCellular(5, kW2, "MIN: 6135551234 MDN: 6135551234");
  Open();
  unit_->ScriptPortStates(5, {12});
  dialog_->WriteBtnClick(dialog_->WriteBtn);
  ASSERT_TRUE(TickUntil([&] { return engine_->State == OnlineState::WriteProgressPause; }));
  dialog_->WriteBtnClick(dialog_->WriteBtn);  // "ABORT"
  ASSERT_TRUE(RunWithPauses());
  EXPECT_TRUE(Logged("Data transfer aborted."));
  EXPECT_EQ(Status(), "Aborted.\r\n");
  EXPECT_EQ(dialog_->WriteBtn->Caption(), "Write");
  EXPECT_EQ(engine_->SerialPortOpen, 0);

  // Closing the dialog during a write aborts it as well.
  dialog_->WriteBtnClick(dialog_->WriteBtn);
  ASSERT_TRUE(TickUntil([&] { return engine_->State == OnlineState::WriteProgressPause; }));
  dialog_->Close();
  ASSERT_TRUE(RunWithPauses());
  EXPECT_EQ(CountLogged("Data transfer aborted."), 2);
}

TEST_F(WirelessTest, ARefusedWriteIsSentAgainAndThenGivenUpQuietly) {
  PlaceCellular(5, kW2, "MIN: 6135551234 MDN: 6135551234");
  Open();
  unit_->ClearFrames();
  unit_->InjectFault(Fault{FaultKind::RefuseWrite, UnitCommand::WriteMinMdn, 10});
  dialog_->WriteBtnClick(dialog_->WriteBtn);
  ASSERT_TRUE(RunWithPauses());
  EXPECT_EQ(FramesOf(UnitCommand::WriteMinMdn).size(), 3u);
  EXPECT_TRUE(FramesOf(UnitCommand::ReadPortState).empty());
  EXPECT_FALSE(Logged("Communications failure."));
  EXPECT_EQ(dialog_->WriteBtn->Caption(), "Write");
}

}  // namespace
