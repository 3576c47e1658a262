// The USB search: which COM port belongs to the unit's USB bridge right now.
// It counts the bridges through the CP210x manufacturing library (our
// stand-in, platform/cp210x), recognises the unit by the identifiers
// programmed into its bridge, and finds the port of the bridge's tty. Its
// form ("USB Information") shows while no unit is found or while the unit's
// bridge still carries the old configuration; from it the user opens the
// details dialog, reprograms the bridge (the device update), installs the
// drivers, or asks never to see it again ("usbInfo.usi").
//
// Everything runs on the UI thread: the main window's USB check timer calls
// FindUnitComPort, and the modal form shows inside that call; the timer goes
// on ticking meanwhile, so the form follows the cable and closes itself when
// the unit shows up in the new configuration.
//
// One form serves both editors: the product row (UsbProducts.h) holds what
// differs, the host (UsbHost.h) the main window's members.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/usb/DriverFiles.h"
#include "common/usb/UsbForm.h"
#include "common/usb/UsbHost.h"
#include "common/usb/UsbProducts.h"
#include "platform/cp210x/Manufacturing.h"
#include "platform/vcl/Vcl.h"

class TUsbSearch : public UsbInformationForm {
 public:
  TUsbSearch(QWidget* owner, const UsbProduct& product, UsbHost& host);
  ~TUsbSearch() override;

  // The COM number of the unit's bridge; 0 none found, -1 a unit whose
  // port is not known.
  int FindUnitComPort();
  // Fills the host's version word, version text and 64-bit flag, and
  // IsWindows2000.
  void DetectWindowsVersion();
  // One pass over the bridges of a loaded library.
  int ScanDevices(cp210x::Library& library);
  // The COM number of an open bridge's port, -1 when it has none. The port
  // is found from the bridge itself (its tty in sysfs), never from a path or
  // key made of its identifiers.
  int LookUpPortName(cp210x::Library& library, cp210x::Handle handle);
  // Lays the form out and words it for the current state.
  void UpdateSearchForm();

  // The device update and the drivers (UsbDrivers.cpp). fromMenu is 1 from
  // the "USB Update" menu command, 0 from "Update Now".
  void UpdateUsbDevices(int fromMenu);
  // mode 1 asks before installing; mode 2 installs at once.
  void CheckUsbDrivers(int mode);
  void ScanDriverFiles();
  void PrepareDriverFolders();
  void ReadDriverVersion(const std::string& folder);
  void CopyDriverFolder(const std::string& name, const std::string& destination);
  // The common install folder ("<ProgramFiles>/Tolvane Engineering Ltd/
  // M7340 VESK/USB_Install"); empty when the environment names no program
  // files folder.
  std::string CommonInstallFolder() const;

  // Form handlers.
  void FormActivate();
  void NoUsbRadioGroupClick();
  void UsbSearchExitClick();
  void ShowDetailsButtonClick();
  void UsbYesButtonClick();
  void UpdateDriversButtonClick();

  // Controls.
  vcl::TLabel *UsbSearchLabel1, *UsbSearchLabel2, *UsbSearchLabel3;
  vcl::TRadioGroup* NoUsbRadioGroup;
  vcl::TButton *UsbSearchExit, *UsbYesButton, *ShowDetailsButton, *UpdateDriversButton;
  vcl::TCheckBox* NeverShowCheckBox;

  // Members, all clear when an instance is created.
  std::string MessageText;
  std::string DriverVersion;
  bool SearchDone = false;
  bool NeverShow = false;
  bool IsWindows2000 = false;
  std::string DllName;
  int32_t LastResult = 0;
  uint8_t MissCount = 0;
  uint16_t DevicePid = 0, DeviceVid = 0;
  std::string DeviceSerial;
  bool FlagFileChecked = false;
  bool FirstScanDone = false;
  bool SisterReported = false;
  bool SignedDriverInstalled = false, OldDriverInstalled = false;
  int32_t ShownPort = 0;
  std::vector<DriverFileEntry> DriverFileTable;
  // The content of "usbInfo.usi": byte 0 is the never-show flag.
  uint8_t UsbInfoRecord[10] = {};

  const UsbProduct& Product() const { return product_; }
  // The file name of bridge library n ("CP210xManufacturing2.DLL").
  static std::string LibraryName(int number);

 private:
  std::string FlagFilePath();
  void ReadFlagFile();
  // Writes "usbInfo.usi" whole with byte 0 = flag; a failed write keeps
  // the choice in memory only.
  void WriteFlagFile(uint8_t flag);
  bool Is64Bit() const;
  std::string Header() const;
  // A driver installer step: runs the configured program for the file.
  // False when it could not be started.
  bool RunInstaller(const std::string& path);

  const UsbProduct& product_;
  UsbHost& host_;
};

// The one USB search form, created by the main window.
extern TUsbSearch* UsbSearch;
