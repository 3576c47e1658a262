#include "tests/vesk/unitcomm/FlashFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/core/Formatting.h"

std::vector<uint8_t> ModuleUpgradeFile(const ModuleFileSpec& spec) {
  std::vector<uint8_t> out(size_t(spec.blocks) * 1024);
  for (int b = 0; b < spec.blocks; ++b) {
    uint8_t* block = out.data() + size_t(b) * 1024;
    for (int i = 0; i < 1024; ++i) block[i] = uint8_t(b * 37 + i * 11 + 1);
    block[0] = uint8_t(b);
    if (b == spec.leading) {
      std::memcpy(block, "CODE START", 10);
      std::memcpy(block + 10, spec.typeName.data(), 7);
      block[18] = uint8_t(spec.major);
      block[19] = uint8_t(spec.minor);
      block[20] = spec.hardware;
    } else if (b == spec.coldGoAt) {
      std::memset(block, 0, 1024);
      std::memcpy(block, "NEWCOLDGO", 9);
    }
  }
  for (int i = 0; i < spec.tail; ++i) out.push_back(uint8_t(0x30 + i % 10));
  return out;
}

ModuleFileSpec ModuleSpec(const char* type, int blocks, int leading) {
  ModuleFileSpec s;
  s.typeName = type;
  s.blocks = blocks;
  s.leading = leading;
  s.hardware = 0x31;
  return s;
}

std::vector<uint8_t> P2Archive(size_t length, const std::string& text, size_t textAt) {
  std::vector<uint8_t> out(length);
  for (size_t i = 0; i < length; ++i) out[i] = uint8_t(0x80 + (i * 13 + i / 1024) % 0x7F);
  for (size_t i = 0; i < text.size() && textAt + i < length; ++i) out[textAt + i] = uint8_t(text[i]);
  return out;
}

void RecordingReport::PageAddLine(const std::string& text) {
  size_t from = 0;
  for (;;) {
    const size_t lf = text.find('\n', from);
    Line line = style_;
    line.text = text.substr(from, lf == std::string::npos ? std::string::npos : lf - from);
    lines.push_back(line);
    if (lf == std::string::npos) break;
    from = lf + 1;
  }
}

std::vector<std::string> RecordingReport::Texts() const {
  std::vector<std::string> out;
  for (const Line& l : lines)
    if (!(l.size == 1 && l.text == "  ")) out.push_back(l.text);
  return out;
}

std::vector<std::string> LogFileLines(const std::string& path) {
  std::string bytes;
  std::vector<std::string> out;
  if (!platform::ReadWholeFile(path, bytes)) return out;
  size_t from = 0;
  for (size_t end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2)
    out.push_back(bytes.substr(from, end - from));
  if (from < bytes.size()) out.push_back(bytes.substr(from));  // a line without its CR LF
  return out;
}

void TestFlashEngine::ShowFailureReport() {
  RecordingReport report(*this, FileType, reportFolder);
  report.BuildPage();
  reports.push_back({report.Texts(), report.LogFileName(), LogFileLines(report.LogFileName())});
}

void FlashTest::SetUp() {
  EngineTest::SetUp();
  ASSERT_TRUE(dir_.isValid());
  // Building a failure report changes the program-wide long time format.
  longTimeFormat_ = platform::LongTimeFormat();
  MainForm->FwUpdatesPortNumber = 3;
  flash_ = std::make_unique<TestFlashEngine>(*engine_);
  flash_->ProgramFolder = Folder();
  flash_->reportFolder = Folder() + "logs/";
  flash_->TimeSliceTimer.SetAutomatic(false);
  flash_->FormActivate();
  active_ = flash_.get();
  UpgradeTransactionId = 0;
}

void FlashTest::TearDown() {
  flash_.reset();
  platform::SetLongTimeFormat(longTimeFormat_);
  EngineTest::TearDown();
}

std::string FlashTest::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = Folder() + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr);
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

std::vector<uint8_t> FlashTest::ReadFile(const std::string& path) {
  std::vector<uint8_t> out;
  platform::ReadWholeFile(path, out);
  return out;
}

void FlashTest::StartUnit() {
  StartUnitOnPty();
  unit_->SetBootCodeMode(true);
}

