// The USB search form's operations on the bridge and its drivers: the device
// update, which reprograms the unit's bridge from the old configuration to
// the new one; the driver check with its installer steps; the common install
// folder kept up to date from the driver folders beside the program; and the
// scan of the installed driver information files.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/usb/SystemDescription.h"
#include "common/usb/Usb.h"
#include "platform/core/Prompt.h"
#include "platform/cp210x/Installer.h"

namespace fs = std::filesystem;

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The first bytes of a file; empty when it is missing or empty.
std::string FileStart(const fs::path& file, size_t size) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return {};
  std::ifstream in(file, std::ios::binary);
  std::string text(size, '\0');
  in.read(text.data(), std::streamsize(size));
  text.resize(size_t(in.gcount()));
  return text;
}

int Message(const char* caption, const std::string& text, platform::MsgIcon icon, unsigned buttons) {
  return platform::MessageBox(caption, text, icon, buttons);
}

}  // namespace

// ---------------------------------------------------------------------------
// The device update

void TUsbSearch::UpdateUsbDevices(int fromMenu) {
  host_.SetUsbCheckTimer(false);
  host_.UsbUpdateRunning() = 1;
  const std::string word = product_.unit.name;
  if (fromMenu && NeverShow &&
      Message("USB Information Enable",
              "The \"USB Information\" display at startup is disabled.\nDo you want to enable it?",
              platform::MsgIcon::Information, platform::mbYesNo) == platform::mrYes) {
    NeverShow = false;
    WriteFlagFile(0);
  }

  bool bridgeRead = false;
  if (std::unique_ptr<cp210x::Library> library = cp210x::Library::Load(DllName)) {
    int count = 0;
    library->GetNumDevices(&count);
    for (int i = 0; i < count; ++i) {
      cp210x::Handle handle = 0;
      if (library->Open(i, &handle) != cp210x::Success) continue;
      uint16_t pid = 0;
      std::string product, serial;
      if (library->GetDevicePid(handle, &pid) != cp210x::Success ||
          library->GetDeviceProductString(handle, &product) != cp210x::Success ||
          library->GetDeviceSerialNumber(handle, &serial) != cp210x::Success) {
        // A bridge that cannot be told apart is left alone.
        library->Close(handle);
        continue;
      }
      bridgeRead = true;
      const UsbUnitIdentity* sister = nullptr;
      for (const UsbUnitIdentity& s : product_.refusedSisters)
        if (s.Marks(pid, serial)) {
          sister = &s;
          break;
        }
      bool writesFailed = false;
      if (fromMenu && product_.IsUnitInNewConfiguration(pid, serial) && product == kStandardProductString) {
        Message("USB Device Status", "The USB device in the " + word + " is up to date.",
                platform::MsgIcon::Information, platform::mbOK);
      } else if (sister) {
        Message("USB Device Update",
                "The connected product is a " + sister->ModelAndName() + " and cannot be updated as a " +
                    product_.unit.ModelAndName() + "!",
                platform::MsgIcon::Error, platform::mbOK);
      } else if (!product_.IsUnit(pid, serial)) {
        // Another maker's bridge: neither written nor restarted.
        if (fromMenu)
          Message("USB Device Update",
                  "The connected USB device does not belong to a " + product_.unit.ModelAndName() +
                      " and is left unchanged.",
                  platform::MsgIcon::Information, platform::mbOK);
        library->Close(handle);
        continue;
      } else {
        if (Message("USB Device Update", "The USB device in the " + word + " will be updated.",
                    platform::MsgIcon::Information, platform::mbOKCancel) != platform::mrOk) {
          library->Close(handle);
          library.reset();
          host_.UsbUpdateRunning() = 0;
          host_.SetUsbCheckTimer(true);
          return;
        }
        if (pid == product_.unit.customPid)
          writesFailed |= library->SetPid(handle, kStandardProductId) != cp210x::Success;
        if (product != kStandardProductString)
          writesFailed |= library->SetProductString(handle, kStandardProductString) != cp210x::Success;
        if (serial != product_.unit.serial)
          writesFailed |= library->SetSerialNumber(handle, product_.unit.serial) != cp210x::Success;
      }
      const bool resetFailed = library->Reset(handle) != cp210x::Success;
      library->Close(handle);
      if (writesFailed)
        Message("USB Device Update", "The USB device in the " + word + " could not be updated.",
                platform::MsgIcon::Error, platform::mbOK);
      else if (resetFailed)
        Message("USB Device Update",
                "The USB device could not be restarted.\nUnplug the USB cable and plug it in again.",
                platform::MsgIcon::Error, platform::mbOK);
    }
  }

  if (!bridgeRead && fromMenu &&
      Message("USB Device Status",
              "A " + word +
                  " could not be detected on any USB port.\nDo you want to start the \"USB Information\" display?",
              platform::MsgIcon::Information, platform::mbYesNo) == platform::mrYes) {
    SearchDone = false;
    if (UsbInfoRecord[0] == 1) {
      NeverShow = false;
      WriteFlagFile(0);
    }
  }
  host_.UsbUpdateRunning() = 0;
  host_.SetUsbCheckTimer(true);
}

// ---------------------------------------------------------------------------
// The drivers

bool TUsbSearch::RunInstaller(const std::string& path) {
  std::error_code ec;
  if (!fs::path(path).is_absolute() || !fs::is_regular_file(path, ec)) return false;
  return cp210x::RunInstaller(path).run == cp210x::InstallerRun::Ended;
}

