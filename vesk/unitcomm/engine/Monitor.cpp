#include "vesk/unitcomm/engine/Monitor.h"

#include <cstdio>
#include <cstring>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/RecordBytes.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"
#include "vesk/unitcomm/engine/PgmEngine.h"

using unitproto::UnitCommand;
using unitproto::fbArg1;
using unitproto::fbData;

AlarmDbaseObject MonitorPoints[16];

namespace {

// Texts of the unit travel in the 128 data bytes of a reply; a text that
// fills them has no terminating zero.
constexpr size_t kUnitTextRoom = 128;

// Interval between two polls of the monitored block.
constexpr int kPollIntervalMs = 500;

MonitorWindow* Side(PgmEngine& e) { return dynamic_cast<MonitorWindow*>(&e.Main()); }

// State 34: a note for every slot whose module differs from the database.
void CompareWithDatabase() {
  for (int i = 0; i < ModuleSlotCount; ++i) {
    if (!FirmwareInfo[i] || !ObjectTable[ObjectIndex::FirstModule + i]) continue;
    FirmwareConfig& fw = *FirmwareInfo[i];
    int databaseType = table::Module(i).ModuleType;
    if (fw.Bytes[0] == databaseType) {
      fw.ErrorText.clear();
    } else {
      fw.ErrorText = ModuleTypeNote(databaseType);
      fw.StatusText.clear();
    }
  }
}

void ShowModuleGrid(PgmEngine& e) {
  e.SetModuleGrid();
  e.FillModuleGrid();
  e.SetModuleRowHeights();
}

bool IsDigitalFamily(int type) {
  using namespace PointTypes;
  switch (type) {
    case DigitalInput: case RemoteDigital: case RemoteSite: case Watchdog: case PlcBit: case InternalStatus:
    case PlcBitWatch: case PlcRegisterWatch: case RemoteComm:
      return true;
    default:
      return false;
  }
}

bool IsAnalogFamily(int type) {
  using namespace PointTypes;
  switch (type) {
    case VoltageInput: case CurrentLoop: case RemoteAnalog: case RemotePower: case RfInput: case RemoteRssi:
    case PlcRegister:
      return true;
    default:
      return false;
  }
}

// The 16 rows of the monitor grid from the register block in RxFrame.
void DrawMonitorRows(PgmEngine& e) {
  PgmGrid* grid = e.Main().MonitorData();
  AlarmDbaseObject scratch;
  AlarmDbaseObject& point = TransferAlarm ? *TransferAlarm : scratch;
  const uint8_t* values = e.RxFrame + fbData;
  int protocol = ObjectTable[ObjectIndex::FirstBlock + e.MonitorBlock] ? table::Block(e.MonitorBlock).Protocol
                                                                         : BlockProtocols::None;
  for (int j = 1; j <= 16; ++j) {
    const int p = j - 1;
    const uint8_t* rec = values + 8 * p;
    point.CopyFrom(MonitorPoints[p]);
    const int raw = RecordBytes::GetU16(rec);
    const int state = rec[2];
    const int plcError = rec[4];
    std::string ref = " " + std::to_string(e.MonitorBlock) + "-" + std::to_string(j);
    std::string name, type, value, status;
    if (point.PointType == PointTypes::Unused) {
      name = value = status = " ";
      type = " not available";
    } else {
      name = " " + point.Name;
      type = " " + point.TypeText();
      value = " " + point.ValueText(raw);
      if (e.MonitorBlock == 0 && j >= 6) {
        status = " -";
      } else if (point.GroupEnable == 0) {
        value = " - -";
        status = " disabled";
      } else {
        status = PointStateText(point.PointType, state);
      }
    }
    if (plcError != 0 && point.GroupEnable != 0) status += PlcErrorText(plcError, protocol);
    if (!grid) continue;
    grid->SetCell(e.MonitorRowCol, j, ref);
    grid->SetCell(e.MonitorNameCol, j, name);
    grid->SetCell(e.MonitorTypeCol, j, type);
    grid->SetCell(e.MonitorValueCol, j, value);
    grid->SetCell(e.StatusCol, j, status);
  }
}

// The abort check of the waiting and polling states.
bool Aborted(PgmEngine& e, bool clearStatus, bool asStatus) {
  if (!e.AbortRequest) return false;
  if (asStatus) e.ShowStatus("Data transfer aborted.", true);
  else e.ShowActivity("Data transfer aborted.", true);
  if (clearStatus) e.pgmstatus.Caption.clear();
  e.State = MonitorState::Closing;
  return true;
}

// States 30/32 (request) and 31/33 (wait) of the two configuration reads.
void RequestConfig(PgmEngine& e, bool hardware) {
  if (Aborted(e, true, false)) return;
  std::string text = hardware ? "Requesting hardware configuration" : "Requesting firmware configuration";
  if (e.SendCount > (hardware ? 0 : 1)) text += " (" + std::to_string(e.SendCount) + ")";
  e.ShowActivity(text, true);
  e.SendRequest(hardware ? UnitCommand::ReadHardwareConfig : UnitCommand::ReadFirmwareConfig);
  e.State = hardware ? MonitorState::AwaitHardware : MonitorState::AwaitFirmware;
}

// A late configuration reply is asked for again without a message; a bad
// one with the retry text; more sends than the limit fail.
void AwaitConfig(PgmEngine& e, bool hardware) {
  const auto rule = PgmEngine::AwaitRule::Resending(
      hardware ? UnitCommand::ReadHardwareConfig : UnitCommand::ReadFirmwareConfig,
      hardware ? MonitorState::RequestHardware : MonitorState::RequestFirmware, MonitorState::Failed);
  e.AwaitReply(rule, [&e, hardware](int) {
    if (!hardware) {
      e.StoreFirmwareRecords();
      e.ShowStatus("Received firmware configuration", false);
      e.SendCount = 0;
      e.State = e.OnlineCommandCode == ocSystemInformation ? MonitorState::CompareModules : MonitorState::StartBlock;
      return;
    }
    e.StoreHardwareRecords();
    int type = HardwareInfo[0] ? HardwareInfo[0]->ModuleType : 0;
    if (type == ModuleTypes::M1) {
      e.ShowActivity("Received hardware configuration", true);
      e.SendCount = 0;
      e.State = MonitorState::RequestFirmware;
      return;
    }
    if (e.OnlineCommandCode == ocMonitor)
      if (MonitorWindow* side = Side(e)) side->StopMonitorButton();
    platform::MessageBox("Read Device Type", "Invalid device found.\nExpected Vantrel Vesk, model M7356.",
                         platform::MsgIcon::Error, platform::mbOK);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", unsigned(type));
    e.ShowActivity(std::string("Received invalid hardware configuration: 0x") + hex, true);
    e.State = MonitorState::Closing;
  });
}

// States 35 and 37: one module slot per tick; the loop ends after slot 15
// or once the sends of one request reach the limit.
void ModuleTextLoop(PgmEngine& e, bool status) {
  if (Aborted(e, false, false)) return;
  if (e.BlockIndex < 16 && e.SendCount < MaxSendAttempts) {
    const HardwareConfig* hw = HardwareInfo[e.BlockIndex];
    if (hw && hw->ModuleType != 0 && hw->HardwareVersionMajor != 255) {
      e.ShowStatus((status ? "Waiting for status packet #" : "Waiting for alarm packet #") +
                       std::to_string(e.BlockIndex),
                   true);
      e.SendRequest(status ? UnitCommand::ReadModuleStatus : UnitCommand::ReadModuleErrors,
                    uint8_t(e.BlockIndex));
      e.State = status ? MonitorState::AwaitStatus : MonitorState::AwaitErrors;
    } else {
      e.BlockIndex += 1;
    }
    return;
  }
  e.BlockIndex = 0;
  if (status) {
    e.State = MonitorState::ErrorLoop;
  } else {
    ShowModuleGrid(e);
    e.State = MonitorState::Closing;
  }
}

// States 36 and 38: a late or bad reply goes back to the loop with the
// retry text (the loop ends on the send limit itself).
void AwaitModuleText(PgmEngine& e, bool status) {
  const uint32_t loop = status ? MonitorState::StatusLoop : MonitorState::ErrorLoop;
  e.AwaitReply(
      PgmEngine::AwaitRule::Resending(status ? UnitCommand::ReadModuleStatus : UnitCommand::ReadModuleErrors, loop),
      [&e, status, loop](int) {
        std::string text = RecordBytes::ReadText(e.RxFrame + fbData, kUnitTextRoom);
        if (FirmwareConfig* fw = FirmwareInfo[e.BlockIndex]) (status ? fw->StatusText : fw->ErrorText) = text;
        e.ShowStatus(status ? "Received module status packet" : "Received module error packet", false);
        e.BlockIndex += 1;
        e.SendCount = 0;
        e.State = loop;
      },
      [&e] { e.ShowStatus(e.RetryText(), true); });
}

// State 50: the monitor grid and the definitions of the block's points.
void StartBlock(PgmEngine& e) {
  if (Aborted(e, false, true)) return;
  e.SetMonitorGrid();
  if (PgmEngine::MainFirmwareVersion() < 109) {
    for (int p = 0; p < 16; ++p) {
      int index = 16 * e.MonitorBlock + p;
      if (ObjectTable[ObjectIndex::FirstPoint + index]) MonitorPoints[p].CopyFrom(table::Point(index));
    }
    e.State = MonitorState::Poll;
    return;
  }
  e.BlockIndex = e.MonitorBlock + 8;  // the image block holding the block's point records
  e.ShowActivity("Waiting for packet #" + std::to_string(e.BlockIndex), true);
  e.SendRequest(UnitCommand::ReadDatabaseBlock, 0, uint8_t(e.BlockIndex));
  e.State = MonitorState::AwaitDefinitions;
}

// State 51: the time-out rule; a bad reply shows the retry text on the
// activity line; more sends than the limit fail.
void AwaitDefinitions(PgmEngine& e) {
  const auto rule =
      PgmEngine::AwaitRule::TimeoutRule(UnitCommand::ReadDatabaseBlock, MonitorState::StartBlock, MonitorState::Failed)
          .RetryOnActivityLine();
  e.AwaitReply(rule, [&e](int verdict) {
    if (verdict == unitproto::ReplyGood) {
      for (int p = 0; p < 16; ++p) {
        std::memcpy(MonitorPoints[p].Record, e.RxFrame + fbData + AlarmDbaseObject::RecordSize * p,
                    AlarmDbaseObject::RecordSize);
        MonitorPoints[p].Decode();
      }
      e.ShowActivity("Received packet #" + std::to_string(e.BlockIndex), false);
    }
    // The last-block mark: the definitions stay as they were.
    e.SendCount = 0;
    e.State = MonitorState::Poll;
  });
}

void Poll(PgmEngine& e) {
  if (Aborted(e, true, false)) return;
  if (e.MonitorBlockChanged) {
    e.MonitorBlockChanged = 0;
    e.State = MonitorState::StartBlock;
    return;
  }
  e.ShowActivity("Requesting register block #" + std::to_string(e.MonitorBlock), true);
  e.SendRequest(UnitCommand::ReadRegisterBlock, uint8_t(e.MonitorBlock), 0);
  e.State = MonitorState::AwaitValues;
}

void AwaitValues(PgmEngine& e) {
  if (Aborted(e, true, false)) return;
  if (e.DeadlinePassed()) {
    if (e.SendCount >= 3) {
      e.ShowStatus("Target failed to respond.", true);
      e.pgmstatus.Caption.clear();
      e.CloseBtnClick();
      e.State = MonitorState::Closing;
    } else {
      e.ShowStatus(e.RetryText(), true);
      e.State = MonitorState::Poll;
    }
  } else if (ReplyReady) {
    if (e.CheckReply(UnitCommand::ReadRegisterBlock) == unitproto::ReplyBad) {
      e.ShowStatus(e.RetryText(), true);
      e.State = MonitorState::Poll;
      return;
    }
    const int block = e.RxFrame[fbArg1];
    e.ShowStatus("Received register block #" + std::to_string(block), false);
    e.SendCount = 0;
    // A reply for another block (the block changed meanwhile) is not drawn.
    e.State = block == e.MonitorBlock ? MonitorState::DrawRows : MonitorState::Poll;
  }
}

}  // namespace

