#include "vesk/database/Dbaseobjects.h"

#include <cstring>

#include "vesk/database/AlarmDbaseObject.h"
#include "vesk/database/DirectoryDbaseObject.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/ExpandDbaseObject.h"
#include "vesk/database/GeneralDbaseObject.h"
#include "vesk/database/GroupDbaseObject.h"
#include "vesk/database/PointTypes.h"

void* ObjectTable[ObjectTableSize] = {};
AlarmDbaseObject* EditAlarm = nullptr;
AlarmDbaseObject* TransferAlarm = nullptr;
HardwareConfig* HardwareInfo[ModuleSlotCount] = {};
FirmwareConfig* FirmwareInfo[ModuleSlotCount] = {};
uint8_t DatabaseImage[DatabaseImageSize] = {};

namespace {

namespace oi = ObjectIndex;

DirectoryDbaseObject& DirectoryAt(int index) { return *static_cast<DirectoryDbaseObject*>(ObjectTable[index]); }
GeneralDbaseObject& General() { return *static_cast<GeneralDbaseObject*>(ObjectTable[oi::General]); }
GroupDbaseObject& Group(int g) { return *static_cast<GroupDbaseObject*>(ObjectTable[oi::FirstGroup + g]); }
AlarmDbaseObject& Point(int p) { return *static_cast<AlarmDbaseObject*>(ObjectTable[oi::FirstPoint + p]); }
ExpandDbaseObject& Module(int s) { return *static_cast<ExpandDbaseObject*>(ObjectTable[oi::FirstModule + s]); }
AlmBlockDbaseObject& Block(int b) { return *static_cast<AlmBlockDbaseObject*>(ObjectTable[oi::FirstBlock + b]); }

bool IsPlcModule(int type) { return type == ModuleTypes::P1 || type == ModuleTypes::P2; }

template <typename T>
void Free(int index) {
  delete static_cast<T*>(ObjectTable[index]);
  ObjectTable[index] = nullptr;
}

// Appends the stored bytes of a record to the image.
template <typename T>
uint8_t* CopyRecord(uint8_t* at, const T& object) {
  std::memcpy(at, object.Record, sizeof object.Record);
  return at + sizeof object.Record;
}

// The main module's fixed points of alarm block 0 (besides point 0).
struct FixedPoint {
  int type;
  const char* name;
  int groupEnable;  // -1: left as the type's defaults set it
};

}  // namespace

void CreateDatabase() {
  // Every record starts as zero bytes (the constructors clear them), so a
  // default database never reads indeterminate bytes.
  ObjectTable[oi::General] = new GeneralDbaseObject();
  for (int d = 0; d < oi::DirectoryCount; ++d) ObjectTable[oi::FirstDirectory + d] = new DirectoryDbaseObject();
  for (int p = 0; p < oi::PointCount; ++p) ObjectTable[oi::FirstPoint + p] = new AlarmDbaseObject();
  for (int s = 0; s < oi::ModuleCount; ++s) ObjectTable[oi::FirstModule + s] = new ExpandDbaseObject();
  for (int b = 0; b < oi::BlockCount; ++b) ObjectTable[oi::FirstBlock + b] = new AlmBlockDbaseObject();
  for (int g = 0; g < oi::GroupCount; ++g) ObjectTable[oi::FirstGroup + g] = new GroupDbaseObject();
  ObjectTable[oi::SpareDirectory] = new DirectoryDbaseObject();
  EditAlarm = new AlarmDbaseObject();
  TransferAlarm = new AlarmDbaseObject();
  ObjectTable[oi::EditAlarm] = EditAlarm;
  ObjectTable[oi::TransferAlarm] = TransferAlarm;
  for (int s = 0; s < ModuleSlotCount; ++s) {
    HardwareInfo[s] = new HardwareConfig();
    FirmwareInfo[s] = new FirmwareConfig();
  }
}

void DestroyDatabase() {
  Free<GeneralDbaseObject>(oi::General);
  for (int d = 0; d < oi::DirectoryCount; ++d) Free<DirectoryDbaseObject>(oi::FirstDirectory + d);
  for (int p = 0; p < oi::PointCount; ++p) Free<AlarmDbaseObject>(oi::FirstPoint + p);
  for (int s = 0; s < oi::ModuleCount; ++s) Free<ExpandDbaseObject>(oi::FirstModule + s);
  for (int b = 0; b < oi::BlockCount; ++b) Free<AlmBlockDbaseObject>(oi::FirstBlock + b);
  for (int g = 0; g < oi::GroupCount; ++g) Free<GroupDbaseObject>(oi::FirstGroup + g);
  Free<DirectoryDbaseObject>(oi::SpareDirectory);
  Free<AlarmDbaseObject>(oi::EditAlarm);
  Free<AlarmDbaseObject>(oi::TransferAlarm);
  EditAlarm = TransferAlarm = nullptr;
  for (int s = 0; s < ModuleSlotCount; ++s) {
    delete HardwareInfo[s];
    delete FirmwareInfo[s];
    HardwareInfo[s] = nullptr;
    FirmwareInfo[s] = nullptr;
  }
}

