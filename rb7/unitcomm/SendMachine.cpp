// The send machine: writes the database image, a voice message file or the
// vocabulary file to the unit block by block, between PROGRAM and RUN mode,
// after reading the unit's hardware and firmware records and checking the
// database's e-mail commands against them.
#include <cstring>
#include <sys/stat.h>

#include "common/unitframe/UnitCommand.h"
#include "common/voice/VoiceFileLayout.h"
#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"
#include "platform/core/Strings.h"
#include "rb7/database/Checks.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "rb7/database/SummaryReport.h"
#include "rb7/database/Utilities.h"
#include "rb7/unitcomm/Pgm.h"

namespace rb7 {

using unitlink::AwaitRule;
using unitproto::UnitCommand;

namespace {

void SendMessage(const std::string& text) {
  platform::MessageBox("File Send", text, platform::MsgIcon::Error, platform::mbOK);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An e-mail command: a stored callout line of one of the 24 directories
// that begins with "Y".
bool HasEmailCommands() {
  for (int d = 0; d < kDirectoryCount; ++d) {
    const DirectoryDbaseObject* dir = Directory(d);
    if (!dir) continue;
    const int lines = dir->StoredLineCount();
    for (int n = 0; n < lines; ++n)
      if (!dir->Lines[n].empty() && dir->Lines[n][0] == 'Y') return true;
  }
  return false;
}

uint8_t BlockCommand(int kind) {
  return kind == tkDatabase ? UnitCommand::WriteDatabaseBlock
         : kind == tkVoices ? UnitCommand::WriteVoiceBlock
                            : UnitCommand::WriteVocabularyBlock;
}

}  // namespace

// State 1: the error check (shown before a database is sent), then what is
// sent: the image or a file the user picks. False when nothing is sent.
bool TPgmForm::PrepareSend(int kind) {
  platform::Strings lines;
  const bool errors = CheckDatabaseErrors(lines);
  if (errors && kind == tkDatabase) {
    if (summary_) summary_->ShowErrors(BuildSummaryReport(true));
    if (platform::MessageBox("File Send", "Errors found.  Continue programming?", platform::MsgIcon::Warning,
                             platform::mbYesNo) != platform::mrYes)
      return false;
  }
  BlockIndex = 0;
  ViewGauge& gauge = View().XferProgressBar;
  if (kind == tkDatabase) {
    BuildDatabaseImage();
    BlockCount = kImageSize / 1024;
    gauge.Left = 36;
  } else {
    if (!OpenSourceFile(kind)) return false;
    gauge.Left = kind == tkVoices ? 236 : 436;
  }
  gauge.MaxValue = BlockCount;
  gauge.Visible = false;
  return true;
}

// The voice message or vocabulary file chosen, checked and positioned after
// its 16-byte header.
bool TPgmForm::OpenSourceFile(int kind) {
  const bool voices = kind == tkVoices;
  PgmHost& owner = Owner();
  PgmFileDialog& dialog = voices ? OpenVoiceDialog : OpenVocabDialog;
  if (voices) {
    const std::string preset = owner.GetVoiceFile();
    dialog.Request.defaultExt = "msg";
    dialog.Request.initialDir = platform::FolderOf(preset);
    dialog.Request.fileName = Exists(preset) ? preset : std::string();
  } else {
    dialog.Request.defaultExt = "bin";
    dialog.Request.fileName = "vocab52.bin";
    dialog.Request.initialDir = owner.VocabPath;
  }
  const std::optional<std::string> chosen = dialog.Execute();
  if (!chosen) {
    if (voices) SendMessage(" No message file found. Please create one using the Voice Editor. ");
    return false;
  }
  CloseSourceFile();
  SourceFile = std::fopen(chosen->c_str(), "rb");
  if (!SourceFile) {
    SendMessage(voices ? " Cannot open voice message file " : " Cannot open vocabulary file ");
    return false;
  }
  // Sizes as 64-bit values: a file holds its header and whole blocks after
  // it, at least one, numbered in 16 bits.
  struct stat st {};
  const int64_t size = ::fstat(fileno(SourceFile), &st) == 0 ? int64_t(st.st_size) : -1;
  const int64_t blocks = size >= 16 ? (size - 16) / 1024 : 0;
  bool valid = size >= 16 && blocks * 1024 == size - 16 && blocks >= 1 && blocks <= 0xFFFF;
  uint8_t header[16] = {};
  if (valid && voices)
    valid = std::fread(header, 1, 16, SourceFile) == 16 && voice::HasVoiceHeader(voice::Rb7VoiceFile, header);
  if (!valid) {
    SendMessage(voices ? " Voice message file is not valid " : " Vocabulary file is not valid ");
    CloseSourceFile();
    return false;
  }
  BlockCount = int32_t(blocks);
  if (voices) {
    owner.VoicesFile = *chosen;
    owner.VoicesPath = platform::FolderOf(*chosen);
  } else {
    owner.VocabPath = platform::FolderOf(*chosen);
  }
  std::fseek(SourceFile, 16, SEEK_SET);
  return true;
}

void TPgmForm::CloseSourceFile() {
  if (SourceFile) std::fclose(SourceFile);
  SourceFile = nullptr;
}

// State 14: e-mail commands the unit cannot carry out, or sent from the
// default sender address; the user decides.
bool TPgmForm::EmailCommandsConfirmed() {
  if (!HasEmailCommands()) return true;
  auto ask = [](const char* caption, const std::string& text) {
    return platform::MessageBox(caption, text, platform::MsgIcon::Warning, platform::mbYesNo) == platform::mrYes;
  };
  const int major = HardwareInfo ? HardwareInfo->HardwareMajor : 0;
  if (major != 2 && major != 3)
    return ask("Unsupported Command", std::string("This database contains ") + "Email commands " +
                                          "that are not supported by this module.\n" +
                                          "The unsupported commands will be ignored.  Continue programming?");
  const GeneralDbaseObject* general = General();
  if (general && general->SenderAddress == DefaultSenderAddress(general->SiteName))
    return ask("Default Settings", std::string("This database contains Email commands but the Email Sender's "
                                               "address is invalid.") +
                                       "  Continue programming?");
  return true;
}

void TPgmForm::RunSend(int kind) {
  ViewGauge& gauge = View().XferProgressBar;
  switch (MachineState) {
    case ssPrepare:
      View().DisableUnitOperations();
      // SendArmed stays set either way: the finishing step ends the operation.
      MachineState = PrepareSend(kind) ? ssOpenPort : ssFinish;
      break;

    case ssOpenPort: OpenPortStep(ssAwaitPort); break;
    case ssAwaitPort: AwaitPortStep(ssRequestProgram, true); break;

    case ssRequestProgram:
      RequestMode("Change mode to PROGRAM", unitproto::UnitMode::Program, ssAwaitProgram);
      break;
    case ssAwaitProgram: AwaitProgramModeStep(ssRequestHardware); break;

    case ssRequestHardware:
      RequestRecordStep(UnitCommand::ReadHardwareConfig, "Requesting hardware configuration", ssAwaitHardware);
      break;
    case ssAwaitHardware: AwaitHardwareStep(ssRequestHardware, ssEmailCheck, {}); break;

    case ssEmailCheck: MachineState = EmailCommandsConfirmed() ? ssRequestFirmware : ssFailRun; break;

    case ssRequestFirmware:
      RequestRecordStep(UnitCommand::ReadFirmwareConfig, "Requesting firmware configuration", ssAwaitFirmware);
      break;
    case ssAwaitFirmware: AwaitFirmwareStep(ssRequestFirmware, ssRecordsRead, {.failState = kFailureEnd}); break;
    case ssRecordsRead: MachineState = ssPrepareUnit; break;

    case ssPrepareUnit: {
      using TK = unitproto::TransferKindCode;
      if (kind == tkDatabase) {
        StatusText = "Preparing the unit to receive a new database.";
        Request(UnitCommand::PrepareTransfer, uint8_t(TK::UnitReceivesDatabase), 0);
      } else if (kind == tkVoices) {
        StatusText = "Preparing the unit to receive new voice messages.";
        ReplyTimeout = 1000;
        Request(UnitCommand::PrepareTransfer, uint8_t(TK::UnitReceivesVoice), 0);
      } else {
        StatusText = "Preparing the unit to receive a new vocabulary.";
        Request(UnitCommand::PrepareTransfer, uint8_t(TK::UnitReceivesVocabulary), 0);
      }
      AddLogLine(StatusText);
      MachineState = ssAwaitPrepare;
      break;
    }
    case ssAwaitPrepare:
      Await(AwaitRule::TimeoutRule(UnitCommand::PrepareTransfer, ssPrepareUnit, kFailureEnd), [&](int) {
        LogStatus("File transfer started.");
        DetailText.clear();
        gauge.Visible = true;
        SendCount = 0;
        BlockIndex = 0;
        MachineState = ssFillBlock;
        CommResult = crReplyAccepted;
      });
      break;

    case ssFillBlock:
      if (AbortRequest) {
        LogStatus("Data transfer aborted.");
        DetailText.clear();
        MachineState = ssRequestRun;
        break;
      }
      if (kind == tkDatabase) {
        std::memcpy(BlockBuffer, DatabaseImage.data() + size_t(BlockIndex) * 1024, sizeof BlockBuffer);
      } else if (!SourceFile || std::fread(BlockBuffer, 1, sizeof BlockBuffer, SourceFile) != sizeof BlockBuffer) {
        // The file changed after it was checked: no block of other bytes
        // goes out in its place.
        SendMessage(kind == tkVoices ? " Voice message file is not valid " : " Vocabulary file is not valid ");
        LogStatus("Data transfer aborted.");
        DetailText.clear();
        MachineState = ssRequestRun;
        break;
      }
      MachineState = ssSendBlock;
      break;

    case ssSendBlock:
      LogStatus("Sending block #" + std::to_string(BlockIndex + 1) + " of " + std::to_string(BlockCount));
      // The unit takes its time over the first voice block and the second
      // vocabulary block.
      if (kind == tkVoices) ReplyTimeout = BlockIndex == 0 ? 10000 : 1000;
      if (kind == tkVocabulary) ReplyTimeout = BlockIndex == 1 ? 10000 : 1000;
      Request(BlockCommand(kind), uint8_t(BlockIndex >> 8), uint8_t(BlockIndex));
      MachineState = ssAwaitBlock;
      break;
    case ssAwaitBlock:
      Await(AwaitRule::TimeoutRule(BlockCommand(kind), ssSendBlock, kFailureEnd), [&](int) {
        DetailText = "Block #" + std::to_string(BlockIndex + 1) + " sent";
        gauge.Progress = BlockIndex + 1;
        CommResult = crReplyAccepted;
        BlockIndex += 1;
        SendCount = 0;
        if (BlockIndex == BlockCount) {
          LogStatus("Data transfer complete.");
          DetailText.clear();
          MachineState = ssRequestRun;
        } else {
          MachineState = ssFillBlock;
        }
      });
      break;

    case ssRequestRun:
      CloseSourceFile();
      RequestMode("Change mode to RUN", unitproto::UnitMode::Run, ssAwaitRun);
      break;
    case ssAwaitRun: AwaitRunModeStep(ssClosePort); break;
    case ssClosePort:
      ClosePort("Closing comm port");
      HideGauge();
      MachineState = ssFinish;
      break;

    case ssFailRun:
      CloseSourceFile();
      RequestMode("Change module to RUN mode.", unitproto::UnitMode::Run, ssAwaitFailRun);
      break;
    case ssAwaitFailRun: AwaitFailRunModeStep(ssFailClose); break;
    case ssFailClose:
      StatusText = "Communications failure.";
      LogDetail("Communications failure.  Check the connections to the unit.");
      SendCount = 0;
      ClosePort("Closing comm port");
      HideGauge();
      MachineState = ssFinish;
      break;

    case ssFinish: FinishTransfer(SendArmed); break;
    default: break;  // a state this machine does not know does nothing
  }
}

}  // namespace rb7
