// The Rb7 firmware dialog's machine: one step per 100 ms tick. It connects
// to the unit and reads its records, sends the upgrade file block by block
// with the CRC over every block, has the unit write it to flash (asking for
// the cause when it refuses), waits for the unit to come back, confirms the
// new firmware version and restarts the unit; it also writes the factory
// panel's serial number and hardware version, and resets and initialises
// the unit.
#include <cstring>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "platform/core/Prompt.h"
#include "rb7/unitcomm/FlashEngine.h"
#include "rb7/unitcomm/Pgm.h"

namespace rb7 {

using unitproto::ReplyCodeOf;
using unitproto::UnitCommand;
using namespace FlashState;

namespace {
constexpr uint8_t kRestartMode = 0, kProgramMode = 2, kInitialiseMode = 8;
constexpr uint8_t kFirmwareFollows = uint8_t(unitproto::TransferKindCode::FirmwareFollows);
constexpr uint8_t kHardwareReply = ReplyCodeOf(UnitCommand::ReadHardwareConfig);
constexpr uint8_t kFirmwareReply = ReplyCodeOf(UnitCommand::ReadFirmwareConfig);
// PROGRAM-mode requests after the flash write before the unit counts as lost.
constexpr int kRestartPollLimit = 20;
}  // namespace

void FlashEngine::RunUpgrade() {
  switch (UpgradeState) {
    case Connect:
    case RequestProgramMode:
    case AwaitProgramMode:
    case RequestHardware:
    case AwaitHardware:
    case RequestFirmware:
    case AwaitFirmware:
    case UnitRead:
      ConnectStep();
      break;
    case TakeFile:
    case CheckModuleType:
    case PrepareTransfer:
    case AwaitPrepare:
    case ReadBlock:
    case SendBlock:
    case AwaitBlock:
      TransferStep();
      break;
    case StartFlashWrite:
    case AwaitFlashWrite:
    case RequestErrorCondition:
    case AwaitErrorCondition:
      FlashWriteStep();
      break;
    case PollRestart:
    case AwaitRestart:
    case RequestNewVersion:
    case AwaitNewVersion:
    case RequestRestart:
    case AwaitRestartAck:
      RestartStep();
      break;
    case WriteHardware:
    case AwaitWriteHardware:
    case ReadBackHardware:
    case AwaitReadBack:
    case CompareReadBack:
      FactoryStep();
      break;
    default:
      EndStep();
      break;
  }
}

void FlashEngine::PrepareConnect() {
  comport.Enabled = false;
  SerialGroup.Enabled = false;
  ClosePort();
  RxAccum.Reset();
  if (Main().UsbItemAdded) SelectPort(20);
  // The waiting indicator starts at "|".
  SpinnerIndex = 2;
  StatusLine = "|";
  ShowStatus("Waiting for the target to respond.", "");
  UpgradeBusy = 0;
  SendTries = 0;
}

// ---------------------------------------------------------------------------
// Connecting and reading the unit (states 0-16)

void FlashEngine::ConnectStep() {
  switch (UpgradeState) {
    case Connect:
      PrepareConnect();
      UpgradeState = RequestProgramMode;
      break;
    case RequestProgramMode:
      SendFrame(UnitCommand::SetMode, kProgramMode, 0);
      ShowStatus("Waiting for the target to respond.", StatusLine);
      TicksLeft = 2;
      UpgradeBusy = 0;
      UpgradeState = AwaitProgramMode;
      break;
    case AwaitProgramMode:
      if (!WaitReply()) break;
      TicksLeft = 15;
      if (CheckReply(UnitCommand::SetMode) == 1) {
        UpgradeInstructions.Caption = "";
        ShowStatus("Connection to the Rb7 established.", "");
        SendTries = 0;
        UpgradeState = RequestHardware;
      } else {
        UpgradeState = RequestProgramMode;
      }
      break;
    case RequestHardware:
      if (WaitTicks()) break;
      ShowStatus("Requesting hardware version.", StatusLine);
      SendFrame(UnitCommand::ReadHardwareConfig);
      TicksLeft = 20;
      UpgradeState = AwaitHardware;
      break;
    case AwaitHardware:
      if (!WaitReply()) break;
      TicksLeft = 15;
      if (CheckReply(UnitCommand::ReadHardwareConfig) == kHardwareReply) {
        ShowStatus("Hardware version received.", "");
        UpgradeState = RequestFirmware;
      } else {
        UpgradeState = RequestHardware;
      }
      break;
    case RequestFirmware:
      if (WaitTicks()) break;
      ShowStatus("Requesting firmware version.", StatusLine);
      SendFrame(UnitCommand::ReadFirmwareConfig);
      TicksLeft = 20;
      UpgradeState = AwaitFirmware;
      break;
    case AwaitFirmware:
      if (!WaitReply()) break;
      TicksLeft = 15;
      if (CheckReply(UnitCommand::ReadFirmwareConfig) == kFirmwareReply) {
        EnableFileButtons(true);
        ShowStatus("Firmware version received.", "");
        SerialNum.Enabled = true;
        InfoRead = 1;
        ShowUnitInfo();
        UpgradeState = UnitRead;
      } else {
        UpgradeState = RequestFirmware;
      }
      break;
    default:
      break;  // UnitRead: the user goes on
  }
}

// ---------------------------------------------------------------------------
// The transfer (states 20-26)

void FlashEngine::TransferStep() {
  switch (UpgradeState) {
    case TakeFile:
      // The blocks go out from the padded copy the accepted load made.
      CloseFile();
      if (fileCopy_.Empty()) {
        platform::MessageBox("File Error", "Unable to Open Source File", platform::MsgIcon::Warning, platform::mbOK);
        WindowCaption = "";
        UpgradeState = Connect;
        break;
      }
      FileOpen = 1;
      ProgramModeSet = 0;
      FailCount = 0;
      UpgradeBusy = 1;
      UpgradeState = CheckModuleType;
      break;
    case CheckModuleType:
      UpgradeRunning = 0;
      if (UnitType != FileModuleType) {
        platform::MessageBox("Error",
                             "Cannot use a " + std::string(FileTypeName, strnlen(FileTypeName, kHeaderTypeNameSize)) +
                                 " upgrade file with the M7352" + ModuleLetter(UnitType) +
                                 char('1' + (UnitType & 0x0F)) + " module.",
                             platform::MsgIcon::Warning, platform::mbOK);
        CloseFile();
        UpgradeBusy = 0;
        EnableFileButtons(true);
        UpgradeState = Terminated;
        break;
      }
      UpgradeRunning = 1;
      EnableFileButtons(false);
      UpgradeBlock = 0;
      RunningCrc = unitproto::kCrcStart;
      reader_.Seek(0);
      ActivityLine = "Upgrading the module.";
      TicksLeft = 15;
      UpgradeState = ProgramModeSet ? ReadBlock : PrepareTransfer;
      break;
    case PrepareTransfer:
      if (WaitTicks()) break;
      SendFrame(UnitCommand::PrepareTransfer, kFirmwareFollows, 0);
      ShowStatus("Setting the target into program mode.", StatusLine);
      TicksLeft = 20;
      UpgradeState = AwaitPrepare;
      break;
    case AwaitPrepare:
      if (!WaitReply()) break;
      ProgramModeSet = 1;
      TicksLeft = 15;
      if (CheckReply(UnitCommand::PrepareTransfer) == 1) {
        ShowStatus("Setting the target into program mode.", "Target is in program mode.");
        UpgradeState = ReadBlock;
      } else {
        UpgradeState = PrepareTransfer;
      }
      break;
    case ReadBlock:
      // The copy holds TotalBlocks whole blocks: every read lies within it.
      reader_.ReadNext(UpgradeBlockData);
      AddBlockToChecksum();
      TicksLeft = 2;
      UpgradeState = SendBlock;
      break;
    case SendBlock: {
      if (WaitTicks()) break;
      SendFrame(UnitCommand::WriteFirmwareBlock, HeaderBlock, BlocksFromHeader);
      TicksLeft = 100;
      std::string progress = "Sending packet number " + std::to_string(UpgradeBlock + 1) + " of " +
                             std::to_string(TotalBlocks);
      if (SendTries > 1) progress += "  " + StatusLine;
      ShowStatus(ActivityLine, progress + ".");
      UpgradeState = AwaitBlock;
      break;
    }
    case AwaitBlock: {
      if (!WaitReply()) break;
      TicksLeft = 3;
      const uint8_t result = CheckReply(UnitCommand::WriteFirmwareBlock);
      const std::string packet = std::to_string(UpgradeBlock + 1);
      if (result == unitproto::kBlockAccepted) {
        UpgradeBlock += 1;
        SendTries = 0;
        if (UpgradeBlock == TotalBlocks) {
          TicksLeft = 5;
          FailCount = 0;
          ShowStatus(ActivityLine, "Sending command to write the data.");
          UpgradeState = StartFlashWrite;
        } else {
          UpgradeState = ReadBlock;
        }
      } else if (result == 5) {
        // The unit counted another number of blocks: once, the whole
        // transfer starts again.
        FailCount += 1;
        if (FailCount == 1) {
          ProgramModeSet = 0;
          ShowStatus(ActivityLine,
                     "Failure transferring packet " + packet + " to the target module, - starting the transfer again. ");
          UpgradeState = CheckModuleType;
        } else {
          ShowStatus(ActivityLine,
                     "Failure transferring packet " + packet + " to the target module, - process terminated. ");
          EnableFileButtons(true);
          UpgradeState = Terminated;
        }
      }
      // Any other reply is dropped: the deadline sends the block again.
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// The flash write and its refusals (states 27-30)

void FlashEngine::FlashWriteStep() {
  const std::string packet = std::to_string(UpgradeBlock);
  switch (UpgradeState) {
    case StartFlashWrite:
      if (WaitTicks()) break;
      SendFrame(UnitCommand::StartFlashWrite, uint8_t(RunningCrc >> 8), uint8_t(RunningCrc & 0xFF));
      // The unit takes longer to write a longer file.
      TicksLeft = TotalBlocks + 10;
      UpgradeState = AwaitFlashWrite;
      break;
    case AwaitFlashWrite:
      if (!WaitReply()) break;
      switch (CheckReply(UnitCommand::StartFlashWrite)) {
        case 1:
          ShowStatus(ActivityLine, "Upgrade completed, confirming firmware version.");
          RestartPolls = 0;
          SendTries = 0;
          TicksLeft = 2;
          UpgradeState = PollRestart;
          break;
        case 2:
          ShowStatus(ActivityLine, "Bad CRC in response to write command.");
          TicksLeft = 15;
          SendTries += 1;
          UpgradeState = StartFlashWrite;
          break;
        default:
          ShowStatus(ActivityLine, "Error found - checking for reason. ");
          TicksLeft = 15;
          UpgradeState = RequestErrorCondition;
          break;
      }
      break;
    case RequestErrorCondition:
      if (WaitTicks()) break;
      SendFrame(UnitCommand::ReadErrorCondition);
      ShowStatus("Requesting error condition.", StatusLine);
      TicksLeft = 20;
      UpgradeState = AwaitErrorCondition;
      break;
    case AwaitErrorCondition:
      if (!WaitReply()) break;
      TicksLeft = 15;
      switch (CheckReply(UnitCommand::ReadErrorCondition)) {
        case 2:
          ShowStatus(ActivityLine, "Bad CRC in response to error request.");
          SendTries += 1;
          TicksLeft = 20;
          UpgradeState = RequestErrorCondition;
          break;
        case 3:  // the unit failed to write
          FailCount += 1;
          if (FailCount == 1) {
            ShowStatus(ActivityLine, "Packet " + packet + " failed to write in the target module, trying again. ");
            TicksLeft = 20;
            UpgradeState = StartFlashWrite;
          } else {
            ShowStatus(ActivityLine, "Failure writing packet " + packet + " in the target module, - process terminated. ");
            EnableFileButtons(true);
            UpgradeState = Terminated;
          }
          break;
        case 4:  // the checksum over the blocks failed
          TicksLeft = 20;
          FailCount += 1;
          SendTries += 1;
          if (FailCount == 1) {
            ShowStatus(ActivityLine, "Checksum on the transferred blocks failed, trying again.");
            UpgradeState = StartFlashWrite;
          } else {
            ShowStatus(ActivityLine, "Checksum on the transferred blocks failed - process terminated.");
            EnableFileButtons(true);
            UpgradeState = Terminated;
          }
          break;
        default:
          ShowStatus(ActivityLine, "Unknown response to error request.");
          SendTries += 1;
          TicksLeft = 20;
          UpgradeState = RequestErrorCondition;
          break;
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// The unit's return, the new version and the restart (states 31-36)

void FlashEngine::RestartStep() {
  switch (UpgradeState) {
    case PollRestart:
      RestartPolls += 1;
      if (RestartPolls == kRestartPollLimit) {
        StopWithMessage("The upgrade was not successful.  Communications lost.");
        break;
      }
      SendFrame(UnitCommand::SetMode, kProgramMode, 0);
      TicksLeft = 2;
      UpgradeBusy = 0;
      UpgradeState = AwaitRestart;
      break;
    case AwaitRestart:
      if (!WaitReply()) break;
      TicksLeft = 15;
      if (CheckReply(UnitCommand::SetMode) == 1) {
        SendTries = 0;
        UpgradeState = RequestNewVersion;
      } else {
        UpgradeState = PollRestart;
      }
      break;
    case RequestNewVersion:
      if (WaitTicks()) break;
      SendFrame(UnitCommand::ReadFirmwareConfig);
      ShowStatus("Requesting firmware configuration.", StatusLine);
      TicksLeft = 20;
      UpgradeState = AwaitNewVersion;
      break;
    case AwaitNewVersion: {
      if (!WaitReply()) break;
      WriteFirmware.Enabled = true;
      WriteAllowed = 1;
      TicksLeft = 15;
      if (CheckReply(UnitCommand::ReadFirmwareConfig) != kFirmwareReply) {
        UpgradeState = RequestNewVersion;
        break;
      }
      if (UnitFwMajor != FileFwMajor || UnitFwMinor != FileFwMinor) {
        StopWithMessage("The upgrade was not successful.  Wrong version returned.");
        break;
      }
      ShowStatus("Upgrade process completed.", "Upgrade was successful.");
      ShowUnitInfo();
      TicksLeft = 40;
      UpgradeState = RequestRestart;
      break;
    }
    case RequestRestart:
      if (WaitTicks()) break;
      ShowStatus("Restarting the system.", "");
      SendFrame(UnitCommand::SetMode, kRestartMode, 0);
      TicksLeft = 2;
      UpgradeState = AwaitRestartAck;
      break;
    case AwaitRestartAck:
      if (!WaitReply()) break;
      TicksLeft = 15;
      if (CheckReply(UnitCommand::SetMode) == 1) {
        UpgradeSucceeded = 1;
        ShowStatus("System restarted.", "Restarting the system.");
        CloseFile();
        UpgradeBusy = 0;
        UpgradeRunning = 0;
        UpgradeState = Connect;
      } else {
        UpgradeState = RequestRestart;
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// The factory write (states 56-60)

void FlashEngine::FactoryStep() {
  switch (UpgradeState) {
    case WriteHardware:
      UpgradeBusy = 1;
      if (WaitTicks()) break;
      ShowStatus("Writing serial number.", StatusLine);
      SendFrame(UnitCommand::WriteHardwareConfig);
      TicksLeft = 30;
      UpgradeState = AwaitWriteHardware;
      break;
    case AwaitWriteHardware:
      if (!WaitReply()) break;
      // Any other reply is dropped and the wait runs on to its deadline.
      if (CheckReply(UnitCommand::WriteHardwareConfig) == 1) {
        ShowStatus("Serial Number Written.", "");
        SendTries = 0;
        TicksLeft = 15;
        UpgradeBusy = 1;
        UpgradeState = ReadBackHardware;
      }
      break;
    case ReadBackHardware:
      if (WaitTicks()) break;
      ShowStatus("Checking the serial number.", StatusLine);
      SendFrame(UnitCommand::ReadHardwareConfig);
      TicksLeft = 15;
      UpgradeState = AwaitReadBack;
      break;
    case AwaitReadBack:
      if (!WaitReply()) break;
      if (CheckReply(UnitCommand::ReadHardwareConfig) == kHardwareReply) {
        InfoRead = 1;
        UpgradeBusy = 0;
        ShowStatus("Hardware Version Received.", "");
        TicksLeft = 15;
        // The unit information shows the record received, the factory
        // panel's "In module" texts with it.
        ShowUnitInfo();
        UpgradeState = CompareReadBack;
      }
      break;
    case CompareReadBack: {
      if (WaitTicks()) break;
      const bool serial = Changeserialtext.Caption.Get() == serialtext.Caption.Get();
      const bool version = changeversiontext.Caption.Get() == FullHW.Caption.Get();
      ShowStatus(serial && version ? "Serial Number Success."
                 : serial          ? "Hardware version Failed!"
                                   : "Serial Number Failed!",
                 "");
      SerialNum.Enabled = true;
      TicksLeft = 10;
      UpgradeState = Connect;
      UpgradeRunning = 0;
      UpgradeBusy = 0;
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// End states, the reset and the initialisation

void FlashEngine::EndStep() {
  switch (UpgradeState) {
    case CannotComplete:
      ShowStatus("Cannot complete task.", StatusLine);
      EnableFileButtons(true);
      UpgradeState = Halted;
      break;
    case ResetUnit:
      // The two requests go out without waiting for a reply; the port stays
      // open until the reconnection closes it.
      TicksLeft = 2;
      SendFrame(UnitCommand::SetMode, kRestartMode, 0);
      UpgradeState = ResetAgain;
      break;
    case ResetAgain:
      if (WaitTicks()) break;
      SendFrame(UnitCommand::SetMode, kRestartMode, 0);
      UpgradeBusy = 0;
      UpgradeState = Connect;
      break;
    case Terminated:
      UpgradeBusy = 0;
      break;
    case Initialise:
      SendTries = 0;
      UpgradeState = SendInitialise;
      break;
    case SendInitialise:
      SendFrame(UnitCommand::SetMode, kInitialiseMode, 0);
      TicksLeft = 2;
      UpgradeState = InitialiseAgain;
      break;
    case InitialiseAgain:
      if (WaitTicks()) break;
      SendFrame(UnitCommand::SetMode, kInitialiseMode, 0);
      TicksLeft = 2;
      UpgradeState = InitialisePause;
      break;
    case InitialisePause:
      if (WaitTicks()) break;
      UpgradeState = Connect;
      break;
    default:
      break;  // Halted: nothing
  }
}

}  // namespace rb7
