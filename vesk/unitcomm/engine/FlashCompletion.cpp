// The upgrade machine after the reply to the flash-write command: a bad
// reply asks the unit for its error condition and decides from its bits
// whether to write again, send the whole transfer again, go on or give up;
// an accepted write goes on to the boot code (a command for the module's
// own boot-code upgrade, or a second block transfer of a main module's boot
// code), then to the check of the version the module reports after its
// restart.
#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "platform/core/Prompt.h"
#include "vesk/database/EditorState.h"
#include "vesk/unitcomm/engine/FlashEngine.h"
#include "vesk/unitcomm/engine/PgmEngine.h"

using unitproto::UnitCommand;
using namespace FlashState;

namespace {

constexpr uint8_t kProgramMode = 2, kStartSystemMode = 0;
constexpr uint8_t kExpanderBootCode = 7, kInitialiseSystem = 8;
constexpr uint8_t kFirmwareFollows = 9;

// The bits of the error condition.
constexpr uint8_t kBlockNotWritten = 0x04, kChecksumFailed = 0x08, kSyncLost = 0x20;
// An error reply with a bad CRC, and a reply that is not an error reply.
constexpr uint8_t kErrorReplyBadCrc = 0x02, kNotAnErrorReply = 0x80;
// Bits that rule out a possible problem.
constexpr uint8_t kNotAPossibleProblem = 0x02 | 0x04 | 0x20 | 0x40 | 0x80;

// Ticks the check of a restarted P2 module waits for it to report its
// version, and the round from which the wait shows its count.
constexpr int kP2RestartRounds = 64;
constexpr int kShowRoundFrom = 6;

}  // namespace

// ---------------------------------------------------------------------------
// The error condition after a bad write reply (states 29 and 30)

void FlashEngine::DiagnosisStep() {
  switch (State) {
    case RequestWriteErrors:
      if (DelayPending()) break;
      ++ErrorRequests;
      RecordEvent(evErrorConditionRequested, ErrorRequests);
      SendFrame(UnitCommand::ReadErrorCondition, 0, 0);
      ShowStatus("Requesting error condition.", DetailText);
      Ticks = 200;
      StepCount = 0;
      State = AwaitWriteErrors;
      break;
    case AwaitWriteErrors:
      if (!WaitReply()) break;
      Ticks = 2;
      JudgeErrorCondition(CheckReply(UnitCommand::ReadErrorCondition));
      break;
    default:
      break;
  }
}

void FlashEngine::ResendWrite(uint16_t event, int32_t value) {
  RecordEvent(event, PossibleProblems, value);
  ShowStatus(ProgressText, "Possible problem found. Sending command to write the data again.");
  Ticks = 50;
  State = StartFlashWrite;
}

void FlashEngine::ErrorFinding(uint8_t& counter, int limit, uint16_t event, uint16_t endEvent,
                               const std::string& again, const std::string& ends, uint32_t next, bool wait) {
  ++counter;
  if (counter >= limit) {
    ShowStatus(ProgressText, ends);
    Terminate(endEvent, counter);
    return;
  }
  RecordEvent(event, counter);
  ShowStatus(ProgressText, again);
  if (wait) Ticks = 200;
  State = next;
}

