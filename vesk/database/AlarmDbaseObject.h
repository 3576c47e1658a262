#pragma once
#include <cstdint>

class AlarmDbaseObject {
 public:
  uint8_t Record[64];
  AlarmDbaseObject();
  AlarmDbaseObject& Decode();
  void Encode(uint8_t* changed);
  void SetType(int type, int number, int inputKind);
};
