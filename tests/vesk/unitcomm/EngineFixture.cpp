#include "tests/vesk/unitcomm/EngineFixture.h"

#include <chrono>
#include <thread>

#include "platform/core/ComPorts.h"

using unitproto::UnitCommand;

void EngineTest::SetUp() {
  platform::SetClock(&clock_);
  ReplyReady = 0;
  MaxSendAttempts = 3;
  RxAccum.Empty();
  UsbOpenFailed = 0;
  MainForm->ResetEditorState();
  MainForm->SerialPortNumber = 3;  // the simulated unit's pseudo-terminal
  MainForm->InternetAddress = "127.0.0.1";
  PgmUnitStartup();
  engine_ = std::make_unique<TPgmForm>();
  engine_->TimeSliceTimer.SetAutomatic(false);
  engine_->SetMainWindow(&main_);
  engine_->SetLogListBox(&log_);
  engine_->SetConnectionCallback(
      [](void* owner, int code) { static_cast<EngineTest*>(owner)->connectionStates_.push_back(code); }, this);
  unit_ = std::make_unique<bench::SimulatedVeskUnit>();
}

void EngineTest::TearDown() {
  engine_.reset();
  unit_.reset();
  PgmUnitShutdown();
  platform::ClearComPortPaths();
  platform::SetClock(nullptr);
}

void EngineTest::StartUnitOnPty() {
  ASSERT_TRUE(unit_->StartPty());
  platform::SetComPortPath(3, unit_->DevicePath());
}

bool EngineTest::TickUntil(const std::function<bool()>& cond, int boundMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  while (std::chrono::steady_clock::now() < end) {
    engine_->TimeSliceTimerTimer();
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return cond();
}

bool EngineTest::WaitUntil(const std::function<bool()>& cond, int boundMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  while (std::chrono::steady_clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return cond();
}

bool EngineTest::WaitForSent(size_t n) {
  return unit_->WaitForFrames(n) && WaitUntil([] { return !SerialPort || SerialPort->Sending == 0; });
}

bool EngineTest::SentAndAtUnit(size_t n) const {
  return engine_->SerialPortOpen && unit_->FrameCount() == n && SerialPort && SerialPort->Sending == 0;
}

std::vector<std::string> EngineTest::LogTexts() const {
  std::vector<std::string> out;
  for (int i = 0; i < log_.Count(); ++i) {
    std::string line = log_.Line(i);
    // "hh:nn:ss  text"; socket error lines carry no time.
    if (line.size() >= 10 && line[2] == ':' && line[5] == ':' && line.compare(8, 2, "  ") == 0)
      out.push_back(line.substr(10));
    else
      out.push_back(line);
  }
  return out;
}

bool EngineTest::Logged(const std::string& text) const { return CountLogged(text) > 0; }

int EngineTest::CountLogged(const std::string& text) const {
  int n = 0;
  for (const auto& l : LogTexts()) n += l == text;
  return n;
}

void EngineTest::ArmEraseProbe() {
  TPgmForm& e = *engine_;
  e.RunOnlineCommand = [&e] {
    switch (e.State) {
      case 1:
        e.OpenConnection();
        e.pgmstatus.Caption.clear();
        e.SendCount = 0;
        e.Deadline = platform::TickMs() + e.ReplyTimeout;
        e.State = 2;
        break;
      case 2:
        if (e.ConnectionUp()) e.State = 90;
        else if (e.DeadlinePassed()) {
          if (MainForm->SerialPortNumber < kPortChoiceInternet)
            e.ShowActivity("Error opening comm port " + std::to_string(MainForm->SerialPortNumber), true);
          e.State = 101;
        }
        break;
      case 90:
        e.SendFrame(uint8_t(UnitCommand::EraseEventLog), 0xFF, 0xFF);
        e.Deadline = platform::TickMs() + e.ReplyTimeout;
        e.State = 91;
        break;
      case 91:
        e.CheckReplyTimeout();
        if (ReplyReady) {
          if (e.CheckReply(uint8_t(UnitCommand::EraseEventLog)) == 0) {
            e.ShowStatus(e.RetryText(), true);
            e.State = 90;
          } else {
            e.ShowStatus("Erase Event Logs.", true);
            e.SendCount = 0;
            e.State = 100;
          }
        }
        if (e.SendCount > MaxSendAttempts) e.State = 110;
        break;
      case 100:
        e.CloseConnection();
        e.State = 101;
        break;
      case 101:
        e.SendCount = 0;
        e.State = 0;
        break;
      case 110:
        e.ShowStatus("Check the connections to the unit.", false);
        e.ShowActivity("Communications failure.", true);
        e.SendCount = 0;
        e.State = 100;
        break;
      case 0:
        e.OnlineArmed = 0;
        break;
    }
  };
  e.OnlineCommandCode = ocEraseEventLog;
  e.State = 1;
  e.OnlineArmed = 1;
  e.TimeSliceTimer.SetEnabled(true);
}
