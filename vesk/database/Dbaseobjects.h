// The frame of the configuration database: the global object table with its
// fixed index map, the hardware and firmware records of the module slots,
// the 44032-byte database image, and the operations that create, default,
// decode and image the whole database.
#pragma once
#include <cstdint>
#include <string>

class AlarmDbaseObject;

// Every record object of the open database, reached by these fixed indices:
//   0-31    directories 1-32 (DirectoryDbaseObject)
//   32      the general settings (GeneralDbaseObject)
//   33-40   groups 1-8 (GroupDbaseObject)
//   41-552  points 0-511 (AlarmDbaseObject; block b holds 16b..16b+15)
//   553-568 module slots 0-15 (ExpandDbaseObject)
//   569-600 alarm blocks 0-31 (AlmBlockDbaseObject)
//   601     a spare DirectoryDbaseObject
//   602     EditAlarm, the copy of a point that the point dialogs edit
//   603     no object
//   604     TransferAlarm, the transfer engine's scratch point
//   605     no object
constexpr int ObjectTableSize = 606;
extern void* ObjectTable[ObjectTableSize];

namespace ObjectIndex {
constexpr int FirstDirectory = 0, General = 32, FirstGroup = 33, FirstPoint = 41, FirstModule = 553,
              FirstBlock = 569, SpareDirectory = 601, EditAlarm = 602, TransferAlarm = 604;
constexpr int DirectoryCount = 32, GroupCount = 8, PointCount = 512, ModuleCount = 16, BlockCount = 32;
}  // namespace ObjectIndex

// The objects at indices 602 and 604 (null outside CreateDatabase..DestroyDatabase).
extern AlarmDbaseObject* EditAlarm;
extern AlarmDbaseObject* TransferAlarm;

// What the unit reports about the hardware in one slot.
struct HardwareConfig {
  uint8_t ModuleType = 0;  // module type code found in the slot (0 none)
  uint8_t HardwareVersionMajor = 0;
  uint8_t HardwareVersionMinor = 0;
  uint32_t SerialNumber = 0;  // received high byte first
  uint8_t Extra = 0;          // one further byte, as received
};

// What the unit reports about the firmware in one slot: the slot's eight
// bytes of the firmware reply (0 module type, 1 version major, 2 version
// minor, the others as received) and the texts the transfer engine fills.
struct FirmwareConfig {
  uint8_t Bytes[8] = {};
  std::string StatusText;  // the module's status text
  std::string ErrorText;   // the module's error text, or a note such as " P2 module in database"
  std::string SpareText;   // not used by the editor
};

constexpr int ModuleSlotCount = 16;
extern HardwareConfig* HardwareInfo[ModuleSlotCount];
extern FirmwareConfig* FirmwareInfo[ModuleSlotCount];

// The image of the whole database as it is saved and sent: 43 blocks of 1024.
constexpr int DatabaseImageSize = 44032;
namespace ImageOffset {
constexpr int Directories = 0, Points = 8192, Modules = 40960, Blocks = 41216, Groups = 41728, General = 42240;
}
extern uint8_t DatabaseImage[DatabaseImageSize];

// Creates every record object (zero-filled) and the hardware and firmware
// records. Called once before the first load.
void CreateDatabase();
// Frees everything CreateDatabase made; the table entries become null.
void DestroyDatabase();
// Fills every object with the factory default database. Does not clear
// MainForm->Changed; the encodes of the main module's block and points set it.
void DefaultDatabase();
// Turns every "&" of the directory record at ObjectTable index n into a line
// feed (version-10 files separate command lines with "&").
void ConvertVersion10Directory(int n);
// Decodes every record into its object's fields, then copies the Ethernet
// flag of each P1 or P2 module into the general settings where it differs.
void DecodeDatabase();
// The general settings keep a copy of the Ethernet flag of the P1 or P2
// module (module record byte 14 in general record byte 1295): copies it from
// each PLC module slot and, where the copy differed, encodes the general
// record into changed. Loading does this, and so does placing a module, so
// that a database saved after the placement loads again unchanged.
void CopyPlcModuleEthernetFlag(uint8_t* changed);
// Re-encodes the alarm blocks and copies every record into DatabaseImage.
void BuildDatabaseImage();
