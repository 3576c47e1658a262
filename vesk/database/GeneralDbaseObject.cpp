#include "vesk/database/GeneralDbaseObject.h"
#include <cstring>
GeneralDbaseObject::GeneralDbaseObject() { std::memset(Record, 0, sizeof Record); }
void GeneralDbaseObject::Decode() {}
void GeneralDbaseObject::Encode(uint8_t*) {}
void GeneralDbaseObject::SetDefaults() {}
void GeneralDbaseObject::SetEmailDefaults() {}
void GeneralDbaseObject::SetB1NetworkDefaults() {}
