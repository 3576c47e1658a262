#include "vesk/database/CipTables.h"

#include "vesk/database/TableAccess.h"

const int CipIntAlarmCounts[16] = {16, 16, 16, 16, 32, 32, 32, 32, 64, 64, 128, 128, 192, 192, 240, 240};
const int CipBoolAlarmCounts[16] = {16, 16, 16, 16, 32, 32, 32, 32, 64, 64, 128, 128, 192, 192, 256, 512};

namespace {

struct AssemblyTexts {
  const char* size = "";
  const char* content = "";
  const char* note = "";
  const char* ackNote = "";
};

const char* const IntContents[16] = {
    "16 INT alarms",  "16 INT alarms",  "16 INT alarms",  "16 INT alarms",  "32 INT alarms",  "32 INT alarms",
    "32 INT alarms",  "32 INT alarms",  "64 INT alarms",  "64 INT alarms",  "128 INT alarms", "128 INT alarms",
    "192 INT alarms", "192 INT alarms", "240 INT alarms", "240 INT alarms"};
const char* const BoolContents[16] = {
    "16 BOOL alarms",  "16 BOOL alarms",  "16 BOOL alarms",  "16 BOOL alarms",  "32 BOOL alarms",
    "32 BOOL alarms",  "32 BOOL alarms",  "32 BOOL alarms",  "64 BOOL alarms",  "64 BOOL alarms",
    "128 BOOL alarms", "128 BOOL alarms", "192 BOOL alarms", "192 BOOL alarms", "256 BOOL alarms",
    "512 BOOL alarms"};

constexpr const char* FixedSize = "fixed size";
constexpr const char* DynamicSize = "dynamically sized - as blocks are allocated";
constexpr const char* ShiftNote = "allows writing Active Shift";

AssemblyTexts TextsOf(int instance) {
  if (instance == 101) return {"16 INT", "provides basic run-time status"};
  if (instance == 110) return {"32 INT", "provides enhanced run-time status"};
  if (instance == 102) return {"reserved for future use"};
  if (instance >= 201 && instance <= 216) return {FixedSize, IntContents[instance - 201]};
  if (instance >= 301 && instance <= 316) return {FixedSize, BoolContents[instance - 301]};
  if (instance == 401)
    return {DynamicSize, "BOOL alarms", ShiftNote, "allows acknowledging alarms (write to Group N Status)"};
  if (instance == 402)
    return {DynamicSize, "INT or BOOL alarms", ShiftNote, "allows acknowledging alarms (write to Group Status)"};
  return {};
}

// Size of a dynamic assembly: 16 to begin with, then for each block 1..last
// what that block adds (a block outside the assembly takes one word or row).
template <typename Added>
int DynamicCount(int instance, Added added) {
  int count = 16;
  const int last = LastCipBlock(instance);
  for (int b = 1; b <= last; ++b) count += CipBlockInAssembly(b, instance) ? added(table::Block(b)) : 1;
  return count;
}

}  // namespace

std::string CipAssemblySizeText(int instance) { return TextsOf(instance).size; }
std::string CipAssemblyContentText(int instance) { return TextsOf(instance).content; }
std::string CipAssemblyNoteText(int instance) { return TextsOf(instance).note; }
std::string CipAssemblyAckNoteText(int instance) { return TextsOf(instance).ackNote; }

bool CipBlockInAssembly(int block, int instance) {
  if (block < 0 || block >= table::BlockCount) return false;
  const AlmBlockDbaseObject& b = table::Block(block);
  return b.Protocol == BlockProtocols::EtherNetIp && b.FileNumber == instance;
}

int FirstCipBlock(int instance) {
  for (int b = 1; b < table::BlockCount; ++b)
    if (CipBlockInAssembly(b, instance)) return b;
  return 0;
}

int LastCipBlock(int instance) {
  for (int b = table::BlockCount - 1; b >= 0; --b)
    if (CipBlockInAssembly(b, instance)) return b;
  return -1;
}

int CipAssemblyWordCount(int instance) {
  if (instance == 101) return 16;
  if (instance == 110) return 32;
  if (instance == 102) return 10;
  if (instance >= 201 && instance <= 216) return CipIntAlarmCounts[instance - 201];
  if (instance >= 301 && instance <= 316) return CipBoolAlarmCounts[instance - 301] / 16;
  if (instance == 401 || instance == 402)
    return DynamicCount(instance, [](const AlmBlockDbaseObject& b) { return b.Kind == BlockKinds::Analog ? 16 : 1; });
  return 0;
}

int CipAssemblyRowCount(int instance) {
  if (instance == 101) return 21;
  if (instance == 110) return 37;
  if (instance == 102) return 10;
  if (instance >= 201 && instance <= 216) return CipIntAlarmCounts[instance - 201];
  if (instance >= 301 && instance <= 316) return CipBoolAlarmCounts[instance - 301];
  if (instance == 401 || instance == 402)
    return DynamicCount(instance, [](const AlmBlockDbaseObject&) { return 16; });
  return 0;
}