void TUsbSearch::CheckUsbDrivers(int mode) {
  host_.SetUsbCheckTimer(false);
  bool install = mode == 2;
  const bool configured = !cp210x::InstallerProgram().empty();
  // Without an installer program there is nothing to offer at activation.
  if (mode == 1 && configured) {
    const bool upToDate = Is64Bit() ? SignedDriverInstalled : SignedDriverInstalled && OldDriverInstalled;
    if (!upToDate &&
        Message("USB Driver Status", "The USB drivers are not up to date.\nDo you want to install the latest ones?",
                platform::MsgIcon::Information, platform::mbYesNo) == platform::mrYes)
      install = true;
  }
  auto couldNotStart = [](const std::string& path) {
    Message("Error!", "The process could not be started...\nThe installation file " + path + " could not be opened.",
            platform::MsgIcon::None, platform::mbOK);
  };
  const std::string common = CommonInstallFolder();
  if (install && !configured) {
    Message("USB Driver Installation",
            "There are no USB driver installers on this computer and no installer program is configured\n"
            "(VESK_DRIVER_INSTALLER), so the drivers were not installed.",
            platform::MsgIcon::Information, platform::mbOK);
  } else if (install && IsWindows2000) {
    for (const char* folder : {"Old_2K", "Updated_2K"}) {
      const std::string path = (fs::path(common) / folder / "DriverInstaller.exe").string();
      if (!RunInstaller(path)) couldNotStart(path);
    }
  } else if (install) {
    const uint16_t version = host_.SystemVersionWord() & 0xFF;
    std::string file;
    if (version == 0x61 || version == 0x62)
      file = Is64Bit() ? "CP210xVCPInstaller_x64.exe" : "CP210xVCPInstaller_x86.exe";
    else if ((version & 0xF0) != 0x60) file = "CP210xVCPInstaller_x64.exe";
    const std::string path = (fs::path(host_.ProgramFolder()) / "USB_Install" / "VCP" / file).string();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
      Message("Error!", path + " is not at the expected location.", platform::MsgIcon::None, platform::mbOK);
    } else {
      if (!RunInstaller(path))
        Message("Administrator Required!",
                "Please close and re-run this application as Administrator.\n"
                "HOW-TO: Right-click Application -> Run as Administrator\n\n"
                "ERROR:\nThe process could not be started...\nThe installation file " +
                    path + " could not be opened.\n",
                platform::MsgIcon::None, platform::mbOK);
      activateWindow();
      if (!Is64Bit()) {
        Message("Information",
                "In case the hardware module has the older USB signature the legacy driver will be installed if it "
                "is not present.",
                platform::MsgIcon::None, platform::mbOK);
        const std::string old = (fs::path(common) / "Old_XP_2k3_Vista_7" / "DriverInstaller.exe").string();
        if (!RunInstaller(old)) couldNotStart(old);
      }
    }
  }
  host_.SetUsbCheckTimer(true);
}

void TUsbSearch::ScanDriverFiles() {
  DriverFileTable.clear();
  SignedDriverInstalled = OldDriverInstalled = false;
  const std::string windows = Environment("WINDIR");
  if (windows.empty()) return;  // no driver information folder here
  const std::vector<uint16_t> keys(std::begin(kDriverScanKeys), std::end(kDriverScanKeys));
  for (int n = 0; n < 500; ++n) {
    const std::string text =
        FileStart(fs::path(windows) / "inf" / ("oem" + std::to_string(n) + ".inf"), kInstalledDriverTextSize);
    if (!text.empty()) AddInstalledDriverFindings(text, keys, DriverFileTable);
  }
  for (const DriverFileEntry& e : DriverFileTable) {
    if (e.key != product_.unit.customPid) continue;
    SignedDriverInstalled |= e.kind == DriverKind::Signed;
    OldDriverInstalled |= e.kind == DriverKind::Old;
  }
}

std::string TUsbSearch::CommonInstallFolder() const {
  const std::string base = Environment("ProgramFiles");
  if (base.empty()) return {};
  fs::path folder(base);
  for (const std::string& name : product_.InstallFolders()) folder /= name;
  return folder.string();
}

void TUsbSearch::PrepareDriverFolders() {
  const std::string base = Environment("ProgramFiles");
  if (base.empty()) return;  // no program files folder to keep one in
  fs::path common(base);
  bool created = false;
  for (const std::string& name : product_.InstallFolders()) {
    common /= name;
    std::error_code ec;
    if (!fs::is_directory(common, ec)) {
      fs::create_directory(common, ec);
      created = true;
    }
  }
  const char* pair[2] = {"Old_XP_2k3_Vista_7", "Updated_XP_2k3_Vista_7"};
  if (IsWindows2000) pair[0] = "Old_2K", pair[1] = "Updated_2K";
  const fs::path shipped = fs::path(host_.ProgramFolder()) / "USB_Install";
  for (const char* name : pair) {
    bool copy = created;
    if (!copy) {
      ReadDriverVersion((common / name).string());
      const std::string installed = DriverVersion;
      ReadDriverVersion((shipped / name).string());
      copy = CompareDriverVersions(DriverVersion, installed) == 1;
    }
    if (copy) CopyDriverFolder(name, common.string());
  }
}

void TUsbSearch::ReadDriverVersion(const std::string& folder) {
  DriverVersion = DriverVersionOf(FileStart(fs::path(folder) / "slabvcp.inf", kDriverVersionTextSize));
}

void TUsbSearch::CopyDriverFolder(const std::string& name, const std::string& destination) {
  const fs::path source = fs::path(host_.ProgramFolder()) / "USB_Install" / name;
  const fs::path target = fs::path(destination) / name;
  std::error_code ec;
  fs::create_directories(target, ec);
  // Every file, over what is there, without a question; failures are
  // silent, as the shell's copy without error dialogs.
  fs::copy(source, target,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks, ec);
}
