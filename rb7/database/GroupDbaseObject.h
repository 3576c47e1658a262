// One callout group: a 64-byte record and its decoded fields.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Strings.h"

namespace rb7 {

class GroupDbaseObject {
 public:
  static constexpr int kRecordSize = 64;
  // Default codes: the group number (1-6) times these, three and four digits.
  static constexpr int kAckCodeFactor = 137;
  static constexpr int kInterrogateCodeFactor = 1234;

  uint8_t Record[kRecordSize];

  std::string Name;             // 0-15
  std::string AckCode;          // 16-22
  std::string InterrogateCode;  // 24-30
  int Enabled = 0;              // 32
  int ShortCycles = 0;          // 33
  int ShortTimer = 0;           // 34, minutes
  int LongTimer = 0;            // 35, minutes
  int ReservedByte40 = 0;       // 40, kept unchanged
  int AckRequest = 0;           // 41
  int ShiftDirectory[4] = {};   // 48-51, directories of shifts 1-4

  GroupDbaseObject();

  void Encode(uint8_t* changed);
  void Decode();
  void SetDefaults(int n);

  void Summary(platform::Strings& lines, int index);
};

}  // namespace rb7
