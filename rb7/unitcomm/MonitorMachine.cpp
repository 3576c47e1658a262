// The monitor machine (operations 5 and 6): it opens the port, makes sure
// the unit is an Rb7 unit by its hardware record, shows the unit's serial
// number and versions, reads the unit's own 16 point records once, and then
// reads the 16 live point values 500 ms after each answer into the input
// grid, the output grid and the battery display, until the user stops it
// or the unit stops answering.
#include <cstring>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "platform/core/Clock.h"
#include "rb7/database/Database.h"
#include "rb7/unitcomm/MonitorDisplay.h"
#include "rb7/unitcomm/Pgm.h"

namespace rb7 {

using unitlink::AwaitRule;
using unitproto::UnitCommand;

namespace {

// The database block that holds the unit's point records.
constexpr int kPointRecordBlock = 6;
// Register requests sent without an answer before the monitor gives up.
constexpr int kUnansweredRegisterLimit = 10;
// The pause after each answer.
constexpr int kPollPauseMs = 500;

// Point value record k of a register reply's data.
struct PointValue {
  int value, state;
};
PointValue ValueOf(const uint8_t* data, int k) {
  const uint8_t* r = data + 8 * k;
  return {r[0] << 8 | r[1], r[2]};
}

}  // namespace

void TPgmForm::ShowBattery(int reading) {
  ProgramView& view = View();
  const BatteryDisplay b = BatteryFor(reading);
  view.BatteryPanel.Visible = b.shown;
  if (!b.shown) return;
  view.BatteryGauge.ForeColor = b.gaugeColor;
  view.BatteryGauge.Progress = b.progress;
  view.BattLevel.Caption = b.caption;
  ViewShape* marks[] = {&view.BattLevel1, &view.BattLevel2, &view.BattLevel3,
                        &view.BattLevel4, &view.BattLevel5, &view.BattLevel6};
  for (size_t i = 0; i < b.levels.size(); ++i) marks[i]->BrushColor = b.levels[i];
}

// State 72: the rows of the register reply's 16 point value records, with
// the names and kinds of the unit's own point records.
void TPgmForm::FillMonitorGrids() {
  const uint8_t* data = ReplyBuffer + unitproto::fbData;
  AlarmDbaseObject* point = TransferAlarm();
  if (!point || !MonitorPoints) return;
  if (PgmGrid* grid = View().MonitorInputGrid()) {
    for (int n = 1; n <= 12; ++n) {
      const PointValue pv = ValueOf(data, n - 1);
      point->CopyFrom(MonitorPoints[n - 1]);
      grid->SetCell(0, n, n > 10 ? " (" + std::to_string(n) + ")" : " Input " + std::to_string(n));
      if (point->Type == PointType::Unused) {
        for (int col = 1; col <= 3; ++col) grid->SetCell(col, n, " ");
        continue;
      }
      grid->SetCell(1, n, " " + point->Name);
      if (!point->Enabled) {
        grid->SetCell(2, n, " ");
        grid->SetCell(3, n, " disabled");
        continue;
      }
      // An intrusion input shows its security state as its value.
      grid->SetCell(2, n, point->Type == PointType::Intrusion ? IntrusionStateText(pv.value)
                                                               : " " + point->ValueText(pv.value));
      grid->SetCell(3, n, MonitorStatusText(point->Type, pv.state));
    }
  }
  // The battery reading: bytes 5-6 of the system alarm's record.
  ShowBattery(data[8 * 11 + 5] << 8 | data[8 * 11 + 6]);
  if (PgmGrid* grid = View().MonitorOutputGrid()) {
    for (int n = 1; n <= 4; ++n) {
      const PointValue pv = ValueOf(data, 11 + n);
      point->CopyFrom(MonitorPoints[11 + n]);
      grid->SetCell(0, n, " Output " + std::to_string(n));
      grid->SetCell(1, n, " " + point->Name);
      grid->SetCell(2, n, pv.value != 0 ? " On" : " Off");
    }
  }
}

void TPgmForm::RunMonitor() {
  ProgramView& view = View();
  auto aborted = [this](bool clearDetail) {
    LogStatus("Data transfer aborted.");
    if (clearDetail) DetailText.clear();
    MachineState = msClosePort;
  };
  switch (MachineState) {
    case msFinish:
      MonitorArmed = 0;
      SendCount = 0;
      view.EnableUnitOperations();
      HideGauge();
      ShowCommResult();
      break;

    case msOpenPort:
      if (PortBlocked()) break;
      view.DisableUnitOperations();
      BlockIndex = 0;
      if (HardwareInfo) HardwareInfo->TypeCode = 0;
      if (FirmwareInfo) FirmwareInfo->Data[0] = 0;
      OpenPortStep(msAwaitPort);
      break;
    case msAwaitPort: AwaitPortStep(msIdentify, true); break;

    case msIdentify:
      PageIndex = 0;
      MachineState = msRequestHardware;
      break;
    case msRequestHardware:
      RequestRecordHidingProgress(UnitCommand::ReadHardwareConfig, "Requesting hardware configuration",
                                  msAwaitHardware);
      break;
    case msAwaitHardware: AwaitHardwareStep(msRequestHardware, msRequestFirmware, {}); break;
    case msRequestFirmware:
      RequestRecordStep(UnitCommand::ReadFirmwareConfig, "Requesting firmware configuration", msAwaitFirmware);
      break;
    case msAwaitFirmware:
      AwaitFirmwareStep(msRequestFirmware, msShowDevice, {.retryLineWhenLate = true, .failState = kFailureEnd});
      break;
    case msShowDevice:
      ShowDeviceInfo();
      PageIndex = 0;
      MachineState = msRequestPoints;
      break;

    // The unit's own point records, once per start. The count of sends goes
    // on from the firmware request.
    case msRequestPoints:
      if (AbortRequest) {
        aborted(false);
      } else if (SendCount <= kSendsWaitedFor) {
        ResetMonitorInputGrid();
        BlockIndex = PageIndex + kPointRecordBlock;
        LogStatus("Waiting for packet #" + std::to_string(BlockIndex));
        Request(UnitCommand::ReadDatabaseBlock, uint8_t(BlockIndex >> 8), uint8_t(BlockIndex));
        MachineState = msAwaitPoints;
      } else {
        CommResult = crCommFailure;
        MachineState = msClosePort;
      }
      break;
    case msAwaitPoints:
      Await(AwaitRule::TimeoutRule(UnitCommand::ReadDatabaseBlock, msRequestPoints, kFailureEnd), [&](int verdict) {
        if (verdict == unitproto::ReplyGood && MonitorPoints) {
          for (int j = 0; j < 16; ++j) {
            std::memcpy(MonitorPoints[j].Record, ReplyBuffer + unitproto::fbData + 64 * j,
                        AlarmDbaseObject::kRecordSize);
            MonitorPoints[j].Decode();
          }
          StatusText = "Received packet #" + std::to_string(BlockIndex);
        }
        SendCount = 0;
        CommResult = crReplyAccepted;
        MachineState = msRequestRegisters;
      });
      break;

    // The poll loop.
    case msRequestRegisters: {
      if (AbortRequest) {
        aborted(true);
        break;
      }
      view.MonitorStartBtn.Enabled = true;  // it stops the monitor
      std::string line = "Requesting registers";
      if (SendCount > 0) line += " (" + std::to_string(SendCount) + ")";
      LogStatus(line);
      Request(UnitCommand::ReadRegisterBlock, uint8_t(PageIndex), 0);
      MachineState = msAwaitRegisters;
      break;
    }
    case msAwaitRegisters:
      if (AbortRequest) {
        aborted(true);
      } else if (DeadlinePassed()) {
        if (SendCount < kUnansweredRegisterLimit) {
          LogDetail(RetryText());
          MachineState = msRequestRegisters;
        } else {
          // A unit that stopped answering is a failure, whatever the last
          // exchange was.
          AddLogLine("Target failed to respond.");
          CancelButtonClick();
          CommResult = crCommFailure;
          MachineState = msClosePort;
        }
      } else if (ReplyReady.load(std::memory_order_acquire)) {
        if (CheckReply(UnitCommand::ReadRegisterBlock) != unitproto::ReplyBad) {
          DetailText = "Received registers";
          SendCount = 0;
          CommResult = crReplyAccepted;
          // A reply for another page is asked for again, not shown.
          MachineState = ReplyBuffer[unitproto::fbArg1] == PageIndex ? msShowRegisters : msRequestRegisters;
        } else {
          // A refused reply counts twice: once here, once by the resend.
          SendCount += 1;
          LogDetail(RetryText());
          CommResult = crCommFailure;
          MachineState = msRequestRegisters;
        }
      }
      break;
    case msShowRegisters:
      FillMonitorGrids();
      SendCount = 0;
      MachineState = msPause;
      break;
    case msPause:
      ReplyDeadline = platform::TickMs() + kPollPauseMs;
      MachineState = msAwaitPause;
      break;
    case msAwaitPause:
      if (DeadlinePassed()) MachineState = msRequestRegisters;
      break;

    case msClosePort:
      ClosePort("Closing comm port");
      MachineState = msEnd;
      break;
    case msEnd:
      SendCount = 0;
      MachineState = msFinish;
      break;
    default: break;
  }
}

}  // namespace rb7