// The tests run in this order; a later one that applies sets the next
// state over the one an earlier one set. A finding that ends the upgrade is
// final: once the failure report is the next state, no later test runs, so
// none records a retry or sends the machine on after the end was logged.
void FlashEngine::JudgeErrorCondition(uint8_t flags) {
  const int32_t elapsed = int32_t(WriteElapsed);
  const std::string packet = std::to_string(Reply()[unitproto::fbArg2]);
  auto goesOn = [this] { return State != FailureReport; };
  if (flags & kBlockNotWritten) {
    ErrorFinding(FlashWriteFailures, 2, evFlashWriteFailed, evFlashWriteFailedEnds,
                 "Packet " + packet + " failed to write into flash the target module. Trying again.",
                 "Packet " + packet + "  failed to write into flash the target module, - process terminated. ",
                 StartFlashWrite);
  }
  if (goesOn() && (flags & kChecksumFailed)) {
    Ticks = 200;
    // The whole operating-code transfer again (set up below, once no later
    // test has chosen another next state).
    ErrorFinding(ChecksumFailures, 2, evChecksumFailed, evChecksumFailedEnds,
                 "Checksum on the transferred blocks failed, trying again.",
                 "Checksum on the transferred blocks failed - process terminated.", PrepareTransfer, false);
  }
  if (goesOn() && (flags & kSyncLost)) {
    ErrorFinding(SyncLosses, 3, evSyncLost, evSyncLostEnds,
                 "Loss of synchonization during the block transfer - trying again.",
                 "Loss of synchonization during the block transfer - process terminated.", RequestWriteErrors);
  }
  if (goesOn() && flags == kErrorReplyBadCrc) {
    ErrorFinding(ErrorReplyCrcErrors, 2, evErrorReplyBadCrc, evErrorReplyBadCrcEnds,
                 "Bad CRC in response to error request - trying again.",
                 "Bad CRC in response to error request - process terminated.", RequestWriteErrors);
  }
  if (goesOn() && (flags & kNotAPossibleProblem) == 0) {
    // No failure reported: what went wrong with the write reply decides.
    ++PossibleProblems;
    if (WriteCrcErrors != 0 && WriteCrcErrors != SeenWriteCrcErrors) {
      SeenWriteCrcErrors = WriteCrcErrors;
      const bool mainModule = FileType == kMainModuleType;
      if (mainModule && Reply()[unitproto::fbArg2] != uint8_t(BlockTotal)) {
        ResendWrite(evPossibleProblemOtherCount, elapsed);
      } else {
        if (mainModule) RecordEvent(evPossibleProblemBlockTotal, PossibleProblems);
        // A reply later than the unit needs to write the blocks: it wrote them.
        if (uint64_t(WriteElapsed) * 100 > uint64_t(BlockTotal) * 1024) {
          RecordEvent(evPossibleProblemAccepted, PossibleProblems);
          ShowStatus(ProgressText, "Write flash command accepted.");
          Ticks = 100;
          State = BootCode;
        } else {
          ResendWrite(evPossibleProblemAfterBadCrc, elapsed);
        }
      }
    } else if (WriteTimeouts != 0 && WriteTimeouts != SeenWriteTimeouts) {
      SeenWriteTimeouts = WriteTimeouts;
      ResendWrite(evPossibleProblemAfterTimeout, elapsed);
    } else if (WriteRefusals != 0 && WriteRefusals != SeenWriteRefusals) {
      SeenWriteRefusals = WriteRefusals;
      ResendWrite(evPossibleProblemAfterRefusal, elapsed);
    }
  }
  if (goesOn() && flags == kNotAnErrorReply) {
    ErrorFinding(UnknownErrorReplies, 2, evUnknownErrorReply, evUnknownErrorReplyEnds,
                 "Unknown response to error request - trying again.",
                 "Unknown response to error request - process terminated.", RequestWriteErrors);
  }
  if (State == PrepareTransfer) {
    // The transfer starts again from the header block. When a later test
    // sends the write again instead, the write keeps the checksum of the
    // blocks sent.
    BlockIndex = 0;
    RunningCrc = unitproto::kCrcStart;
    reader_.Seek(HeaderBlock);
    RecordHistory = 1;
    ResetForTransferRestart();
    Ticks = 2;
  }
  // A reply that none of the tests took (only bits that tell nothing, and
  // nothing new about the write) leaves the machine waiting: the reply has
  // been taken, so the wait runs out and the request is sent again as after
  // a time-out, up to its limit.
}

// ---------------------------------------------------------------------------
// The boot code (states 31-38 and 320-324)

