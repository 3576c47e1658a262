#include "tests/vesk/unitcomm/TransferFixture.h"

#include "platform/core/SafeFile.h"

void TransferTest::SetUp() {
  EngineTest::SetUp();
  engine_->SetMainWindow(&window_);
  engine_->SetSummaryErrorsView(&summary_);
  temp_ = std::make_unique<testsupport::UserTempFolder>("vesk_transfer");
  dir_ = temp_->Path();
  CreateDatabase();
  DefaultDatabase();
  DecodeDatabase();
  MainForm->Changed = 0;
}

void TransferTest::TearDown() {
  EngineTest::TearDown();
  DestroyDatabase();
  temp_.reset();
}

bool TransferTest::Run(int operation, int boundMs) {
  engine_->StartOperation(operation);
  return RunToEnd(boundMs);
}

bool TransferTest::RunToEnd(int boundMs) {
  return TickUntil([&] { return !engine_->TimeSliceTimer.Enabled(); }, boundMs);
}

std::string TransferTest::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::string path = (dir_ / name).string();
  platform::WriteFileAtomically(path, bytes);
  return path;
}

std::vector<std::string> TransferTest::FilesLeft() const {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) out.push_back(e.path().filename().string());
  return out;
}

std::vector<std::vector<uint8_t>> TransferTest::FramesOf(unitproto::UnitCommand c) const {
  std::vector<std::vector<uint8_t>> out;
  for (const auto& f : unit_->Frames())
    if (f.bytes.size() > 1 && f.bytes[1] == uint8_t(c)) out.push_back(f.bytes);
  return out;
}

std::vector<std::string> TransferTest::MessageTexts() const {
  std::vector<std::string> out;
  for (const auto& m : prompts_.Messages()) out.push_back(m.text);
  return out;
}
