#include "common/usb/UsbProducts.h"

const char* const kStandardProductString = "Silicon Laboratories CP210x USB to UART Bridge";

const UsbUnitIdentity kVeskUnitIdentity{"KQ40", 0xAC40, "M7340", "VESK"};
const UsbUnitIdentity kRb7UnitIdentity{"KQ52", 0xAC52, "M7352", "Rb7"};
const UsbUnitIdentity kM7358UnitIdentity{"KQ58", 0xAC58, "M7358", "Vyn"};
const UsbUnitIdentity kM7362UnitIdentity{"KQ62", 0xAC62, "M7362", "Dorv"};
const UsbUnitIdentity kM9416UnitIdentity{"KQ16", 0xAC16, "M9416", "Rb7T"};

const uint16_t kDriverScanKeys[3] = {0xAC52, 0xAC58, 0xAC40};

std::string UsbUnitIdentity::ModelAndName() const { return std::string(model) + " " + name; }

bool UsbUnitIdentity::Marks(uint16_t pid, const std::string& serialText) const {
  return pid == customPid || serialText == serial;
}

bool UsbProduct::IsUnitInNewConfiguration(uint16_t pid, const std::string& serialText) const {
  return pid == kStandardProductId && serialText == unit.serial;
}

bool UsbProduct::IsUnit(uint16_t pid, const std::string& serialText) const {
  return IsUnitInNewConfiguration(pid, serialText) || pid == unit.customPid;
}

std::vector<std::string> UsbProduct::InstallFolders() const {
  return {"Tolvane Engineering Ltd", unit.ModelAndName(), "USB_Install"};
}

const UsbProduct& VeskUsbProduct() {
  static const UsbProduct row{kVeskUnitIdentity,
                              {kRb7UnitIdentity, kM7358UnitIdentity},
                              {kRb7UnitIdentity, kM7358UnitIdentity, kM7362UnitIdentity, kM9416UnitIdentity},
                              "3.0.0"};
  return row;
}

const UsbProduct& Rb7UsbProduct() {
  static const UsbProduct row{kRb7UnitIdentity,
                              {kM7358UnitIdentity, kVeskUnitIdentity},
                              {kM7358UnitIdentity, kVeskUnitIdentity, kM7362UnitIdentity, kM9416UnitIdentity},
                              "2.0.0"};
  return row;
}
