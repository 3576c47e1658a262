#include "rb7/database/Database.h"

#include <type_traits>

namespace rb7 {

std::array<DbaseObjectPtr, kObjectCount> ObjectTable;
std::array<SensorObject*, kSensorCount> SensorTable{};
std::array<SensorCategoryObject*, kCategoryCount> SensorCategoryTable{};
HardwareConfig* HardwareInfo = nullptr;
FirmwareConfig* FirmwareInfo = nullptr;

// Placeholder names of the seven carrier presets' access points.
const std::array<std::string, 8> CarrierApns = {
    "",
    "apn.carrier-a.example",
    "apn.carrier-b.example",
    "apn.carrier-c.example",
    "apn.carrier-d.example",
    "apn.carrier-e.example",
    "apn.carrier-f.example",
    "apn.carrier-g.example",
};

namespace {

template <typename T>
T* Entry(int i) {
  if (i < 0 || i >= kObjectCount) return nullptr;
  T* const* p = std::get_if<T*>(&ObjectTable[size_t(i)]);
  return p ? *p : nullptr;
}

}  // namespace

DirectoryDbaseObject* Directory(int d) { return d >= 0 && d < kDirectoryCount ? Entry<DirectoryDbaseObject>(d) : nullptr; }
GeneralDbaseObject* General() { return Entry<GeneralDbaseObject>(kGeneralEntry); }
GroupDbaseObject* Group(int g) { return g >= 0 && g < kGroupCount ? Entry<GroupDbaseObject>(kFirstGroupEntry + g) : nullptr; }
AlarmDbaseObject* Point(int p) { return p >= 0 && p < kPointCount ? Entry<AlarmDbaseObject>(kFirstPointEntry + p) : nullptr; }
AlarmDbaseObject* TransferAlarm() { return Entry<AlarmDbaseObject>(kTransferAlarmEntry); }
bool DatabaseExists() { return General() != nullptr; }

void NoteRecordChanged(uint8_t* changed) {
  if (changed) *changed = 1;
  MainForm().UpdateCaption();
}

void CreateDatabase() {
  if (DatabaseExists()) DestroyDatabase();
  ObjectTable[kGeneralEntry] = new GeneralDbaseObject;
  for (int d = 0; d < kDirectoryCount; ++d) ObjectTable[size_t(d)] = new DirectoryDbaseObject;
  for (int p = 0; p < kPointCount; ++p) ObjectTable[size_t(kFirstPointEntry + p)] = new AlarmDbaseObject;
  for (int g = 0; g < kGroupCount; ++g) ObjectTable[size_t(kFirstGroupEntry + g)] = new GroupDbaseObject;
  ObjectTable[kSpareDirectoryEntry] = new DirectoryDbaseObject;
  ObjectTable[kSparePointEntry] = new AlarmDbaseObject;
  ObjectTable[kSpareGeneralEntry] = new GeneralDbaseObject;
  ObjectTable[kTransferAlarmEntry] = new AlarmDbaseObject;
  HardwareInfo = new HardwareConfig;
  FirmwareInfo = new FirmwareConfig;
  for (int c = 0; c < kCategoryCount; ++c) {
    SensorCategoryTable[size_t(c)] = new SensorCategoryObject;
    SensorCategoryTable[size_t(c)]->SetDefaults(c);
  }
  for (int s = 0; s < kSensorCount; ++s) {
    SensorTable[size_t(s)] = new SensorObject;
    SensorTable[size_t(s)]->SetDefaults(s);
  }
}

void DestroyDatabase() {
  for (DbaseObjectPtr& entry : ObjectTable) {
    std::visit(
        [](auto object) {
          if constexpr (!std::is_same_v<decltype(object), std::monostate>) delete object;
        },
        entry);
    entry = std::monostate{};
  }
  for (SensorObject*& s : SensorTable) {
    delete s;
    s = nullptr;
  }
  for (SensorCategoryObject*& c : SensorCategoryTable) {
    delete c;
    c = nullptr;
  }
  delete HardwareInfo;
  HardwareInfo = nullptr;
  delete FirmwareInfo;
  FirmwareInfo = nullptr;
}

void DefaultDatabase() {
  if (!DatabaseExists()) return;
  General()->SetDefaults();
  for (int d = 0; d < kDirectoryCount; ++d) Directory(d)->SetDefaults();
  Directory(0)->Lines[0] = "RNV\n";
  Directory(kNotifyEmailDirectory)->Lines[0].clear();
  Directory(kStatusEmailDirectory)->Lines[0].clear();
  Directory(kActivityEmailDirectory)->Lines[0].clear();

  // Every point a digital input first, set from the discrete contact sensor.
  SensorObject sensor;
  sensor.SetDefaults(1);
  for (int p = 0; p < kPointCount; ++p) {
    AlarmDbaseObject& point = *Point(p);
    // SetType keeps the off code, which an automatic output holds only in
    // memory: a new database must not bring back the previous one's.
    point.OffCode.clear();
    point.SetType(PointType::DigitalInput, 0);
    point.ApplySensor(sensor);
    point.Name = "unnamed " + std::to_string(p + 1);
    point.Enabled = 0;
  }
  for (int p = 0; p < 2; ++p) {
    Point(p)->Enabled = 1;
    Point(p)->Name = "Alarm " + std::to_string(p + 1);
  }

  // Input 10 acknowledges alarms.
  sensor.SetDefaults(10);
  Point(9)->ApplySensor(sensor);
  Point(9)->Name = "Acknowledge";
  Point(9)->Enabled = 1;
  General()->AckInput = 10;

  // The power supply input: 0.00 to 30.00 V.
  AlarmDbaseObject& supply = *Point(10);
  sensor.SetDefaults(8);
  supply.ApplySensor(sensor);
  supply.Name = "Power Supply";
  supply.Enabled = 1;
  supply.EngMin = 0;
  supply.EngMax = 3000;
  supply.Decimals = 2;
  supply.HighRawLimit = AlarmDbaseObject::RawMax();
  supply.HighRawReset = 2334;
  supply.LowRawReset = 1569;
  supply.LowRawLimit = 1365;
  supply.HighLimit = 3000;
  supply.LowLimit = 1000;
  supply.DebounceOn = 1;
  supply.DebounceOff = 1;
  supply.DebounceInSeconds = 1;
  supply.Unit = 17;
  supply.UpdateScaling();

  // The system alarm.
  AlarmDbaseObject& system = *Point(11);
  sensor.SetDefaults(0);
  system.ApplySensor(sensor);
  system.Type = PointType::InternalStatus;
  system.Name = "System Alarm";
  system.Enabled = 1;
  system.RawAtMax = 255;
  system.DebounceInSeconds = 0;

  const int outputTypes[4] = {PointType::AutoRelay, PointType::AutoRelay, PointType::AutoRelay2, PointType::AutoRelay};
  for (int o = 0; o < 4; ++o) {
    AlarmDbaseObject& output = *Point(12 + o);
    output.SetType(outputTypes[o], 0);
    output.Enabled = 1;
    output.Name = "Output " + std::to_string(o + 1);
  }

  for (int g = 0; g < kGroupCount; ++g) Group(g)->SetDefaults(g);
  Group(0)->Enabled = 1;

  Host& host = MainForm();
  EncodeDatabase();
  host.Changed = 0;
  host.UpdateCaption();
  host.LoadEmailAccount();
}

void DecodeDatabase(const std::string& sourceFile) {
  if (!DatabaseExists()) return;
  for (int d = 0; d < kDirectoryCount; ++d) Directory(d)->Decode();
  for (int p = 0; p < kPointCount; ++p) Point(p)->Decode();
  for (int g = 0; g < kGroupCount; ++g) Group(g)->Decode();
  General()->Decode(sourceFile);
  for (int d : {kNotifyEmailDirectory, kStatusEmailDirectory, kActivityEmailDirectory}) {
    std::string& first = Directory(d)->Lines[0];
    if (first.empty() || first[0] != 'Y') first.clear();
  }
}

void EncodeDatabase() {
  if (!DatabaseExists()) return;
  uint8_t* changed = &MainForm().Changed;
  for (int d = 0; d < kDirectoryCount; ++d) Directory(d)->Encode(changed);
  for (int p = 0; p < kPointCount; ++p) Point(p)->Encode(changed);
  for (int g = 0; g < kGroupCount; ++g) Group(g)->Encode(changed);
  General()->Encode(changed);
}

}  // namespace rb7
