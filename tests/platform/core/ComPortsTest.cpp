#include "platform/core/ComPorts.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace platform;

TEST(ComPorts, DefaultsEnvironmentAndOverrides) {
  unsetenv("VESK_COM_PORTS");
  ClearComPortPaths();
  EXPECT_EQ(ComPortDevicePath(1), "/dev/ttyS0");
  EXPECT_EQ(ComPortDevicePath(20), "/dev/ttyS19");
  EXPECT_EQ(ComPortDevicePath(21), "");
  EXPECT_EQ(ComPortDevicePath(0), "");
  setenv("VESK_COM_PORTS", "COM3=/dev/pts/7;COM31=/dev/ttyUSB0,junk,COMx=/no", 1);
  EXPECT_EQ(ComPortDevicePath(3), "/dev/pts/7");
  EXPECT_EQ(ComPortDevicePath(31), "/dev/ttyUSB0");
  SetComPortPath(3, "/tmp/p");
  EXPECT_EQ(ComPortDevicePath(3), "/tmp/p");
  SetComPortPath(3, "");
  EXPECT_EQ(ComPortDevicePath(3), "/dev/pts/7");
  unsetenv("VESK_COM_PORTS");
}
