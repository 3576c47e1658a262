// What the USB search and USB details forms read and write of the editor's
// main window. Each editor's main window implements it over its own members
// (the two editors name them differently).
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "common/serial/SerialEvent.h"

class UsbHost {
 public:
  virtual ~UsbHost() = default;
  // The number of the bridge library that found the unit; 0 none yet.
  virtual uint8_t& UsbLibraryNumber() = 0;
  // Major version x 16 + minor, 0x100 64-bit, 0x8000 detection done.
  virtual uint16_t& SystemVersionWord() = 0;
  virtual std::string& SystemVersionText() = 0;
  virtual uint8_t& Is64BitSystem() = 0;
  // 1 while the USB device update runs.
  virtual uint8_t& UsbUpdateRunning() = 0;
  // The identifiers of the bridge whose COM port the search found.
  virtual void FoundUnitBridge(uint16_t vid, uint16_t pid, const std::string& serial) = 0;
  // The folder of "usbInfo.usi" and of the program's "USB_Install" folder.
  virtual std::string ProgramFolder() = 0;
  // Switches the main window's USB check timer.
  virtual void SetUsbCheckTimer(bool on) = 0;
  // The USB-not-responding flag the search sets while a bridge cannot be
  // opened.
  virtual std::atomic<uint8_t>& UsbOpenFailedFlag() { return UsbOpenFailed; }
};
