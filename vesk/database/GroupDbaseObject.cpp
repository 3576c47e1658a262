#include "vesk/database/GroupDbaseObject.h"
#include <cstring>
GroupDbaseObject::GroupDbaseObject() { std::memset(Record, 0, sizeof Record); }
void GroupDbaseObject::Decode() {}
void GroupDbaseObject::Encode(uint8_t*) {}
void GroupDbaseObject::SetDefaults(int) {}
