#include "rb7/database/SensorObject.h"

#include <cstring>

namespace rb7 {

SensorObject::SensorObject() { std::memset(Record, 0, sizeof Record); }

void SensorObject::SetDefaults(int n) { Index = n; }

SensorCategoryObject::SensorCategoryObject() { std::memset(Record, 0, sizeof Record); }

void SensorCategoryObject::SetDefaults(int) {}

}  // namespace rb7
