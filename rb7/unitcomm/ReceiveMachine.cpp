// The receive machine: reads the unit's database (loaded as an unnamed,
// changed database), its voice messages (saved where the user chooses) or
// only its records with the two flash counts. The blocks gather in a unique
// temporary file of the user's, deleted at every end.
#include <cstring>

#include "common/unitframe/UnitCommand.h"
#include "common/voice/VoiceFileLayout.h"
#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "rb7/unitcomm/Pgm.h"

namespace rb7 {

using unitlink::AwaitRule;
using unitproto::UnitCommand;

namespace {

void ReceiveMessage(const std::string& text) {
  platform::MessageBox("File Receive", text, platform::MsgIcon::Error, platform::mbOK);
}

// The blocks of each kind that are asked for at most.
int BlockLimit(int kind) { return kind == tkVoices ? 32767 : kImageSize / 1024; }

}  // namespace

// State 1: the temporary file, with the database file's header unless voice
// messages arrive.
bool TPgmForm::OpenTempFile(int kind) {
  const bool voices = kind == tkVoices;
  TempFileOpen = 0;
  TempFile = platform::CreateTempFile(voices ? "rb7-voice-XXXXXX.tmp" : "rb7-temporary-XXXXXX.dat", TempFileName);
  const std::string header = "M7352DAT" + std::to_string(kDatabaseFileVersion) + "      ";
  if (TempFile && !voices && std::fwrite(header.data(), 1, header.size(), TempFile) != header.size()) DeleteTempFile();
  if (!TempFile) {
    ReceiveMessage(voices ? " Cannot open VOICE.TMP file " : " Cannot open TEMPORARY.DAT file ");
    TempFileName.clear();
    return false;
  }
  TempFileOpen = 1;
  return true;
}

void TPgmForm::CloseTempFile() {
  if (TempFile) std::fclose(TempFile);
  TempFile = nullptr;
  TempFileOpen = 0;
}

void TPgmForm::DeleteTempFile() {
  CloseTempFile();
  if (!TempFileName.empty()) std::remove(TempFileName.c_str());
  TempFileName.clear();
}

bool TPgmForm::AppendReceivedBlock() {
  return TempFile && std::fwrite(ReplyBuffer + unitproto::fbData, 1, 1024, TempFile) == 1024;
}

// A database is loaded only when all of its blocks came and the file is one
// the loader takes: the loader would put the default database in the place
// of the editor's on any fault.
bool TPgmForm::ReceivedDatabaseUsable() {
  const bool written = TempFile && std::fflush(TempFile) == 0;
  CloseTempFile();
  return written && BlockIndex >= BlockLimit(tkDatabase) && DatabaseFileFault(TempFileName).empty();
}

void TPgmForm::LoadReceivedDatabase() {
  ReadDatabaseFile(TempFileName);
  Owner().CheckSensorReferences();
  Host& host = MainForm();
  host.Changed = 1;
  host.DatabaseFile.clear();
  Owner().SetCaption(CaptionText(host));
}

// The voice message file as the editor keeps it: the header, the last block
// received (the table of block counts), then the blocks before it in order.
void TPgmForm::SaveReceivedVoices() {
  if (BlockIndex == 0) {
    ReceiveMessage("No voice message blocks were received.\nNo voice message file was saved.");
    return;
  }
  PgmHost& owner = Owner();
  SaveFileDialog.Request = {platform::FileDialogKind::Save,
                            "Save Voice File",
                            "Voice Message files (*.msg)|*.msg|all files (*.*)|*.*",
                            owner.VoicesPath,
                            "",
                            "msg",
                            true};
  const std::optional<std::string> chosen = SaveFileDialog.Execute();
  if (!chosen) return;
  std::vector<uint8_t> received;
  const bool read = TempFile && std::fflush(TempFile) == 0 && platform::ReadWholeFile(TempFileName, received) &&
                    received.size() >= voice::Rb7VoiceFile.TableSize();
  CloseTempFile();
  if (!read) {
    ReceiveMessage(" Cannot open VOICE.TMP file ");
    return;
  }
  if (!platform::WriteFileAtomically(*chosen, voice::VoiceFileFromUnitBlocks(voice::Rb7VoiceFile, received))) {
    ReceiveMessage("Cannot write " + *chosen);
    return;
  }
  owner.VoicesFile = *chosen;
  owner.VoicesPath = platform::FolderOf(*chosen);
}

void TPgmForm::RunReceive(int kind) {
  ViewGauge& gauge = View().XferProgressBar;
  switch (MachineState) {
    case rsCreateFile:
      View().DisableUnitOperations();
      if (!OpenTempFile(kind)) {
        MachineState = rsFinish;
        break;
      }
      MachineState = rsOpenPort;
      gauge.Visible = false;
      gauge.MaxValue = kind == tkVoices ? 10 : 9;
      break;

    case rsOpenPort: OpenPortStep(rsAwaitPort); break;
    case rsAwaitPort: AwaitPortStep(rsRequestProgram, false); break;

    case rsRequestProgram:
      RequestMode("Change module to PROGRAM mode.", unitproto::UnitMode::Program, rsAwaitProgram);
      break;
    case rsAwaitProgram: AwaitProgramModeStep(rsRequestHardware); break;

    case rsRequestHardware:
      RequestRecordHidingProgress(UnitCommand::ReadHardwareConfig, "Requesting hardware configuration",
                                  rsAwaitHardware);
      break;
    case rsAwaitHardware: AwaitHardwareStep(rsRequestHardware, rsRequestFirmware, {.showCount = true}); break;

    case rsRequestFirmware:
      RequestRecordStep(UnitCommand::ReadFirmwareConfig, "Requesting firmware configuration", rsAwaitFirmware);
      break;
    case rsAwaitFirmware: AwaitFirmwareStep(rsRequestFirmware, rsRecordsRead,
                        {.showCount = true, .retryLineWhenLate = true, .failState = kFailureEnd}); break;
    // The flash status needs nothing more.
    case rsRecordsRead: MachineState = kind == tkFlashStatus ? rsRequestRun : rsPrepareUnit; break;

    case rsPrepareUnit: {
      const int version = FirmwareInfo ? FirmwareInfo->Data[1] * 100 + FirmwareInfo->Data[2] : 0;
      if (version > 9999) {
        const char* text = "Incompatible module.  Updates are available for this application";
        LogStatus(text);
        platform::MessageBox("Update Required", text, platform::MsgIcon::Error, platform::mbOK);
        MachineState = rsRequestRun;
        break;
      }
      using TK = unitproto::TransferKindCode;
      gauge.Visible = true;
      if (kind == tkVoices) {
        gauge.Left = 236;
        ReplyTimeout = 1000;
        Request(UnitCommand::PrepareTransfer, uint8_t(TK::UnitSendsVoice), 0);
        LogStatus("Instructing the unit to transmit voice messages.");
      } else {
        gauge.Left = 36;
        Request(UnitCommand::PrepareTransfer, uint8_t(TK::UnitSendsDatabase), 0);
        LogStatus("Instructing the unit to transmit the database.");
      }
      MachineState = rsAwaitPrepare;
      break;
    }
    case rsAwaitPrepare:
      Await(AwaitRule::TimeoutRule(UnitCommand::PrepareTransfer, rsPrepareUnit, kFailureEnd), [&](int) {
        LogStatus("File transfer started.");
        DetailText.clear();
        SendCount = 0;
        BlockIndex = 0;
        MachineState = rsRequestBlock;
        CommResult = crReplyAccepted;
      });
      break;

    case rsRequestBlock:
      if (AbortRequest) {
        LogStatus("Data transfer aborted.");
        DetailText.clear();
        MachineState = rsRequestRun;
        break;
      }
      StatusText = "Waiting for packet #" + std::to_string(BlockIndex);
      if (BlockIndex >= BlockLimit(kind)) {
        // As if the end mark had come.
        MachineState = rsStoreReceived;
      } else {
        Request(kind == tkVoices ? UnitCommand::ReadVoiceBlock : UnitCommand::ReadDatabaseBlock,
                uint8_t(BlockIndex >> 8), uint8_t(BlockIndex));
        MachineState = rsAwaitBlock;
      }
      if (SendCount > kSendsWaitedFor) GoToState(kFailureEnd);
      break;
    case rsAwaitBlock:
      // Voice blocks too pass the database block's rule.
      Await(AwaitRule::TimeoutRule(UnitCommand::ReadDatabaseBlock, rsRequestBlock, kFailureEnd), [&](int verdict) {
        SendCount = 0;
        if (verdict == unitproto::ReplyLastBlock) {
          // The end mark; its data are not kept.
          MachineState = rsStoreReceived;
          return;
        }
        if (!AppendReceivedBlock()) {
          ReceiveMessage("Cannot write " + TempFileName);
          MachineState = kFailureEnd;
          return;
        }
        LogDetail("Received packet #" + std::to_string(BlockIndex));
        gauge.Progress = 8 - BlockIndex % gauge.MaxValue.Get();
        BlockIndex += 1;
        MachineState = rsRequestBlock;
        CommResult = crReplyAccepted;
      });
      break;

    case rsStoreReceived:
      if (kind == tkVoices) {
        SaveReceivedVoices();
      } else if (ReceivedDatabaseUsable()) {
        LoadReceivedDatabase();
      } else {
        // Too few blocks, or a file the loader would refuse: the editor's
        // database, its name, caption and changed flag stay as they are.
        MachineState = kFailureEnd;
        break;
      }
      CloseTempFile();
      LogStatus("Data transfer complete.");
      DetailText.clear();
      MachineState = rsRequestRun;
      break;

    case rsRequestRun:
      RequestMode("Change mode to RUN", unitproto::UnitMode::Run, rsAwaitRun);
      break;
    case rsAwaitRun: AwaitRunModeStep(rsClosePort); break;
    case rsClosePort:
      ClosePort("Closing comm port");
      HideGauge();
      DeleteTempFile();
      MachineState = rsFinish;
      break;

    case rsFailRun:
      RequestMode("Change module to RUN mode.", unitproto::UnitMode::Run, rsAwaitFailRun);
      break;
    case rsAwaitFailRun: AwaitFailRunModeStep(rsFailClose); break;
    case rsFailClose:
      CloseTempFile();
      DetailText = "Check the connections to the unit.";
      LogStatus("Communications failure.");
      SendCount = 0;
      ClosePort("Closing comm port");
      MachineState = rsFailDelete;
      HideGauge();
      break;
    case rsFailDelete:
      DeleteTempFile();
      MachineState = rsFinish;
      break;

    case rsFinish: FinishTransfer(ReceiveArmed); break;
    default: break;  // a state this machine does not know does nothing
  }
}

}  // namespace rb7
