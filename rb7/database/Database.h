// The Rb7 configuration in memory: the object table of 51 records, the sensor
// library tables, what the unit reported about itself, and the operations that
// create, free, reset, decode and encode the whole database.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "rb7/database/AlarmDbaseObject.h"
#include "rb7/database/DirectoryDbaseObject.h"
#include "rb7/database/GeneralDbaseObject.h"
#include "rb7/database/GroupDbaseObject.h"
#include "rb7/database/Host.h"
#include "rb7/database/SensorObject.h"

namespace rb7 {

// Unit hardware record; type code 255 until the unit has reported.
struct HardwareConfig {
  uint8_t TypeCode = 255;
  uint8_t HardwareMajor = 0;
  uint8_t HardwareMinor = 0;
  uint32_t SerialNumber = 0;
  uint8_t Spare = 0;
};

// Unit firmware record as reported (byte 0 type code, 255 until reported;
// bytes 1 and 2 the firmware version) and three display texts.
struct FirmwareConfig {
  uint8_t Data[8] = {255, 0, 0, 0, 0, 0, 0, 0};
  std::string Text[3];
};

// Object table entries.
inline constexpr int kObjectCount = 51;
inline constexpr int kDirectoryCount = 24;
inline constexpr int kGroupCount = 6;
inline constexpr int kPointCount = 16;
inline constexpr int kGeneralEntry = 24;
inline constexpr int kFirstGroupEntry = 25;
inline constexpr int kFirstPointEntry = 31;
inline constexpr int kSpareDirectoryEntry = 47;
inline constexpr int kSparePointEntry = 48;
inline constexpr int kSpareGeneralEntry = 49;
inline constexpr int kTransferAlarmEntry = 50;

// Report e-mail lists.
inline constexpr int kNotifyEmailDirectory = 16;
inline constexpr int kStatusEmailDirectory = 17;
inline constexpr int kActivityEmailDirectory = 18;

using DbaseObjectPtr =
    std::variant<std::monostate, DirectoryDbaseObject*, GeneralDbaseObject*, GroupDbaseObject*, AlarmDbaseObject*>;

// 0-23 directories, 24 general, 25-30 groups 1-6, 31-46 points 0-15,
// 47 spare directory, 48 spare point, 49 spare general, 50 TransferAlarm.
extern std::array<DbaseObjectPtr, kObjectCount> ObjectTable;
extern std::array<SensorObject*, kSensorCount> SensorTable;
extern std::array<SensorCategoryObject*, kCategoryCount> SensorCategoryTable;
extern HardwareConfig* HardwareInfo;
extern FirmwareConfig* FirmwareInfo;

// Access point names of the carrier presets; entry 0 ("other") is empty.
extern const std::array<std::string, 8> CarrierApns;

// Typed access to the object table (nullptr before CreateDatabase).
DirectoryDbaseObject* Directory(int d);  // 0-23
GeneralDbaseObject* General();
GroupDbaseObject* Group(int g);          // 0-5 (groups 1-6)
AlarmDbaseObject* Point(int p);          // 0-15
AlarmDbaseObject* TransferAlarm();
bool DatabaseExists();

void CreateDatabase();
void DestroyDatabase();
void DefaultDatabase();
// Decodes every record. sourceFile is the database file the records were
// just read from; only that file is written back when the general record's
// carrier fields need a repair.
void DecodeDatabase(const std::string& sourceFile = std::string());
void EncodeDatabase();

// The change rule of the database records: sets *changed and refreshes the
// caption through the host.
void NoteRecordChanged(uint8_t* changed);

}  // namespace rb7
