// The receive machine: reads the database, the voice messages, the
// diagnostics or the flash-status counters from the unit. The blocks gather
// in a temporary file of the user's temporary folder; the ending takes them
// by kind (the database is loaded as an unnamed, changed database, the voice
// messages and the diagnostics are saved where the user chooses).
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "common/voice/VoiceFileLayout.h"
#include "platform/core/Clock.h"
#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/Fileio.h"
#include "vesk/unitcomm/engine/PgmEngine.h"

using unitproto::UnitCommand;

namespace {

enum ReceiveKind { kDatabase = 0, kVoice = 1, kDiagnostics = 6, kFlashStatus = 7 };

constexpr char kDatabaseHeader[] = "M7340DAT10      ";  // version 10: the loader turns '&' into line feeds

// The last block each kind requests.
int LastBlock(int kind) {
  switch (kind) {
    case kDatabase: return DatabaseImageSize / 1024 - 1;
    case kVoice: return 32766;
    default: return 63;
  }
}

// Name pattern of the temporary file by kind (the X's become unique).
const char* TempPattern(int kind) {
  switch (kind) {
    case kVoice: return "vesk-voice-XXXXXX.tmp";
    case kDiagnostics: return "vesk-xdata-XXXXXX.tmp";
    default: return "vesk-temporary-XXXXXX.dat";
  }
}

void ReceiveMessage(const std::string& text) {
  platform::MessageBox("File Receive", text, platform::MsgIcon::Error, platform::mbOK);
}

}  // namespace

// State 1: a new, empty temporary file of the user's own, created
// exclusively so that no other file of that name is opened or replaced.
bool PgmEngine::CreateReceiveFile(int kind) {
  ReceiveFile = platform::CreateTempFile(TempPattern(kind), TempFileName);
  if (!ReceiveFile) {
    ReceiveMessage(" Cannot open file: " + TempFileName);
    TempFileName.clear();
    return false;
  }
  return true;
}

void PgmEngine::DeleteReceiveFile() {
  if (ReceiveFile) {
    std::fclose(ReceiveFile);
    ReceiveFile = nullptr;
  }
  ReceiveFileOpen = 0;
  if (!TempFileName.empty()) std::remove(TempFileName.c_str());
  TempFileName.clear();
}

// State 30: whether what arrived can be taken. A database must be the whole
// version-10 file, since the loader would replace the editor's database by
// the default one on any fault; a voice file needs at least its 2048-byte
// table. A refusal is reported here.
bool PgmEngine::ReceivedFileUsable(int kind) {
  if (!ReceiveFile || std::fflush(ReceiveFile) != 0) return false;
  struct stat st {};
  int64_t size = fstat(fileno(ReceiveFile), &st) == 0 ? int64_t(st.st_size) : -1;
  if (kind == kDatabase) {
    char header[16] = {};
    bool whole = size == DatabaseFileSize && std::fseek(ReceiveFile, 0, SEEK_SET) == 0 &&
                 std::fread(header, 1, 16, ReceiveFile) == 16 && std::memcmp(header, kDatabaseHeader, 16) == 0;
    std::fseek(ReceiveFile, 0, SEEK_END);
    if (!whole) {
      ReceiveMessage("The database received from the unit is not complete.\nThe database in the editor is unchanged.");
      return false;
    }
  } else if (kind == kVoice && size < int64_t(::voice::VeskVoiceFile.TableSize())) {
    ReceiveMessage("Too few voice message blocks were received.\nNo voice message file was saved.");
    return false;
  }
  return true;
}

