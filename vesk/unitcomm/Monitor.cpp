#include "vesk/unitcomm/Monitor.h"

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
#include "vesk/unitcomm/Pgm.h"
#include "vesk/unitcomm/Timeform.h"

using unitproto::UnitCommand;
using unitproto::fbArg1;
using unitproto::fbData;

AlarmDbaseObject MonitorPoints[16];

namespace {

constexpr uint8_t Cmd(UnitCommand c) { return uint8_t(c); }

// Texts of the unit travel in the 128 data bytes of a reply; a text that
// fills them has no terminating zero.
constexpr size_t kUnitTextRoom = 128;

// Interval between two polls of the monitored block.
constexpr int kPollIntervalMs = 500;

MonitorWindow* Side(TPgmForm& e) { return dynamic_cast<MonitorWindow*>(&e.Main()); }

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

void ShowModuleGrid(TPgmForm& e) {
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
void DrawMonitorRows(TPgmForm& e) {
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
bool Aborted(TPgmForm& e, bool clearStatus, bool asStatus) {
  if (!e.AbortRequest) return false;
  if (asStatus) e.ShowStatus("Data transfer aborted.", true);
  else e.ShowActivity("Data transfer aborted.", true);
  if (clearStatus) e.pgmstatus.Caption.clear();
  e.State = 100;
  return true;
}

// The end of the tick in the states that wait for a configuration reply or
// the point definitions.
void LimitCheck(TPgmForm& e) {
  if (e.SendCount > MaxSendAttempts) e.State = 110;
}

// States 30/32 (request) and 31/33 (wait) of the two configuration reads.
void RequestConfig(TPgmForm& e, bool hardware) {
  if (Aborted(e, true, false)) return;
  std::string text = hardware ? "Requesting hardware configuration" : "Requesting firmware configuration";
  if (e.SendCount > (hardware ? 0 : 1)) text += " (" + std::to_string(e.SendCount) + ")";
  e.ShowActivity(text, true);
  e.SendRequest(Cmd(hardware ? UnitCommand::ReadHardwareConfig : UnitCommand::ReadFirmwareConfig));
  e.State += 1;
}

void AwaitConfig(TPgmForm& e, bool hardware) {
  const uint32_t resend = e.State - 1;
  if (e.DeadlinePassed()) {
    e.State = resend;  // sent again without a message
  } else if (ReplyReady) {
    UnitCommand request = hardware ? UnitCommand::ReadHardwareConfig : UnitCommand::ReadFirmwareConfig;
    if (e.CheckReply(Cmd(request)) == unitproto::ReplyBad) {
      e.ShowStatus(e.RetryText(), true);
      e.State = resend;
    } else if (hardware) {
      e.StoreHardwareRecords();
      int type = HardwareInfo[0] ? HardwareInfo[0]->ModuleType : 0;
      if (type == ModuleTypes::M1) {
        e.ShowActivity("Received hardware configuration", true);
        e.SendCount = 0;
        e.State = 32;
      } else {
        if (e.OnlineCommandCode == ocMonitor)
          if (MonitorWindow* side = Side(e)) side->StopMonitorButton();
        platform::MessageBox("Read Device Type", "Invalid device found.\nExpected Vantrel Vesk, model M7356.",
                             platform::MsgIcon::Error, platform::mbOK);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", unsigned(type));
        e.ShowActivity(std::string("Received invalid hardware configuration: 0x") + hex, true);
        e.State = 100;
      }
    } else {
      e.StoreFirmwareRecords();
      e.ShowStatus("Received firmware configuration", false);
      e.SendCount = 0;
      e.State = e.OnlineCommandCode == ocSystemInformation ? 34 : 50;
    }
  }
  LimitCheck(e);
}

// States 35 and 37: one module slot per tick; the loop ends after slot 15
// or once the sends of one request reach the limit.
void ModuleTextLoop(TPgmForm& e, bool status) {
  if (Aborted(e, false, false)) return;
  if (e.BlockIndex < 16 && e.SendCount < MaxSendAttempts) {
    const HardwareConfig* hw = HardwareInfo[e.BlockIndex];
    if (hw && hw->ModuleType != 0 && hw->HardwareVersionMajor != 255) {
      e.ShowStatus((status ? "Waiting for status packet #" : "Waiting for alarm packet #") +
                       std::to_string(e.BlockIndex),
                   true);
      e.SendRequest(Cmd(status ? UnitCommand::ReadModuleStatus : UnitCommand::ReadModuleErrors),
                    uint8_t(e.BlockIndex));
      e.State += 1;
    } else {
      e.BlockIndex += 1;
    }
    return;
  }
  e.BlockIndex = 0;
  if (status) {
    e.State = 37;
  } else {
    ShowModuleGrid(e);
    e.State = 100;
  }
}

// States 36 and 38.
void AwaitModuleText(TPgmForm& e, bool status) {
  const uint32_t loop = e.State - 1;
  if (e.DeadlinePassed()) {
    e.ShowStatus(e.RetryText(), true);
    e.State = loop;
  } else if (ReplyReady) {
    UnitCommand request = status ? UnitCommand::ReadModuleStatus : UnitCommand::ReadModuleErrors;
    if (e.CheckReply(Cmd(request)) == unitproto::ReplyBad) {
      e.ShowStatus(e.RetryText(), true);
      e.State = loop;
      return;
    }
    std::string text = RecordBytes::ReadText(e.RxFrame + fbData, kUnitTextRoom);
    if (FirmwareConfig* fw = FirmwareInfo[e.BlockIndex]) (status ? fw->StatusText : fw->ErrorText) = text;
    e.ShowStatus(status ? "Received module status packet" : "Received module error packet", false);
    e.BlockIndex += 1;
    e.SendCount = 0;
    e.State = loop;
  }
}

// State 50: the monitor grid and the definitions of the block's points.
void StartBlock(TPgmForm& e) {
  if (Aborted(e, false, true)) return;
  e.SetMonitorGrid();
  if (TPgmForm::MainFirmwareVersion() < 109) {
    for (int p = 0; p < 16; ++p) {
      int index = 16 * e.MonitorBlock + p;
      if (ObjectTable[ObjectIndex::FirstPoint + index]) MonitorPoints[p].CopyFrom(table::Point(index));
    }
    e.State = 70;
    return;
  }
  e.BlockIndex = e.MonitorBlock + 8;  // the image block holding the block's point records
  e.ShowActivity("Waiting for packet #" + std::to_string(e.BlockIndex), true);
  e.SendRequest(Cmd(UnitCommand::ReadDatabaseBlock), 0, uint8_t(e.BlockIndex));
  e.State = 51;
}

void AwaitDefinitions(TPgmForm& e) {
  e.CheckReplyTimeout();
  if (ReplyReady) {
    switch (e.CheckReply(Cmd(UnitCommand::ReadDatabaseBlock))) {
      case unitproto::ReplyGood:
        for (int p = 0; p < 16; ++p) {
          std::memcpy(MonitorPoints[p].Record, e.RxFrame + fbData + AlarmDbaseObject::RecordSize * p,
                      AlarmDbaseObject::RecordSize);
          MonitorPoints[p].Decode();
        }
        e.ShowActivity("Received packet #" + std::to_string(e.BlockIndex), false);
        e.SendCount = 0;
        e.State = 70;
        break;
      case unitproto::ReplyLastBlock:  // the definitions stay as they were
        e.SendCount = 0;
        e.State = 70;
        break;
      default:
        e.ShowActivity(e.RetryText(), true);
        e.State = 50;
        break;
    }
  }
  LimitCheck(e);
}

void Poll(TPgmForm& e) {
  if (Aborted(e, true, false)) return;
  if (e.MonitorBlockChanged) {
    e.MonitorBlockChanged = 0;
    e.State = 50;
    return;
  }
  e.ShowActivity("Requesting register block #" + std::to_string(e.MonitorBlock), true);
  e.SendRequest(Cmd(UnitCommand::ReadRegisterBlock), uint8_t(e.MonitorBlock), 0);
  e.State = 71;
}

void AwaitValues(TPgmForm& e) {
  if (Aborted(e, true, false)) return;
  if (e.DeadlinePassed()) {
    if (e.SendCount >= 3) {
      e.ShowStatus("Target failed to respond.", true);
      e.pgmstatus.Caption.clear();
      e.CloseBtnClick();
      e.State = 100;
    } else {
      e.ShowStatus(e.RetryText(), true);
      e.State = 70;
    }
  } else if (ReplyReady) {
    if (e.CheckReply(Cmd(UnitCommand::ReadRegisterBlock)) == unitproto::ReplyBad) {
      e.ShowStatus(e.RetryText(), true);
      e.State = 70;
      return;
    }
    const int block = e.RxFrame[fbArg1];
    e.ShowStatus("Received register block #" + std::to_string(block), false);
    e.SendCount = 0;
    // A reply for another block (the block changed meanwhile) is not drawn.
    e.State = block == e.MonitorBlock ? 72 : 70;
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

void RunMonitorStep(TPgmForm& e) {
  switch (e.State) {
    case 1:
      e.Main().EnableUnitOperations(false);
      e.Main().EnableToolControls(false);
      if (SystemTimeForm) SystemTimeForm->DisableButtons();
      e.Main().EnableMonitorStartBtn();
      e.OpenConnection();
      e.pgmstatus.Caption.clear();
      e.SendCount = 0;
      e.BlockIndex = 0;
      if (HardwareInfo[0]) HardwareInfo[0]->ModuleType = 0;
      if (FirmwareInfo[0]) FirmwareInfo[0]->Bytes[0] = 0;
      e.AbortRequest = 0;
      e.XferProgressBar.Visible = false;
      e.XferProgressBar.Position = 0;
      e.XferLabel.Visible = false;
      e.Deadline = platform::TickMs() + e.ReplyTimeout;
      e.State = 2;
      break;
    case 2:
      if (e.ConnectionUp()) {
        e.State = 30;
      } else if (e.DeadlinePassed()) {
        if (MainForm->SerialPortNumber < kPortChoiceInternet)
          e.ShowActivity("Error opening comm port " + std::to_string(MainForm->SerialPortNumber), true);
        e.State = 101;
      }
      break;
    case 30: RequestConfig(e, true); break;
    case 31: AwaitConfig(e, true); break;
    case 32: RequestConfig(e, false); break;
    case 33: AwaitConfig(e, false); break;
    case 34:
      CompareWithDatabase();
      if (TPgmForm::MainFirmwareVersion() < 109) {
        ShowModuleGrid(e);
        e.State = 100;
      } else {
        e.BlockIndex = 0;
        e.State = 35;
      }
      break;
    case 35: ModuleTextLoop(e, true); break;
    case 36: AwaitModuleText(e, true); break;
    case 37: ModuleTextLoop(e, false); break;
    case 38: AwaitModuleText(e, false); break;
    case 50: StartBlock(e); break;
    case 51: AwaitDefinitions(e); break;
    case 70: Poll(e); break;
    case 71: AwaitValues(e); break;
    case 72:
      DrawMonitorRows(e);
      e.State = 80;
      e.SendCount = 0;
      break;
    case 80:
      e.Deadline = platform::TickMs() + kPollIntervalMs;
      e.State = 81;
      break;
    case 81:
      if (e.DeadlinePassed() || e.MonitorBlockChanged) e.State = 70;
      break;
    case 100:
      e.CloseConnection();
      e.State = 101;
      break;
    case 101:
      e.State = 0;
      e.SendCount = 0;
      break;
    case 110:
      e.CommunicationsFailure();
      break;
    case 0:
    default:
      e.MonitorArmed = 0;
      e.SendCount = 0;
      e.Main().EnableUnitOperations(true);
      e.Main().EnableToolControls(true);
      if (SystemTimeForm) SystemTimeForm->EnableButtons();
      e.MonitorBlockChanged = 0;
      break;
  }
}

void InstallMonitorMachine(TPgmForm& engine) {
  engine.RunMonitor = [&engine] { RunMonitorStep(engine); };
}
