// The online-command machine (operations 7-13) and the device status poll
// (operation 14).
//
// The online-command machine opens the port and runs one of the Program
// view's single operations: it writes the unit's clock from the view's
// pickers or reads it back into them, reads the cellular module's status,
// writes a new MIN and MDN into the module and follows its progress until
// the module has taken them and the new numbers are read back, or reads the
// event log for the chosen time frame and erases it. Every clock and
// cellular operation asks the unit back into RUN mode 3000 ms after its last
// exchange, after a failure too; the event-log operations leave the mode
// alone.
//
// The device status poll reads the module status and the unit's records and
// updates the cellphone images and the unit information, without touching
// the Program view's operation controls or the unit's mode.
#include <cmath>
#include <cstring>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "rb7/database/Database.h"
#include "rb7/unitcomm/CellStatus.h"
#include "rb7/unitcomm/EventLogText.h"
#include "rb7/unitcomm/Pgm.h"
#include "rb7/unitcomm/UnitClock.h"

namespace rb7 {

using platform::TDateTime;
using unitlink::AwaitRule;
using unitproto::UnitCommand;

namespace {

// The module's port state while it writes the MIN and MDN, and once done.
constexpr uint8_t kPortWriting = 12;
constexpr uint8_t kPortFinished = 1;
// The pause between two progress requests.
constexpr int kProgressPauseMs = 300;
// The hardware major of a unit whose cellular module takes a MIN and MDN.
constexpr int kMinMdnHardwareMajor = 1;
// The largest block number a request carries (Arg1 and Arg2).
constexpr int kLastBlockNumber = 0xFFFF;

void ClockMessage(const char* text) {
  platform::MessageBox("Retrieve Time", text, platform::MsgIcon::Error, platform::mbOK);
}

// The time of day of a date and time value.
TDateTime TimeOfDay(TDateTime value) { return std::fabs(value - std::trunc(value)); }

}  // namespace

// ---------------------------------------------------------------------------
// Cellular status

std::string TPgmForm::ReplyStatusText() const {
  const char* data = reinterpret_cast<const char*>(ReplyBuffer + unitproto::fbData);
  return std::string(data, strnlen(data, unitproto::kDataUnitSize));
}

void TPgmForm::ParseCellStatus() {
  View().LedPattern.ItemIndex = LedPatternIndex(ReplyBuffer[unitproto::fbArg2]);
  const std::string status = ReplyStatusText();
  CellMin = CellNumberAfter(status, "MIN:");
  CellMdn = CellNumberAfter(status, "MDN:");
  CellRssi = CellRssiOf(status);
}

void TPgmForm::ShowCellIndicators() {
  CellStatusImages& images = Owner().CellImages();
  if (CellRssi == 0) {
    images.CellRssiImage.Tag = 1;
  } else {
    images.CellRssiImage.Tag = 0;
    images.DrawRssiImage(RssiImageIndex(CellRssi));
  }
  auto flash = [](ViewImage& image, bool on) {
    image.Tag = on ? 1 : 0;
    if (!on) image.Visible = false;
  };
  flash(images.RoamImage, CellRoaming != 0);
  flash(images.CellActivateImage, MinNotProgrammed(CellMin));
}

void TPgmForm::AwaitModuleStatusStep(uint32_t request, bool retryLineWhenLate,
                                     const std::function<void()>& accepted) {
  const int verdict = Await(
      AwaitRule::Resending(UnitCommand::ReadModuleStatus, request),
      [&](int) {
        CellStatusValid = 1;
        ParseCellStatus();
        ShowCellIndicators();
        accepted();
      },
      [&] {
        CellStatusValid = 0;
        if (retryLineWhenLate) LogDetail(RetryText());
      });
  if (verdict == unitproto::ReplyBad) CellStatusValid = 0;
}

bool TPgmForm::FillMinMdnPayload() {
  const std::string min = View().CellMinEdit.Text, mdn = View().CellMdnEdit.Text;
  if (!IsTenDigits(min) || !IsTenDigits(mdn)) return false;
  std::memset(CommandPayload, 0, sizeof CommandPayload);
  std::memcpy(CommandPayload, min.data(), 10);
  std::memcpy(CommandPayload + 10, mdn.data(), 10);
  return true;
}

// ---------------------------------------------------------------------------
// Clock

void TPgmForm::BuildClockText() {
  const std::string text = ClockText(View().SysDate.DateTime, View().SysTime.DateTime);
  std::memset(CommandPayload, 0, sizeof CommandPayload);
  std::memcpy(CommandPayload, text.data(), std::min(text.size(), sizeof CommandPayload - 1));
}

// The pickers take the date, then the time: a time that does not read
// leaves the date picker with its new date.
void TPgmForm::TakeClockText() {
  const std::string text = ReplyStatusText();
  if (const char* fault = ClockFieldFault(text)) {
    ClockMessage(fault);
    return;
  }
  TDateTime date = 0, time = 0;
  Property<TDateTime>& sysDate = View().SysDate.DateTime;
  if (!ReadClockDate(text, date)) {
    ClockMessage("Received time is invalid");
    return;
  }
  sysDate = date + TimeOfDay(sysDate);
  if (!ReadClockTime(text, time)) {
    ClockMessage("Received time is invalid");
    return;
  }
  sysDate = date + time;
  View().SysTime.DateTime = date + time;
}

// ---------------------------------------------------------------------------
// Event log

void TPgmForm::TakeEventLogBlock() {
  const auto* block = reinterpret_cast<const EventLogBlock*>(ReplyBuffer + unitproto::fbData);
  // Every record is looked at, also after the stop mark is set.
  for (int i = EventLogBlock::kRecords - 1; i >= 0; --i) {
    const EventLogRecord& r = block->Records[i];
    if (r.Code == EventLogBlock::kEmptyCode) {
      // The end of the log, after the first block.
      if (PageIndex != 0) AbortRequest = 1;
      continue;
    }
    const EventDate d = EventRecordDate(r);
    if (!d.valid || d.date < EventLogDateLimit) {
      AbortRequest = 1;
      continue;
    }
    const std::string line = DecodeEventLogRecord(&r, *this);
    if (!line.empty()) View().EventLogMemo.Add(line);
  }
}

// ---------------------------------------------------------------------------
// The online-command machine

uint32_t TPgmForm::OnlineFirstState() const {
  switch (OnlineCommand) {
    case 3: return osRequestProgram;
    case 2: return osReadClock;
    case 5:
    case 6: return osRequestStatus;
    case 4: return osMinProgram;
    case 7: return osStartEventLog;
    case 8: return osEraseLog;
    default: return osClosePort;
  }
}

void TPgmForm::RunOnlineCommand() {
  ProgramView& view = View();
  auto retryLine = [this] { LogDetail(RetryText()); };
  auto writeAborted = [&] {
    LogStatus("Data transfer aborted.");
    view.ModuleStatus = "Aborted.";
    MachineState = osRunModeDelay;
  };
  // Three sends of one request without a good reply end a MIN write.
  auto writeGivenUp = [&] {
    if (SendCount < kSendsWaitedFor) return false;
    CommResult = crCommFailure;
    MachineState = osRunModeDelay;
    return true;
  };
  switch (MachineState) {
    case osFinish:
      OnlineArmed = 0;
      SendCount = 0;
      view.EnableUnitOperations();
      view.WriteMinBtn.Caption = "Write";
      view.WriteProgress.Visible = false;
      HideGauge();
      ShowCommResult();
      break;

    case osOpenPort:
      view.DisableUnitOperations();
      view.WriteProgress.Visible = false;
      view.ModuleStatus.clear();
      if (PortBlocked()) break;
      BlockIndex = 0;
      if (HardwareInfo) HardwareInfo->TypeCode = 0;
      if (FirmwareInfo) FirmwareInfo->Data[0] = 0;
      OpenPortStep(osAwaitPort);
      break;
    case osAwaitPort:
      AwaitPortStep(OnlineFirstState(), false);
      if (MachineState == osMinProgram) view.WriteMinBtn.Caption = "Abort";
      break;

    // ---- write the clock ----
    case osRequestProgram:
      RequestMode("Change module to PROGRAM mode.", unitproto::UnitMode::Program, osAwaitProgram);
      break;
    case osAwaitProgram: AwaitProgramModeStep(osSendClock, osRunModeDelay); break;
    case osSendClock:
      BuildClockText();
      LogStatus("Updating the clock.");
      DetailText.clear();
      Request(UnitCommand::SetClock);
      MachineState = osAwaitClock;
      break;
    case osAwaitClock:
      Await(AwaitRule::TimeoutRule(UnitCommand::SetClock, osSendClock, osRunModeDelay), [&](int) {
        DetailText = "Clock updated.";
        SendCount = 0;
        CommResult = crReplyAccepted;
        MachineState = osRunModeDelay;
      });
      break;

    // ---- read the clock ----
    case osReadClock:
      LogStatus("Retrieving clock.");
      DetailText.clear();
      Request(UnitCommand::ReadClock);
      MachineState = osAwaitReadClock;
      break;
    case osAwaitReadClock:
      Await(AwaitRule::TimeoutRule(UnitCommand::ReadClock, osReadClock, osRunModeDelay), [&](int) {
        DetailText = "Clock updated.";
        CommResult = crReplyAccepted;
        MachineState = osRunModeDelay;
        TakeClockText();
        SendCount = 0;
      });
      break;

    // ---- the cellular status ----
    case osRequestStatus:
      RequestRecordHidingProgress(UnitCommand::ReadModuleStatus, "Requesting module status", osAwaitStatus,
                                  osRunModeDelay, 1);
      break;
    case osAwaitStatus:
      AwaitModuleStatusStep(osRequestStatus, false, [&] {
        LogDetail("Received module status");
        CommResult = crReplyAccepted;
        SendCount = 0;
        view.ModuleStatus = ReplyStatusText();
        MachineState = osRequestHardware;
      });
      break;
    case osRequestHardware:
      RequestRecordHidingProgress(UnitCommand::ReadHardwareConfig, "Requesting hardware configuration",
                                  osAwaitHardware, osRunModeDelay);
      break;
    case osAwaitHardware:
      AwaitHardwareStep(osRequestHardware, osShowCellPanels,
                        {.retryLineWhenLate = true, .failState = osRunModeDelay});
      break;
    case osShowCellPanels: {
      // A unit whose module takes a MIN and MDN shows their edits; the
      // others the indicator reference.
      const bool numbers = HardwareInfo && HardwareInfo->HardwareMajor == kMinMdnHardwareMajor;
      view.PhoneNumPanel.Visible = numbers;
      view.StatusPanel.Height = numbers ? 221 : 133;
      view.LedPattern.Visible = !numbers;
      view.IndicatorPanel.Visible = !numbers;
      view.LedText.Visible = !numbers;
      MachineState = osRunModeDelay;
      break;
    }

    // ---- the numbers read back after a MIN and MDN write ----
    case osReadBackProgram:
      RequestMode("Change module to PROGRAM mode.", unitproto::UnitMode::Program, osAwaitReadBackProgram);
      break;
    case osAwaitReadBackProgram: AwaitProgramModeStep(osReadBack, osRunModeDelay); break;
    case osReadBack:
      if (AbortRequest) {
        LogStatus("Data transfer aborted.");
        MachineState = osRunModeDelay;
      } else if (!writeGivenUp()) {
        view.CellMinEdit.Enabled = false;
        view.CellMdnEdit.Enabled = false;
        LogStatus("Waiting for cellphone data");
        Request(UnitCommand::ReadModuleStatus, 0, 0);
        MachineState = osAwaitReadBack;
      }
      break;
    case osAwaitReadBack:
      AwaitModuleStatusStep(osReadBack, true, [&] {
        view.ModuleStatus = ReplyStatusText();
        view.CellMinEdit.Enabled = true;
        view.CellMdnEdit.Enabled = true;
        view.CellMinEdit.Text = CellMin;
        view.CellMdnEdit.Text = CellMdn;
        CommResult = crReplyAccepted;
        MachineState = osRunModeDelay;
      });
      break;

    // ---- write the MIN and MDN ----
    case osMinProgram:
      RequestMode("Change module to PROGRAM mode.", unitproto::UnitMode::Program, osAwaitMinProgram);
      break;
    case osAwaitMinProgram: AwaitProgramModeStep(osWriteMin, osRunModeDelay); break;
    case osWriteMin:
      if (AbortRequest) {
        writeAborted();
        break;
      }
      if (writeGivenUp()) break;
      if (!FillMinMdnPayload()) {
        // Only whole numbers go to the module.
        platform::MessageBox("Write MIN", "The new MIN and MDN must have 10 digits each.", platform::MsgIcon::Error,
                             platform::mbOK);
        writeAborted();
        break;
      }
      view.ModuleStatus = "writing...\nplease wait";
      view.WriteMinBtn.Enabled = true;
      view.WriteMinBtn.Caption = "Abort";
      view.WriteProgress.Progress = 0;
      view.WriteProgress.Visible = true;
      LogStatus("Writing MIN");
      Request(UnitCommand::WriteMinMdn);
      MachineState = osAwaitWriteMin;
      break;
    case osAwaitWriteMin:
      // The count of sends goes on: a write that needed three sends skips the
      // progress requests.
      Await(
          AwaitRule::Resending(UnitCommand::WriteMinMdn, osWriteMin),
          [&](int) {
            DetailText = "MIN sent to cellphone";
            CommResult = crReplyAccepted;
            MachineState = osRequestProgress;
          },
          retryLine);
      break;
    case osRequestProgress:
      if (AbortRequest) {
        writeAborted();
      } else if (!writeGivenUp()) {
        LogStatus("Request MIN progress");
        Request(UnitCommand::ReadPortState);
        MachineState = osAwaitProgress;
      }
      break;
    case osAwaitProgress: {
      const int verdict = Await(
          AwaitRule::Resending(UnitCommand::ReadPortState, osRequestProgress),
          [&](int) {
            LogStatus(ReplyBuffer[unitproto::fbArg2] == kPortWriting ? "MIN Progress updated (WRITE)"
                                                                       : "MIN Progress updated (RESET)");
            SendCount = 0;
            CommResult = crReplyAccepted;
            MachineState = osProgressAnswered;
          },
          retryLine);
      if (verdict >= 0) ReplyDeadline = 0;
      break;
    }
    case osProgressAnswered:
      if (DeadlinePassed()) MachineState = osShowProgress;
      break;
    case osShowProgress: {
      ReplyDeadline = platform::TickMs() + kProgressPauseMs;
      MachineState = osProgressPause;
      const uint8_t state = ReplyBuffer[unitproto::fbArg2];
      ViewGauge& progress = view.WriteProgress;
      if (state == kPortFinished) {
        MachineState = osReadBackProgram;
      } else if (state == kPortWriting) {
        progress.Progress = progress.Progress + 1;
        if (progress.Progress > 110) progress.Progress = 5;
      } else {
        // The module resets.
        progress.Progress = progress.Progress + 1;
        if (progress.Progress < 30) progress.Progress = 30;
        if (progress.Progress > 118) progress.Progress = 50;
      }
      break;
    }
    case osProgressPause:
      if (DeadlinePassed()) MachineState = osRequestProgress;
      break;

    // ---- the event log ----
    case osStartEventLog:
      view.WriteProgress.Visible = false;
      if (view.EventSelectBox.ItemIndex < 0) view.EventSelectBox.ItemIndex = 0;
      EventLogDateLimit = EventLogLimitFor(view.EventSelectBox.ItemIndex, platform::Date());
      MachineState = osRequestLogBlock;
      break;
    case osRequestLogBlock:
      RequestRecordStep(UnitCommand::ReadEventLogBlock, "Requesting event log.", osAwaitLogBlock, osNextLogBlock,
                        uint8_t(PageIndex >> 8), uint8_t(PageIndex));
      break;
    case osAwaitLogBlock:
      Await(AwaitRule::Resending(UnitCommand::ReadEventLogBlock, osRequestLogBlock), [&](int) {
        TakeEventLogBlock();
        CommResult = crReplyAccepted;
        LogDetail("Received log data");
        PageIndex += 1;
        // The block number travels in 16 bits: the read ends before it
        // would wrap round to block 0 and read the log again.
        if (PageIndex > kLastBlockNumber) AbortRequest = 1;
        SendCount = 0;
        MachineState = osNextLogBlock;
      });
      break;
    case osNextLogBlock:
      if (SendCount > kSendsWaitedFor) CommResult = crCommFailure;
      MachineState = AbortRequest || SendCount > kSendsWaitedFor ? osClosePort : osRequestLogBlock;
      break;
    case osEraseLog:
      Request(UnitCommand::EraseEventLog, 0xFF, 0xFF);
      MachineState = osAwaitErase;
      break;
    case osAwaitErase:
      Await(AwaitRule::TimeoutRule(UnitCommand::EraseEventLog, osEraseLog, kFailureEnd), [&](int) {
        LogStatus("Erase Event Logs.");
        view.EventLogMemo.Clear();
        SendCount = 0;
        CommResult = crReplyAccepted;
        MachineState = osClosePort;
      });
      break;

    // ---- RUN mode, 3000 ms after the last exchange ----
    case osRunModeDelay:
      MachineState = osRequestRun;
      ReplyDeadline = platform::TickMs() + 3 * ReplyTimeout;
      SendCount = 0;
      break;
    case osRequestRun:
      if (!DeadlinePassed()) break;
      Request(UnitCommand::SetMode, uint8_t(unitproto::UnitMode::Run), 0);
      LogStatus("Change mode to RUN");
      MachineState = osAwaitRun;
      break;
    case osAwaitRun:
      CheckReplyTimeout();
      if (ReplyReady.load(std::memory_order_acquire)) {
        if (CheckReply(UnitCommand::SetMode) != unitproto::ReplyBad) {
          DetailText.clear();
          LogStatus("Mode Changed.");
          SendCount = 0;
          CommResult = crReplyAccepted;
          MachineState = osClosePort;
        } else {
          // A refused reply counts twice; the request goes again when its
          // deadline has passed.
          retryLine();
          SendCount += 1;
          CommResult = crCommFailure;
          MachineState = osRequestRun;
        }
      }
      if (SendCount > kSendsWaitedFor) {
        CommResult = crCommFailure;
        MachineState = osClosePort;
      }
      break;

    case osClosePort:
      ClosePort("Closing comm port");
      MachineState = osEnd;
      break;
    case osEnd:
      SendCount = 0;
      MachineState = osFinish;
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// The device status poll

void TPgmForm::RunDeviceStatus() {
  ProgramView& view = View();
  switch (MachineState) {
    case dsOpenPort: {
      // While the Program view is hidden the unit's USB port, when one is
      // known; else the port chosen in the view. Without a port the poll
      // ends at once, as when the port is blocked.
      const int port = !view.Visible && UnitUsbPort != 0 ? UnitUsbPort : 0;
      if (PortBlocked() || Owner().PortToOpen(port != 0 ? port : Owner().SerialPortNumber) == 0) {
        MachineState = dsClosePort;
        break;
      }
      BlockIndex = 0;
      OpenPortStep(dsAwaitPort, port);
      break;
    }
    case dsAwaitPort: AwaitPortStep(dsRequestStatus, false); break;

    case dsRequestStatus:
      if (AbortRequest || SendCount > kSendsWaitedFor) CellStatusValid = 0;
      RequestRecordStep(UnitCommand::ReadModuleStatus, "Requesting device status", dsAwaitStatus, kFailureEnd, 1);
      break;
    case dsAwaitStatus:
      AwaitModuleStatusStep(dsRequestStatus, false, [&] {
        LogDetail("Received cell status");
        SendCount = 0;
        CommResult = crReplyAccepted;
        MachineState = dsRequestHardware;
      });
      break;
    case dsRequestHardware:
      RequestRecordHidingProgress(UnitCommand::ReadHardwareConfig, "Requesting hardware configuration",
                                  dsAwaitHardware);
      break;
    case dsAwaitHardware: AwaitHardwareStep(dsRequestHardware, dsRequestFirmware, {}); break;
    case dsRequestFirmware:
      RequestRecordStep(UnitCommand::ReadFirmwareConfig, "Requesting firmware configuration", dsAwaitFirmware);
      break;
    case dsAwaitFirmware:
      AwaitFirmwareStep(dsRequestFirmware, dsShowDevice, {.retryLineWhenLate = true, .failState = kFailureEnd});
      break;
    case dsShowDevice:
      ShowDeviceInfo();
      MachineState = dsClosePort;
      break;

    default:  // the end, from any state it does not know
      if (SerialPortOpen) {
        ClosePort("Closing comm port");
        view.CommLabel.Caption = " ";
      }
      DeviceStatusArmed = 0;
      MachineState = dsDone;
      break;
  }
}

}  // namespace rb7
