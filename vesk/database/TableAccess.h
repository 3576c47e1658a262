// Typed views of the open database's objects in ObjectTable, for the checks
// and the summary writers.
#pragma once
#include "vesk/database/AlarmDbaseObject.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/DirectoryDbaseObject.h"
#include "vesk/database/ExpandDbaseObject.h"
#include "vesk/database/GeneralDbaseObject.h"
#include "vesk/database/GroupDbaseObject.h"

namespace table {

constexpr int DirectoryCount = ObjectIndex::DirectoryCount, GroupCount = ObjectIndex::GroupCount,
              PointCount = ObjectIndex::PointCount, SlotCount = ObjectIndex::ModuleCount,
              BlockCount = ObjectIndex::BlockCount;
// Shifts a group can name a directory for.
constexpr int MaxShifts = 8;

inline DirectoryDbaseObject& Directory(int d) { return *static_cast<DirectoryDbaseObject*>(ObjectTable[ObjectIndex::FirstDirectory + d]); }
inline GeneralDbaseObject& General() { return *static_cast<GeneralDbaseObject*>(ObjectTable[ObjectIndex::General]); }
inline GroupDbaseObject& Group(int g) { return *static_cast<GroupDbaseObject*>(ObjectTable[ObjectIndex::FirstGroup + g]); }
inline AlarmDbaseObject& Point(int p) { return *static_cast<AlarmDbaseObject*>(ObjectTable[ObjectIndex::FirstPoint + p]); }
inline ExpandDbaseObject& Module(int s) { return *static_cast<ExpandDbaseObject*>(ObjectTable[ObjectIndex::FirstModule + s]); }
inline AlmBlockDbaseObject& Block(int b) { return *static_cast<AlmBlockDbaseObject*>(ObjectTable[ObjectIndex::FirstBlock + b]); }

inline bool IsDirectoryIndex(int d) { return d >= 0 && d < DirectoryCount; }
inline bool IsPointIndex(int p) { return p >= 0 && p < PointCount; }

}  // namespace table
