// The firmware dialog's factory panel: the factory table file of up to 50
// module models with their serial-number and hardware-version fields, the
// panel's boxes that edit the chosen model's fields, and the write of its
// serial number and hardware version into the module (WriteHardwareConfig),
// read back to check it. A main-module model is written at address 0, every
// other model at address 1, beside a main module at address 0.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/unitframe/UnitCommand.h"
#include "platform/core/SafeFile.h"
#include "vesk/unitcomm/engine/FlashEngine.h"

using unitproto::UnitCommand;
using namespace FlashState;

namespace {

// Offsets of the factory table file (numbers little-endian).
constexpr int kNameOffset = 0, kNameSize = 20;
constexpr int kTypeOffset = 1000;
constexpr int kSuffixOffset = 1050, kSuffixSize = 10;
constexpr int kYearOffset = 1550, kWeekOffset = 1600, kNumberOffset = 1650;
constexpr int kMajorOffset = 1750, kMinorOffset = 1800;
constexpr int kUnusedOffset = 1850;
constexpr int kChosenModelOffset = 1851;

// The first lines of the serial number's boxes: years from 2005, weeks and
// numbers from 1.
constexpr int kFirstYear = 5, kLastYear = 99, kWeeks = 52, kNumbers = 999;
constexpr int kMajors = 16, kMinors = 100;

constexpr uint8_t kFirmwareFollows = 9;
// Data offset of the hardware record of address 0 and of address 1.
constexpr int kMainRecord = 0, kExpanderRecord = 8;

std::string Digits(int v, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, v);
  return text;
}

// A text field of the factory table: zero-terminated unless it fills its width.
std::string FieldText(const uint8_t* field, int size) {
  return std::string(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), size_t(size)));
}

void SetField(uint8_t* field, int size, const char* text) {
  std::memset(field, 0, size_t(size));
  std::memcpy(field, text, std::min(std::strlen(text), size_t(size - 1)));
}

// A box's line for a value that starts at `first`; -1 (no line) outside it.
int LineOf(int value, int first, int lines) { return value >= first && value < first + lines ? value - first : -1; }

std::string VersionText(int major, int minor) { return Digits(major, 2) + "." + Digits(minor, 2); }

