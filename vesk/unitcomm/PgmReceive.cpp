// The receive machine: reads the database, the voice messages, the
// diagnostics or the flash-status counters from the unit. The blocks gather
// in a temporary file of the user's temporary folder; the ending takes them
// by kind (the database is loaded as an unnamed, changed database, the voice
// messages and the diagnostics are saved where the user chooses).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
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
#include "vesk/unitcomm/Pgm.h"

using unitproto::UnitCommand;

namespace {

constexpr uint8_t Cmd(UnitCommand c) { return uint8_t(c); }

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

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

// State 1: a new, empty temporary file, created exclusively so that no other
// file of that name is opened or replaced.
bool TPgmForm::CreateReceiveFile(int kind) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) folder = "/tmp";
  std::string path = (folder / TempPattern(kind)).string();
  const int suffix = kind == kVoice || kind == kDiagnostics ? 4 : 4;  // ".tmp" / ".dat"
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  int fd = name.size() <= 260 ? mkstemps(name.data(), suffix) : -1;
  TempFileName = name.data();
  if (fd < 0) {
    ReceiveMessage(" Cannot open file: " + TempFileName);
    TempFileName.clear();
    return false;
  }
  ReceiveFile = fdopen(fd, "w+b");
  if (!ReceiveFile) {
    ::close(fd);
    ReceiveMessage(" Cannot open file: " + TempFileName);
    DeleteReceiveFile();
    return false;
  }
  return true;
}