void FlashTest::Tick() {
  FlashEngine& dialog = *active_;
  const uint32_t sent = dialog.SentFrames;
  const size_t replies = unit_->RepliesSent();
  clock_.Advance(FlashEngine::kTickMs);
  dialog.TimeSliceTimerTimer();
  if (dialog.SentFrames == sent || !unit_->DevicePath().size()) return;
  // Every frame the dialog sent reaches the unit (one at a time: each is
  // written before the next is sent).
  ASSERT_TRUE(WaitUntil([&] { return unit_->FramesHandled() >= dialog.SentFrames; }));
  ASSERT_TRUE(WaitUntil([] { return SerialPort->Sending == 0; }));
  if (unit_->RepliesSent() > replies) { ASSERT_TRUE(WaitUntil([] { return ReplyReady.load() != 0; })); }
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
  ASSERT_TRUE(TickUntil([&] { return active_->State == FlashState::Resting; }));
}

void FlashTest::ChooseModule(int address) {
  active_->modules_found.ItemIndex = address;
  active_->modules_foundClick();
}

void FlashTest::Load(const std::string& path) {
  active_->OpenFileDialog1.FileName = path;
  active_->FileOpen1Accept();
}

std::vector<uint8_t> FlashTest::Arg2Of(uint8_t command) const {
  std::vector<uint8_t> out;
  for (const auto& f : unit_->Frames())
    if (f.bytes.size() > 3 && f.bytes[1] == command) out.push_back(f.bytes[3]);
  return out;
}

std::vector<std::string> FlashTest::MessageTexts() const {
  std::vector<std::string> out;
  for (const auto& m : prompts_.Messages()) out.push_back(m.text);
  return out;
}

std::vector<int> FlashTest::Events() const {
  std::vector<int> out;
  for (int i = 0; i < flash_->HistoryCount; ++i) out.push_back(flash_->History[i].Event);
  return out;
}

void UnitFlashTest::SetUp() {
  FlashTest::SetUp();
  StartUnit();
  unit_->SetModule(1, 80, 2, 0, 7654321, 1, 10);
  unit_->SetModule(2, 129, 1, 0, 2000001, 2, 10);
}

void UnitFlashTest::ReadyToSend(int address, const std::vector<uint8_t>& file, const std::string& name) {
  Connect();
  ChooseModule(address);
  path_ = WriteFile(name, file);
  Load(path_);
  ASSERT_TRUE(flash_->WriteFirmware.Enabled) << (MessageTexts().empty() ? "" : MessageTexts().back());
  unit_->ClearFrames();
  prompts_.Clear();
}

void UnitFlashTest::SendToTheEnd(int maxTicks) {
  Send();
  ASSERT_TRUE(TickUntil([&] { return !flash_->Running; }, maxTicks)) << "state " << flash_->State;
}

void UnitFlashTest::SendUntil(uint32_t state, int maxTicks) {
  Send();
  ASSERT_TRUE(TickUntil([&] { return flash_->State == state || !flash_->Running; }, maxTicks))
      << "state " << flash_->State;
  ASSERT_EQ(flash_->State, state);
}

void UnitFlashTest::Inject(FaultKind kind, unitproto::UnitCommand command, int count, int after) {
  bench::SimulatedVeskUnit::Fault f;
  f.kind = kind;
  f.command = uint8_t(command);
  f.count = count;
  f.after = after;
  unit_->InjectFault(f);
}

std::vector<std::pair<int, int>> UnitFlashTest::EventCounts() const {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < flash_->HistoryCount; ++i) out.emplace_back(flash_->History[i].Event, flash_->History[i].Count);
  return out;
}

void UnitFlashTest::ExpectTerminated() {
  EXPECT_EQ(flash_->State, FlashState::FailureReport);
  EXPECT_EQ(flash_->Running, 0);
  EXPECT_EQ(MainForm->FirmwareUpgradeRunning, 0);
  EXPECT_TRUE(flash_->OpenFirmware.Enabled);
  EXPECT_TRUE(flash_->WriteFirmware.Enabled);
  EXPECT_EQ(flash_->reports.size(), 1u);
}

std::vector<std::string> UnitFlashTest::SendCollectingStatus() {
  std::vector<std::string> texts;
  Send();
  EXPECT_TRUE(TickUntil([&] {
    if (texts.empty() || texts.back() != flash_->pgmstatus.Caption.Get()) texts.push_back(flash_->pgmstatus.Caption);
    return !flash_->Running;
  }));
  return texts;
}

bool UnitFlashTest::Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}
