#include "vesk/database/GroupDbaseObject.h"

#include <cstring>

#include "vesk/database/RecordBytes.h"
#include "vesk/database/Utilities.h"

GroupDbaseObject::GroupDbaseObject() { std::memset(Record, 0, sizeof Record); }

void GroupDbaseObject::Encode(uint8_t* changed) {
  uint8_t r[RecordSize] = {};
  RecordBytes::WriteText(r, Name, 16);
  RecordBytes::WriteText(r + 16, AckCode, 7);
  RecordBytes::WriteText(r + 24, InterrogateCode, 7);
  RecordBytes::WriteText(r + 56, TempAckCode, 7);
  r[32] = uint8_t(Enabled);
  r[33] = uint8_t(ShortCycles);
  r[34] = uint8_t(ShortTimer);
  r[35] = uint8_t(LongTimer);
  r[40] = uint8_t(AutoAck);
  r[41] = uint8_t(AckRequest);
  for (int i = 0; i < 3; ++i) r[42 + i] = uint8_t(Spare[i]);
  for (int i = 0; i < 8; ++i) r[48 + i] = uint8_t(ShiftDirectory[i]);
  RecordBytes::StoreIfChanged(Record, r, RecordSize, changed);
}

void GroupDbaseObject::Decode() {
  Name = RecordBytes::ReadText(Record, 16);
  AckCode = RecordBytes::ReadText(Record + 16, 7);
  InterrogateCode = RecordBytes::ReadText(Record + 24, 7);
  Enabled = Record[32];
  ShortCycles = Record[33];
  ShortTimer = Record[34];
  LongTimer = Record[35];
  AutoAck = Record[40];
  AckRequest = Record[41];
  for (int i = 0; i < 3; ++i) Spare[i] = Record[42 + i];
  for (int i = 0; i < 8; ++i) ShiftDirectory[i] = Record[48 + i];
  if (IsDtmfChar(char(Record[56]))) {
    TempAckCode = RecordBytes::ReadText(Record + 56, 7);
  } else {
    // Older databases carry no temporary-acknowledge code: it becomes the
    // acknowledge code followed by "#", stored at once without marking the
    // database as changed.
    TempAckCode = AckCode + "#";
    uint8_t local = 0;
    Encode(&local);
  }
}

void GroupDbaseObject::SetDefaults(int g) {
  const int n = g + 1;
  Name = "Default Group " + std::to_string(n);
  // Default codes repeat the group number: three digits to acknowledge
  // (111, 222, ... 888) and four to interrogate (1111, 2222, ... 8888).
  AckCode = std::string(3, char('0' + n % 10));
  InterrogateCode = std::string(4, char('0' + n % 10));
  TempAckCode = AckCode + "#";
  Enabled = 0;
  ShortCycles = 2;
  ShortTimer = 2;
  LongTimer = 10;
  for (int& d : ShiftDirectory) d = 0;
  AutoAck = 0;
  AckRequest = 1;
  uint8_t local = 0;
  Encode(&local);
}

bool GroupDbaseObject::TempAckCodeIsDefault() const { return TempAckCode == AckCode + "#"; }
