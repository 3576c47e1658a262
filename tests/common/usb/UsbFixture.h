// What the USB forms' tests share: a fake sysfs tree of CP210x bridges in a
// temporary folder (with the device nodes of their ttys), the main window's
// members the forms read and write, a fake system version, scripted message
// boxes and answered modal forms.
#pragma once
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "common/usb/Usb.h"
#include "common/usb/Usbinfo.h"
#include "platform/core/ComPorts.h"
#include "platform/core/Prompt.h"
#include "platform/core/SystemVersion.h"
#include "platform/cp210x/Installer.h"
#include "platform/cp210x/Manufacturing.h"
#include "platform/vcl/testing/VclTesting.h"

namespace usbtest {

namespace fs = std::filesystem;

inline void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// USB devices as sysfs shows them: <root>/sys/bus/usb/devices/<name> with
// idVendor, idProduct, serial and product, an interface <name>:1.0 holding
// the tty, and the tty's device node in <root>/dev.
class FakeUsbTree {
 public:
  explicit FakeUsbTree(const fs::path& root) : root_(root) { fs::create_directories(Devices()); }
  fs::path Devices() const { return root_ / "sys" / "bus" / "usb" / "devices"; }
  fs::path DeviceFolder() const { return root_ / "dev"; }
  std::string SysfsRoot() const { return (root_ / "sys").string(); }

  struct Bridge {
    std::string name;  // sysfs name ("1-2")
    uint16_t vid = 0x10C4, pid = 0xEA60;
    std::string serial = "KQ40";  // "-" for none
    std::string product = "CP2102 USB to UART Bridge Controller";
    std::string tty;      // "ttyUSB0"; empty: no tty
    std::string ttyNode;  // where the device node points (empty: a plain file)
  };
  void Plug(const Bridge& b) {
    const fs::path d = Devices() / b.name;
    fs::create_directories(d);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04x\n", b.vid);
    WriteText(d / "idVendor", hex);
    std::snprintf(hex, sizeof hex, "%04x\n", b.pid);
    WriteText(d / "idProduct", hex);
    if (b.serial != "-") WriteText(d / "serial", b.serial + "\n");
    WriteText(d / "product", b.product + "\n");
    const fs::path intf = Devices() / (b.name + ":1.0");
    fs::create_directories(intf);
    if (!b.tty.empty()) {
      fs::create_directories(intf / b.tty / "tty" / b.tty);
      fs::create_directories(DeviceFolder());
      const fs::path node = DeviceFolder() / b.tty;
      fs::remove(node);
      if (b.ttyNode.empty()) WriteText(node, "");
      else fs::create_symlink(b.ttyNode, node);
    }
  }
  void Unplug(const std::string& name) {
    fs::remove_all(Devices() / name);
    fs::remove_all(Devices() / (name + ":1.0"));
  }
  void UnplugAll() {
    for (const auto& e : fs::directory_iterator(Devices())) fs::remove_all(e.path());
  }

 private:
  fs::path root_;
};

// The main window's members as the forms see them.
struct TestHost : UsbHost {
  uint8_t library = 0, is64 = 0, updateRunning = 0;
  uint16_t version = 0;
  std::string versionText;
  uint16_t foundVid = 0, foundPid = 0;
  std::string foundSerial;
  std::string programFolder;
  bool timerOn = false;
  std::vector<bool> timerSwitches;
  std::function<void(bool)> onTimer;  // called on each switch

  uint8_t& UsbLibraryNumber() override { return library; }
  uint16_t& SystemVersionWord() override { return version; }
  std::string& SystemVersionText() override { return versionText; }
  uint8_t& Is64BitSystem() override { return is64; }
  uint8_t& UsbUpdateRunning() override { return updateRunning; }
  void FoundUnitBridge(uint16_t vid, uint16_t pid, const std::string& serial) override {
    foundVid = vid;
    foundPid = pid;
    foundSerial = serial;
  }
  std::string ProgramFolder() override { return programFolder; }
  void SetUsbCheckTimer(bool on) override {
    timerOn = on;
    timerSwitches.push_back(on);
    if (onTimer) onTimer(on);
  }
};

// A Linux machine of either width (the system this runs on), and Windows
// versions for the branches a Windows system takes.
inline platform::SystemVersion LinuxSystem(bool is64) {
  platform::SystemVersion v;
  v.known = true;
  v.architecture = is64 ? platform::kArchitectureX64 : platform::kArchitectureX86;
  v.systemText = "Debian GNU/Linux 12 (bookworm)";
  return v;
}
inline platform::SystemVersion WindowsSystem(int major, int minor, bool is64, int productType = 1) {
  platform::SystemVersion v;
  v.known = true;
  v.windowsNt = true;
  v.major = major;
  v.minor = minor;
  v.productType = productType;
  v.architecture = is64 ? platform::kArchitectureX64 : platform::kArchitectureX86;
  return v;
}

class UsbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = fs::path(dir_.path().toStdString());
    tree = std::make_unique<FakeUsbTree>(root_);
    cp210x::Config config;
    config.sysfsRoot = tree->SysfsRoot();
    config.deviceFolder = tree->DeviceFolder().string();
    config.libraries = {"CP210xManufacturing1.DLL", "CP210xManufacturing2.DLL"};
    cp210x::Configure(config);
    cp210x::ClearDeviceStore();
    cp210x::TakeLoadLog();
    cp210x::TakeResetLog();
    cp210x::SetInstallerProgram("");
    unsetenv("VESK_DRIVER_INSTALLER");
    unsetenv("VESK_COM_PORTS");
    unsetenv("WINDIR");
    unsetenv("ProgramFiles");
    platform::ClearComPortPaths();
    UseSystem(LinuxSystem(true));
    host.programFolder = Path("program");
    fs::create_directories(host.programFolder);
    UsbOpenFailed = 0;
  }
  void TearDown() override {
    details.reset();
    search.reset();
    platform::SetSystemVersion(nullptr);
    cp210x::ResetConfig();
    cp210x::ClearDeviceStore();
    cp210x::SetInstallerProgram("");
    platform::ClearComPortPaths();
    unsetenv("WINDIR");
    unsetenv("ProgramFiles");
  }

  std::string Path(const std::string& relative) const { return (root_ / relative).string(); }
  void UseSystem(const platform::SystemVersion& v) {
    system_ = v;
    platform::SetSystemVersion(&system_);
  }
  // The forms of an editor, owned by the test (the product row: VESK unless
  // given).
  TUsbSearch& MakeSearch(const UsbProduct& product = VeskUsbProduct()) {
    details = std::make_unique<TUSBDetails>(nullptr, product, host);
    search = std::make_unique<TUsbSearch>(nullptr, product, host);
    return *search;
  }
  // A VESK bridge in the new configuration on a tty.
  static FakeUsbTree::Bridge Unit(const std::string& name, const std::string& tty) {
    FakeUsbTree::Bridge b;
    b.name = name;
    b.tty = tty;
    b.product = kStandardProductString;
    return b;
  }
  std::string FlagFile() const { return host.programFolder + "/usbInfo.usi"; }

  std::unique_ptr<FakeUsbTree> tree;
  TestHost host;
  platform::ScopedScriptedPrompts prompts;
  vcl::testing::ModalResponder modal;
  std::unique_ptr<TUSBDetails> details;
  std::unique_ptr<TUsbSearch> search;

 private:
  QTemporaryDir dir_;
  fs::path root_;
  platform::SystemVersion system_;
};

}  // namespace usbtest
