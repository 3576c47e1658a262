// The firmware dialog's upgrade machine: one state per 10 ms tick. It
// connects to the unit's boot code, reads the module configuration, sends
// an upgrade file block by block up to the reply to the flash-write command
// (recording every step in the upgrade history), and has the end states and
// Start System. What follows the flash-write reply is in FlashCompletion.cpp,
// the factory panel's write in FactoryPanel.cpp.
#include <cstring>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "platform/core/Clock.h"
#include "platform/core/ComPorts.h"
#include "platform/core/Prompt.h"
#include "vesk/database/EditorState.h"
#include "vesk/unitcomm/engine/FlashEngine.h"
#include "vesk/unitcomm/engine/PgmEngine.h"

using unitproto::UnitCommand;
using namespace FlashState;

namespace {
constexpr uint8_t kProgramMode = 2, kRunMode = 1, kStartSystemMode = 0;
constexpr uint8_t kFirmwareFollows = 9;
}  // namespace

int FlashEngine::TransferTotal() const {
  return FileType == kMainModuleType ? BlockTotal : BootBlockCount + BlockTotal;
}

void FlashEngine::RunUpgrade() {
  switch (State) {
    case OpenPort:
    case RequestProgramMode:
    case AwaitProgramMode:
    case RequestModuleStatus:
    case AwaitModuleStatus:
    case RequestRunMode:
    case AwaitRunMode:
    case RequestHardware:
    case AwaitHardware:
    case RequestFirmware:
    case AwaitFirmware:
    case RequestErrorBits:
    case AwaitErrorBits:
    case Resting:
      ConnectionStep();
      break;
    case TakeFile:
    case CheckHardware:
    case PrepareTransfer:
    case AwaitPrepare:
    case ReadBlock:
    case SendBlock:
    case AwaitBlock:
    case StartFlashWrite:
    case AwaitFlashWrite:
      TransferStep();
      break;
    case RequestWriteErrors:
    case AwaitWriteErrors:
      DiagnosisStep();
      break;
    case BootCode:
    case BootCodeCommand:
    case AwaitBootCodeCommand:
    case InitialiseExpander:
    case AwaitInitialise:
    case RestartProgramMode:
    case AwaitRestart:
    case BootCodeDone:
    case BootPrepareTransfer:
    case AwaitBootPrepare:
    case ReadBootBlock:
    case SendBootBlock:
    case AwaitBootBlock:
      BootCodeStep();
      break;
    case VerifyProgramMode:
    case AwaitVerifyProgramMode:
    case RequestNewFirmware:
    case AwaitNewFirmware:
      VerificationStep();
      break;
    case FactoryWrite:
    case FactoryWait:
    case FactoryWriteSerial:
    case FactoryAwaitSerial:
    case FactoryReadBack:
    case FactoryAwaitReadBack:
    case FactoryCompare:
    case FactoryErrorBits:
    case FactoryAwaitErrorBits:
      FactoryStep();
      break;
    default:
      EndStep();
      break;
  }
}

// ---------------------------------------------------------------------------
// Connecting and reading the configuration (states 0-18)

bool FlashEngine::Request(const char* activity, uint8_t command, uint32_t next) {
  if (DelayPending()) return false;
  ShowStatus(activity, DetailText);
  SendFrame(command, 0, 0);
  Ticks = 200;
  State = next;
  return true;
}

