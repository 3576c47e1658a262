#include <algorithm>

#include "platform/vcl/testing/VclTesting.h"
#include "tests/bench/hayes_modem/HayesModem.h"
#include "tests/vesk/unitcomm/TransferFixture.h"
#include "vesk/unitcomm/Modeminitsettings.h"

using unitproto::UnitCommand;
using Fault = bench::SimulatedVeskUnit::Fault;
using FaultKind = bench::SimulatedVeskUnit::FaultKind;
using DialAnswer = bench::HayesModem::DialAnswer;

namespace {

class ModemTest : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    StartUnitOnPty();
    ASSERT_TRUE(modem_.Start());
    modem_.SetRemote(unit_->DevicePath());
    platform::SetComPortPath(5, modem_.DevicePath());
    MainForm->SerialPortNumber = kPortChoiceModem;
    engine_->ModemPortName = "\\\\.\\COM5";
    engine_->ModemInit = "AT&F0";
    engine_->ModemPhoneNumber = "5551234";
    engine_->ModemInUse = 1;
  }
  // Ticks with the fake clock moving 5 ms a tick, as the timer would. While
  // the machine waits for the modem's answer (states 5 and 8) the clock
  // moves only once a whole answer line is in, so that neither the deadline
  // nor the 50 ms of quiet pass while the modem's bytes are on their way.
  bool TickWithTime(const std::function<bool()>& cond, int boundMs = 5000) {
    return TickUntil(
        [&] {
          if ((engine_->State != 5 && engine_->State != 8) || AnswerComplete()) clock_.Advance(5);
          return cond();
        },
        boundMs);
  }
  // An answer ends in CR LF, which the accumulation holds as two blanks.
  static bool AnswerComplete() {
    std::vector<uint8_t> b = RxAccum.Bytes();
    return b.size() >= 4 && b[b.size() - 1] == ' ' && b[b.size() - 2] == ' ' &&
           std::any_of(b.begin(), b.end(), [](uint8_t c) { return c != ' '; });
  }
  void Dial() {
    engine_->StartModemDial();
    ASSERT_TRUE(TickWithTime([&] { return engine_->ModemConnected != 0; }));
    ASSERT_EQ(engine_->ModemDialArmed, 0);
  }

  bench::HayesModem modem_;
};

TEST_F(ModemTest, DialsConnectsCarriesTransfersAndDisconnects) {
  Dial();
  EXPECT_EQ(modem_.Commands(), (std::vector<std::string>{"AT&F0", "ATDT5551234"}));
  EXPECT_EQ(connectionStates_, std::vector<int>{csModemConnected});
  for (const char* line : {"Opening Communications Port.", "Connected to \\\\.\\COM5", "AT&F0", "Initialization sent.",
                           "5551234", "Dialing..."})
    EXPECT_TRUE(Logged(line)) << line;
  bool connectLogged = false;
  for (const auto& l : LogTexts()) connectLogged |= l.find("CONNECT 9600") != std::string::npos;
  EXPECT_TRUE(connectLogged);
  EXPECT_EQ(engine_->pgmactivity.Caption, "");

  // A database write over the line: 10 s per reply, and the line stays up.
  table::General().SiteName = "By modem";
  table::General().Encode(&MainForm->Changed);
  engine_->StartOperation(opSendDatabase);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(engine_->ReplyTimeout, 10000);
  EXPECT_FALSE(Logged("Opening comm port 500"));
  BuildDatabaseImage();
  EXPECT_EQ(unit_->Image(), std::vector<uint8_t>(DatabaseImage, DatabaseImage + DatabaseImageSize));
  EXPECT_TRUE(Logged("Mode Changed."));
  EXPECT_EQ(engine_->ModemPortOpen, 1);
  EXPECT_EQ(engine_->ModemConnected, 1);

  // And read back.
  DefaultDatabase();
  DecodeDatabase();
  ASSERT_TRUE(Run(opReceiveDatabase));
  EXPECT_EQ(table::General().SiteName, "By modem");
  EXPECT_EQ(engine_->ModemConnected, 1);

  engine_->CloseModemPort();
  ASSERT_TRUE(WaitUntil([&] { return engine_->ModemPortOpen == 0; }));
  engine_->ProcessWorkerEvents();
  EXPECT_TRUE(Logged("Modem Disconnected."));
  EXPECT_EQ(engine_->ModemConnected, 0);
  EXPECT_EQ(connectionStates_, (std::vector<int>{csModemConnected, csModemDisconnected}));
}

TEST_F(ModemTest, AnOkInPiecesIsTakenOnceTheLineIsQuiet) {
  modem_.SplitNextOk(3);  // "\r\nO", then "K\r\n"
  engine_->StartModemDial();
  ASSERT_TRUE(TickWithTime([&] { return engine_->State == 5; }));
  ASSERT_TRUE(WaitUntil([] { return RxAccum.Length() == 3; }));
  clock_.Advance(200);
  engine_->TimeSliceTimerTimer();
  EXPECT_FALSE(Logged("5551234")) << "no OK yet: nothing dialled";
  modem_.ReleaseHeld();
  ASSERT_TRUE(WaitUntil([] { return RxAccum.Contains("OK"); }));
  engine_->TimeSliceTimerTimer();
  clock_.Advance(49);
  engine_->TimeSliceTimerTimer();
  EXPECT_FALSE(Logged("5551234")) << "the line has not been quiet for 50 ms";
  clock_.Advance(1);
  engine_->TimeSliceTimerTimer();
  EXPECT_TRUE(Logged("5551234"));  // the number is dialled
  ASSERT_TRUE(TickWithTime([&] { return engine_->ModemConnected != 0; }));
}

