#include "vesk/unitcomm/engine/UpgradeHistory.h"

std::string UpgradeHistory::TimeText(const platform::LocalTime& t) {
  return std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.msec);
}

UpgradeHistoryEntry UpgradeHistory::Stamp(uint16_t event, uint8_t count, int32_t value, uint8_t block) {
  UpgradeHistoryEntry e;
  e.Time = TimeText(platform::GetClock().Now());
  e.Event = event;
  e.Count = count;
  e.Value = value;
  e.TickCount = uint32_t(platform::TickMs());
  e.Block = block;
  return e;
}

void UpgradeHistory::Record(uint16_t event, uint8_t count, int32_t value, uint8_t block, uint8_t replyArg2) {
  if (!RecordHistory || HistoryCount >= kHistorySize) return;
  UpgradeHistoryEntry e = Stamp(event, count, value, block);
  e.Problem = event != evWriteCommandSent && event != evWriteAccepted ? 1 : 0;
  switch (event) {
    case evFlashWriteFailed: LastFailedWriteBlock = replyArg2; break;
    case evFlashWriteFailedEnds: FinalFailedWriteBlock = replyArg2; break;
    case evWrongBlock: RestartBlock = block; break;
    case evWrongBlockEnds: AbortBlock = block; break;
    default: break;
  }
  History[HistoryCount++] = std::move(e);
}

void UpgradeHistory::RecordRecent(uint16_t event, uint8_t count, int32_t value, uint8_t block) {
  if (!RecordHistory || RecentIndex >= kRecentSize) return;
  RecentBlocks[RecentIndex] = Stamp(event, count, value, block);
  RecentIndex = uint8_t((RecentIndex + 1) % kRecentSize);
}

void UpgradeHistory::CopyRecentToHistory() {
  if (!RecordHistory || HistoryCount >= kHistorySize) return;
  UpgradeHistoryEntry e = RecentBlocks[RecentIndex == 0 ? kRecentSize - 1 : RecentIndex - 1];
  e.Problem = 0;
  History[HistoryCount++] = std::move(e);
}

void UpgradeHistory::ClearHistory() {
  for (UpgradeHistoryEntry& e : History) e = UpgradeHistoryEntry();
  HistoryCount = 0;
}

void UpgradeHistory::ResetForUpgrade() {
  ClearHistory();
  for (UpgradeHistoryEntry& e : RecentBlocks) e = UpgradeHistoryEntry();
  RecentIndex = 0;
  LastFailedWriteBlock = FinalFailedWriteBlock = RestartBlock = AbortBlock = kNoBlock;
  WriteCommandsSent = WriteCrcErrors = WriteEarlyReplies = WriteTimeouts = WriteRefusals = 0;
  BlockCrcErrors = 0;
  ErrorRequests = ErrorRequestTimeouts = 0;
  FlashWriteFailures = ChecksumFailures = SyncLosses = 0;
  ErrorReplyCrcErrors = UnknownErrorReplies = PossibleProblems = 0;
  SeenWriteCrcErrors = SeenWriteTimeouts = SeenWriteRefusals = 0;
  ResetForTransferRestart();
  UpgradeResult = 0;
  RecordHistory = 1;
}

void UpgradeHistory::ResetForTransferRestart() {
  ProgramModeRequests = ProgramModeTimeouts = ProgramModeCrcErrors = 0;
  FirstBlocksSent = LastBlocksSent = MiddleBlocksSent = 0;
  BlockTimeouts = BlockFailures = 0;
}

void UpgradeHistory::ResetBootCounters() {
  BootProgramModeRequests = BootProgramModeTimeouts = BootProgramModeCrcErrors = 0;
  FirstBootBlocksSent = LastBootBlocksSent = MiddleBootBlocksSent = 0;
  BootBlockCrcErrors = BootBlockTimeouts = BootBlockFailures = 0;
}
