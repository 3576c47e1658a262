#pragma once
#include <cstdint>

class GeneralDbaseObject {
 public:
  uint8_t Record[1792];
  GeneralDbaseObject();
  void Decode();
  void Encode(uint8_t* changed);
  void SetDefaults();
  void SetEmailDefaults();
  void SetB1NetworkDefaults();
};
