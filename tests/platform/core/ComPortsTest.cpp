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

TEST(ComPorts, UsbTtysFoundThroughSysfsAreNumberedAboveTwentyInTheSameMapping) {
  unsetenv("VESK_COM_PORTS");
  ClearComPortPaths();
  struct Case {
    const char* tty;
    const char* path;
    int number;
  } cases[] = {
      {"ttyUSB2", "/fake/dev/ttyUSB2", 23},
      {"ttyUSB102", "/fake/dev/ttyUSB102", 123},
      {"ttyUSB2", "/fake/dev/ttyUSB2", 23},  // found again: the same number
      {"ttyS0", "/dev/ttyS0", 0},            // not a USB serial tty
      {"ttyUSB", "/fake/dev/ttyUSB", 0},
      {"ttyUSB1x", "/fake/dev/ttyUSB1x", 0},
      {"ttyUSB0", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UsbTtyComPort(c.tty, c.path), c.number) << c.tty;
    if (c.number) {
      EXPECT_EQ(ComPortDevicePath(c.number), c.path);
    }
  }
  // The user's mapping of the device keeps its number; one of the number
  // to another device moves the tty to the lowest free number above 20.
  SetComPortPath(7, "/fake/dev/ttyUSB0");
  EXPECT_EQ(UsbTtyComPort("ttyUSB0", "/fake/dev/ttyUSB0"), 7);
  setenv("VESK_COM_PORTS", "COM24=/dev/pts/9,COM21=/dev/pts/3", 1);
  EXPECT_EQ(UsbTtyComPort("ttyUSB3", "/fake/dev/ttyUSB3"), 22);
  EXPECT_EQ(ComPortDevicePath(24), "/dev/pts/9");
  EXPECT_EQ(UsbTtyComPort("ttyUSB9", "/dev/pts/3"), 21);
  SetComPortPath(23, "/dev/pts/5");  // the user's mapping comes first
  EXPECT_EQ(ComPortDevicePath(23), "/dev/pts/5");
  unsetenv("VESK_COM_PORTS");
  ClearComPortPaths();
}
