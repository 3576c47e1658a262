// The record of a firmware upgrade: a list of timed events, a ring of the
// last middle blocks sent, byte counters and a few marker bytes, kept by the
// firmware dialog while its upgrade machine runs. The failure report reads
// them when an upgrade ends in failure.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Clock.h"

// One recorded event.
struct UpgradeHistoryEntry {
  std::string Time;        // hour:minute:millisecond, without leading zeros ("14:5:237")
  int32_t Value = 0;       // a measured time in ms for some events, else 0
  uint32_t TickCount = 0;  // tick count (ms) when recorded
  uint16_t Event = 0;      // UpgradeEvent
  uint8_t Count = 0;       // the counter that belongs to the event, else 0
  uint8_t Problem = 0;     // 1 for a recorded event other than 1 and 11
  uint8_t Block = 0;       // low byte of the block index when recorded
};

// Event codes (4, 8, 9, 26, 49, 63, 64, 69 and 70 are not used).
enum UpgradeEvent : uint16_t {
  evWriteCommandSent = 1,
  evWriteBadCrcEnds = 2,
  evWriteBadCrcEarly = 3,
  evWriteBadCrcLate = 5,
  evWriteTimedOut = 6,
  evWriteTimedOutEnds = 7,
  evWriteRefused = 10,
  evWriteAccepted = 11,
  evFirstBlockSent = 12,
  evLastBlockSent = 13,
  evFirstBlockAccepted = 14,
  evLastBlockAccepted = 15,
  evBlockTimedOut = 16,
  evBlockTimedOutEnds = 17,
  evBlockBadCrc = 18,
  evBlockBadCrcEnds = 19,
  evWrongBlock = 20,
  evWrongBlockEnds = 21,
  evProgramModeSent = 22,
  evProgramModeTimedOut = 23,
  evProgramModeTimedOutEnds = 24,
  evProgramModeBadCrc = 25,
  evProgramModeEntered = 27,
  evMiddleBlockSent = 28,
  evSyncLost = 29,
  evSyncLostEnds = 30,
  evBootProgramModeSent = 31,
  evBootProgramModeEntered = 32,
  evBootProgramModeBadCrc = 33,
  evBootProgramModeBadCrcEnds = 34,
  evFirstBootBlockSent = 35,
  evLastBootBlockSent = 36,
  evMiddleBootBlockSent = 37,
  evFirstBootBlockAccepted = 38,
  evLastBootBlockAccepted = 39,
  evWrongBootBlock = 40,
  evWrongBootBlockEnds = 41,
  evBootBlockBadCrc = 42,
  evBootBlockBadCrcEnds = 43,
  evBootProgramModeTimedOut = 44,
  evBootProgramModeTimedOutEnds = 45,
  evBootBlockTimedOut = 46,
  evBootBlockTimedOutEnds = 47,
  evWriteRefusedEnds = 48,
  evErrorConditionRequested = 50,
  evFlashWriteFailed = 51,
  evFlashWriteFailedEnds = 52,
  evErrorRequestTimedOut = 53,
  evErrorRequestTimedOutEnds = 54,
  evChecksumFailed = 55,
  evChecksumFailedEnds = 56,
  evUnknownErrorReply = 57,
  evUnknownErrorReplyEnds = 58,
  evErrorReplyBadCrc = 59,
  evErrorReplyBadCrcEnds = 60,
  evPossibleProblemAccepted = 61,
  evPossibleProblemAfterBadCrc = 62,
  evPossibleProblemAfterTimeout = 65,
  evPossibleProblemAfterRefusal = 66,
  evPossibleProblemBlockTotal = 67,
  evPossibleProblemOtherCount = 68,
};

class UpgradeHistory {
 public:
  static constexpr int kHistorySize = 200;
  static constexpr int kRecentSize = 10;
  static constexpr uint8_t kNoBlock = 255;

  UpgradeHistoryEntry History[kHistorySize];
  uint8_t HistoryCount = 0;
  UpgradeHistoryEntry RecentBlocks[kRecentSize];  // ring of the middle blocks
  uint8_t RecentIndex = 0;                        // the next slot
  uint8_t RecordHistory = 0;                      // history recorded while 1
  uint8_t LastFailedWriteBlock = kNoBlock, FinalFailedWriteBlock = kNoBlock;
  uint8_t RestartBlock = kNoBlock, AbortBlock = kNoBlock;
  uint8_t UpgradeResult = 0;                      // 0 none, 1 final check failed, 2 success

  // Counters.
  uint8_t WriteCommandsSent = 0, WriteCrcErrors = 0, WriteEarlyReplies = 0, WriteTimeouts = 0, WriteRefusals = 0;
  uint8_t ProgramModeRequests = 0, ProgramModeTimeouts = 0, ProgramModeCrcErrors = 0;
  uint8_t FirstBlocksSent = 0, LastBlocksSent = 0, MiddleBlocksSent = 0;
  uint8_t BlockCrcErrors = 0, BlockTimeouts = 0, BlockFailures = 0;
  uint8_t ErrorRequests = 0, ErrorRequestTimeouts = 0;
  uint8_t FlashWriteFailures = 0, ChecksumFailures = 0, SyncLosses = 0;
  uint8_t ErrorReplyCrcErrors = 0, UnknownErrorReplies = 0, PossibleProblems = 0;
  uint8_t BootProgramModeRequests = 0, BootProgramModeTimeouts = 0, BootProgramModeCrcErrors = 0;
  uint8_t FirstBootBlocksSent = 0, LastBootBlocksSent = 0, MiddleBootBlocksSent = 0;
  uint8_t BootBlockCrcErrors = 0, BootBlockTimeouts = 0, BootBlockFailures = 0;
  // The values of WriteCrcErrors, WriteTimeouts and WriteRefusals that the
  // error-condition check saw last.
  uint8_t SeenWriteCrcErrors = 0, SeenWriteTimeouts = 0, SeenWriteRefusals = 0;

  // Appends one entry; block is the low byte of the block index, replyArg2
  // the Arg2 of the reply last taken (the failed block of events 51 and 52).
  // At 200 entries nothing more is recorded, markers included.
  void Record(uint16_t event, uint8_t count, int32_t value, uint8_t block, uint8_t replyArg2);
  // Writes the ring entry at RecentIndex and moves on (from 9 back to 0).
  void RecordRecent(uint16_t event, uint8_t count, int32_t value, uint8_t block);
  // Appends a copy of the newest ring entry (an empty one before any).
  void CopyRecentToHistory();
  // Empties the list before an upgrade is sent.
  void ClearHistory();
  // An upgrade begins: list and ring emptied, markers 255, the counters
  // cleared, no result yet, recording on.
  void ResetForUpgrade();
  // The operating-code transfer starts again after a checksum failure.
  void ResetForTransferRestart();
  // A main module's boot-code transfer begins.
  void ResetBootCounters();

  // The time text of an entry.
  static std::string TimeText(const platform::LocalTime& t);

 private:
  static UpgradeHistoryEntry Stamp(uint16_t event, uint8_t count, int32_t value, uint8_t block);
};
