#pragma once
#include <cstdint>

class ExpandDbaseObject {
 public:
  uint8_t Record[16];
  ExpandDbaseObject();
  void Decode();
  void Encode(uint8_t* changed);
  void SetModuleType(int type);
};

class AlmBlockDbaseObject {
 public:
  uint8_t Record[16];
  AlmBlockDbaseObject();
  void Decode();
  void Encode(uint8_t* changed);
  void SetDefaults(int n, int slot, int kind, int protocol);
};
