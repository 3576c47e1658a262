#include "tests/rb7/unitcomm/FlashFixture.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/core/SafeFile.h"

namespace rb7test {

namespace {

bool WaitUntil(const std::function<bool()>& cond, int boundMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

}  // namespace

std::vector<uint8_t> UpgradeFileBytes(const UpgradeLayout& layout) {
  std::vector<uint8_t> out(size_t(layout.blocks) * 1024);
  for (int b = 0; b < layout.blocks; ++b) {
    uint8_t* block = out.data() + size_t(b) * 1024;
    for (int i = 0; i < 1024; ++i) block[i] = uint8_t(b * 37 + i * 11 + 1);
    block[0] = uint8_t(b);
    if (b == layout.header) {
      std::memcpy(block, "CODE START", 10);
      std::memcpy(block + 10, layout.typeName.data(), std::min<size_t>(7, layout.typeName.size()));
      block[18] = layout.major;
      block[19] = layout.minor;
      block[20] = layout.hardware;
    }
  }
  for (int i = 0; i < layout.tail; ++i) out.push_back(uint8_t(0x30 + i % 10));
  return out;
}

void FlashTest::SetUp() {
  Rb7EngineTest::SetUp();
  // A test may start over within itself: nothing of the earlier run stays.
  prompts_.Clear();
  rb7::FirmwareTransferActive = 0;
  OpenDialog();
}

void FlashTest::OpenDialog() {
  activities_.clear();
  statuses_.clear();
  flash_ = std::make_unique<TestFlashEngine>(*engine_);
  flash_->ProgramFolder = Folder();
  flash_->TimeSliceTimer.SetAutomatic(false);
  // Every text the two status lines take is kept.
  auto record = [](TextProperty& line, std::vector<std::string>& seen) {
    auto value = std::make_shared<std::string>(line.Get());
    line.Bind([value] { return *value; },
              [value, &seen](const std::string& text) {
                *value = text;
                seen.push_back(text);
              });
  };
  record(flash_->pgmactivity.Caption, activities_);
  record(flash_->pgmstatus.Caption, statuses_);
  flash_->FormActivate();
  active_ = flash_.get();
}

void FlashTest::TearDown() {
  flash_.reset();
  Rb7EngineTest::TearDown();
}

std::vector<uint8_t> FlashTest::ReadFile(const std::string& path) {
  std::vector<uint8_t> out;
  platform::ReadWholeFile(path, out);
  return out;
}

void FlashTest::Tick() {
  rb7::FlashEngine& dialog = *active_;
  const uint32_t sent = dialog.SentFrames;
  const size_t handled = unit_->FramesHandled();
  const size_t replies = unit_->RepliesSent();
  dialog.TimeSliceTimerTimer();
  if (dialog.SentFrames == sent || !rb7::SerialPort || !rb7::SerialPort->IsOpen) return;
  // Every frame the tick sent reaches the unit, is written out completely,
  // and its reply (if the unit gave one) has been handed over.
  ASSERT_TRUE(WaitUntil([&] { return unit_->FramesHandled() >= handled + (dialog.SentFrames - sent); }));
  ASSERT_TRUE(WaitUntil([] { return rb7::SerialPort->Sending == 0; }));
  if (unit_->RepliesSent() > replies) {
    ASSERT_TRUE(WaitUntil([] { return rb7::ReplyReady.load() != 0; }));
  }
}

bool FlashTest::TickUntil(const std::function<bool()>& cond, int maxTicks) {
  for (int i = 0; i < maxTicks; ++i) {
    if (cond()) return true;
    Tick();
    if (::testing::Test::HasFatalFailure()) return false;
  }
  return cond();
}

void FlashTest::Connect() {
  active_->ConnectHWClick();
  ASSERT_TRUE(TickUntil([&] { return active_->UpgradeState == rb7::FlashState::UnitRead; }));
}

void FlashTest::Load(const std::string& path) {
  active_->OpenFileDialog1.FileName = path;
  active_->FileOpen1Accept();
}

void FlashTest::ConnectAndLoad(const UpgradeLayout& layout) {
  Connect();
  if (HasFatalFailure()) return;
  Load(WriteFile("unit.upg", UpgradeFileBytes(layout)));
  ASSERT_TRUE(active_->FileAccepted) << ::testing::PrintToString(MessageTexts());
}

bool FlashTest::ActivityShown(const std::string& text) const {
  return std::find(activities_.begin(), activities_.end(), text) != activities_.end();
}

bool FlashTest::StatusShown(const std::string& text) const {
  return std::find(statuses_.begin(), statuses_.end(), text) != statuses_.end();
}

std::vector<std::pair<uint8_t, uint8_t>> FlashTest::ArgsOf(uint8_t command) const {
  std::vector<std::pair<uint8_t, uint8_t>> out;
  for (const auto& f : FramesOf(command)) out.emplace_back(f[2], f[3]);
  return out;
}

bool FlashTest::Settled() const {
  using namespace rb7::FlashState;
  const uint32_t s = active_->UpgradeState;
  return !active_->UpgradeRunning || s == Halted || s == Terminated;
}

void FlashTest::SendUntilSettled() {
  active_->WriteFirmwareClick();
  ASSERT_TRUE(TickUntil([&] { return Settled(); }, 20000));
  // The idle state's own step (the end of the busy mark) runs too.
  Tick();
}

}  // namespace rb7test
