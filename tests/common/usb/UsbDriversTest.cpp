// The driver check and its installer steps, run by a stub program that
// records what it was asked to install; the common install folder kept from
// the driver folders beside the program; the installed-driver scan.
#include <algorithm>
#include <sstream>
#include <sys/stat.h>

#include "UsbFixture.h"

namespace {

using namespace usbtest;

const std::string kPortsClass = "{4D36E978-E325-11CE-BFC1-08002BE10318}";

class UsbDriversTest : public UsbTest {
 protected:
  void SetUp() override {
    UsbTest::SetUp();
    setenv("ProgramFiles", Path("Program Files").c_str(), 1);
    setenv("WINDIR", Path("Windows").c_str(), 1);
    fs::create_directories(Path("Windows/inf"));
  }
  // The stub installer: appends its argument to a log, a moment later, so
  // that a caller that did not wait would find the log short.
  void ConfigureInstaller() {
    const std::string stub = Path("stub-installer");
    WriteText(stub, "#!/bin/sh\nsleep 0.1\necho \"$1\" >> '" + Path("installed.log") + "'\n");
    chmod(stub.c_str(), 0755);
    cp210x::SetInstallerProgram(stub);
  }
  std::vector<std::string> Installed() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadText(Path("installed.log")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // A driver package beside the program: its information file with a
  // version, and its installer.
  void ShipPackage(const std::string& folder, const std::string& version) {
    const std::string dir = host.programFolder + "/USB_Install/" + folder;
    WriteText(dir + "/slabvcp.inf", "[Version]\r\nDriverVer=01/01/2012," + version + "\r\n");
    WriteText(dir + "/DriverInstaller.exe", "installer");
  }
  std::string Common(const std::string& rest) const {
    return Path("Program Files/Tolvane Engineering Ltd/M7340 VESK/USB_Install/") + rest;
  }
  std::string Vcp(const std::string& file) const { return host.programFolder + "/USB_Install/VCP/" + file; }
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const auto& m : prompts.Messages()) captions.push_back(m.caption);
    return captions;
  }
};

TEST_F(UsbDriversTest, InstallerStepsRunInOrderAndTheTimerStaysOffMeanwhile) {
  UseSystem(WindowsSystem(6, 1, false));  // 32-bit Windows 7
  ConfigureInstaller();
  ShipPackage("Old_XP_2k3_Vista_7", "6.5.3");
  ShipPackage("Updated_XP_2k3_Vista_7", "6.7.0.2100");
  WriteText(Vcp("CP210xVCPInstaller_x86.exe"), "x86");
  WriteText(Vcp("CP210xVCPInstaller_x64.exe"), "x64");
  std::vector<size_t> installedAtSwitch;
  host.onTimer = [&](bool) { installedAtSwitch.push_back(Installed().size()); };
  // Shown with no unit: activation prepares the install folder and asks.
  TUsbSearch& s = MakeSearch();
  prompts.QueueAnswer(platform::mrYes);
  modal.Queue([&](vcl::TForm&) { s.UsbSearchExit->Click(); });
  s.FindUnitComPort();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"USB Driver Status", "Information"}));
  EXPECT_EQ(prompts.Messages()[0].text, "The USB drivers are not up to date.\nDo you want to install the latest ones?");
  EXPECT_EQ(Installed(), (std::vector<std::string>{Vcp("CP210xVCPInstaller_x86.exe"),
                                                   Common("Old_XP_2k3_Vista_7/DriverInstaller.exe")}));
  // The check switched the timer off before the first installer and on
  // only after the last had ended.
  auto off = std::find(host.timerSwitches.begin(), host.timerSwitches.end(), false);
  ASSERT_NE(off, host.timerSwitches.end());
  const size_t at = size_t(off - host.timerSwitches.begin());
  EXPECT_EQ(installedAtSwitch[at], 0u);
  EXPECT_TRUE(host.timerSwitches[at + 1]);
  EXPECT_EQ(installedAtSwitch[at + 1], 2u);
}

TEST_F(UsbDriversTest, WhichInstallersRunBySystem) {
  struct Case {
    const char* what;
    platform::SystemVersion system;
    std::vector<std::string> captions;
    std::vector<std::string> installed;  // relative: "vcp:" or "common:"
  } cases[] = {
      {"64-bit Windows 8", WindowsSystem(6, 2, true), {}, {"vcp:CP210xVCPInstaller_x64.exe"}},
      {"32-bit Windows XP",
       WindowsSystem(5, 1, false),
       {"Information"},
       {"vcp:CP210xVCPInstaller_x64.exe", "common:Old_XP_2k3_Vista_7/DriverInstaller.exe"}},
      {"Windows 2000",
       WindowsSystem(5, 0, false),
       {},
       {"common:Old_2K/DriverInstaller.exe", "common:Updated_2K/DriverInstaller.exe"}},
      {"this system, 64-bit", LinuxSystem(true), {}, {"vcp:CP210xVCPInstaller_x64.exe"}},
      {"Vista: the folder only, which is no installer", WindowsSystem(6, 0, false), {"Error!"}, {}},
  };
  ConfigureInstaller();
  for (const char* folder : {"Old_XP_2k3_Vista_7", "Updated_XP_2k3_Vista_7", "Old_2K", "Updated_2K"})
    ShipPackage(folder, "6.7");
  WriteText(Vcp("CP210xVCPInstaller_x86.exe"), "x86");
  WriteText(Vcp("CP210xVCPInstaller_x64.exe"), "x64");
  for (const Case& c : cases) {
    UseSystem(c.system);
    TUsbSearch& s = MakeSearch();
    s.DetectWindowsVersion();
    s.PrepareDriverFolders();
    fs::remove(Path("installed.log"));
    prompts.Clear();
    s.CheckUsbDrivers(2);
    std::vector<std::string> expected;
    for (const std::string& i : c.installed)
      expected.push_back(i.rfind("vcp:", 0) == 0 ? Vcp(i.substr(4)) : Common(i.substr(7)));
    EXPECT_EQ(Installed(), expected) << c.what;
    EXPECT_EQ(Captions(), c.captions) << c.what;
    fs::remove_all(Path("Program Files"));
  }
}

