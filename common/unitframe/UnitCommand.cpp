#include "common/unitframe/UnitCommand.h"

#include "common/unitframe/UnitFrame.h"

namespace unitproto {
namespace {

constexpr uint8_t kAck = kAcknowledge;

// Reply codes are spelt from the request they answer (ReplyCodeOf), so the
// table holds no second list of codes.
constexpr UnitCommandInfo kTable[] = {
    {ReadErrorCondition, "ReadErrorCondition", 0, 7, {ReplyCodeOf(ReadErrorCondition)}, 1, false, false},
    {ReadPortState, "ReadPortState", 0, 7, {ReplyCodeOf(ReadPortState)}, 1, false, false},
    {ReadRegisterBlock, "ReadRegisterBlock", 0, 135, {ReplyCodeOf(ReadRegisterBlock)}, 1, false, false},
    {ReadClock, "ReadClock", 0, 135, {ReplyCodeOf(ReadClock)}, 1, false, false},
    {ReadHardwareConfig, "ReadHardwareConfig", 0, 135, {ReplyCodeOf(ReadHardwareConfig)}, 1, false, false},
    {ReadFirmwareConfig, "ReadFirmwareConfig", 0, 135, {ReplyCodeOf(ReadFirmwareConfig)}, 1, false, false},
    {ReadModuleStatus, "ReadModuleStatus", 0, 135, {ReplyCodeOf(ReadModuleStatus)}, 1, false, false},
    {ReadModuleErrors, "ReadModuleErrors", 0, 135, {ReplyCodeOf(ReadModuleErrors)}, 1, false, false},
    // Every kind of block reply passes the database block rule.
    {ReadDatabaseBlock, "ReadDatabaseBlock", 0, 1031,
     {ReplyCodeOf(ReadDatabaseBlock), ReplyCodeOf(ReadVoiceBlock), ReplyCodeOf(ReadVocabularyBlock),
      ReplyCodeOf(ReadDiagnosticsBlock)},
     4, false, true},
    {ReadVoiceBlock, "ReadVoiceBlock", 0, 1031, {ReplyCodeOf(ReadVoiceBlock)}, 1, false, true},
    {ReadVocabularyBlock, "ReadVocabularyBlock", 0, 1031, {}, 0, false, false},
    {ReadSpareBlock, "ReadSpareBlock", 0, 1031, {ReplyCodeOf(ReadSpareBlock)}, 1, false, false},
    {ReadEventLogBlock, "ReadEventLogBlock", 0, 1031, {ReplyCodeOf(ReadEventLogBlock)}, 1, false, false},
    {ReadDiagnosticsBlock, "ReadDiagnosticsBlock", 0, 1031, {}, 0, false, false},
    {SetMode, "SetMode", 0, 7, {kAck}, 1, false, false},
    {PrepareTransfer, "PrepareTransfer", 0, 7, {kAck}, 1, true, false},
    {StartFlashWrite, "StartFlashWrite", 0, 7, {kAck, ReplyCodeOf(ReadErrorCondition)}, 2, false, false},
    {WriteMinMdn, "WriteMinMdn", 128, 7, {kAck}, 1, true, false},
    {SetClock, "SetClock", 128, 7, {kAck}, 1, true, false},
    {WriteHardwareConfig, "WriteHardwareConfig", 128, 7, {kAck}, 1, true, false},
    {WriteDatabaseBlock, "WriteDatabaseBlock", 1024, 7, {kAck}, 1, true, false},
    {WriteVoiceBlock, "WriteVoiceBlock", 1024, 7, {kAck}, 1, true, false},
    {WriteVocabularyBlock, "WriteVocabularyBlock", 1024, 7, {kAck}, 1, true, false},
    {WriteFirmwareBlock, "WriteFirmwareBlock", 1024, 7, {kBlockAccepted}, 1, false, false},
    {EraseEventLog, "EraseEventLog", 1024, 7, {kAck}, 1, true, false},
    {WriteUpgradeFileBlock, "WriteUpgradeFileBlock", 1024, 7, {kBlockAccepted}, 1, false, false},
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

char ModuleLetterOfType(int type) {
  switch (type & 0xF0) {
    case 16: return 'M';
    case 32: return 'W';
    case 48: return 'T';
    case 64: return 'D';
    case 80: return 'A';
    case 128: return 'P';
    case 144: return 'B';
    default: return 0;
  }
}

}  // namespace unitproto
