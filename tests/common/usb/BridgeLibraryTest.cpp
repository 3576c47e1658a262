// The CP210x library stand-in over a fake sysfs tree: what it lists and
// reads, how it refuses, and how what is programmed shows after a reset.
#include "UsbFixture.h"

namespace {

using namespace usbtest;
using Bridge = FakeUsbTree::Bridge;

class BridgeLibraryTest : public UsbTest {
 protected:
  std::unique_ptr<cp210x::Library> Load() { return cp210x::Library::Load("CP210xManufacturing2.DLL"); }
};

TEST_F(BridgeLibraryTest, ListsSiliconLabsDevicesInNameOrderAndReadsThem) {
  Bridge other = Unit("1-1", "ttyUSB0");
  other.vid = 0x0403;  // another maker's chip
  tree->Plug(other);
  tree->Plug(Unit("3-1", "ttyUSB2"));
  Bridge old = Unit("2-4", "ttyUSB1");
  old.pid = 0xAC40;
  old.product = "VESK USB";
  tree->Plug(old);
  auto lib = Load();
  ASSERT_TRUE(lib);
  int count = 0;
  EXPECT_EQ(lib->GetNumDevices(&count), cp210x::Success);
  ASSERT_EQ(count, 2);
  cp210x::Handle h = 0;
  ASSERT_EQ(lib->Open(0, &h), cp210x::Success);
  uint16_t vid = 0, pid = 0;
  std::string serial, product, tty, node;
  EXPECT_EQ(lib->GetDeviceVid(h, &vid), cp210x::Success);
  EXPECT_EQ(lib->GetDevicePid(h, &pid), cp210x::Success);
  EXPECT_EQ(lib->GetDeviceSerialNumber(h, &serial), cp210x::Success);
  EXPECT_EQ(lib->GetDeviceProductString(h, &product), cp210x::Success);
  EXPECT_EQ(lib->GetDevicePort(h, &tty, &node), cp210x::Success);
  EXPECT_EQ(vid, 0x10C4);
  EXPECT_EQ(pid, 0xAC40);
  EXPECT_EQ(serial, "KQ40");
  EXPECT_EQ(product, "VESK USB");
  EXPECT_EQ(tty, "ttyUSB1");
  EXPECT_EQ(node, tree->DeviceFolder().string() + "/ttyUSB1");
  EXPECT_EQ(lib->Close(h), cp210x::Success);
  EXPECT_EQ(lib->GetDevicePid(h, &pid), cp210x::InvalidHandle);
  EXPECT_EQ(lib->Open(2, &h), cp210x::DeviceNotFound);
}

TEST_F(BridgeLibraryTest, RefusesWhatItCannotOpenOrRead) {
  Bridge noSerial = Unit("1-1", "");
  noSerial.serial = "-";
  tree->Plug(noSerial);
  tree->Plug(Unit("1-2", "ttyUSB1"));
  auto lib = Load();
  int count = 0;
  lib->GetNumDevices(&count);
  ASSERT_EQ(count, 2);
  cp210x::Handle a = 0, b = 0;
  ASSERT_EQ(lib->Open(0, &a), cp210x::Success);
  std::string text, node;
  EXPECT_EQ(lib->GetDeviceSerialNumber(a, &text), cp210x::DeviceIoFailed);
  EXPECT_EQ(lib->GetDevicePort(a, &text, &node), cp210x::DeviceIoFailed);  // no tty
  // Unplugged between the count and the open.
  tree->Unplug("1-2");
  EXPECT_EQ(lib->Open(1, &b), cp210x::DeviceNotFound);
  // A library that is not there does not load.
  EXPECT_FALSE(cp210x::Library::Load("CP210xManufacturing3.DLL"));
  EXPECT_EQ(cp210x::TakeLoadLog(), (std::vector<std::string>{"CP210xManufacturing2.DLL", "CP210xManufacturing3.DLL"}));
}

TEST_F(BridgeLibraryTest, ProgrammedIdentifiersShowAfterTheResetAndOutliveTheLibrary) {
  Bridge old = Unit("1-1", "ttyUSB0");
  old.pid = 0xAC40;
  old.product = "old";
  tree->Plug(old);
  {
    auto lib = Load();
    int count = 0;
    lib->GetNumDevices(&count);
    cp210x::Handle h = 0;
    ASSERT_EQ(lib->Open(0, &h), cp210x::Success);
    EXPECT_EQ(lib->SetPid(h, 0xEA60), cp210x::Success);
    EXPECT_EQ(lib->SetProductString(h, kStandardProductString), cp210x::Success);
    EXPECT_EQ(lib->SetSerialNumber(h, std::string(64, 'x')), cp210x::InvalidParameter);
    EXPECT_EQ(lib->SetProductString(h, std::string(127, 'x')), cp210x::InvalidParameter);
    uint16_t pid = 0;
    lib->GetDevicePid(h, &pid);
    EXPECT_EQ(pid, 0xAC40);  // not before the bridge restarts
    EXPECT_EQ(lib->Reset(h), cp210x::Success);
  }
  EXPECT_EQ(cp210x::TakeResetLog(), std::vector<std::string>{"1-1"});
  auto lib = Load();
  int count = 0;
  lib->GetNumDevices(&count);
  cp210x::Handle h = 0;
  ASSERT_EQ(lib->Open(0, &h), cp210x::Success);
  uint16_t pid = 0;
  std::string product, serial;
  lib->GetDevicePid(h, &pid);
  lib->GetDeviceProductString(h, &product);
  lib->GetDeviceSerialNumber(h, &serial);
  EXPECT_EQ(pid, 0xEA60);
  EXPECT_EQ(product, kStandardProductString);
  EXPECT_EQ(serial, "KQ40");
  // Nothing reached the tree itself.
  EXPECT_EQ(ReadText(tree->Devices() / "1-1" / "idProduct"), "ac40\n");
  // A bridge that has gone takes no writes and no reset.
  tree->Unplug("1-1");
  EXPECT_EQ(lib->SetSerialNumber(h, "KQ40"), cp210x::DeviceNotFound);
  EXPECT_EQ(lib->Reset(h), cp210x::DeviceNotFound);
}

}  // namespace
