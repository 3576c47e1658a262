// The USB identities of the makers' units and what each editor's USB forms
// make of them. A unit's CP210x bridge carries Silicon Labs' vendor id; in
// the new configuration it has the standard product id, the standard
// product string and the unit's serial number string (compared whole, never
// as a prefix); in the old configuration it has the product's own custom
// product id.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t kUsbVendorId = 0x10C4;
constexpr uint16_t kStandardProductId = 0xEA60;
extern const char* const kStandardProductString;  // "Silicon Laboratories CP210x USB to UART Bridge"

struct UsbUnitIdentity {
  const char* serial;  // serial number string of the new configuration
  uint16_t customPid;  // product id of the old configuration
  const char* model;   // "M7340"
  const char* name;    // "VESK"

  // "M7340 VESK": the model and the name, joined by one blank.
  std::string ModelAndName() const;
  // A bridge that carries this product's custom product id or its serial
  // number string (how the forms recognise a sister product).
  bool Marks(uint16_t pid, const std::string& serialText) const;
};

extern const UsbUnitIdentity kVeskUnitIdentity, kRb7UnitIdentity, kM7358UnitIdentity, kM7362UnitIdentity,
    kM9416UnitIdentity;

// One editor's row: its own unit and the sister products it names.
struct UsbProduct {
  UsbUnitIdentity unit;
  // Named by the search form (32-bit system, cable connected), in the order
  // tested.
  std::vector<UsbUnitIdentity> namedSisters;
  // Refused by the device update, in the order tested.
  std::vector<UsbUnitIdentity> refusedSisters;
  // The editor version in the details dialog's Editor Differences text.
  const char* editorVersion;

  // The editor's own unit: the standard product id with the unit's serial
  // number string, or the unit's custom product id.
  bool IsUnit(uint16_t pid, const std::string& serialText) const;
  // The unit in the new configuration.
  bool IsUnitInNewConfiguration(uint16_t pid, const std::string& serialText) const;
  // The folders of the common install folder below the program files
  // folder: "Tolvane Engineering Ltd", "M7340 VESK", "USB_Install".
  std::vector<std::string> InstallFolders() const;
};

const UsbProduct& VeskUsbProduct();
const UsbProduct& Rb7UsbProduct();

// The custom product ids the installed-driver scan looks for, in order.
extern const uint16_t kDriverScanKeys[3];
