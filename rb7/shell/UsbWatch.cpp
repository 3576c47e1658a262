// The USB watch of the main window: the device-change hook, the USB check
// timer and the cellphone status icons' flashing timer. The hook schedules
// a scan; the two timers' work (the scans, the port list, the device status
// requests and the icons) is still to come: until then they do nothing, so
// no scan runs and no unit is found on USB.
#include "rb7/shell/Main.h"

namespace rb7 {

void TMainForm::AppMessage(TMsg& Msg, bool& Handled) {
  if (Msg.message != WM_DEVICECHANGE || UsbScanPending) return;
  UsbScanCountdown = 6;
  DeviceChanged = 1;
  Handled = true;
}

void TMainForm::USBCheckTimerTimer(vcl::TObject*) {}

void TMainForm::FlashingTimerTimer(vcl::TObject*) {}

void TMainForm::MenuFileUSBUpdateClick(vcl::TObject*) { UsbUpdateRequested = 1; }

}  // namespace rb7
