// The factory record of the Rb7 firmware dialog: the 40 bytes of the file
// "serial52.cfg" beside the program. Its presence shows the dialog's factory
// panel; it holds the serial number and hardware version chosen last, so the
// next unit starts from them. The panel shows and changes only the year,
// week and number of the serial number and the hardware version; every
// other byte is written back as it was read.
#pragma once
#include <cstdint>
#include <string>

namespace rb7 {

constexpr const char* kFactoryFileName = "serial52.cfg";

// The Rb7 unit's type code in its hardware record.
constexpr uint8_t kRb7UnitType = 0x20;

class FactoryRecord {
 public:
  static constexpr int kSize = 40;
  // Offsets.
  static constexpr int kProductName = 0, kProductNameSize = 20;
  static constexpr int kModelSuffix = 21, kModelSuffixSize = 10;
  static constexpr int kYear = 31, kWeek = 32, kNumber = 34;  // kNumber: 16 bits, little-endian
  static constexpr int kHwMajor = 36, kHwMinor = 37;

  FactoryRecord() { SetDefaults(); }
  // "Rb7", "W1", serial 601001, hardware 1.00.
  void SetDefaults();
  // The first 40 bytes of the file; a shorter file gives the bytes it has
  // over the defaults. False (defaults) when it cannot be opened.
  bool Read(const std::string& path);
  // Writes the 40 bytes (a temporary file renamed over the old one).
  bool Write(const std::string& path) const;

  int Year() const { return bytes_[kYear]; }
  int Week() const { return bytes_[kWeek]; }
  int Number() const { return bytes_[kNumber] | bytes_[kNumber + 1] << 8; }
  int HwMajor() const { return bytes_[kHwMajor]; }
  int HwMinor() const { return bytes_[kHwMinor]; }
  void SetSerial(int year, int week, int number);
  void SetHardware(int major, int minor);
  // YYWWNNN as a number (year 6, week 1, number 1: 601001).
  uint32_t SerialNumber() const;
  // The data of the WriteHardwareConfig frame (128 bytes): the unit type,
  // the hardware version, the serial number high byte first, zeros.
  void HardwareConfigData(uint8_t* data) const;
  const uint8_t* Bytes() const { return bytes_; }

 private:
  uint8_t bytes_[kSize] = {};
};

// A serial number as seven digits (0601001); longer numbers as they are.
std::string SerialNumberText(uint32_t serial);
// A version as two-digit major "." two-digit minor (01.05, 10.05).
std::string TwoDigitVersionText(int major, int minor);

}  // namespace rb7
