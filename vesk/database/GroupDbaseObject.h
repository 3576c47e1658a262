#pragma once
#include <cstdint>

class GroupDbaseObject {
 public:
  uint8_t Record[64];
  GroupDbaseObject();
  void Decode();
  void Encode(uint8_t* changed);
  void SetDefaults(int g);
};