void DefaultDatabase() {
  uint8_t* changed = &MainForm->Changed;
  for (int s = 0; s < oi::ModuleCount; ++s) Module(s).SetModuleType(ModuleTypes::Empty);
  for (int p = 0; p < oi::PointCount; ++p) Point(p).SetType(PointTypes::Unused, p, 0);
  // The blocks take the PLC address the general settings hold now; those are
  // reset only afterwards.
  for (int b = 0; b < oi::BlockCount; ++b) Block(b).SetDefaults(b, 255, BlockKinds::Unused, BlockProtocols::None);
  for (int d = 0; d < oi::DirectoryCount; ++d) DirectoryAt(oi::FirstDirectory + d).SetDefaults();
  General().SetDefaults();
  for (int g = 0; g < oi::GroupCount; ++g) Group(g).SetDefaults(g);

  uint8_t local = 0;
  Group(0).Enabled = 1;
  Group(0).Encode(&local);

  // The main module in slot 0 with its analog block of fixed points.
  Module(0).SetModuleType(ModuleTypes::M1);
  AlmBlockDbaseObject& block = Block(0);
  block.SetDefaults(0, 0, BlockKinds::Bit, BlockProtocols::None);
  block.RegisterType = 255;
  block.Kind = BlockKinds::Analog;
  block.PollByte1 = 240;
  block.PollByte2 = 247;
  block.Encode(changed);

  AlarmDbaseObject& supply = Point(0);
  supply.SetType(PointTypes::VoltageInput, 0, 0x40);
  supply.Name = "Input Supply";
  supply.RawLow = 0;
  supply.RawHigh = 4095;
  supply.SetpointHigh = 1800;
  supply.SetpointLow = 1000;
  supply.EngLow = 0;
  supply.EngHigh = 3000;
  supply.UnitMultiplier = 0;
  supply.UnitWord = 17;  // "V"
  supply.UnitRate = 0;
  supply.HysteresisPercent = 5;
  supply.Decimals = 2;
  supply.HighLimit = 2457;
  supply.LowLimit = 1365;
  supply.HighReset = 2253;
  supply.LowReset = 1569;
  supply.InputKind = 0x4A;
  supply.UpdateScaling();
  supply.SetReadingRange();
  supply.Encode(changed);

  static const FixedPoint kFixed[] = {
      {PointTypes::DigitalInput, "Power Failure", -1}, {PointTypes::InternalStatus, "System Alarm", -1},
      {PointTypes::InternalStatus, "Module Major", -1}, {PointTypes::InternalStatus, "Module Minor", -1},
      {PointTypes::AutoRelay, "Auto Relay 1", 1},      {PointTypes::AutoRelay, "Auto Relay 2", 1},
      {PointTypes::ShiftStatus, "Active Shift", -1},
  };
  for (int p = 1; p < 16; ++p) {
    AlarmDbaseObject& point = Point(p);
    if (p < 8) {
      const FixedPoint& f = kFixed[p - 1];
      point.SetType(f.type, p, 0);
      point.Name = f.name;
      if (f.groupEnable >= 0) point.GroupEnable = f.groupEnable;
      if (p == 1) point.InputKind = 0;
    } else {
      point.SetType(PointTypes::GroupStatus, p, 0);
      point.Name = "Group " + std::to_string(p - 7) + " Status";
    }
    point.Encode(changed);
  }
}

void ConvertVersion10Directory(int n) {
  uint8_t* record = DirectoryAt(n).Record;
  for (size_t i = 0; i < DirectoryDbaseObject::RecordSize; ++i)
    if (record[i] == '&') record[i] = '\n';
}

void DecodeDatabase() {
  for (int d = 0; d < oi::DirectoryCount; ++d) DirectoryAt(oi::FirstDirectory + d).Decode();
  for (int p = 0; p < oi::PointCount; ++p) Point(p).Decode();
  for (int s = 0; s < oi::ModuleCount; ++s) Module(s).Decode();
  for (int b = 0; b < oi::BlockCount; ++b) Block(b).Decode();
  for (int g = 0; g < oi::GroupCount; ++g) Group(g).Decode();
  General().Decode();
  CopyPlcModuleEthernetFlag(&MainForm->Changed);
}

void CopyPlcModuleEthernetFlag(uint8_t* changed) {
  for (int s = 0; s < oi::ModuleCount; ++s) {
    const ExpandDbaseObject& module = Module(s);
    if (!IsPlcModule(module.Record[0])) continue;
    if (module.Record[14] != General().Record[1295]) {
      General().EthernetFlag = module.Record[14];
      General().Encode(changed);
    }
  }
}

static_assert(oi::DirectoryCount * 256 == ImageOffset::Points &&
                  ImageOffset::Points + oi::PointCount * 64 == ImageOffset::Modules &&
                  ImageOffset::Modules + oi::ModuleCount * 16 == ImageOffset::Blocks &&
                  ImageOffset::Blocks + oi::BlockCount * 16 == ImageOffset::Groups &&
                  ImageOffset::Groups + oi::GroupCount * 64 == ImageOffset::General &&
                  ImageOffset::General + GeneralDbaseObject::RecordSize == DatabaseImageSize,
              "the image sections fill the image exactly");

void BuildDatabaseImage() {
  uint8_t* at = DatabaseImage;
  for (int d = 0; d < oi::DirectoryCount; ++d) at = CopyRecord(at, DirectoryAt(oi::FirstDirectory + d));
  for (int p = 0; p < oi::PointCount; ++p) at = CopyRecord(at, Point(p));
  for (int s = 0; s < oi::ModuleCount; ++s) at = CopyRecord(at, Module(s));
  for (int b = 0; b < oi::BlockCount; ++b) {
    Block(b).Encode(&MainForm->Changed);
    at = CopyRecord(at, Block(b));
  }
  for (int g = 0; g < oi::GroupCount; ++g) at = CopyRecord(at, Group(g));
  at = CopyRecord(at, General());
  std::memset(at, 0, size_t(DatabaseImage + DatabaseImageSize - at));
}
