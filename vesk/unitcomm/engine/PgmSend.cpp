// The send machine: writes the database image, the voice message file or
// the vocabulary file to the unit block by block, between PROGRAM and RUN
// mode, after reading the slots' hardware and firmware records.
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "common/voice/VoiceFileLayout.h"
#include "platform/core/Clock.h"
#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"
#include "vesk/database/Checks.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/SummaryReport.h"
#include "vesk/unitcomm/engine/PgmEngine.h"

using unitproto::UnitCommand;

namespace {

enum SendKind { kDatabase = 0, kVoice = 1, kVocabulary = 2 };

void SendMessage(const std::string& text, platform::MsgIcon icon = platform::MsgIcon::Error) {
  platform::MessageBox("File Send", text, icon, platform::mbOK);
}

}  // namespace

// State 1 for the database: the error check, and the question when it finds
// errors. False when the user stops the send.
bool PgmEngine::SendChecks(int kind) {
  if (kind != kDatabase) return true;
  platform::Strings found;
  if (!CheckDatabaseErrors(found)) return true;
  platform::Strings report;
  BuildSummaryReport(report, true);
  if (summaryView_) summaryView_->ShowErrors(report);
  return platform::MessageBox("File Send", "Errors found.  Continue programming?", platform::MsgIcon::Warning,
                              platform::mbYesNo) == platform::mrYes;
}

// State 1 for a voice or vocabulary file: the choice, the checks and the
// file opened after its header. False when nothing is to be sent.
bool PgmEngine::OpenSendFile(int kind) {
  const bool voice = kind == kVoice;
  PgmFileDialog& dialog = voice ? OpenVoiceDialog : OpenVocabDialog;
  dialog.Request.defaultExt = voice ? "msg" : "bin";
  dialog.Request.fileName = voice ? MainForm->VoicesFile : "vocab40.bin";
  dialog.Request.initialDir = voice ? MainForm->VoicesPath : MainForm->VocabPath;
  std::optional<std::string> chosen = dialog.Execute();
  if (!chosen) return false;
  const std::string& name = *chosen;
  if (SendFile) std::fclose(SendFile);
  SendFile = std::fopen(name.c_str(), "rb");
  if (voice) MainForm->VoicesPath = platform::FolderOf(name);
  if (!SendFile) {
    SendMessage(voice ? " Cannot open voice message file " : " Cannot open vocabulary file ");
    return false;
  }
  // Sizes as 64-bit values: a file must hold its header and at least one
  // whole block after it.
  struct stat st {};
  int64_t size = fstat(fileno(SendFile), &st) == 0 ? int64_t(st.st_size) : -1;
  int64_t blocks = size >= 16 ? (size - 16) / 1024 : 0;
  bool valid = size > 16 && blocks * 1024 == size - 16 && blocks <= 0xFFFF;
  char header[16] = {};
  if (valid && voice)
    valid = std::fread(header, 1, 16, SendFile) == 16 &&
            ::voice::HasVoiceHeader(::voice::VeskVoiceFile, reinterpret_cast<const uint8_t*>(header));
  if (!valid) {
    SendMessage(voice ? " Voice message file is not valid " : " Vocabulary file is not valid ");
    std::fclose(SendFile);
    SendFile = nullptr;
    return false;
  }
  BlockCount = int32_t(blocks);
  if (voice) MainForm->VoicesFile = name;
  else MainForm->VocabPath = platform::FolderOf(name);
  std::fseek(SendFile, 16, SEEK_SET);
  return true;
}

