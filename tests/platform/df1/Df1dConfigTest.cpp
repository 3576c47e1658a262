// The DF1 daemon's configuration file: the eight lines as written and read,
// and what the daemon refuses to start with.
#include <gtest/gtest.h>

#include <termios.h>

#include "platform/df1/Df1dConfig.h"

namespace {

df1::DaemonConfig Sample() {
  df1::DaemonConfig c;
  c.speed = B9600;
  c.crc = 1;
  c.port = 10505;
  c.enqRetries = 3;
  c.nakRetries = 2;
  c.duplicateDetect = 1;
  c.timeoutMs = 500;
  c.device = "/dev/ttyS2";
  return c;
}

TEST(Df1dConfig, EightLinesOfNumbersAndTheDevice) {
  EXPECT_EQ(df1::FormatDaemonConfig(Sample()), "13\n1\n10505\n3\n2\n1\n500\n/dev/ttyS2\n");
  df1::DaemonConfig read;
  std::string error;
  ASSERT_TRUE(df1::ParseDaemonConfig("4098\n0\n2000\n0\n5\n0\n10\n/dev/pts/7\n", &read, &error)) << error;
  EXPECT_EQ(read.speed, int(B115200));
  EXPECT_EQ(df1::SpeedBaud(read.speed), 115200);
  EXPECT_EQ(read.crc, 0);
  EXPECT_EQ(read.port, 2000);
  EXPECT_EQ(read.enqRetries, 0);
  EXPECT_EQ(read.nakRetries, 5);
  EXPECT_EQ(read.duplicateDetect, 0);
  EXPECT_EQ(read.timeoutMs, 10);
  EXPECT_EQ(read.device, "/dev/pts/7");
}

TEST(Df1dConfig, FilesTheDaemonCannotUseAreRefusedWithTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"13\n1\n10505\n3\n3\n1\n500\n", "line 8 is missing"},
      {"", "line 1 is missing"},
      {"9600\n1\n10505\n3\n3\n1\n500\n/dev/ttyS2\n", "line 1: no line speed"},
      {"13\n1\n10505\nthree\n3\n1\n500\n/dev/ttyS2\n", "line 4 is not a number: three"},
      {"13\n1 \n10505\n3\n3\n1\n500\n/dev/ttyS2\n", "line 2 is not a number: 1 "},
      {"13\n2\n10505\n3\n3\n1\n500\n/dev/ttyS2\n", "line 2: not 0 or 1"},
      {"13\n1\n0\n3\n3\n1\n500\n/dev/ttyS2\n", "line 3: no TCP port"},
      {"13\n1\n65536\n3\n3\n1\n500\n/dev/ttyS2\n", "line 3: no TCP port"},
      {"13\n1\n10505\n-1\n3\n1\n500\n/dev/ttyS2\n", "line 4: retries out of 0-255"},
      {"13\n1\n10505\n3\n256\n1\n500\n/dev/ttyS2\n", "line 5: retries out of 0-255"},
      {"13\n1\n10505\n3\n3\n1\n0\n/dev/ttyS2\n", "line 7: time-out out of 1-655350 ms"},
      {"13\n1\n10505\n3\n3\n1\n500\n\n", "line 8: no device"},
  };
  for (const auto& c : cases) {
    df1::DaemonConfig read = Sample();
    read.port = 1;
    std::string error;
    EXPECT_FALSE(df1::ParseDaemonConfig(c.text, &read, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(read.port, 1) << "nothing is taken";
  }
}

}  // namespace
