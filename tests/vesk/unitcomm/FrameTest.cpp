#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "tests/vesk/unitcomm/EngineFixture.h"

#include <cstring>

using unitproto::UnitCommand;

namespace {

std::vector<uint8_t> Reply(uint8_t cmd, uint8_t a1, uint8_t a2, int units, bool swapCrc = false) {
  std::vector<uint8_t> f(static_cast<size_t>(unitproto::FrameLengthFor(uint8_t(units))));
  std::vector<uint8_t> data(size_t(units) * 128, 0x5A);
  unitproto::BuildFrame(f.data(), 0, cmd, a1, a2, uint8_t(units), data.data());
  if (swapCrc) std::swap(f[f.size() - 2], f[f.size() - 1]);
  return f;
}

TEST_F(EngineTest, CheckReplyJudgesByCrcCodeAndArguments) {
  struct Case {
    const char* what;
    uint8_t request;
    std::vector<uint8_t> reply;
    int expected;
  } cases[] = {
      {"SetMode acknowledged", 0xA1, Reply(0x00, 1, 0, 0), 1},
      {"SetMode refused is still good", 0xA1, Reply(0x00, 0, 0, 0), 1},
      {"checksum low byte first", 0xA1, Reply(0x00, 1, 0, 0, true), 0},
      {"database block write refused", 0xC2, Reply(0x00, 0, 0, 0), 0},
      {"database block write accepted", 0xC2, Reply(0x00, 1, 0, 0), 1},
      {"prepare refused", 0xA3, Reply(0x00, 0, 0, 0), 0},
      {"hardware configuration", 0x35, Reply(0xB5, 0, 0, 1), 1},
      {"hardware configuration wrong code", 0x35, Reply(0xB6, 0, 0, 1), 0},
      {"database read answered with a voice block", 0x42, Reply(0xC3, 0, 1, 8), 1},
      {"database read answered with diagnostics", 0x42, Reply(0xC8, 0, 1, 8), 1},
      {"voice read answered with a database block", 0x43, Reply(0xC2, 0, 1, 8), 0},
      {"FF FE is an ordinary block", 0x42, Reply(0xC2, 0xFF, 0xFE, 8), 1},
      {"FF FF marks the last database block", 0x42, Reply(0xC2, 0xFF, 0xFF, 8), 2},
      {"FF FF marks the last voice block", 0x43, Reply(0xC3, 0xFF, 0xFF, 8), 2},
      {"flash write answered with 0x93", 0xA4, Reply(0x93, 0, 0, 0), 1},
      {"vocabulary read never passes", 0x44, Reply(0xC4, 0, 0, 8), 0},
      {"diagnostics read never passes by its own code", 0x48, Reply(0xC8, 0, 0, 8), 0},
      {"event log block", 0x47, Reply(0xC7, 0, 2, 8), 1},
      {"firmware block", 0xC5, Reply(0x45, 3, 8, 0), 1},
      {"register block", 0x30, Reply(0xB0, 4, 0, 1), 1},
      {"clock set refused", 0xB4, Reply(0x00, 0, 0, 0), 0},
      {"a code not in the table", 0x99, Reply(0x19, 1, 0, 0), 0},
  };
  for (const auto& c : cases) {
    engine_->HandOverReply(c.reply.data(), int(c.reply.size()));
    ASSERT_EQ(ReplyReady, 1);
    EXPECT_EQ(engine_->CheckReply(c.request), c.expected) << c.what;
    EXPECT_EQ(ReplyReady, 0) << c.what;
  }
}

TEST_F(EngineTest, CheckReplyUsesTheLengthTheRequestImpliesNotTheHeader) {
  // A 7-byte acknowledge judged as the answer to a 135-byte read: the CRC is
  // taken over 128 data bytes that are not there, so it is bad.
  auto ack = Reply(0x00, 1, 0, 0);
  engine_->HandOverReply(ack.data(), int(ack.size()));
  EXPECT_EQ(engine_->CheckReply(0x35), 0);
}

TEST_F(EngineTest, SendFrameBuildsEachKindOfFrame) {
  StartUnitOnPty();
  ASSERT_EQ(SerialPort->Open(unit_->DevicePath().c_str(), 57600, 0, 8, false), 0);
  ASSERT_TRUE(WaitUntil([&] { return engine_->SerialPortOpen != 0; }));

  auto sendAndCapture = [&](uint8_t cmd, uint8_t a1, uint8_t a2) {
    size_t before = unit_->FrameCount();
    engine_->SendFrame(cmd, a1, a2);
    EXPECT_TRUE(unit_->WaitForFrames(before + 1));
    EXPECT_TRUE(WaitUntil([] { return SerialPort->Sending == 0; }));
    return unit_->Frames().back().bytes;
  };

  EXPECT_EQ(sendAndCapture(0xA1, 2, 0), (std::vector<uint8_t>{0x00, 0xA1, 0x02, 0x00, 0x00, 0x3C, 0xA6}));
  EXPECT_EQ(engine_->ReplyLength, 7);
  EXPECT_EQ(engine_->SendCount, 1);
  EXPECT_EQ(MaxSendAttempts, 3);

  EXPECT_EQ(sendAndCapture(0x35, 0, 0), (std::vector<uint8_t>{0x00, 0x35, 0x00, 0x00, 0x00, 0xCC, 0x2B}));
  EXPECT_EQ(engine_->ReplyLength, 135);
  sendAndCapture(0x47, 0, 3);
  EXPECT_EQ(engine_->ReplyLength, 1031);

  std::memset(engine_->CommandText, 0, 128);
  std::memcpy(engine_->CommandText, "2026/01/02", 10);
  auto clock = sendAndCapture(0xB4, 0, 0);
  ASSERT_EQ(clock.size(), 135u);
  EXPECT_EQ(clock[4], 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&clock[5]), 10), "2026/01/02");

  // A database block carries its 1024 bytes of the image.
  for (int i = 0; i < DatabaseImageSize; ++i) DatabaseImage[i] = uint8_t(i / 1024);
  auto block = sendAndCapture(0xC2, 0, 42);
  ASSERT_EQ(block.size(), 1031u);
  EXPECT_EQ(block[5], 42);
  EXPECT_EQ(block[1028], 42);
  // One past the image: zeros, not bytes beyond it.
  auto beyond = sendAndCapture(0xC2, 0, 43);
  EXPECT_EQ(std::count(beyond.begin() + 5, beyond.end() - 2, 0), 1024);

  // The last voice block is numbered 0xFFFF, even in a one-block file.
  engine_->BlockCount = 1;
  engine_->BlockIndex = 0;
  auto voice = sendAndCapture(0xC3, 0, 0);
  EXPECT_EQ(voice[2], 0xFF);
  EXPECT_EQ(voice[3], 0xFF);
  EXPECT_TRUE(unitproto::CheckFrameCrc(voice.data(), voice.size()));
  EXPECT_EQ(engine_->SendCount, 7);
}

TEST_F(EngineTest, ReplyIsTakenByLengthAndPostponesTheUsbScan) {
  StartUnitOnPty();
  ASSERT_EQ(SerialPort->Open(unit_->DevicePath().c_str(), 57600, 0, 8, false), 0);
  ASSERT_TRUE(WaitUntil([&] { return engine_->SerialPortOpen != 0; }));
  engine_->SendFrame(0x35, 0, 0);
  ASSERT_TRUE(WaitUntil([] { return ReplyReady != 0; }));
  EXPECT_EQ(engine_->CheckReply(0x35), 1);
  EXPECT_EQ(engine_->RxFrame[1], 0xB5);
  EXPECT_EQ(engine_->RxFrame[5], 16);  // slot 0 holds the main module
  engine_->ProcessWorkerEvents();
  // The receiving thread sets the countdown just after it hands the reply over.
  EXPECT_TRUE(WaitUntil([] { return int(MainForm->UsbCheckCountdown) == 60; }));
  // Bytes beyond the reply length start a new accumulation.
  unit_->InjectBytes({1, 2, 3});
  ASSERT_TRUE(WaitUntil([] { return RxAccum.Length() == 3; }));
  EXPECT_EQ(ReplyReady, 0);
}

}  // namespace
