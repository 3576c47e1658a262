// The USB watch of the main window: the device-change hook, the USB check
// timer (100 ms) that finds the unit's USB port, keeps the Program view's
// port box in step and asks a unit on USB for its device status every 30
// eligible ticks, and the flashing timer (250 ms) of the cellphone status
// icons.
//
// The check runs on two countdowns. Normally the countdown reloads with 50
// and a scan runs at 50 and at 10; a device-change message starts it at 6
// and the one scan runs when it runs out. Nothing scans or polls while the
// serial port is open (a transfer, the monitor or the firmware dialog holds
// it) or while a USB device update runs or is holding off; the device
// status poll also waits while the firmware dialog transfers.
#include <algorithm>

#include "common/serial/SerialEvent.h"
#include "rb7/shell/Main.h"
#include "rb7/unitcomm/CellStatus.h"
#include "rb7/unitcomm/FlashEngine.h"
#include "rb7/unitcomm/Pgm.h"

namespace rb7 {

namespace {

constexpr int kNormalReload = 50;
constexpr int kScanOnTheWay = 10;
constexpr int kDeviceChangeTicks = 6;
constexpr int kPollTicks = 30;
constexpr int kRssiFlashOff = 0;

}  // namespace

void TMainForm::AppMessage(TMsg& Msg, bool& Handled) {
  if (Msg.message != WM_DEVICECHANGE || UsbScanPending) return;
  UsbScanCountdown = kDeviceChangeTicks;
  DeviceChanged = 1;
  Handled = true;
}

void TMainForm::USBCheckTimerTimer(vcl::TObject*) {
  if (UsbUpdateRequested) {
    UsbUpdateRequested = 0;
    Usb.UpdateUsbDevices(1);
  }
  if (UsbUpdateRunning) return;
  if (UsbScanHoldTicks != 0) {
    --UsbScanHoldTicks;
    return;
  }
  auto portOpen = [] { return SerialPort && SerialPort->IsOpen.load() != 0; };
  if (Usb.SearchFormVisible() && portOpen()) SerialPort->Close();
  if (portOpen()) return;

  if (DeviceChanged) {
    UsbOpenFailed = 0;
    if (UsbScanCountdown != 0) --UsbScanCountdown;
    if (UsbScanCountdown == 5) UsbScanPending = 1;
    if (UsbScanCountdown != 0) return;
    UsbScanCountdown = kScanOnTheWay;
  } else {
    if (UsbScanCountdown != 0) --UsbScanCountdown;
    if (UsbScanCountdown == 5) UsbScanPending = 1;
    if (UsbScanCountdown == 0) UsbScanCountdown = kNormalReload;
    // The device status poll.
    if (!ProgramViewShown && !VoiceEditorOpen && !FirmwareDialogOpen && !UsbOpenFailed && !FirmwareTransferActive &&
        !UsbScanPending && FirstUsbScanDone) {
      if (--StatusPollCountdown <= 0) {
        StatusPollCountdown = kPollTicks;
        if (UnitUsbPort != 0) {
          if (PgmForm && !PgmForm->DeviceStatusArmed) PgmForm->StartOperation(opReadDeviceStatus);
        } else if (PgmForm) {
          PgmForm->CellStatusValid = 0;
        }
      }
    }
  }
  if (UsbOpenFailed) return;
  if (UsbScanCountdown != kScanOnTheWay && UsbScanCountdown != kNormalReload) return;

  // The scan.
  DeviceChanged = 0;
  UsbScanPending = 1;
  // A unit whose port is not known (-1) cannot be opened: it counts as none.
  UnitUsbPort = std::max(0, Usb.FindUnitComPort());
  if (!FirstUsbScanDone && SerialPortNumber > 20 && UnitUsbPort <= 20) SerialPortNumber = 1;
  FirstUsbScanDone = 1;
  if (UnitUsbPort != UsbComPortListed) PortListChanged = 1;
  if (UnitUsbPort != 0) LostUsbPort = UnitUsbPort;

  const bool outOfDate = UnitUsbPort != UsbComPortListed || (UnitUsbPort > 20 && !UsbItemAdded) ||
                         (UnitUsbPort <= 20 && UsbItemAdded);
  vcl::TComboBox* box = ConnectViewFrame->PortSelectBox;
  if (outOfDate) {
    int kept = box->ItemIndex();
    vcl::TStrings& items = box->Items();
    items.Clear();
    items.AddStrings(UnitPortLines(UnitUsbPort, LostUsbPort));
    UsbItemAdded = UnitUsbPort > 20 ? 1 : 0;
    InternetPortIndex = 500;
    // The extra line may be gone: the selection then moves to COM 1 and
    // the port the engine opens with it, so that the box never shows
    // nothing while a port above 20 is still the one opened. A box without
    // a selection keeps none, and the chosen port stays (a saved port above
    // 20 is selected once the Program view rebuilds the box).
    if (kept >= items.Count()) {
      kept = 0;
      SerialPortNumber = 1;
    }
    box->SetItemIndex(kept);
  }
  UsbComPortListed = UnitUsbPort;
  if (UsbComPortListed != 0)
    UsingUsb = UsbItemAdded ? (box->ItemIndex() == 20 ? 1 : 0) : (UsbComPortListed == SerialPortNumber ? 1 : 0);
  UsbScanPending = 0;
}

void TMainForm::FlashingTimerTimer(vcl::TObject*) {
  if (ProgramViewShown || VoiceEditorOpen || FirmwareDialogOpen) {
    if (!iconsHiddenByTimer_) {
      savedRssiVisible_ = CellRssiImage->Visible();
      savedRoamVisible_ = RoamImage->Visible();
    }
    CellRssiImage->Hide();
    RoamImage->Hide();
    iconsHiddenByTimer_ = true;
    return;
  }
  if (iconsHiddenByTimer_) {
    CellRssiImage->SetVisible(savedRssiVisible_);
    RoamImage->SetVisible(savedRoamVisible_);
    iconsHiddenByTimer_ = false;
  } else {
    savedRssiVisible_ = CellRssiImage->Visible();
    savedRoamVisible_ = RoamImage->Visible();
  }
  flashOn_ = !flashOn_;
  if (PgmForm && PgmForm->CellStatusValid) {
    StatusIconsShown = 1;
    if (CellRssiImage->Tag() == 1) DrawStatusImage(flashOn_ ? kRssiFlashImage : kRssiFlashOff);
    if (RoamImage->Tag() == 1) RoamImage->SetVisible(flashOn_);
    if (CellActivateImage->Tag() == 1) CellActivateImage->SetVisible(flashOn_);
    return;
  }
  if (StatusIconsShown) {
    StatusIconsShown = 0;
    DrawStatusImage(kRssiNoStatusImage);
    RoamImage->Hide();
    CellActivateImage->Hide();
  }
}

void TMainForm::MenuFileUSBUpdateClick(vcl::TObject*) { UsbUpdateRequested = 1; }

}  // namespace rb7