// State 30 for the voice messages and the diagnostics: the save dialog, and
// the file written where the user chose (safely: a failed write leaves the
// previous file).
void PgmEngine::SaveReceivedFile(int kind) {
  const bool voice = kind == kVoice;
  platform::FileDialogRequest& req = SaveFileDialog.Request;
  req.kind = platform::FileDialogKind::Save;
  req.title = voice ? "Save Voice File" : "Save Diagnostic File";
  req.filter = voice ? "Voice Message files (*.msg)|*.msg|all files (*.*)|*.*" : "All files (*.*)|*.*";
  req.defaultExt = voice ? "msg" : "bin";
  req.initialDir = voice ? MainForm->VoicesPath : MainForm->DatabasePath;
  req.fileName = "";
  req.overwritePrompt = true;
  std::optional<std::string> chosen = SaveFileDialog.Execute();
  if (!chosen) return;
  std::vector<uint8_t> received;
  if (!ReceiveFile || std::fflush(ReceiveFile) != 0 || !platform::ReadWholeFile(TempFileName, received)) {
    ReceiveMessage(" Cannot open file: " + TempFileName);
    return;
  }
  std::vector<uint8_t> out;
  if (voice) {
    // The unit sends the phrase blocks first and the table of block counts
    // last; the file has the table first.
    out = ::voice::VoiceFileFromUnitBlocks(::voice::VeskVoiceFile, received);
    MainForm->VoicesFile = *chosen;
    MainForm->VoicesPath = platform::FolderOf(*chosen);
  } else {
    out = std::move(received);
  }
  if (!platform::WriteFileAtomically(*chosen, out)) ReceiveMessage("Cannot write " + *chosen + ".");
}