TEST_F(ModemTest, ABusyLineFailsAfterFiftyFiveSecondsAndASecondConnectDialsAgain) {
  modem_.SetDialAnswer(DialAnswer::Busy);
  engine_->StartModemDial();
  ASSERT_TRUE(TickWithTime([&] { return engine_->State == 8; }));
  // The dial string was written at most one tick (5 ms) ago.
  const int64_t left = engine_->Deadline - platform::TickMs();
  EXPECT_GE(left, 55000 - 5);
  EXPECT_LE(left, 55000);
  ASSERT_TRUE(WaitUntil([] { return RxAccum.Contains("BUSY"); }));
  clock_.Advance(1000);
  engine_->TimeSliceTimerTimer();
  EXPECT_EQ(engine_->State, 8u) << "an answer without CONNECT is ignored";
  clock_.Advance(left - 1000);
  engine_->TimeSliceTimerTimer();
  EXPECT_EQ(engine_->State, 8u);
  clock_.Advance(1);
  engine_->TimeSliceTimerTimer();
  EXPECT_EQ(engine_->State, 0u);
  EXPECT_EQ(engine_->ModemDialArmed, 0);
  EXPECT_TRUE(Logged("Communications failure."));
  EXPECT_EQ(engine_->pgmstatus.Caption, "Check the connections to the unit.");
  ASSERT_TRUE(WaitUntil([&] { return engine_->ModemPortOpen == 0; }));
  engine_->ProcessWorkerEvents();
  EXPECT_TRUE(Logged("Modem Disconnected."));
  EXPECT_EQ(connectionStates_, std::vector<int>{csModemDisconnected});

  modem_.SetDialAnswer(DialAnswer::Connect);
  Dial();
  EXPECT_EQ(connectionStates_, (std::vector<int>{csModemDisconnected, csModemConnected}));
}

TEST_F(ModemTest, AModemThatDoesNotAnswerOkFailsAfterFiveSeconds) {
  modem_.SplitNextOk(0);  // the OK is held back
  engine_->StartModemDial();
  ASSERT_TRUE(TickWithTime([&] { return engine_->State == 5; }));
  clock_.Advance(5001);
  engine_->TimeSliceTimerTimer();
  EXPECT_EQ(engine_->State, 0u);
  EXPECT_TRUE(Logged("Communications failure."));
  ASSERT_TRUE(modem_.WaitForCommands(1));
  EXPECT_EQ(modem_.Commands(), std::vector<std::string>{"AT&F0"});
}

TEST_F(ModemTest, DisconnectWhileDiallingResetsTheMachine) {
  modem_.SetDialAnswer(DialAnswer::Silent);
  engine_->StartModemDial();
  ASSERT_TRUE(TickWithTime([&] { return engine_->State == 8; }));
  engine_->CloseModemPort();
  ASSERT_TRUE(WaitUntil([&] { return engine_->ModemPortOpen == 0; }));
  engine_->TimeSliceTimerTimer();
  EXPECT_EQ(engine_->State, 0u);
  EXPECT_EQ(engine_->ModemDialArmed, 0);
  EXPECT_TRUE(Logged("Modem Disconnected."));
  EXPECT_EQ(connectionStates_, std::vector<int>{csModemDisconnected});
}

TEST_F(ModemTest, OverTheModemALateReplyEndsTheOnlineCommandWithoutResend) {
  Dial();
  unit_->ClearFrames();
  unit_->InjectFault({FaultKind::NoReply, int(UnitCommand::ReadClock), 5});
  engine_->StartOperation(opReadClock);
  ASSERT_TRUE(TickUntil([&] { return engine_->State == 21; }));
  EXPECT_EQ(engine_->ReplyTimeout, 10000);
  clock_.Advance(10001);
  ASSERT_TRUE(RunToEnd());
  ASSERT_TRUE(unit_->WaitForFrames(1));
  EXPECT_EQ(FramesOf(UnitCommand::ReadClock).size(), 1u);
  EXPECT_FALSE(Logged("Target failed to respond: retry attempt #1"));
  EXPECT_EQ(engine_->ModemConnected, 1) << "the line stays up";
}

TEST(ModemInitSettingsTest, TheDialogsText) {
  vcl::testing::ModalResponder responder;
  auto typeAndOk = [&](const std::string& text) {
    responder.Queue([text](vcl::TForm& f) {
      vcl::testing::Find<vcl::TEdit>(&f, "ModemInitEdit")->SetText(text);
      vcl::testing::Find<vcl::TButton>(&f, "ModemInitStringOkBtn")->Click();
    });
  };
  responder.Queue([](vcl::TForm& f) {
    EXPECT_EQ(f.Caption(), "Modem Initialization String");
    EXPECT_EQ(vcl::testing::Find<vcl::TEdit>(&f, "ModemInitEdit")->Text(), "ATZ");
    vcl::testing::Find<vcl::TButton>(&f, "ModemInitDefaultBtn")->Click();
    vcl::testing::Find<vcl::TButton>(&f, "ModemInitStringOkBtn")->Click();
  });
  EXPECT_EQ(EditModemInitString(nullptr, "ATZ"), std::optional<std::string>("AT&F0"));
  typeAndOk("at&c1");
  EXPECT_EQ(EditModemInitString(nullptr, "ATZ"), std::optional<std::string>("at&c1"));
  typeAndOk("&F0");
  EXPECT_EQ(EditModemInitString(nullptr, "ATZ"), std::optional<std::string>("AT"));
  responder.QueueClick("ModemInitStringCancelBtn");
  EXPECT_EQ(EditModemInitString(nullptr, "ATZ"), std::nullopt);
  EXPECT_EQ(responder.Unanswered(), 0);
}

}  // namespace
