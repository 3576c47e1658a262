// The send machine against the simulated unit: the database image, voice
// message files and the vocabulary, the checks before and during a send, and
// the ends it takes.
#include <cstring>

#include "common/unitframe/UnitFrame.h"
#include "platform/core/SafeFile.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "rb7/database/Utilities.h"
#include "tests/rb7/unitcomm/EngineFixture.h"

namespace rb7test {
namespace {

using unitproto::UnitCommand;

class SendTest : public Rb7EngineTest {
 protected:
  // A voice message file of n blocks after its header; block b is filled
  // with the byte seed + b.
  std::string VoiceFile(const std::string& name, int blocks, int seed = 1) {
    std::vector<uint8_t> bytes(16, 0);
    std::memcpy(bytes.data(), "M7352MSG10", 10);
    for (int b = 0; b < blocks; ++b) bytes.insert(bytes.end(), 1024, uint8_t(seed + b));
    return WriteFile(name, bytes);
  }
  static uint16_t BlockNumber(const std::vector<uint8_t>& frame) {
    return uint16_t(frame[unitproto::fbArg1] << 8 | frame[unitproto::fbArg2]);
  }
};

TEST_F(SendTest, DatabaseGoesToTheUnitByteForByteWithEveryStepLogged) {
  StartUnit();
  rb7::General()->SiteName = "North Lift";
  rb7::EncodeDatabase();
  const std::vector<uint8_t> image = CurrentImage();
  ASSERT_TRUE(Run(rb7::opSendDatabase));

  EXPECT_EQ(unit_->Image(), image);
  auto blocks = FramesOf(UnitCommand::WriteDatabaseBlock);
  ASSERT_EQ(blocks.size(), 9u);
  for (int b = 0; b < 9; ++b) {
    EXPECT_EQ(BlockNumber(blocks[size_t(b)]), b);
    EXPECT_EQ(blocks[size_t(b)].size(), 1031u);
  }
  EXPECT_EQ(unit_->PreparedKinds(), std::vector<int>{5});
  EXPECT_EQ(unit_->Mode(), 1);
  const std::vector<std::string> expected = {
      "Opening port COM3",
      "Change mode to PROGRAM",
      "Program mode initiated.",
      "Requesting hardware configuration",
      "Received hardware configuration",
      "Requesting firmware configuration",
      "Preparing the unit to receive a new database.",
      "File transfer started.",
      "Sending block #1 of 9",
      "Sending block #2 of 9",
      "Sending block #3 of 9",
      "Sending block #4 of 9",
      "Sending block #5 of 9",
      "Sending block #6 of 9",
      "Sending block #7 of 9",
      "Sending block #8 of 9",
      "Sending block #9 of 9",
      "Data transfer complete.",
      "Change mode to RUN",
      "Mode Changed.",
      "Closing comm port",
  };
  EXPECT_EQ(Log(), expected);
  rb7::RecordingProgramView& view = main_.View;
  EXPECT_EQ(view.CommLabel.Caption.Get(), "connected");
  EXPECT_EQ(view.CommLabel.FontColor.Get(), rb7::kClWindowText);
  EXPECT_FALSE(view.CommLabel.Bold.Get());
  EXPECT_EQ(view.Events.front(), "Disable");
  EXPECT_EQ(view.EnableCalls, 1);
  EXPECT_EQ(view.XferProgressBar.Left.Get(), 36);
  EXPECT_EQ(view.XferProgressBar.MaxValue.Get(), 9);
  EXPECT_EQ(view.XferProgressBar.Progress.Get(), 9);
  EXPECT_FALSE(view.XferProgressBar.Visible.Get());
  EXPECT_EQ(engine_->SerialPortOpen, 0);
  EXPECT_EQ(rb7::HardwareInfo->TypeCode, 0) << "the finishing step forgets the unit's type";
  EXPECT_TRUE(prompts_.Messages().empty());
}

}  // namespace
}  // namespace rb7test
