#include "vesk/database/DirectoryDbaseObject.h"
#include <cstring>
DirectoryDbaseObject::DirectoryDbaseObject() { std::memset(Record, 0, sizeof Record); }
void DirectoryDbaseObject::Decode() {}
void DirectoryDbaseObject::Encode(uint8_t*) {}
void DirectoryDbaseObject::SetDefaults() {}
