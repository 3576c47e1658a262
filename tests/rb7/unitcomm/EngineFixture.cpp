#include "tests/rb7/unitcomm/EngineFixture.h"

#include <chrono>
#include <thread>

#include "platform/core/ComPorts.h"
#include "platform/core/SafeFile.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"

namespace rb7test {

void Rb7EngineTest::SetUp() {
  platform::SetClock(&clock_);
  temp_ = std::make_unique<testsupport::UserTempFolder>("rb7_engine");
  dir_ = temp_->Path();

  rb7::ReplyReady = 0;
  rb7::RxAccum.Empty();
  rb7::CommResult = 0;
  rb7::UsbScanPending = 0;
  rb7::UnitUsbPort = 0;
  UsbOpenFailed = 0;
  host_.DatabasePath = dir_.string() + "/";
  host_.ProgramFolder = dir_.string() + "/";
  rb7::CreateDatabase();
  rb7::DefaultDatabase();
  host_.Changed = 0;
  main_.SerialPortNumber = 3;

  rb7::PgmUnitStartup();
  engine_ = std::make_unique<rb7::TPgmForm>(main_);
  rb7::PgmForm = engine_.get();
  engine_->TimeSliceTimer.SetAutomatic(false);
  engine_->SetSummaryErrorsView(&summary_);
  unit_ = std::make_unique<bench::SimulatedRb7Unit>();
}

void Rb7EngineTest::TearDown() {
  engine_.reset();
  rb7::PgmForm = nullptr;
  unit_.reset();
  rb7::PgmUnitShutdown();
  platform::ClearComPortPaths();
  platform::SetClock(nullptr);
  rb7::DestroyDatabase();
  UsbOpenFailed = 0;
  temp_.reset();
}

void Rb7EngineTest::StartUnit(int com) {
  ASSERT_TRUE(unit_->StartPty());
  platform::SetComPortPath(com, unit_->DevicePath());
}

bool Rb7EngineTest::TickUntil(const std::function<bool()>& cond, int boundMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  while (std::chrono::steady_clock::now() < end) {
    engine_->TimeSliceTimerTimer();
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return cond();
}

bool Rb7EngineTest::Run(int operation, int boundMs) {
  engine_->StartOperation(operation);
  return RunToEnd(boundMs);
}

bool Rb7EngineTest::RunToEnd(int boundMs) {
  return TickUntil([&] { return !Running(); }, boundMs);
}

bool Rb7EngineTest::AfterFrames(size_t n, int64_t ms) {
  const bool sent = TickUntil([&] {
    return unit_->FrameCount() >= n && rb7::SerialPort && rb7::SerialPort->Sending == 0;
  });
  clock_.Advance(ms);
  return sent;
}

bool Rb7EngineTest::AdvanceToEnd(int64_t stepMs, int steps) {
  for (int i = 0; i < steps && Running(); ++i) {
    TickFor(20);
    if (Running()) clock_.Advance(stepMs);
  }
  return RunToEnd(2000);
}

bool Rb7EngineTest::Logged(const std::string& text) { return CountLogged(text) > 0; }

int Rb7EngineTest::CountLogged(const std::string& text) {
  int count = 0;
  for (const std::string& line : Log()) count += line == text;
  return count;
}

std::vector<std::vector<uint8_t>> Rb7EngineTest::FramesOf(uint8_t command) const {
  std::vector<std::vector<uint8_t>> out;
  for (const auto& f : unit_->Frames())
    if (f.bytes.size() > 1 && f.bytes[1] == command) out.push_back(f.bytes);
  return out;
}

std::vector<std::string> Rb7EngineTest::MessageTexts() const {
  std::vector<std::string> out;
  for (const auto& m : prompts_.Messages()) out.push_back(m.text);
  return out;
}

std::vector<std::string> Rb7EngineTest::MessageCaptions() const {
  std::vector<std::string> out;
  for (const auto& m : prompts_.Messages()) out.push_back(m.caption);
  return out;
}

std::string Rb7EngineTest::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
  const std::string path = (dir_ / name).string();
  platform::WriteFileAtomically(path, bytes);
  return path;
}

std::vector<std::string> Rb7EngineTest::FilesLeft() const {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) out.push_back(e.path().filename().string());
  return out;
}

std::vector<uint8_t> Rb7EngineTest::CurrentImage() {
  rb7::BuildDatabaseImage();
  return std::vector<uint8_t>(rb7::DatabaseImage.begin(), rb7::DatabaseImage.end());
}

}  // namespace rb7test
