#include "rb7/unitcomm/FactoryRecord.h"

#include <cstdio>
#include <cstring>

#include "platform/core/Formatting.h"
#include "platform/core/SafeFile.h"
#include "rb7/unitcomm/UpgradeFile.h"

namespace rb7 {

void FactoryRecord::SetDefaults() {
  std::memset(bytes_, 0, sizeof bytes_);
  std::memcpy(bytes_ + kProductName, "Rb7", 3);
  std::memcpy(bytes_ + kModelSuffix, "W1", 2);
  SetSerial(6, 1, 1);
  SetHardware(1, 0);
}

bool FactoryRecord::Read(const std::string& path) {
  SetDefaults();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t read[kSize];
  const size_t got = std::fread(read, 1, sizeof read, f);
  std::fclose(f);
  std::memcpy(bytes_, read, got);
  return true;
}

bool FactoryRecord::Write(const std::string& path) const {
  return platform::WriteFileAtomically(path, bytes_, sizeof bytes_);
}

void FactoryRecord::SetSerial(int year, int week, int number) {
  bytes_[kYear] = uint8_t(year);
  bytes_[kWeek] = uint8_t(week);
  bytes_[kNumber] = uint8_t(number);
  bytes_[kNumber + 1] = uint8_t(number >> 8);
}

void FactoryRecord::SetHardware(int major, int minor) {
  bytes_[kHwMajor] = uint8_t(major);
  bytes_[kHwMinor] = uint8_t(minor);
}

uint32_t FactoryRecord::SerialNumber() const {
  return uint32_t(Year()) * 100000u + uint32_t(Week()) * 1000u + uint32_t(Number());
}

void FactoryRecord::HardwareConfigData(uint8_t* data) const {
  std::memset(data, 0, 128);
  const uint32_t serial = SerialNumber();
  data[0] = kRb7UnitType;
  data[1] = uint8_t(HwMajor());
  data[2] = uint8_t(HwMinor());
  data[3] = uint8_t(serial >> 24);
  data[4] = uint8_t(serial >> 16);
  data[5] = uint8_t(serial >> 8);
  data[6] = uint8_t(serial);
}

std::string SerialNumberText(uint32_t serial) { return platform::ZeroPadded(serial, 7); }

std::string TwoDigitVersionText(int major, int minor) { return TwoDigitText(major) + "." + TwoDigitText(minor); }

}  // namespace rb7