std::string ModuleTypeNote(int databaseType) {
  std::string code;
  switch (databaseType) {
    case ModuleTypes::M1: code = "M1"; break;
    case ModuleTypes::T1: code = "T1"; break;
    case ModuleTypes::D1: code = "D1"; break;
    case ModuleTypes::A1: code = "A1"; break;
    case ModuleTypes::P1: code = "P1"; break;
    case ModuleTypes::P2: code = "P2"; break;
    case ModuleTypes::B1: code = "B1"; break;
    default:
      if (databaseType >= ModuleTypes::W1 && databaseType <= ModuleTypes::W9)
        code = "W" + std::to_string(databaseType - ModuleTypes::W1 + 1);
      break;
  }
  return code.empty() ? std::string() : " " + code + " module in database";
}

std::string PointStateText(int pointType, int state) {
  const bool digital = IsDigitalFamily(pointType), analog = IsAnalogFamily(pointType);
  if (state & 0x80) return " Invalid";
  if (!digital && !analog) return " -";
  switch (state) {
    case 0: return " Idle";
    case 16: case 80: return digital ? " Alarming" : " Alarming - Lo";
    case 17: case 81: return digital ? " Alarming" : " Alarming - Hi";
    case 48: case 112: return digital ? " Acked" : " Acked - Lo";
    case 49: case 113: return digital ? " Acked" : " Acked - Hi";
    default: return " unknown";
  }
}