void TPgmForm::DeleteReceiveFile() {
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
bool TPgmForm::ReceivedFileUsable(int kind) {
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
void TPgmForm::SaveReceivedFile(int kind) {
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
    MainForm->VoicesPath = FolderOf(*chosen);
  } else {
    out = std::move(received);
  }
  if (!platform::WriteFileAtomically(*chosen, out)) ReceiveMessage("Cannot write " + *chosen + ".");
}

void TPgmForm::ReceiveStep(int kind) {
  switch (State) {
    case 1:
      SkipDatabaseLoad = 0;
      ReceiveFileOpen = 0;
      if (!CreateReceiveFile(kind)) {
        State = 0;
        break;
      }
      ReceiveFileOpen = 1;
      AbortRequest = 0;
      XferProgressBar.Visible = false;
      XferLabel.Visible = false;
      XferProgressBar.Position = 0;
      XferProgressBar.MaxValue = kind == kVoice ? 10 : kind == kDiagnostics ? 64 : 43;
      if (kind == kDatabase || kind == kFlashStatus) std::fwrite(kDatabaseHeader, 1, 16, ReceiveFile);
      State = 2;
      break;

    case 2:
      BeginOpening();
      State = 3;
      break;

    case 3:
      AwaitConnection(10, 100);
      break;

    case 10:
      State = 12;
      break;

    case 12:
    case 13:
    case 14:
    case 15:
      ConfigurationReadStep(true);
      break;

    case 16:
      State = 20;
      break;

    case 20: {
      if (kind == kFlashStatus) {
        State = 100;
        break;
      }
      if (!ConfirmMainModuleVersion("Incompatible M1 module.  Updates are available for this application.")) {
        State = 50;
        SkipDatabaseLoad = 1;
        break;
      }
      XferProgressBar.Visible = true;
      XferLabel.Visible = true;
      using TK = unitproto::TransferKindCode;
      if (kind == kDatabase) {
        XferProgressBar.ShowText = true;
        SendFrame(Cmd(UnitCommand::PrepareTransfer), uint8_t(TK::UnitSendsDatabase), 0);
        ShowActivity("Instructing the unit to transmit the database.", true);
      } else if (kind == kVoice) {
        XferProgressBar.ShowText = false;
        SendFrame(Cmd(UnitCommand::PrepareTransfer), uint8_t(TK::UnitSendsVoice), 0);
        ShowActivity("Instructing the unit to transmit voice messages.", true);
        ReplyTimeout = 3000;
      } else {
        XferProgressBar.ShowText = false;
        SendFrame(Cmd(UnitCommand::PrepareTransfer), uint8_t(TK::UnitSendsDiagnostics), 0);
        ShowActivity("Instructing the unit to transmit diagnostic messages.", true);
        ReplyTimeout = 3000;
      }
      State = 21;
      Deadline = platform::TickMs() + ReplyTimeout;
      SkipDatabaseLoad = 0;
      break;
    }

    case 21:
      CheckReplyTimeout();
      if (ReplyReady) {
        if (CheckReply(Cmd(UnitCommand::PrepareTransfer)) != unitproto::ReplyGood) {
          ShowStatus(RetryText(), true);
          State = 20;
        } else {
          ShowActivity("File transfer started.", true);
          pgmstatus.Caption.clear();
          SendCount = 0;
          BlockIndex = 0;
          State = 22;
        }
      }
      if (SendCount > MaxSendAttempts) State = 110;
      break;

    case 22:
      if (AbortRequest) {
        ShowActivity("Data transfer aborted.", true);
        pgmstatus.Caption.clear();
        SkipDatabaseLoad = 1;
        State = 50;
        break;
      }
      ShowActivity("Waiting for packet #" + std::to_string(BlockIndex), false);
      if (BlockIndex > LastBlock(kind)) {
        State = 30;
      } else {
        uint8_t command = kind == kDatabase ? Cmd(UnitCommand::ReadDatabaseBlock)
                          : kind == kVoice  ? Cmd(UnitCommand::ReadVoiceBlock)
                                            : Cmd(UnitCommand::ReadDiagnosticsBlock);
        SendRequest(command, uint8_t(BlockIndex >> 8), uint8_t(BlockIndex));
        State = 23;
      }
      if (SendCount > MaxSendAttempts) State = 110;
      break;

    case 23:
      CheckReplyTimeout();
      if (ReplyReady) {
        // Every kind's block is judged by the database block's rule, which
        // takes the database, voice and diagnostics reply codes.
        switch (CheckReply(Cmd(UnitCommand::ReadDatabaseBlock))) {
          case unitproto::ReplyBad:
            ShowStatus(RetryText(), true);
            State = 22;
            break;
          case unitproto::ReplyGood:
            if (std::fwrite(RxFrame + unitproto::fbData, 1, 1024, ReceiveFile) != 1024) {
              ReceiveMessage("Cannot write " + TempFileName + ".");
              SkipDatabaseLoad = 1;
              State = 50;
              break;
            }
            ShowStatus("Received packet #" + std::to_string(BlockIndex), true);
            XferProgressBar.Position = BlockIndex % XferProgressBar.MaxValue + 1;
            BlockIndex += 1;
            SendCount = 0;
            State = 22;
            break;
          default:  // the last-block mark; its data is not written
            State = 30;
            SendCount = 0;
            break;
        }
      }
      if (SendCount > MaxSendAttempts) State = 110;
      break;

    case 30:
      if (!ReceivedFileUsable(kind)) {
        ShowActivity("Data transfer failed.", true);
        pgmstatus.Caption.clear();
        SkipDatabaseLoad = 1;
        State = 50;
        break;
      }
      if (kind == kDiagnostics) {
        SaveReceivedFile(kind);
      } else if (kind == kVoice) {
        if (ClientSocket1.Active()) SuspendThread(ClientThread.get());
        SaveReceivedFile(kind);
      }
      ShowActivity("Data transfer complete.", true);
      pgmstatus.Caption.clear();
      State = 50;
      if (ClientSocket1.Active()) ResumeThread(ClientThread.get());
      break;

    case 50:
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
      State = 100;
      break;

    case 100:
      if (SerialPortOpen && SerialPort) SerialPort->Close();
      if (ClientSocket1.Active()) CloseInternetConnection();
      State = 101;
      break;

    case 101:
      DeleteReceiveFile();
      State = 0;
      break;

    case 110:
      CommunicationsFailure();
      break;

    case 0:
      ReceiveArmed = 0;
      ClearMainModuleType();
      break;

    default:
      State = 100;
      break;
  }
}
