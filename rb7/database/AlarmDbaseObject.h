// One point (input, supply, system alarm or output): a 64-byte record.
#pragma once
#include <cstdint>
#include <string>

namespace rb7 {

class AlarmDbaseObject {
 public:
  static constexpr int kRecordSize = 64;

  uint8_t Record[kRecordSize];

  AlarmDbaseObject();
  void CopyFrom(const AlarmDbaseObject& other);
};

}  // namespace rb7
