// The send machine: writes the database image, the voice message file or
// the vocabulary file to the unit block by block, between PROGRAM and RUN
// mode, after reading the slots' hardware and firmware records.
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "common/voice/VoiceFileLayout.h"
#include "platform/core/Clock.h"
#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "vesk/database/Checks.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/SummaryReport.h"
#include "vesk/unitcomm/Pgm.h"

using unitproto::UnitCommand;

namespace {

constexpr uint8_t Cmd(UnitCommand c) { return uint8_t(c); }

enum SendKind { kDatabase = 0, kVoice = 1, kVocabulary = 2 };

void SendMessage(const std::string& text, platform::MsgIcon icon = platform::MsgIcon::Error) {
  platform::MessageBox("File Send", text, icon, platform::mbOK);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The errors-only summary as a plain list, until the main window installs
// the summary form.
class ErrorListForm : public vcl::TForm {
 public:
  explicit ErrorListForm(QWidget* owner) : TForm(owner, "SummaryForm") {
    SetCaption("Summary");
    resize(600, 400);
    Memo = new vcl::TRichEdit(this, "SummaryMemo");
    Memo->Font().SetName("Courier New");
    Memo->SetReadOnly(true);
    auto* ok = new vcl::TButton(this, "OkBtn", "OK");
    ok->SetModalResult(platform::mrOk);
    ok->SetDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addWidget(ok);
  }
  vcl::TRichEdit* Memo;
};

void ShowErrorList(QWidget* owner, const platform::Strings& report) {
  ErrorListForm form(owner);
  form.Memo->Lines().Assign(report);
  form.ShowModal();
}

}  // namespace

// State 1 for the database: the error check, and the question when it finds
// errors. False when the user stops the send.
bool TPgmForm::SendChecks(int kind) {
  if (kind != kDatabase) return true;
  platform::Strings found;
  if (!CheckDatabaseErrors(found)) return true;
  platform::Strings report;
  BuildSummaryReport(report, true);
  if (summaryView_) summaryView_->ShowErrors(report);
  else ShowErrorList(this, report);
  return platform::MessageBox("File Send", "Errors found.  Continue programming?", platform::MsgIcon::Warning,
                              platform::mbYesNo) == platform::mrYes;
}

// State 1 for a voice or vocabulary file: the choice, the checks and the
// file opened after its header. False when nothing is to be sent.
bool TPgmForm::OpenSendFile(int kind) {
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
  if (voice) MainForm->VoicesPath = FolderOf(name);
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
  else MainForm->VocabPath = FolderOf(name);
  std::fseek(SendFile, 16, SEEK_SET);
  return true;
}

// A waiting state's reply: late or bad replies send again (from
// resendState); the caller handles a good one. Returns the verdict of a
// reply that arrived (-1 none yet, -2 late).
namespace {
int SendWait(TPgmForm& e, uint8_t request, uint32_t resendState, bool logActivityWhenLate) {
  if (e.DeadlinePassed()) {
    if (logActivityWhenLate) {
      // The late reply logs the activity text again; the state that sends
      // logs it once more.
      e.AddLogLine(e.pgmactivity.Caption);
    }
    e.State = resendState;
    return -2;
  }
  if (!ReplyReady) return -1;
  int verdict = e.CheckReply(request);
  if (verdict != unitproto::ReplyGood) {
    e.ShowStatus(e.RetryText(), true);
    e.State = resendState;
  }
  return verdict;
}
}  // namespace

void TPgmForm::SendStep(int kind) {
  switch (State) {
    case 0:
      SendArmed = 0;
      ClearMainModuleType();
      break;

    case 1:
      XferProgressBar.Position = 0;
      XferProgressBar.ShowText = true;
      if (!SendChecks(kind)) {
        State = 0;
        break;
      }
      BlockIndex = 0;
      AbortRequest = 0;
      if (kind == kDatabase) {
        BuildDatabaseImage();
        BlockCount = DatabaseImageSize / 1024;
      } else if (!OpenSendFile(kind)) {
        State = 0;
        break;
      }
      XferProgressBar.MaxValue = BlockCount;
      XferProgressBar.Position = 0;
      XferProgressBar.Visible = false;
      XferLabel.Visible = false;
      pgmstatus.Visible = false;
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
      ShowActivity("Change mode to PROGRAM", true);
      SendFrame(Cmd(UnitCommand::SetMode), uint8_t(unitproto::UnitMode::Program), 0);
      Deadline = platform::TickMs() + 4 * int64_t(ReplyTimeout);
      State = 11;
      break;

    case 11: {
      int verdict = SendWait(*this, Cmd(UnitCommand::SetMode), 10, true);
      if (verdict == unitproto::ReplyGood) {
        if (RxFrame[unitproto::fbArg1] == 1) {
          ShowStatus("Program mode initiated.", true);
          SendCount = 0;
          State = 12;
        } else {
          ShowStatus("Target is not ready.", true);
          State = 10;
        }
      }
      if (SendCount > MaxSendAttempts) State = 110;
      break;
    }

    case 12:
    case 13:
    case 14:
    case 15:
      ConfigurationReadStep(false);
      break;

    case 16:
      State = 20;
      break;

    case 20: {
      if (!ConfirmMainModuleVersion("Incompatible M1 module.  Updates are available for this application")) {
        State = 50;  // back to RUN mode without sending
        break;
      }
      using TK = unitproto::TransferKindCode;
      if (kind == kDatabase) {
        SendFrame(Cmd(UnitCommand::PrepareTransfer), uint8_t(TK::UnitReceivesDatabase), 0);
        ShowActivity("Preparing the unit to receive a new database.", true);
      } else if (kind == kVoice) {
        SendFrame(Cmd(UnitCommand::PrepareTransfer), uint8_t(TK::UnitReceivesVoice), 0);
        ShowActivity("Preparing the unit to receive new voice messages.", true);
        ReplyTimeout = 3000;
      } else {
        SendFrame(Cmd(UnitCommand::PrepareTransfer), uint8_t(TK::UnitReceivesVocabulary), 0);
        ShowActivity("Preparing the unit to receive a new vocabulary.", true);
      }
      Deadline = platform::TickMs() + ReplyTimeout;
      State = 21;
      break;
    }

    case 21: {
      if (DeadlinePassed()) ShowStatus(RetryText(), false);
      int verdict = SendWait(*this, Cmd(UnitCommand::PrepareTransfer), 20, true);
      if (verdict == unitproto::ReplyGood) {
        ShowActivity("File transfer started.", true);
        pgmstatus.Caption.clear();
        XferProgressBar.Visible = true;
        XferLabel.Visible = true;
        SendCount = 0;
        BlockIndex = 0;
        State = 22;
      }
      if (SendCount > MaxSendAttempts) State = 110;
      break;
    }

    case 22:
      if (AbortRequest) {
        ShowActivity("Data transfer aborted.", true);
        pgmstatus.Caption.clear();
        State = 50;
        break;
      }
      if (kind == kDatabase) {
        std::memcpy(BlockData, DatabaseImage + size_t(BlockIndex) * 1024, 1024);
      } else if (!SendFile || std::fread(BlockData, 1, 1024, SendFile) != 1024) {
        // The file changed since it was checked: no block of other bytes is
        // sent in its place.
        SendMessage(kind == kVoice ? " Voice message file is not valid " : " Vocabulary file is not valid ");
        ShowActivity("Data transfer aborted.", true);
        State = 50;
        break;
      }
      State = 23;
      break;

    case 23: {
      ShowActivity("Sending block #" + std::to_string(BlockIndex + 1) + " of " + std::to_string(BlockCount), true);
      uint8_t command = kind == kDatabase ? Cmd(UnitCommand::WriteDatabaseBlock)
                        : kind == kVoice  ? Cmd(UnitCommand::WriteVoiceBlock)
                                          : Cmd(UnitCommand::WriteVocabularyBlock);
      if (kind == kVoice) ReplyTimeout = BlockIndex == 1 ? 10000 : 3000;
      SendRequest(command, uint8_t(BlockIndex >> 8), uint8_t(BlockIndex));
      State = 24;
      break;
    }

    case 24: {
      if (DeadlinePassed()) ShowStatus(RetryText(), false);
      // Every kind's acknowledge is judged by the database block's rule.
      int verdict = SendWait(*this, Cmd(UnitCommand::WriteDatabaseBlock), 23, true);
      if (verdict == unitproto::ReplyGood) {
        ShowStatus("Block #" + std::to_string(BlockIndex + 1) + " sent", false);
        XferProgressBar.Position = BlockIndex + 1;
        BlockIndex += 1;
        SendCount = 0;
        if (BlockIndex == BlockCount) {
          ShowActivity("Data transfer complete.", true);
          pgmstatus.Caption.clear();
          State = 50;
        } else {
          State = 22;
        }
      }
      if (SendCount > MaxSendAttempts) State = 110;
      break;
    }

    case 50:
      if (SendFile) {
        std::fclose(SendFile);
        SendFile = nullptr;
      }
      ShowActivity("Change mode to RUN", true);
      SendRequest(Cmd(UnitCommand::SetMode), uint8_t(unitproto::UnitMode::Run), 0);
      State = 51;
      break;

    case 51: {
      if (DeadlinePassed()) ShowStatus(RetryText(), false);
      int verdict = SendWait(*this, Cmd(UnitCommand::SetMode), 50, true);
      if (verdict == unitproto::ReplyGood) {
        pgmstatus.Caption.clear();
        ShowActivity("Mode Changed.", true);
        SendCount = 0;
        State = 52;
      }
      if (SendCount > MaxSendAttempts) State = 110;
      break;
    }

    case 52:
      if (SerialPortOpen && SerialPort) SerialPort->Close();
      XferProgressBar.Visible = false;
      XferLabel.Visible = false;
      pgmstatus.Visible = false;
      State = 100;
      break;

    case 100:
      // A road that left before state 50 still closes the file.
      if (SendFile) {
        std::fclose(SendFile);
        SendFile = nullptr;
      }
      CloseConnection();
      State = 101;
      break;

    case 101:
      State = 0;
      break;

    case 110:
      CommunicationsFailure();
      break;

    default:
      State = 100;
      break;
  }
}
