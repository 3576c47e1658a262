#include "rb7/database/GroupDbaseObject.h"

#include <cstring>

#include "rb7/database/Database.h"
#include "rb7/database/RecordFields.h"

namespace rb7 {

GroupDbaseObject::GroupDbaseObject() { std::memset(Record, 0, sizeof Record); }

void GroupDbaseObject::Encode(uint8_t* changed) {
  uint8_t built[kRecordSize] = {};
  rec::PutText(built, 0, 16, Name);
  rec::PutText(built, 16, 7, AckCode);
  rec::PutText(built, 24, 7, InterrogateCode);
  built[32] = uint8_t(Enabled);
  built[33] = uint8_t(ShortCycles);
  built[34] = uint8_t(ShortTimer);
  built[35] = uint8_t(LongTimer);
  built[40] = uint8_t(ReservedByte40);
  built[41] = uint8_t(AckRequest);
  for (int s = 0; s < 4; ++s) built[48 + s] = uint8_t(ShiftDirectory[s]);
  if (rec::Replace(Record, built, kRecordSize)) NoteRecordChanged(changed);
}

void GroupDbaseObject::Decode() {
  Name = rec::GetText(Record, 0, 16);
  Record[23] = 0;
  AckCode = rec::GetText(Record, 16, 7);
  Record[31] = 0;
  InterrogateCode = rec::GetText(Record, 24, 7);
  Enabled = Record[32];
  ShortCycles = Record[33];
  ShortTimer = Record[34];
  LongTimer = Record[35];
  ReservedByte40 = Record[40];
  AckRequest = Record[41];
  for (int s = 0; s < 4; ++s) ShiftDirectory[s] = Record[48 + s];
}

void GroupDbaseObject::SetDefaults(int n) {
  Name = "Group " + std::to_string(n + 1);
  AckCode = std::to_string((n + 1) * kAckCodeFactor);
  InterrogateCode = std::to_string((n + 1) * kInterrogateCodeFactor);
  Enabled = 0;
  ShortCycles = 2;
  ShortTimer = 2;
  LongTimer = 2;
  ReservedByte40 = 1;
  AckRequest = 1;
  for (int s = 0; s < 4; ++s) ShiftDirectory[s] = 4 * n + s;
  uint8_t local = 0;
  Encode(&local);
}

void GroupDbaseObject::Summary(platform::Strings& lines, int index) {
  if (MainForm().GroupsInUse > 1) {
    lines.Add("Group " + std::to_string(index + 1) + ":  " + Name);
    lines.Add(Enabled ? "\tThis Group: Enabled" : "\tThis Group: Disabled");
  }
  lines.Add(AckRequest != 0 ? "\tACK Request: Enabled" : "\tACK Request: Disabled");
  lines.Add("\tShort Timer: " + std::to_string(ShortTimer) + " min");
  lines.Add("\tShort Cycles: " + std::to_string(ShortCycles));
  lines.Add("\tLong Timer: " + std::to_string(LongTimer) + " min");
  lines.Add("\tAcknowledge Code: " + (AckCode.empty() ? std::string("empty") : AckCode));
  lines.Add("\tInterrogate Code: " + (InterrogateCode.empty() ? std::string("empty") : InterrogateCode));
}

}  // namespace rb7