void FlashEngine::BootCodeStep() {
  const bool expander = SelectedModule != 0;
  switch (State) {
    case BootCode:
      if (IsP2Archive()) {
        State = RestartProgramMode;
      } else if (FileFirmwareMajor < 2) {
        // Firmware below 2.00 has no boot-code stage.
        Ticks = 200;
        State = RestartProgramMode;
      } else {
        Ticks = 100;
        StepCount = 0;
        if (FileType == kMainModuleType) {
          ShowStatus("Operating code update completed.", "Initiating boot code update");
          ResetBootCounters();
          State = OldBootFormat ? BootCodeCommand : BootPrepareTransfer;
        } else {
          State = BootCodeCommand;
        }
      }
      RetryCount = 0;
      break;
    case BootCodeCommand: {
      if (DelayPending()) break;
      const char* activity =
          expander ? "Expander boot code upgrade in progress." : "Main module boot code upgrade in progress.";
      SendFrame(UnitCommand::SetMode, expander ? kExpanderBootCode : kStartSystemMode, 0);
      ShowStatus(activity, "Sending upgrade boot code command.");
      Ticks = 200;
      StepCount = 0;
      State = AwaitBootCodeCommand;
      break;
    }
    case AwaitBootCodeCommand: {
      const bool acknowledged =
          ++StepCount < 20 && ReplyReady.load(std::memory_order_acquire) && CheckReply(UnitCommand::SetMode) == 1;
      if (acknowledged) {
        if (expander) {
          ShowStatus("Expander boot code upgrade in progress.", "Module upgrade command acknowledged");
          Ticks = 300;
          State = BootCodeDone;
        } else {
          ShowStatus("Main module boot code upgrade in progress.", "Module upgrade command acknowledged");
          Ticks = 20;
          State = RestartProgramMode;
        }
        DetailText.clear();
      } else if (StepCount >= 20) {
        RetryCount = 0;
        StepCount = 0;
        Ticks = 20;
        State = expander ? InitialiseExpander : RestartProgramMode;
        DetailText.clear();
      }
      break;
    }
    case InitialiseExpander:
      if (DelayPending()) break;
      SendFrame(UnitCommand::SetMode, kInitialiseSystem, 0);
      ShowStatus("Expander module boot code upgrade completed.", "Sending command to initialize the system.");
      Ticks = 200;
      StepCount = 0;
      State = AwaitInitialise;
      break;
    case AwaitInitialise: {
      ++StepCount;
      const bool acknowledged =
          ReplyReady.load(std::memory_order_acquire) && CheckReply(UnitCommand::SetMode) == 1;
      if (acknowledged)
        ShowStatus("Expander module boot code upgrade completed.", "Initialize command acknowledged.");
      if (acknowledged || StepCount >= 2) {
        RetryCount = 0;
        StepCount = 0;
        Ticks = 20;
        State = RestartProgramMode;
      }
      break;
    }
    case RestartProgramMode:
      if (DelayPending()) break;
      SendFrame(UnitCommand::SetMode, kProgramMode, 0);
      Ticks = 20;
      State = AwaitRestart;
      break;
    case AwaitRestart:
      // PROGRAM mode until the restarted module answers, for 600 ticks at most.
      if (++StepCount >= 600) {
        State = BootCodeDone;
        break;
      }
      RetryCount = 0;
      if (!WaitReply()) break;
      if (CheckReply(UnitCommand::SetMode) == 1) {
        Ticks = 20;
        State = BootCodeDone;
      } else {
        State = RestartProgramMode;
      }
      break;
    case BootCodeDone:
      RetryCount = 0;
      StepCount = 0;
      Ticks = 20;
      State = VerifyProgramMode;
      break;
    case BootPrepareTransfer:
      if (DelayPending()) break;
      ++BootProgramModeRequests;
      SendFrame(UnitCommand::PrepareTransfer, kFirmwareFollows, 0);
      RecordEvent(evBootProgramModeSent);
      ShowStatus("Setting the target into boot code program mode.", DetailText);
      Ticks = 200;
      State = AwaitBootPrepare;
      break;
    case AwaitBootPrepare:
      if (!WaitReply()) break;
      Ticks = 2;
      switch (CheckReply(UnitCommand::PrepareTransfer)) {
        case 1:
          reader_.Seek(ColdGoBlock);
          EnableFileButtons(false);
          BlockIndex = 0;
          RunningCrc = unitproto::kCrcStart;
          RecordEvent(evBootProgramModeEntered);
          ShowStatus("Setting the target into program mode.", "Target is in program mode.");
          State = ReadBootBlock;
          break;
        case 2:
          ++BootProgramModeCrcErrors;
          if (BootProgramModeCrcErrors >= 3) {
            Terminate(evBootProgramModeBadCrcEnds, BootProgramModeCrcErrors);
          } else {
            RecordEvent(evBootProgramModeBadCrc, BootProgramModeCrcErrors);
            State = BootPrepareTransfer;
          }
          break;
        default:
          State = BootPrepareTransfer;
          break;
      }
      break;
    case ReadBootBlock:
      reader_.ReadNext(BlockBuffer);
      AddBlockToChecksum();
      Ticks = 20;
      State = SendBootBlock;
      break;
    case SendBootBlock: {
      if (DelayPending()) break;
      RecordBlockSent(BootBlockCount, true);
      SendFrame(UnitCommand::WriteFirmwareBlock, SelectedModule, uint8_t(BlockIndex));
      Ticks = 100;
      ShowBlockProgress("boot packet", BootBlockCount);
      State = AwaitBootBlock;
      break;
    }
    case AwaitBootBlock: {
      if (!WaitReply()) break;
      Ticks = 30;
      const uint8_t result = CheckReply(UnitCommand::WriteFirmwareBlock);
      const std::string failed = "Failure transferring packet " + std::to_string(Reply()[unitproto::fbArg2]) +
                                 " to the target module has happened ";
      if (result == unitproto::kBlockAccepted) {
        if (BlockIndex == 0) RecordEvent(evFirstBootBlockAccepted);
        else if (BlockIndex == BootBlockCount - 1) RecordEvent(evLastBootBlockAccepted);
        ++BlockIndex;
        RetryCount = 0;
        if (BlockIndex >= BootBlockCount) {
          ShowStatus(ProgressText, "Sending command to write the boot code.");
          MainForm->FirmwareUpgradeRunning = 1;
          Ticks = 50;
          State = BootCodeCommand;
        } else {
          State = ReadBootBlock;
        }
      } else if (result == 5) {
        // Another block was acknowledged: the boot transfer starts again.
        ++BootBlockFailures;
        CopyRecentToHistory();
        if (BootBlockFailures >= 3) {
          ShowStatus(ProgressText, failed + CountWord(BootBlockFailures) + "- process terminated.");
          Terminate(evWrongBootBlockEnds, BootBlockFailures);
        } else {
          ShowStatus(ProgressText, failed + CountWord(BootBlockFailures) + "- starting the transfer again.");
          RecordEvent(evWrongBootBlock, BootBlockFailures);
          State = BootPrepareTransfer;
        }
      } else if (result == 2) {
        ++BootBlockCrcErrors;
        CopyRecentToHistory();
        if (BootBlockCrcErrors >= 2) {
          Terminate(evBootBlockBadCrcEnds, BootBlockCrcErrors);
        } else {
          RecordEvent(evBootBlockBadCrc, BootBlockCrcErrors);
          State = SendBootBlock;
        }
      } else {
        // Any other reply is taken as a time-out of the boot block.
        CountedTimeout();
      }
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// The check of the new version (states 380-383)

void FlashEngine::VerificationStep() {
  switch (State) {
    case VerifyProgramMode:
      if (DelayPending()) break;
      SendFrame(UnitCommand::SetMode, kProgramMode, 1);
      Ticks = 20;
      State = AwaitVerifyProgramMode;
      break;
    case AwaitVerifyProgramMode:
      if (ReplyReady.load(std::memory_order_acquire)) {
        const bool acknowledged = CheckReply(UnitCommand::SetMode) == 1;
        Ticks = 2;
        if (acknowledged) RetryCount = 0;
        State = acknowledged ? RequestNewFirmware : VerifyProgramMode;
        break;
      }
      // The wait runs down two ticks at a time; without a reply the version
      // is asked for in the same tick.
      Ticks -= 2;
      if (Ticks > 0) break;
      Ticks = 0;
      State = RequestNewFirmware;
      [[fallthrough]];
    case RequestNewFirmware:
      if (DelayPending()) break;
      SendFrame(UnitCommand::ReadFirmwareConfig, 0, 0);
      ShowStatus("Testing upgrade...", DetailText);
      Ticks = 200;
      State = AwaitNewFirmware;
      break;
    case AwaitNewFirmware: {
      if (!WaitReply()) break;
      if (CheckReply(UnitCommand::ReadFirmwareConfig) != unitproto::ReplyCodeOf(UnitCommand::ReadFirmwareConfig)) {
        Ticks = 20;
        State = RequestNewFirmware;
        break;
      }
      const FirmwareEntry& fw = FirmwareTable[SelectedModule < 16 ? SelectedModule : 0];
      if (fw.Major == FileFirmwareMajor && fw.Minor == FileFirmwareMinor) {
        SendAllowed = 1;
        WriteFirmware.Enabled = true;
        Ticks = 2;
        ShowStatus("Upgrade process completed.", "Upgrade was successful");
        UpgradeResult = 2;
        RetryCount = 0;
        MainForm->FirmwareUpgradeRunning = 0;
        Upgrading = 0;
        ShowModuleInfo();
        // For the main module the configuration is read again after 5 s.
        Ticks = 500;
        State = Resting;
      } else if (IsP2Archive() && fw.Major == 0 && fw.Minor == 0 && StepCount <= kP2RestartRounds) {
        // A P2 module unpacking its archive reports 0.0 until it is done.
        std::string waiting = "Waiting for update to complete";
        if (StepCount >= kShowRoundFrom)
          waiting += " [" + std::to_string(StepCount) + "], this may take a few minutes to complete.";
        ShowStatus(waiting, DetailText);
        ++StepCount;
        Ticks = 100;
        State = RequestNewFirmware;
      } else {
        SendAllowed = 1;
        WriteFirmware.Enabled = true;
        Ticks = 2;
        Running = 0;
        Ask("Error", "The upgrade was not successful.", platform::MsgIcon::None, platform::mbOK);
        OpenFirmware.Enabled = true;
        Upgrading = 0;
        UpgradeResult = 1;
        ShowStatus("Timeout waiting for upgrade to complete.", "Upgrade was not successful");
        RetryCount = 0;
        State = Resting;
        MainForm->FirmwareUpgradeRunning = 0;
        ShowModuleInfo();
      }
      break;
    }
    default:
      break;
  }
}
