// The board layer in host mode: the backplane port's set-up, the address,
// the field ports' line tables and an LED device that keeps failing.
#include <gtest/gtest.h>

#include <cstdio>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "p2gateway/src/host/Board.h"
#include "p2gateway/src/host/HostSettings.h"
#include "p2gateway/src/leds.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override { gwtest::ResetModule(); }
  void TearDown() override {
    hostOptions.leds.clear();
    hostOptions.address = 3;
    BoardSetLedRecorder(nullptr);
  }
};

TEST_F(BoardTest, TheBackplanePortIsRawAt460800WithoutTheBoardDriversFlagOnAHost) {
  int master = -1, slave = -1;
  char name[128];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  int fd = Board().OpenBackplane(name);
  ASSERT_GE(fd, 0);
  struct termios tio;
  ASSERT_EQ(tcgetattr(fd, &tio), 0);
  EXPECT_EQ(cfgetispeed(&tio), speed_t(B460800));
  EXPECT_EQ(cfgetospeed(&tio), speed_t(B460800));
  EXPECT_TRUE(tio.c_cflag & CREAD);
  EXPECT_FALSE(tio.c_cflag & 0x200000) << "the 9-bit flag belongs to the board's driver";
  EXPECT_EQ(tio.c_lflag & (ISIG | ICANON | ECHO | ECHONL | IEXTEN), 0u);
  EXPECT_EQ(tio.c_iflag & (IGNBRK | IGNPAR), tcflag_t(IGNBRK | IGNPAR));
  EXPECT_EQ(tio.c_iflag & (BRKINT | PARMRK | INPCK | ISTRIP | INLCR | IGNCR | ICRNL | IXON), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  close(fd);
  close(slave);
  close(master);
}

TEST_F(BoardTest, ABackplanePortThatDoesNotOpenIsReported) {
  std::string missing = gwtest::Root() + "/no-such-port";
  testing::internal::CaptureStdout();
  int fd = Board().OpenBackplane(missing);
  fflush(stdout);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(fd, -1);
  EXPECT_NE(out.find("Error unable to open port: " + missing), std::string::npos) << out;
}

TEST_F(BoardTest, TheAddressComesFromTheOptionOrTheSetting) {
  hostOptions.address = 7;
  HostSetSetting("address", "12");
  EXPECT_EQ(Board().ReadAddressSwitch(), 7);
  hostOptions.address = -1;
  EXPECT_EQ(Board().ReadAddressSwitch(), 12);
  HostSetSetting("address", "0x1B");
  EXPECT_EQ(Board().ReadAddressSwitch(), 0xB) << "four switches";
}

TEST_F(BoardTest, FieldPortLineTables) {
  const int bauds[] = {300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(FieldPortBaudRate(i), bauds[i]) << "baud index " << i;
  EXPECT_EQ(FieldPortParity(0), 'N');
  EXPECT_EQ(FieldPortParity(1), 'O');
  EXPECT_EQ(FieldPortParity(2), 'E');
  for (int bad : {-1, 9, 255}) EXPECT_EQ(FieldPortBaudRate(bad), 0) << bad;
  for (int bad : {-1, 3}) EXPECT_EQ(FieldPortParity(bad), 0) << bad;
  hostOptions.field2 = gwtest::Root() + "/port2";
  EXPECT_EQ(Board().FieldPortDevice(1), gwtest::Root() + "/port2");
  hostOptions.field2 = "/dev/ttyS4";
}

std::vector<std::vector<uint8_t>> images;
void Record(const uint8_t* bytes, size_t n) { images.emplace_back(bytes, bytes + n); }

TEST_F(BoardTest, AnLedDeviceThatKeepsFailingIsReportedOnceAndTheProgramGoesOn) {
  images.clear();
  BoardSetLedRecorder(Record);
  hostOptions.leds = "/dev/full";  // every write fails: no space left
  testing::internal::CaptureStdout();
  LEDManagerInitialize();
  for (int code : {0x11, 0x22, 0x33}) {
    LEDControl(4, code);
    LEDManager();
  }
  fflush(stdout);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Count(out, "LED driver write failed after 5 tries"), 1u) << out;
  EXPECT_EQ(images.size(), 5u) << "the two all-off images of the start and each change were still sent";
}

}  // namespace