void PgmEngine::SendStep(int kind) {
  using namespace SendState;
  // The waiting states: a late reply shows the retry text (unlogged) where
  // the state says so and logs the activity text again; a bad reply (the
  // last-block mark included) shows and logs the retry text; either sends
  // again from the sending state, and more sends than the limit fail.
  auto await = [this](uint8_t request, uint32_t resendState, bool retryWhenLate,
                      const std::function<void(int)>& accepted) {
    AwaitReply(AwaitRule::Resending(request, resendState, Failed).LastBlockIsBad(), accepted, [this, retryWhenLate] {
      if (retryWhenLate) ShowStatus(RetryText(), false);
      // The late reply logs the activity text again; the state that sends
      // logs it once more.
      AddLogLine(pgmactivity.Caption);
    });
  };
  switch (State) {
    case Idle:
      SendArmed = 0;
      ClearMainModuleType();
      break;

    case Checks:
      XferProgressBar.Position = 0;
      XferProgressBar.ShowText = true;
      if (!SendChecks(kind)) {
        State = Idle;
        break;
      }
      BlockIndex = 0;
      AbortRequest = 0;
      if (kind == kDatabase) {
        BuildDatabaseImage();
        BlockCount = DatabaseImageSize / 1024;
      } else if (!OpenSendFile(kind)) {
        State = Idle;
        break;
      }
      XferProgressBar.MaxValue = BlockCount;
      XferProgressBar.Position = 0;
      XferProgressBar.Visible = false;
      XferLabel.Visible = false;
      pgmstatus.Visible = false;
      State = Opening;
      break;

    case Opening:
    case AwaitOpen:
      ConnectionStates(RequestProgramMode, Closing);
      break;

    case RequestProgramMode:
      ShowActivity("Change mode to PROGRAM", true);
      SendFrame(UnitCommand::SetMode, uint8_t(unitproto::UnitMode::Program), 0);
      Deadline = platform::TickMs() + 4 * int64_t(ReplyTimeout);
      State = AwaitProgramMode;
      break;

    case AwaitProgramMode:
      await(UnitCommand::SetMode, RequestProgramMode, false, [this](int) {
        if (RxFrame[unitproto::fbArg1] == 1) {
          ShowStatus("Program mode initiated.", true);
          SendCount = 0;
          State = RequestHardware;
        } else {
          ShowStatus("Target is not ready.", true);
          State = RequestProgramMode;
        }
      });
      break;

    case RequestHardware:
    case AwaitHardware:
    case RequestFirmware:
    case AwaitFirmware:
      ConfigurationReadStep(false);
      break;

    case ConfigurationRead:
      State = PrepareUnit;
      break;

    case PrepareUnit: {
      if (!ConfirmMainModuleVersion("Incompatible M1 module.  Updates are available for this application")) {
        State = RequestRunMode;  // back to RUN mode without sending
        break;
      }
      using TK = unitproto::TransferKindCode;
      if (kind == kDatabase) {
        SendFrame(UnitCommand::PrepareTransfer, uint8_t(TK::UnitReceivesDatabase), 0);
        ShowActivity("Preparing the unit to receive a new database.", true);
      } else if (kind == kVoice) {
        SendFrame(UnitCommand::PrepareTransfer, uint8_t(TK::UnitReceivesVoice), 0);
        ShowActivity("Preparing the unit to receive new voice messages.", true);
        ReplyTimeout = 3000;
      } else {
        SendFrame(UnitCommand::PrepareTransfer, uint8_t(TK::UnitReceivesVocabulary), 0);
        ShowActivity("Preparing the unit to receive a new vocabulary.", true);
      }
      Deadline = platform::TickMs() + ReplyTimeout;
      State = AwaitPrepare;
      break;
    }

    case AwaitPrepare:
      await(UnitCommand::PrepareTransfer, PrepareUnit, true, [this](int) {
        ShowActivity("File transfer started.", true);
        pgmstatus.Caption.clear();
        XferProgressBar.Visible = true;
        XferLabel.Visible = true;
        SendCount = 0;
        BlockIndex = 0;
        State = FetchBlock;
      });
      break;

    case FetchBlock:
      if (AbortRequest) {
        ShowActivity("Data transfer aborted.", true);
        pgmstatus.Caption.clear();
        State = RequestRunMode;
        break;
      }
      if (kind == kDatabase) {
        std::memcpy(BlockData, DatabaseImage + size_t(BlockIndex) * 1024, 1024);
      } else if (!SendFile || std::fread(BlockData, 1, 1024, SendFile) != 1024) {
        // The file changed since it was checked: no block of other bytes is
        // sent in its place.
        SendMessage(kind == kVoice ? " Voice message file is not valid " : " Vocabulary file is not valid ");
        ShowActivity("Data transfer aborted.", true);
        State = RequestRunMode;
        break;
      }
      State = SendBlock;
      break;

    case SendBlock: {
      ShowActivity("Sending block #" + std::to_string(BlockIndex + 1) + " of " + std::to_string(BlockCount), true);
      const uint8_t command = kind == kDatabase ? UnitCommand::WriteDatabaseBlock
                              : kind == kVoice  ? UnitCommand::WriteVoiceBlock
                                                : UnitCommand::WriteVocabularyBlock;
      if (kind == kVoice) ReplyTimeout = BlockIndex == 1 ? 10000 : 3000;
      SendRequest(command, uint8_t(BlockIndex >> 8), uint8_t(BlockIndex));
      State = AwaitBlock;
      break;
    }

    case AwaitBlock:
      // Every kind's acknowledge is judged by the database block's rule.
      await(UnitCommand::WriteDatabaseBlock, SendBlock, true, [this](int) {
        ShowStatus("Block #" + std::to_string(BlockIndex + 1) + " sent", false);
        XferProgressBar.Position = BlockIndex + 1;
        BlockIndex += 1;
        SendCount = 0;
        if (BlockIndex == BlockCount) {
          ShowActivity("Data transfer complete.", true);
          pgmstatus.Caption.clear();
          State = RequestRunMode;
        } else {
          State = FetchBlock;
        }
      });
      break;

    case RequestRunMode:
      if (SendFile) {
        std::fclose(SendFile);
        SendFile = nullptr;
      }
      ShowActivity("Change mode to RUN", true);
      SendRequest(UnitCommand::SetMode, uint8_t(unitproto::UnitMode::Run), 0);
      State = AwaitRunMode;
      break;

    case AwaitRunMode:
      await(UnitCommand::SetMode, RequestRunMode, true, [this](int) {
        pgmstatus.Caption.clear();
        ShowActivity("Mode Changed.", true);
        SendCount = 0;
        State = CloseComPort;
      });
      break;

    case CloseComPort:
      if (SerialPortOpen) UnitSerialLink().Close();
      XferProgressBar.Visible = false;
      XferLabel.Visible = false;
      pgmstatus.Visible = false;
      State = Closing;
      break;

    case Closing:
      // A road that left before state 50 still closes the file.
      if (SendFile) {
        std::fclose(SendFile);
        SendFile = nullptr;
      }
      CloseConnection();
      State = Closed;
      break;

    case Closed:
      State = Idle;
      break;

    case Failed:
      CommunicationsFailure();
      break;

    default:
      State = Closing;
      break;
  }
}