void RunMonitorStep(PgmEngine& e) {
  switch (e.State) {
    case MonitorState::Opening:
      e.Main().EnableUnitOperations(false);
      e.Main().EnableToolControls(false);
      if (PgmClockDialog* dialog = e.ClockDialog()) dialog->DisableButtons();
      e.Main().EnableMonitorStartBtn();
      e.BeginOpening();
      e.BlockIndex = 0;
      PgmEngine::ClearMainModuleType();
      e.AbortRequest = 0;
      e.XferProgressBar.Visible = false;
      e.XferProgressBar.Position = 0;
      e.XferLabel.Visible = false;
      e.State = MonitorState::AwaitOpen;
      break;
    case MonitorState::AwaitOpen:
      e.AwaitConnection(MonitorState::RequestHardware, MonitorState::Closed);
      break;
    case MonitorState::RequestHardware: RequestConfig(e, true); break;
    case MonitorState::AwaitHardware: AwaitConfig(e, true); break;
    case MonitorState::RequestFirmware: RequestConfig(e, false); break;
    case MonitorState::AwaitFirmware: AwaitConfig(e, false); break;
    case MonitorState::CompareModules:
      CompareWithDatabase();
      if (PgmEngine::MainFirmwareVersion() < 109) {
        ShowModuleGrid(e);
        e.State = MonitorState::Closing;
      } else {
        e.BlockIndex = 0;
        e.State = MonitorState::StatusLoop;
      }
      break;
    case MonitorState::StatusLoop: ModuleTextLoop(e, true); break;
    case MonitorState::AwaitStatus: AwaitModuleText(e, true); break;
    case MonitorState::ErrorLoop: ModuleTextLoop(e, false); break;
    case MonitorState::AwaitErrors: AwaitModuleText(e, false); break;
    case MonitorState::StartBlock: StartBlock(e); break;
    case MonitorState::AwaitDefinitions: AwaitDefinitions(e); break;
    case MonitorState::Poll: Poll(e); break;
    case MonitorState::AwaitValues: AwaitValues(e); break;
    case MonitorState::DrawRows:
      DrawMonitorRows(e);
      e.State = MonitorState::StartPause;
      e.SendCount = 0;
      break;
    case MonitorState::StartPause:
      e.Deadline = platform::TickMs() + kPollIntervalMs;
      e.State = MonitorState::Pause;
      break;
    case MonitorState::Pause:
      if (e.DeadlinePassed() || e.MonitorBlockChanged) e.State = MonitorState::Poll;
      break;
    case MonitorState::Closing:
      e.CloseConnection();
      e.State = MonitorState::Closed;
      break;
    case MonitorState::Closed:
      e.State = MonitorState::Idle;
      e.SendCount = 0;
      break;
    case MonitorState::Failed:
      e.CommunicationsFailure();
      break;
    case MonitorState::Idle:
    default:
      e.MonitorArmed = 0;
      e.SendCount = 0;
      e.Main().EnableUnitOperations(true);
      e.Main().EnableToolControls(true);
      if (PgmClockDialog* dialog = e.ClockDialog()) dialog->EnableButtons();
      e.MonitorBlockChanged = 0;
      break;
  }
}

void InstallMonitorMachine(PgmEngine& engine) {
  engine.RunMonitor = [&engine] { RunMonitorStep(engine); };
}
