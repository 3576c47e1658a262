#include "common/unitframe/UnitCommand.h"

#include "common/unitframe/UnitFrame.h"

namespace unitproto {
namespace {

constexpr UnitCommandInfo kTable[] = {
    {0x13, "ReadErrorCondition", 0, 7, {0x93}, 1, false, false},
    {0x22, "ReadPortState", 0, 7, {0xA2}, 1, false, false},
    {0x30, "ReadRegisterBlock", 0, 135, {0xB0}, 1, false, false},
    {0x34, "ReadClock", 0, 135, {0xB4}, 1, false, false},
    {0x35, "ReadHardwareConfig", 0, 135, {0xB5}, 1, false, false},
    {0x36, "ReadFirmwareConfig", 0, 135, {0xB6}, 1, false, false},
    {0x3A, "ReadModuleStatus", 0, 135, {0xBA}, 1, false, false},
    {0x3B, "ReadModuleErrors", 0, 135, {0xBB}, 1, false, false},
    // Every kind of block reply passes the database block rule.
    {0x42, "ReadDatabaseBlock", 0, 1031, {0xC2, 0xC3, 0xC4, 0xC8}, 4, false, true},
    {0x43, "ReadVoiceBlock", 0, 1031, {0xC3}, 1, false, true},
    {0x44, "ReadVocabularyBlock", 0, 1031, {}, 0, false, false},
    {0x46, "ReadSpareBlock", 0, 1031, {0xC6}, 1, false, false},
    {0x47, "ReadEventLogBlock", 0, 1031, {0xC7}, 1, false, false},
    {0x48, "ReadDiagnosticsBlock", 0, 1031, {}, 0, false, false},
    {0xA1, "SetMode", 0, 7, {0x00}, 1, false, false},
    {0xA3, "PrepareTransfer", 0, 7, {0x00}, 1, true, false},
    {0xA4, "StartFlashWrite", 0, 7, {0x00, 0x93}, 2, false, false},
    {0xB3, "WriteMinMdn", 128, 7, {0x00}, 1, true, false},
    {0xB4, "SetClock", 128, 7, {0x00}, 1, true, false},
    {0xB5, "WriteHardwareConfig", 128, 7, {0x00}, 1, true, false},
    {0xC2, "WriteDatabaseBlock", 1024, 7, {0x00}, 1, true, false},
    {0xC3, "WriteVoiceBlock", 1024, 7, {0x00}, 1, true, false},
    {0xC4, "WriteVocabularyBlock", 1024, 7, {0x00}, 1, true, false},
    {0xC5, "WriteFirmwareBlock", 1024, 7, {0x45}, 1, false, false},
    {0xC7, "EraseEventLog", 1024, 7, {0x00}, 1, true, false},
    {0xC9, "WriteUpgradeFileBlock", 1024, 7, {0x45}, 1, false, false},
};

}  // namespace

const UnitCommandInfo* FindUnitCommand(uint8_t code) {
  for (const auto& e : kTable)
    if (e.code == code) return &e;
  return nullptr;
}

const UnitCommandInfo* UnitCommandTable(size_t* count) {
  if (count) *count = sizeof(kTable) / sizeof(kTable[0]);
  return kTable;
}

int ReplyDataLength(uint8_t request) {
  const UnitCommandInfo* e = FindUnitCommand(request);
  return e ? e->replyLength - kHeaderLength - 2 : -1;
}

int JudgeReply(uint8_t request, const uint8_t* frame) {
  const UnitCommandInfo* e = FindUnitCommand(request);
  if (!e) return ReplyBad;
  size_t n = size_t(e->replyLength - 2);
  if (!CheckFrameCrc(frame, n + 2)) return ReplyBad;
  bool codeOk = false;
  for (int i = 0; i < e->acceptCount; ++i)
    if (frame[fbCommand] == e->acceptCodes[i]) codeOk = true;
  if (!codeOk) return ReplyBad;
  if (e->needArg1NonZero && frame[fbArg1] == 0) return ReplyBad;
  if (e->lastBlockMark && frame[fbArg1] == 0xFF && frame[fbArg2] == 0xFF) return ReplyLastBlock;
  return ReplyGood;
}

}  // namespace unitproto
