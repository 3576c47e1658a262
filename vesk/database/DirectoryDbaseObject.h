#pragma once
#include <cstdint>

class DirectoryDbaseObject {
 public:
  uint8_t Record[256];
  DirectoryDbaseObject();
  void Decode();
  void Encode(uint8_t* changed);
  void SetDefaults();
};
