// The steps the send and receive machines share: opening the port, PROGRAM
// mode, the unit's hardware and firmware records, RUN mode at the good and
// at the failure end, and the finishing step.
#include <cstring>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "rb7/database/Database.h"
#include "rb7/unitcomm/Pgm.h"

namespace rb7 {

using unitlink::AwaitRule;
using unitproto::UnitCommand;

namespace {
// The Rb7 unit's hardware record type.
constexpr uint8_t kRb7UnitType = 32;
}  // namespace

bool TPgmForm::PortBlocked() const { return UsbScanPending || UsbOpenFailed.load(std::memory_order_acquire); }

void TPgmForm::OpenPortStep(uint32_t next, int port) {
  if (PortBlocked()) return;
  OpenSerialPort(port != 0 ? port : Owner().SerialPortNumber);
  DetailText.clear();
  SendCount = 0;
  ReplyDeadline = platform::TickMs() + ReplyTimeout;
  MachineState = next;
}

void TPgmForm::AwaitPortStep(uint32_t next, bool portOpenResult) {
  if (SerialPortOpen) {
    ShowConnected();
    if (portOpenResult) CommResult = crPortOpen;
    MachineState = next;
  } else if (DeadlinePassed() || openedPort_ == 0) {
    // Without a port chosen none was opened: the operation fails at once,
    // as one whose port does not open.
    LogStatus("Error opening comm port " + std::to_string(openedPort_));
    CommResult = crPortNotOpened;
    MachineState = kFailureEnd;
  }
}

void TPgmForm::RequestMode(const char* line, unitproto::UnitMode mode, uint32_t next) {
  LogStatus(line);
  Request(UnitCommand::SetMode, uint8_t(mode), 0);
  MachineState = next;
}

void TPgmForm::AwaitProgramModeStep(uint32_t next, uint32_t failState) {
  Await(AwaitRule::TimeoutRule(UnitCommand::SetMode, MachineState - 1, failState), [&](int) {
    if (ReplyBuffer[unitproto::fbArg1] == 1) {
      LogDetail("Program mode initiated.");
      SendCount = 0;
      MachineState = next;
      CommResult = crReplyAccepted;
    } else {
      LogDetail("Target is not ready.");
      MachineState -= 1;
      CommResult = crCommFailure;
    }
  });
}

void TPgmForm::RequestRecordStep(uint8_t request, const char* text, uint32_t next, uint32_t failState,
                                 uint8_t arg1, uint8_t arg2) {
  if (AbortRequest || SendCount > kSendsWaitedFor) {
    if (SendCount > kSendsWaitedFor) CommResult = crCommFailure;
    LogStatus("Data transfer aborted.");
    DetailText.clear();
    MachineState = failState;
    return;
  }
  std::string line = text;
  if (SendCount > 0) line += " (" + std::to_string(SendCount) + ")";
  LogStatus(line);
  Request(request, arg1, arg2);
  MachineState = next;
}

void TPgmForm::RequestRecordHidingProgress(uint8_t request, const char* text, uint32_t next, uint32_t failState,
                                           uint8_t arg1) {
  if (!AbortRequest && SendCount <= kSendsWaitedFor) View().WriteProgress.Visible = false;
  RequestRecordStep(request, text, next, failState, arg1);
}

void TPgmForm::AwaitHardwareStep(uint32_t request, uint32_t next, const RecordWait& wait) {
  // Late: the request again; without a failure state four unanswered
  // requests end in the request state.
  auto late = [&] {
    if (wait.retryLineWhenLate) LogDetail(RetryText());
  };
  Await(AwaitRule::Resending(UnitCommand::ReadHardwareConfig, request, wait.failState), [&](int) {
    const uint8_t* reply = ReplyBuffer;
    if (wait.showCount)
      View().CountBad.Caption = std::to_string(reply[unitproto::fbArg1] * 256 + reply[unitproto::fbArg2]);
    const uint8_t* record = reply + unitproto::fbData;
    if (HardwareInfo) {
      HardwareInfo->TypeCode = record[0];
      HardwareInfo->HardwareMajor = record[1];
      HardwareInfo->HardwareMinor = record[2];
      HardwareInfo->SerialNumber =
          uint32_t(record[3]) << 24 | uint32_t(record[4]) << 16 | uint32_t(record[5]) << 8 | record[6];
      HardwareInfo->Spare = record[7];
    }
    SendCount = 0;
    if (record[0] == kRb7UnitType) {
      LogDetail("Received hardware configuration");
      MachineState = next;
      CommResult = crReplyAccepted;
      return;
    }
    platform::MessageBox("Read Device Type", "Invalid device found.\nExpecting a Vantrel Rb7, model M7352.",
                         platform::MsgIcon::Error, platform::mbOK);
    LogDetail("Received invalid hardware configuration");
    MachineState = kFailureEnd;
  }, late);
}

void TPgmForm::AwaitFirmwareStep(uint32_t request, uint32_t next, const RecordWait& wait) {
  Await(
      AwaitRule::Resending(UnitCommand::ReadFirmwareConfig, request, wait.failState),
      [&](int) {
        const uint8_t* reply = ReplyBuffer;
        if (wait.showCount)
          View().CountGarbage.Caption = std::to_string(reply[unitproto::fbArg1] * 256 + reply[unitproto::fbArg2]);
        if (FirmwareInfo) {
          std::memcpy(FirmwareInfo->Data, reply + unitproto::fbData, sizeof FirmwareInfo->Data);
          FirmwareInfo->Text[0].clear();
        }
        // The send count goes on: the next request has the sends left.
        DetailText = "Received firmware configuration";
        MachineState = next;
        CommResult = crReplyAccepted;
      },
      [&] {
        if (wait.retryLineWhenLate) LogDetail(RetryText());
      });
}

void TPgmForm::AwaitRunModeStep(uint32_t next) {
  Await(AwaitRule::TimeoutRule(UnitCommand::SetMode, MachineState - 1, kFailureEnd), [&](int) {
    DetailText.clear();
    LogStatus("Mode Changed.");
    ReplyDeadline = platform::TickMs() + ReplyTimeout;
    SendCount = 0;
    MachineState = next;
    CommResult = crReplyAccepted;
  });
}

void TPgmForm::AwaitFailRunModeStep(uint32_t next) {
  // Whatever comes back ends the wait; a unit that stays silent is not
  // waited for once the request has gone out four times.
  CheckReplyTimeout();
  if (ReplyReady.load(std::memory_order_acquire)) {
    TakeReply();
    MachineState = next;
    CommResult = crCommFailure;
  } else if (SendCount > kSendsWaitedFor) {
    MachineState = next;
    CommResult = crCommFailure;
  }
}

void TPgmForm::FinishTransfer(uint8_t& armed) {
  armed = 0;
  if (HardwareInfo) HardwareInfo->TypeCode = 0;
  if (FirmwareInfo) FirmwareInfo->Data[0] = 0;
  View().EnableUnitOperations();
  HideGauge();
  ShowCommResult();
}

}  // namespace rb7
