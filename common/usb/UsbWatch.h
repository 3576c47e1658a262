// The USB search as an editor's USB watch calls it. The main window's first
// activation puts in the calls of the USB search form (UsbSearchCalls);
// tests may put in their own. Before that it finds no USB unit.
#pragma once
#include <functional>

#include "common/usb/Usb.h"

struct UsbWatch {
  std::function<int()> FindUnitComPort = [] { return 0; };
  std::function<void(int fromMenu)> UpdateUsbDevices = [](int) {};
  std::function<bool()> SearchFormVisible = [] { return false; };
};

// The calls of the one USB search form (UsbSearch), while it exists.
inline UsbWatch UsbSearchCalls() {
  UsbWatch calls;
  calls.FindUnitComPort = [] { return UsbSearch ? UsbSearch->FindUnitComPort() : 0; };
  calls.UpdateUsbDevices = [](int fromMenu) {
    if (UsbSearch) UsbSearch->UpdateUsbDevices(fromMenu);
  };
  calls.SearchFormVisible = [] { return UsbSearch && UsbSearch->isVisible(); };
  return calls;
}
