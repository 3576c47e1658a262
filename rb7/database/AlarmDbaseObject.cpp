#include "rb7/database/AlarmDbaseObject.h"

#include <cstring>

namespace rb7 {

AlarmDbaseObject::AlarmDbaseObject() { std::memset(Record, 0, sizeof Record); }

void AlarmDbaseObject::CopyFrom(const AlarmDbaseObject& other) { *this = other; }

}  // namespace rb7
