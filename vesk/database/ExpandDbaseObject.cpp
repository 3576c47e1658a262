#include "vesk/database/ExpandDbaseObject.h"
#include <cstring>
ExpandDbaseObject::ExpandDbaseObject() { std::memset(Record, 0, sizeof Record); }
void ExpandDbaseObject::Decode() {}
void ExpandDbaseObject::Encode(uint8_t*) {}
void ExpandDbaseObject::SetModuleType(int) {}
AlmBlockDbaseObject::AlmBlockDbaseObject() { std::memset(Record, 0, sizeof Record); }
void AlmBlockDbaseObject::Decode() {}
void AlmBlockDbaseObject::Encode(uint8_t*) {}
void AlmBlockDbaseObject::SetDefaults(int, int, int, int) {}