void FlashEngine::ConnectionStep() {
  switch (State) {
    case OpenPort:
      if (!RunningWarned) {
        RxAccum.Reset();
        if (MainForm->UsbComPort != OpenedPort) {
          const int n = MainForm->UsbLineListed ? MainForm->UsbComPort : comport.ItemIndex + 1;
          SerialLink& link = Engine().UnitSerialLink();
          link.SetDevice(platform::ComPortDevicePath(n), 57600);
          link.Open();
          OpenedPort = MainForm->UsbComPort;
        }
      }
      DetailText = "|";
      ShowStatus("Waiting for the target to respond.", "");
      Upgrading = 0;
      RetryCount = 0;
      StepCount = 0;
      State = RequestProgramMode;
      break;
    case RequestProgramMode:
      SendFrame(UnitCommand::SetMode, kProgramMode, 1);
      ShowStatus("Waiting for the target to respond.", DetailText);
      Ticks = 20;
      State = AwaitProgramMode;
      break;
    case AwaitProgramMode:
      // Until the unit's boot code answers, the request repeats every 20
      // ticks (the time-out rule of this state).
      if (!WaitReply()) break;
      Ticks = 2;
      if (CheckReply(UnitCommand::SetMode) == 1) {
        ShowStatus("Vesk established.", "");
        ConnectHW.Caption = "Connected";
        RetryCount = 0;
        State = RequestModuleStatus;
      } else {
        State = RequestProgramMode;
      }
      break;
    case RequestModuleStatus:
      SendFrame(UnitCommand::ReadModuleStatus, 0, 0);
      Ticks = 20;
      State = AwaitModuleStatus;
      break;
    case AwaitModuleStatus:
      // The boot code does not answer this; a running system does.
      if (ReplyReady.load(std::memory_order_acquire)) {
        Ticks = 20;
        ShowStatus("The Vesk needs to be powered down first.", "");
        Ask("Error", "The Vesk system is running.  It must be powered down before the Connnect button is pressed.",
            platform::MsgIcon::Error, platform::mbOK);
        ShowStatus("", "");
        StepCount = 0;
        RunningWarned = 1;
        State = RequestRunMode;
      } else if (Ticks == 0 || --Ticks == 0) {
        State = ++StepCount >= 3 ? RequestHardware : RequestModuleStatus;
      }
      break;
    case RequestRunMode:
      SendFrame(UnitCommand::SetMode, kRunMode, 0);
      Ticks = 200;
      State = AwaitRunMode;
      break;
    case AwaitRunMode: {
      bool done = ReplyReady.load(std::memory_order_acquire) != 0;
      if (!done && (Ticks == 0 || --Ticks == 0)) {
        done = ++StepCount >= 3;
        if (!done) State = RequestRunMode;
      }
      if (done) {
        ConnectHW.Caption = "Connect";
        comport.Enabled = true;
        ConnectHW.Enabled = true;
        Running = 0;
        State = OpenPort;
      }
      break;
    }
    case RequestHardware:
      Request("Requesting hardware versions.", UnitCommand::ReadHardwareConfig, AwaitHardware);
      break;
    case AwaitHardware:
      if (!WaitReply()) break;
      Ticks = 2;
      if (CheckReply(UnitCommand::ReadHardwareConfig) == unitproto::ReplyCodeOf(UnitCommand::ReadHardwareConfig)) {
        ShowStatus("Hardware versions received.", "");
        State = RequestFirmware;
      } else {
        State = RequestHardware;
      }
      break;
    case RequestFirmware:
      Request("Requesting firmware versions.", UnitCommand::ReadFirmwareConfig, AwaitFirmware);
      break;
    case AwaitFirmware:
      if (!WaitReply()) break;
      Ticks = 2;
      State = CheckReply(UnitCommand::ReadFirmwareConfig) == unitproto::ReplyCodeOf(UnitCommand::ReadFirmwareConfig)
                  ? RequestErrorBits
                  : RequestFirmware;
      break;
    case RequestErrorBits:
      if (Request("Waiting for the target to respond.", UnitCommand::ReadErrorCondition, AwaitErrorBits))
        Upgrading = 0;
      break;
    case AwaitErrorBits:
      if (!WaitReply()) break;
      // The error bits are not looked at here; only a bad CRC asks again.
      if (CheckReply(UnitCommand::ReadErrorCondition) == 2) {
        Ticks = 2;
        State = RequestErrorBits;
        break;
      }
      EnableFileButtons(true);
      ShowStatus("Firmware versions received.", "");
      SerialNum.Enabled = true;
      InfoValid = 1;
      FillModuleList();
      if (SelectedModule < 16 && HardwareTable[SelectedModule].Type != 0) {
        modules_found.ItemIndex = SelectedModule;
        FirmwareGroup.Visible = true;
      }
      ShowModuleInfo();
      Ticks = 200;
      State = Resting;
      break;
    case Resting:
      // While the main module is selected its configuration is read every 2 s.
      if (DelayPending()) break;
      if (SelectedModule == 0) State = RequestHardware;
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// The operating-code transfer (states 20-28)

void FlashEngine::RecordBlockSent(int total, bool boot) {
  if (BlockIndex == 0) {
    ++(boot ? FirstBootBlocksSent : FirstBlocksSent);
    RecordEvent(boot ? evFirstBootBlockSent : evFirstBlockSent);
  } else if (BlockIndex == total - 1) {
    ++(boot ? LastBootBlocksSent : LastBlocksSent);
    RecordEvent(boot ? evLastBootBlockSent : evLastBlockSent);
  } else {
    ++(boot ? MiddleBootBlocksSent : MiddleBlocksSent);
    RecordRecentBlock(boot ? evMiddleBootBlockSent : evMiddleBlockSent);
  }
}

void FlashEngine::ShowBlockProgress(const char* packet, int total) {
  std::string suffix;
  if (RetryCount != 0) {
    DetailText = "Communication error - retry " + std::to_string(RetryCount);
    suffix = "  " + DetailText;
  }
  ShowStatus(ProgressText, std::string("Sending ") + packet + " number " + std::to_string(BlockIndex + 1) + " of " +
                               std::to_string(total) + suffix + ".");
}

void FlashEngine::TransferStep() {
  switch (State) {
    case TakeFile:
      // The blocks go out from the copy the last accepted load prepared.
      if (!fileOpen_) {
        Ask("File Error", "Unable to Open Source File", platform::MsgIcon::Warning, platform::mbOK);
        WindowCaption = "";
        State = OpenPort;
        break;
      }
      ResetForUpgrade();
      Upgrading = 1;
      State = CheckHardware;
      break;
    case CheckHardware: {
      const HardwareEntry& hw = HardwareTable[SelectedModule < 16 ? SelectedModule : 0];
      if (hw.Type != FileType) {
        Ask("Error",
            "Cannot use a " + std::string(FileTypeName) + " upgrade file with the selected M7340" +
                ModuleLetterDigit(hw.Type) + " module.",
            platform::MsgIcon::Warning, platform::mbOK);
        Upgrading = 0;
        EnableFileButtons(true);
        State = Refused;
        break;
      }
      auto proceed = [this](const char* which) {
        return Ask("Error",
                   std::string("The upgrade file is not compatible with the hardware. \nThe file is for ") + which +
                       " hardware.\nProceed anyway?",
                   platform::MsgIcon::Warning, platform::mbYesNo) == platform::mrYes;
      };
      if ((FileHardwareHighest < hw.Major && !proceed("older")) ||
          (hw.Major < FileHardwareLowest && !proceed("newer"))) {
        Upgrading = 0;
        EnableFileButtons(true);
        State = Refused;
        break;
      }
      EnableFileButtons(false);
      BlockIndex = 0;
      RunningCrc = unitproto::kCrcStart;
      reader_.Seek(HeaderBlock);
      ProgressText = "Upgrading the module in position " + std::to_string(SelectedModule) + ".";
      Ticks = 2;
      State = PrepareTransfer;
      break;
    }
    case PrepareTransfer:
      if (DelayPending()) break;
      ++ProgramModeRequests;
      SendFrame(UnitCommand::PrepareTransfer, kFirmwareFollows, 0);
      RecordEvent(evProgramModeSent);
      ShowStatus("Setting the target into program mode.", DetailText);
      Ticks = 200;
      State = AwaitPrepare;
      break;
    case AwaitPrepare:
      if (!WaitReply()) break;
      Ticks = 2;
      switch (CheckReply(UnitCommand::PrepareTransfer)) {
        case 1:
          RecordEvent(evProgramModeEntered);
          ShowStatus("Setting the target into program mode.", "Target is in program mode.");
          State = ReadBlock;
          break;
        case 2:
          ++ProgramModeCrcErrors;
          RecordEvent(evProgramModeBadCrc);
          State = PrepareTransfer;
          break;
        default:
          State = PrepareTransfer;
          break;
      }
      break;
    case ReadBlock:
      // Beyond the copy the block read last is sent again.
      reader_.ReadNext(BlockBuffer);
      AddBlockToChecksum();
      Ticks = 4;
      BlockFailures = 0;
      State = SendBlock;
      break;
    case SendBlock: {
      if (DelayPending()) break;
      const int total = TransferTotal();
      RecordBlockSent(total, false);
      if (IsP2Archive()) {
        UpgradeTransactionId = P2TransactionId(BlockIndex, BlockTotal);
        SendFrame(UnitCommand::WriteUpgradeFileBlock, SelectedModule, UpgradeTransactionId);
      } else {
        SendFrame(UnitCommand::WriteFirmwareBlock, SelectedModule, uint8_t(HeaderBlock + BlockIndex));
      }
      Ticks = 100;
      ShowBlockProgress("packet", total);
      State = AwaitBlock;
      break;
    }
    case AwaitBlock: {
      if (!WaitReply()) break;
      Ticks = 30;
      const int total = TransferTotal();
      const uint8_t result =
          CheckReply(IsP2Archive() ? UnitCommand::WriteUpgradeFileBlock : UnitCommand::WriteFirmwareBlock);
      const std::string failed = "Failure transferring packet " + std::to_string(Reply()[unitproto::fbArg2]) +
                                 " to the target module has happened ";
      if (result == unitproto::kBlockAccepted) {
        BlockTimeouts = 0;
        if (BlockIndex == 0) RecordEvent(evFirstBlockAccepted);
        else if (BlockIndex == total - 1) RecordEvent(evLastBlockAccepted);
        ++BlockIndex;
        BlockCrcErrors = 0;
        RetryCount = 0;
        if (BlockIndex >= total) {
          ShowStatus(ProgressText, "Sending command to write the data.");
          MainForm->FirmwareUpgradeRunning = 1;
          Ticks = 50;
          State = StartFlashWrite;
        } else {
          State = ReadBlock;
        }
      } else if (result == 5) {
        // Another block was acknowledged: this one is sent again.
        BlockTimeouts = 0;
        ++BlockFailures;
        CopyRecentToHistory();
        if (BlockFailures >= 3) {
          ShowStatus(ProgressText, failed + CountWord(BlockFailures) + "- process terminated.");
          Terminate(evWrongBlockEnds, BlockFailures);
        } else {
          ShowStatus(ProgressText, failed + CountWord(BlockFailures) + "- starting the transfer again.");
          RecordEvent(evWrongBlock, BlockFailures);
          State = SendBlock;
        }
      } else if (result == 2) {
        BlockTimeouts = 0;
        ++BlockCrcErrors;
        CopyRecentToHistory();
        if (BlockCrcErrors >= 3) {
          Terminate(evBlockBadCrcEnds, BlockCrcErrors);
        } else {
          RecordEvent(evBlockBadCrc, BlockCrcErrors);
          State = SendBlock;
        }
      } else {
        // An unexpected reply counts as a time-out.
        ++BlockTimeouts;
        CopyRecentToHistory();
        if (BlockTimeouts >= 3) {
          Terminate(evBlockTimedOutEnds, BlockTimeouts);
        } else {
          RecordEvent(evBlockTimedOut, BlockTimeouts);
          State = SendBlock;
        }
      }
      break;
    }
    case StartFlashWrite:
      if (DelayPending()) break;
      if (IsP2Archive()) SendFrame(UnitCommand::StartFlashWrite, 255, 255);
      else SendFrame(UnitCommand::StartFlashWrite, uint8_t(RunningCrc >> 8), uint8_t(RunningCrc));
      Ticks = BlockTotal * 10 + 200;
      WriteStart = uint32_t(platform::TickMs());
      ++WriteCommandsSent;
      RecordEvent(evWriteCommandSent);
      State = AwaitFlashWrite;
      break;
    case AwaitFlashWrite: {
      if (!WaitReply()) break;
      WriteElapsed = uint32_t(platform::TickMs()) - WriteStart;
      Ticks = 2;
      const int32_t elapsed = int32_t(WriteElapsed);
      switch (CheckReply(UnitCommand::StartFlashWrite)) {
        case 1:
          RecordEvent(evWriteAccepted);
          ShowStatus(ProgressText, "Write flash command accepted.");
          Ticks = 100;
          State = BootCode;
          break;
        case 2:
          ++WriteCrcErrors;
          if (WriteCrcErrors >= 2) {
            ShowStatus(ProgressText,
                       "Too many message errors in response to the write flash command - process terminated.");
            Terminate(evWriteBadCrcEnds, WriteCrcErrors, elapsed);
            break;
          }
          ShowStatus(ProgressText, "A bad CRC in the response message to the write flash command has occurred " +
                                       CountWord(WriteCrcErrors) + "- checking for errors.");
          // A reply later than the unit needs to write the blocks suggests
          // that it did write them.
          if (uint64_t(WriteElapsed) * 100 <= uint64_t(BlockTotal) * 1024) {
            ++WriteEarlyReplies;
            RecordEvent(evWriteBadCrcEarly, WriteEarlyReplies, elapsed);
          } else {
            RecordEvent(evWriteBadCrcLate, WriteEarlyReplies, elapsed);
          }
          State = RequestWriteErrors;
          break;
        default:
          ++WriteRefusals;
          RecordEvent(evWriteRefused, WriteRefusals, elapsed);
          if (WriteRefusals >= 4) {
            ShowStatus(ProgressText,
                       "Too many process failures in response to the write flash command - process terminated.");
            Terminate(evWriteRefusedEnds, WriteRefusals);
          } else {
            ShowStatus(ProgressText, "Error found - checking for reason. ");
            State = RequestWriteErrors;
          }
          break;
      }
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// After the transfer, and the end states

void FlashEngine::EndStep() {
  switch (State) {
    case FailureReport:
      // The machine stops; the report reads the history while it shows.
      MainForm->FirmwareUpgradeRunning = 0;
      Running = 0;
      ShowFailureReport();
      break;
    case UnitLost:
      Ask("Error", "Cannot complete task.\n" + DetailText, platform::MsgIcon::None, platform::mbOK);
      EnableFileButtons(true);
      MainForm->FirmwareUpgradeRunning = 0;
      State = Halted;
      break;
    case Halted:
      break;
    case Refused:
      MainForm->FirmwareUpgradeRunning = 0;
      Upgrading = 0;
      break;
    case StartSystem:
      ShowStatus("Sending Start message to the system.", "");
      Ticks = 100;
      State = SendStart;
      break;
    case SendStart:
      if (DelayPending()) break;
      SendFrame(UnitCommand::SetMode, kStartSystemMode, 0);
      Ticks = 200;
      StepCount = 0;
      State = AwaitStart;
      break;
    case AwaitStart: {
      const bool acknowledged =
          ReplyReady.load(std::memory_order_acquire) && CheckReply(UnitCommand::SetMode) == 1;
      if (++StepCount >= 10 || acknowledged) {
        ShowStatus("System Start in progress.", "Closing this window.");
        Ticks = 200;
        State = CloseWindow;
      }
      break;
    }
    case CloseWindow:
      if (DelayPending()) break;
      Running = 0;
      CloseDialog();
      break;
    default:
      break;
  }
}
