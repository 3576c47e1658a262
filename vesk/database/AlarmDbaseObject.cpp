#include "vesk/database/AlarmDbaseObject.h"
#include <cstring>
AlarmDbaseObject::AlarmDbaseObject() { std::memset(Record, 0, sizeof Record); }
AlarmDbaseObject& AlarmDbaseObject::Decode() { return *this; }
void AlarmDbaseObject::Encode(uint8_t*) {}