// The module type that address 1 reports, as the check compares it ("" for
// a type that matches no model).
std::string ReportedTypeText(int type) {
  static const int kKnown[] = {0x00, 0x10, 0x20, 0x21, 0x22, 0x23, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x81, 0x90};
  if (std::find(std::begin(kKnown), std::end(kKnown), type) == std::end(kKnown)) return "";
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", unsigned(type));
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// The factory table

FlashEngine::FactoryEntry FlashEngine::FactoryEntryAt(int index) const {
  FactoryEntry e;
  if (index < 0 || index >= kFactoryEntries) return e;
  e.Type = FactoryTable[kTypeOffset + index];
  e.Suffix = FieldText(FactoryTable + kSuffixOffset + kSuffixSize * index, kSuffixSize);
  e.Year = FactoryTable[kYearOffset + index];
  e.Week = FactoryTable[kWeekOffset + index];
  e.Number = FactoryTable[kNumberOffset + 2 * index] | FactoryTable[kNumberOffset + 2 * index + 1] << 8;
  e.Major = FactoryTable[kMajorOffset + index];
  e.Minor = FactoryTable[kMinorOffset + index];
  return e;
}

void FlashEngine::SetFactoryEntry(int index, const FactoryEntry& e) {
  if (index < 0 || index >= kFactoryEntries) return;
  FactoryTable[kYearOffset + index] = uint8_t(e.Year);
  FactoryTable[kWeekOffset + index] = uint8_t(e.Week);
  FactoryTable[kNumberOffset + 2 * index] = uint8_t(e.Number);
  FactoryTable[kNumberOffset + 2 * index + 1] = uint8_t(e.Number >> 8);
  FactoryTable[kMajorOffset + index] = uint8_t(e.Major);
  FactoryTable[kMinorOffset + index] = uint8_t(e.Minor);
}

void FlashEngine::SetFactoryDefaults() {
  struct Fixed {
    const char* name;
    uint8_t type;
    const char* suffix;
  };
  static const Fixed kFixed[] = {
      {"CPU", 16, "M1"},        {"GSM phone", 32, "W1"}, {"Telco", 48, "T1"},      {"Digital in", 64, "D1"},
      {"Analog in", 80, "A1"},  {"PLC", 128, "P1"},      {"CDMA phone", 33, "W2"}, {"DiveDeda", 144, "B1"},
      {"HSPA phone", 34, "W3"}, {"PLC", 129, "P2"},      {"LTE phone", 35, "W4"},
  };
  for (int i = 0; i < int(sizeof kFixed / sizeof kFixed[0]); ++i) {
    SetField(FactoryTable + kNameOffset + kNameSize * i, kNameSize, kFixed[i].name);
    FactoryTable[kTypeOffset + i] = kFixed[i].type;
    SetField(FactoryTable + kSuffixOffset + kSuffixSize * i, kSuffixSize, kFixed[i].suffix);
  }
}

void FlashEngine::LoadFactoryTable() {
  std::memset(FactoryTable, 0, sizeof FactoryTable);
  if (FILE* f = std::fopen(FactoryFilePath().c_str(), "rb")) {
    // A short file leaves the rest zero.
    const size_t got = std::fread(FactoryTable, 1, sizeof FactoryTable, f);
    (void)got;
    std::fclose(f);
  } else {
    FactoryTable[kUnusedOffset] = 0;
    FactoryTable[kChosenModelOffset] = 0;
  }
  SetFactoryDefaults();
  modulebox.Items.Clear();
  for (int i = 0; i < kFactoryEntries; ++i) {
    if (FieldText(FactoryTable + kNameOffset + kNameSize * i, kNameSize).empty()) break;
    modulebox.Items.Add("M7340" + FactoryEntryAt(i).Suffix);
  }
  FactoryIndex = FactoryTable[kChosenModelOffset];
}

bool FlashEngine::SaveFactoryTable() {
  return platform::WriteFileAtomically(FactoryFilePath(), FactoryTable, sizeof FactoryTable);
}

// ---------------------------------------------------------------------------
// The panel

uint32_t FlashEngine::SerialNumberValue(int year, int week, int number) {
  return uint32_t(year) * 100000u + uint32_t(week) * 1000u + uint32_t(number);
}

std::string FlashEngine::SerialNumberText(uint32_t serial) {
  return (serial <= 999999 ? "0" : "") + std::to_string(serial);
}

void FlashEngine::FillFactoryBoxes() {
  yearbox.Items.Clear();
  for (int y = kFirstYear; y <= kLastYear; ++y) yearbox.Items.Add("20" + Digits(y, 2));
  weekbox.Items.Clear();
  for (int w = 1; w <= kWeeks; ++w) weekbox.Items.Add(Digits(w, 2));
  numberbox.Items.Clear();
  for (int n = 1; n <= kNumbers; ++n) numberbox.Items.Add(Digits(n, 3));
  majorbox.Items.Clear();
  for (int v = 0; v < kMajors; ++v) majorbox.Items.Add(Digits(v, 2));
  minorbox.Items.Clear();
  for (int v = 0; v < kMinors; ++v) minorbox.Items.Add(Digits(v, 2));
}

bool FlashEngine::FactoryEntryChosen() const {
  const int line = modulebox.ItemIndex;
  return line >= 0 && line < modulebox.Items.Count();
}

void FlashEngine::ShowFactoryEntry() {
  // A model index that names no entry leaves the fields as they are.
  if (!FactoryEntryChosen()) return;
  FactoryIndex = uint8_t(modulebox.ItemIndex.Get());
  const FactoryEntry e = FactoryEntryAt(FactoryIndex);
  yearbox.ItemIndex = LineOf(e.Year, kFirstYear, kLastYear - kFirstYear + 1);
  weekbox.ItemIndex = LineOf(e.Week, 1, kWeeks);
  numberbox.ItemIndex = LineOf(e.Number, 1, kNumbers);
  majorbox.ItemIndex = LineOf(e.Major, 0, kMajors);
  minorbox.ItemIndex = LineOf(e.Minor, 0, kMinors);
  char type[16];
  std::snprintf(type, sizeof type, "0x%X", unsigned(e.Type));
  module_number_text.Caption = type;
  Changeserialtext.Caption = Digits(e.Year, 2) + Digits(e.Week, 2) + Digits(e.Number, 3);
  changeversiontext.Caption = VersionText(e.Major, e.Minor);
}

void FlashEngine::ShowTargetRecord(int address) {
  const HardwareEntry& hw = HardwareTable[address];
  serialtext.Caption = SerialNumberText(hw.Serial);
  FullHW.Caption = VersionText(hw.Major, hw.Minor);
}

void FlashEngine::CheckTargetModule() {
  const int r = modulebox.ItemIndex == 0 ? 0 : 1;
  ShowTargetRecord(r);
  // With the first model the main module is what is written, whatever
  // address 1 holds.
  const std::string found = r == 0 ? "0x10" : ReportedTypeText(FirmwareTable[1].Type);
  const bool match = !found.empty() && found == module_number_text.Caption.Get();
  SerialNum.Enabled = match;
  WrongModule.Visible = !match;
}

void FlashEngine::BuildHardwareConfigData() {
  std::memset(HardwareConfigData, 0, sizeof HardwareConfigData);
  const FactoryEntry e = FactoryEntryAt(FactoryIndex);
  uint8_t* record = HardwareConfigData + (e.MainModule() ? kMainRecord : kExpanderRecord);
  const uint32_t serial = SerialNumberValue(e.Year, e.Week, e.Number);
  record[0] = uint8_t(e.Type);
  record[1] = uint8_t(e.Major);
  record[2] = uint8_t(e.Minor);
  record[3] = uint8_t(serial >> 24);
  record[4] = uint8_t(serial >> 16);
  record[5] = uint8_t(serial >> 8);
  record[6] = uint8_t(serial);
}

void FlashEngine::ExpandButtonClick() {
  const bool open = ExpandButton.Caption.Get() == ">>";
  ExpandButton.Caption = open ? "<<" : ">>";
  FormWidth = open ? kWideWidth : kNarrowWidth;
}

void FlashEngine::moduleboxChange() {
  if (!FactoryEntryChosen()) return;
  FactoryIndex = uint8_t(modulebox.ItemIndex.Get());
  FactoryTable[kChosenModelOffset] = FactoryIndex;
  ShowFactoryEntry();
  CheckTargetModule();
}

void FlashEngine::yearboxChange() {
  if (!FactoryEntryChosen()) return;
  FactoryEntry e = FactoryEntryAt(FactoryIndex);
  // A box without a selection leaves its field as it is.
  if (yearbox.ItemIndex >= 0) e.Year = yearbox.ItemIndex + kFirstYear;
  if (weekbox.ItemIndex >= 0) e.Week = weekbox.ItemIndex + 1;
  if (numberbox.ItemIndex >= 0) e.Number = numberbox.ItemIndex + 1;
  SetFactoryEntry(FactoryIndex, e);
  ShowFactoryEntry();
}

void FlashEngine::majorboxChange() {
  if (!FactoryEntryChosen()) return;
  FactoryEntry e = FactoryEntryAt(FactoryIndex);
  if (majorbox.ItemIndex >= 0) e.Major = majorbox.ItemIndex;
  if (minorbox.ItemIndex >= 0) e.Minor = minorbox.ItemIndex;
  SetFactoryEntry(FactoryIndex, e);
  ShowFactoryEntry();
}

void FlashEngine::SerialSend() {
  SerialNum.Enabled = false;
  Running = 1;
  Ticks = 30;
  State = FactoryWrite;
}

// ---------------------------------------------------------------------------
// The write (states 58-66)

void FlashEngine::FactoryStep() {
  switch (State) {
    case FactoryWrite:
      if (DelayPending()) break;
      SendFrame(UnitCommand::PrepareTransfer, kFirmwareFollows, 0);
      ShowStatus("Setting the target into program mode.", DetailText);
      Ticks = 200;
      State = FactoryWait;
      break;
    case FactoryWait:
      // Until the module answers, the request repeats (the time-out rule of
      // this state).
      if (!WaitReply()) break;
      Ticks = 20;
      if (CheckReply(UnitCommand::PrepareTransfer) == 1) {
        ShowStatus("Setting the target into program mode.", "Target is in program mode.");
        State = FactoryWriteSerial;
      } else {
        State = FactoryWrite;
      }
      break;
    case FactoryWriteSerial:
      Upgrading = 1;
      if (DelayPending()) break;
      ShowStatus("Writing serial number.", DetailText);
      BuildHardwareConfigData();
      SendFrame(UnitCommand::WriteHardwareConfig, 0, 0);
      Ticks = 300;
      State = FactoryAwaitSerial;
      break;
    case FactoryAwaitSerial:
      if (!WaitReply()) break;
      if (CheckReply(UnitCommand::WriteHardwareConfig) == 1) {
        ShowStatus("Serial Number Written.", "");
        RetryCount = 0;
        Ticks = 2;
        State = FactoryReadBack;
      } else {
        State = FactoryWriteSerial;  // the write is sent again
      }
      break;
    case FactoryReadBack:
      if (DelayPending()) break;
      ShowStatus("Checking the serial number.", DetailText);
      SendFrame(UnitCommand::ReadHardwareConfig, 0, 0);
      Ticks = 150;
      State = FactoryAwaitReadBack;
      break;
    case FactoryAwaitReadBack:
      if (!WaitReply()) break;
      if (CheckReply(UnitCommand::ReadHardwareConfig) != unitproto::ReplyCodeOf(UnitCommand::ReadHardwareConfig)) {
        State = FactoryReadBack;
        break;
      }
      InfoValid = 1;
      Upgrading = 0;
      ShowStatus("Hardware Version Received.", "");
      ShowTargetRecord(FactoryEntryAt(FactoryIndex).MainModule() ? 0 : 1);
      ShowModuleInfo();
      Ticks = 200;
      State = FactoryCompare;
      break;
    case FactoryCompare: {
      if (DelayPending()) break;
      Ticks = 200;
      const char* result = serialtext.Caption.Get() != Changeserialtext.Caption.Get() ? "Serial Number Failed!"
                           : FullHW.Caption.Get() == changeversiontext.Caption.Get() ? "Serial Number Success."
                                                                                     : "Hardware version Failed!";
      ShowStatus(result, "");
      SerialNum.Enabled = true;
      Ticks = 20;
      Upgrading = 0;
      State = FactoryErrorBits;
      break;
    }
    case FactoryErrorBits:
      if (DelayPending()) break;
      SendFrame(UnitCommand::ReadErrorCondition, 0, 0);
      Ticks = 200;
      Upgrading = 0;
      State = FactoryAwaitErrorBits;
      break;
    case FactoryAwaitErrorBits:
      if (!WaitReply()) break;
      Ticks = 20;
      if (CheckReply(UnitCommand::ReadErrorCondition) == 2) {
        State = FactoryErrorBits;
      } else {
        Running = 0;
        State = OpenPort;
      }
      break;
    default:
      break;
  }
}
