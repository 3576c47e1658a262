// Sensor library entries: 156-byte sensor records and 32-byte categories.
#pragma once
#include <cstdint>
#include <string>

namespace rb7 {

inline constexpr int kSensorCount = 250;
inline constexpr int kCategoryCount = 20;

class SensorObject {
 public:
  static constexpr int kRecordSize = 156;

  uint8_t Record[kRecordSize];
  int Index = 0;

  SensorObject();
  void SetDefaults(int n);
};

class SensorCategoryObject {
 public:
  static constexpr int kRecordSize = 32;

  uint8_t Record[kRecordSize];
  std::string Name;

  SensorCategoryObject();
  void SetDefaults(int n);
};

}  // namespace rb7
