// One alarm group: name, acknowledge and interrogate codes, callout timers and
// the directory used in each shift, stored in a 64-byte record.
#pragma once
#include <cstdint>
#include <string>

class GroupDbaseObject {
 public:
  static constexpr int RecordSize = 64;

  uint8_t Record[RecordSize];
  std::string Name;             // 0, 16
  std::string AckCode;          // 16, 7
  std::string TempAckCode;      // 56, 7
  std::string InterrogateCode;  // 24, 7
  int Enabled = 0;              // 32
  int ShortCycles = 0;          // 33
  int ShortTimer = 0;           // 34, minutes
  int LongTimer = 0;            // 35, minutes
  int AutoAck = 0;              // 40
  int AckRequest = 0;           // 41
  int Spare[3] = {};            // 42-44: kept as read
  int ShiftDirectory[8] = {};   // 48-55: directory index 0-31 per shift

  GroupDbaseObject();

  void Decode();
  void Encode(uint8_t* changed);
  void SetDefaults(int g);
  bool TempAckCodeIsDefault() const;
};