void PgmEngine::ReceiveStep(int kind) {
  using namespace ReceiveState;
  // The waiting states after the configuration reads follow the time-out
  // rule; a bad reply is sent again with the retry text; more sends than the
  // limit fail.
  switch (State) {
    case CreateFile:
      SkipDatabaseLoad = 0;
      ReceiveFileOpen = 0;
      if (!CreateReceiveFile(kind)) {
        State = Idle;
        break;
      }
      ReceiveFileOpen = 1;
      AbortRequest = 0;
      XferProgressBar.Visible = false;
      XferLabel.Visible = false;
      XferProgressBar.Position = 0;
      XferProgressBar.MaxValue = kind == kVoice ? 10 : kind == kDiagnostics ? 64 : 43;
      if (kind == kDatabase || kind == kFlashStatus) std::fwrite(kDatabaseHeader, 1, 16, ReceiveFile);
      State = Opening;
      break;

    case Opening:
    case AwaitOpen:
      ConnectionStates(Connected, Closing);
      break;

    case Connected:
      State = RequestHardware;
      break;

    case RequestHardware:
    case AwaitHardware:
    case RequestFirmware:
    case AwaitFirmware:
      ConfigurationReadStep(true);
      break;

    case ConfigurationRead:
      State = PrepareUnit;
      break;

    case PrepareUnit: {
      if (kind == kFlashStatus) {
        State = Closing;
        break;
      }
      if (!ConfirmMainModuleVersion("Incompatible M1 module.  Updates are available for this application.")) {
        State = Ending;
        SkipDatabaseLoad = 1;
        break;
      }
      XferProgressBar.Visible = true;
      XferLabel.Visible = true;
      using TK = unitproto::TransferKindCode;
      if (kind == kDatabase) {
        XferProgressBar.ShowText = true;
        SendFrame(UnitCommand::PrepareTransfer, uint8_t(TK::UnitSendsDatabase), 0);
        ShowActivity("Instructing the unit to transmit the database.", true);
      } else if (kind == kVoice) {
        XferProgressBar.ShowText = false;
        SendFrame(UnitCommand::PrepareTransfer, uint8_t(TK::UnitSendsVoice), 0);
        ShowActivity("Instructing the unit to transmit voice messages.", true);
        ReplyTimeout = 3000;
      } else {
        XferProgressBar.ShowText = false;
        SendFrame(UnitCommand::PrepareTransfer, uint8_t(TK::UnitSendsDiagnostics), 0);
        ShowActivity("Instructing the unit to transmit diagnostic messages.", true);
        ReplyTimeout = 3000;
      }
      State = AwaitPrepare;
      Deadline = platform::TickMs() + ReplyTimeout;
      SkipDatabaseLoad = 0;
      break;
    }

    case AwaitPrepare:
      AwaitReply(AwaitRule::TimeoutRule(UnitCommand::PrepareTransfer, PrepareUnit, Failed).LastBlockIsBad(), [this](int) {
        ShowActivity("File transfer started.", true);
        pgmstatus.Caption.clear();
        SendCount = 0;
        BlockIndex = 0;
        State = RequestBlock;
      });
      break;

    case RequestBlock:
      if (AbortRequest) {
        ShowActivity("Data transfer aborted.", true);
        pgmstatus.Caption.clear();
        SkipDatabaseLoad = 1;
        State = Ending;
        break;
      }
      ShowActivity("Waiting for packet #" + std::to_string(BlockIndex), false);
      if (BlockIndex > LastBlock(kind)) {
        State = Finish;
      } else {
        const uint8_t command = kind == kDatabase ? UnitCommand::ReadDatabaseBlock
                                : kind == kVoice  ? UnitCommand::ReadVoiceBlock
                                                  : UnitCommand::ReadDiagnosticsBlock;
        SendRequest(command, uint8_t(BlockIndex >> 8), uint8_t(BlockIndex));
        State = AwaitBlock;
      }
      if (SendCount > MaxSendAttempts) State = Failed;
      break;

    case AwaitBlock:
      // Every kind's block is judged by the database block's rule, which
      // takes the database, voice and diagnostics reply codes.
      AwaitReply(AwaitRule::TimeoutRule(UnitCommand::ReadDatabaseBlock, RequestBlock, Failed), [this](int verdict) {
        if (verdict == unitproto::ReplyLastBlock) {
          // The last-block mark; its data is not written.
          State = Finish;
          SendCount = 0;
          return;
        }
        if (std::fwrite(RxFrame + unitproto::fbData, 1, 1024, ReceiveFile) != 1024) {
          ReceiveMessage("Cannot write " + TempFileName + ".");
          SkipDatabaseLoad = 1;
          State = Ending;
          return;
        }
        ShowStatus("Received packet #" + std::to_string(BlockIndex), true);
        XferProgressBar.Position = BlockIndex % XferProgressBar.MaxValue + 1;
        BlockIndex += 1;
        SendCount = 0;
        State = RequestBlock;
      });
      break;

    case Finish:
      if (!ReceivedFileUsable(kind)) {
        ShowActivity("Data transfer failed.", true);
        pgmstatus.Caption.clear();
        SkipDatabaseLoad = 1;
        State = Ending;
        break;
      }
      if (kind == kDiagnostics) {
        SaveReceivedFile(kind);
      } else if (kind == kVoice) {
        if (Tcp().State() == unitlink::LinkState::Open) SuspendThread(ClientThread.get());
        SaveReceivedFile(kind);
      }
      ShowActivity("Data transfer complete.", true);
      pgmstatus.Caption.clear();
      State = Ending;
      if (Tcp().State() == unitlink::LinkState::Open) ResumeThread(ClientThread.get());
      break;

    case Ending:
      XferProgressBar.Visible = false;
      XferLabel.Visible = false;
      pgmstatus.Visible = false;
      if (ReceiveFile) {
        std::fclose(ReceiveFile);
        ReceiveFile = nullptr;
      }
      ReceiveFileOpen = 0;
      if (kind == kDatabase && !SkipDatabaseLoad) {
        ReadDatabaseFile(TempFileName);
        MainForm->Changed = 1;
        MainForm->DatabaseFile.clear();
        Main().SetWindowCaption("Vantrel VESK Database Editor - ");
      }
      DeleteReceiveFile();
      Main().ShowPoints(0, 511);
      Main().RefreshModuleButtons();
      State = Closing;
      break;

    case Closing:
      // The COM port and, over TCP, the connection: both are closed.
      if (SerialPortOpen) UnitSerialLink().Close();
      if (Tcp().State() == unitlink::LinkState::Open) CloseInternetConnection();
      State = Closed;
      break;

    case Closed:
      DeleteReceiveFile();
      State = Idle;
      break;

    case Failed:
      CommunicationsFailure();
      break;

    case Idle:
      ReceiveArmed = 0;
      ClearMainModuleType();
      break;

    default:
      State = Closing;
      break;
  }
}