TEST_F(UsbDriversTest, StepsThatCannotRunSaySo) {
  UseSystem(WindowsSystem(6, 1, false));
  TUsbSearch& s = MakeSearch();
  s.DetectWindowsVersion();
  // No installer program: activation asks nothing, the button says so.
  s.CheckUsbDrivers(1);
  EXPECT_EQ(prompts.MessageCount(), 0u);
  s.CheckUsbDrivers(2);
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "USB Driver Installation");
  EXPECT_NE(prompts.Messages()[0].text.find("no installer program is configured"), std::string::npos);

  // The signed-driver installer missing: the check ends there.
  ConfigureInstaller();
  prompts.Clear();
  s.CheckUsbDrivers(2);
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, Vcp("CP210xVCPInstaller_x86.exe") + " is not at the expected location.");
  EXPECT_TRUE(Installed().empty());

  // A program that cannot be started: the administrator hint, then the
  // legacy step, whose installer is not there either.
  WriteText(Vcp("CP210xVCPInstaller_x86.exe"), "x86");
  WriteText(Path("not-executable"), "");
  cp210x::SetInstallerProgram(Path("not-executable"));
  prompts.Clear();
  s.CheckUsbDrivers(2);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Administrator Required!", "Information", "Error!"}));
  EXPECT_EQ(prompts.Messages()[2].text, "The process could not be started...\nThe installation file " +
                                            Common("Old_XP_2k3_Vista_7/DriverInstaller.exe") + " could not be opened.");
  EXPECT_TRUE(host.timerOn);
}

TEST_F(UsbDriversTest, InstalledDriversDecideWhetherActivationAsks) {
  ConfigureInstaller();
  struct Case {
    const char* what;
    platform::SystemVersion system;
    std::string infFile;
    bool asks;
  } cases[] = {
      {"64-bit, the signed driver installed", WindowsSystem(6, 2, true),
       "USB\\VID_10C4&PID_EA60 SLABVCP.INF " + kPortsClass, false},
      {"32-bit, only the signed driver", WindowsSystem(6, 1, false),
       "USB\\VID_10C4&PID_EA60 SLABVCP.INF " + kPortsClass, true},
      {"64-bit, the unit's own id makes it the old driver", WindowsSystem(6, 1, true),
       "USB\\VID_10C4&PID_AC40 USB\\VID_10C4&PID_EA60 SLABVCP.INF " + kPortsClass, true},
      {"64-bit, nothing installed", WindowsSystem(6, 1, true), "", true},
  };
  for (const Case& c : cases) {
    UseSystem(c.system);
    fs::remove_all(Path("Windows/inf"));
    if (!c.infFile.empty()) WriteText(Path("Windows/inf/oem3.inf"), c.infFile);
    TUsbSearch& s = MakeSearch();
    prompts.Clear();
    prompts.QueueAnswer(platform::mrNo);
    modal.Queue([&](vcl::TForm&) { s.UsbSearchExit->Click(); });
    s.FindUnitComPort();
    EXPECT_EQ(Captions(), c.asks ? std::vector<std::string>{"USB Driver Status"} : std::vector<std::string>{})
        << c.what;
  }
}

TEST_F(UsbDriversTest, NewerPackagesAreCopiedIntoTheCommonInstallFolder) {
  struct Case {
    const char* shipped;
    const char* installed;  // nullptr: the folders are not there yet
    bool copied;
  } cases[] = {
      {"6.7.0.2100", "6.5.3", true},
      {"6.7", "6.7.0.0", false},
      {"6.5", "6.7", false},
      {"6.5", nullptr, true},
  };
  for (const Case& c : cases) {
    fs::remove_all(Path("Program Files"));
    fs::remove_all(host.programFolder + "/USB_Install");
    for (const char* folder : {"Old_XP_2k3_Vista_7", "Updated_XP_2k3_Vista_7"}) {
      ShipPackage(folder, c.shipped);
      if (c.installed)
        WriteText(Common(std::string(folder) + "/slabvcp.inf"), std::string("DriverVer=x,") + c.installed);
    }
    WriteText(host.programFolder + "/USB_Install/Old_XP_2k3_Vista_7/sub/part.cab", "cab");
    TUsbSearch& s = MakeSearch();
    s.PrepareDriverFolders();
    for (const char* folder : {"Old_XP_2k3_Vista_7", "Updated_XP_2k3_Vista_7"}) {
      s.ReadDriverVersion(Common(folder));
      EXPECT_EQ(s.DriverVersion, c.copied ? c.shipped : c.installed)
          << c.shipped << " over " << (c.installed ? c.installed : "none");
    }
    EXPECT_EQ(fs::exists(Common("Old_XP_2k3_Vista_7/sub/part.cab")), c.copied);
  }
  // Without a program files folder nothing is made anywhere.
  unsetenv("ProgramFiles");
  fs::remove_all(Path("Program Files"));
  MakeSearch().PrepareDriverFolders();
  EXPECT_EQ(search->CommonInstallFolder(), "");
  EXPECT_FALSE(fs::exists(Path("Program Files")));
}

}  // namespace
