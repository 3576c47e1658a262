#include "vesk/shell/PlcModuleRules.h"

#include "vesk/database/EditorState.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"

namespace {

namespace P = BlockProtocols;
namespace K = BlockKinds;

bool IsBitKind(int kind) { return kind == K::Bit || kind == K::BitArray; }

}  // namespace

// ---- Blocks and their points ---------------------------------------------

int OwnerModuleType(const AlmBlockDbaseObject& block) {
  return block.ModuleSlot >= 0 && block.ModuleSlot < table::SlotCount ? table::Module(block.ModuleSlot).ModuleType : 0;
}

int BlockModuleType(int block) {
  return block == 0 ? table::Module(0).ModuleType : OwnerModuleType(table::Block(block));
}

std::string BlockKindText(int kind) {
  switch (kind) {
    case K::Bit: return "bit";
    case K::Analog: return "analog";
    case K::BitArray: return "bit array";
    case K::Unused: return "unused";
    default: return "***";
  }
}

bool KindClassChanges(int block, int oldKind, int newKind) {
  if (block <= 0 || oldKind == newKind) return false;
  if (IsBitKind(oldKind)) return newKind == K::Analog || newKind == K::Unused;
  return oldKind == K::Analog || oldKind == K::Unused;
}

bool PointFitsKind(int pointType, int kind) {
  using namespace PointTypes;
  if (IsBitKind(kind)) return pointType == PlcBit || pointType == PlcBitWatch;
  if (kind == K::Analog) return pointType == PlcRegister || pointType == PlcTotalizer || pointType == PlcRegisterWatch;
  if (kind == K::Unused) return pointType == Unused;
  return true;
}

int PointTypeForKind(int kind) {
  if (IsBitKind(kind)) return PointTypes::PlcBit;
  if (kind == K::Analog) return PointTypes::PlcRegister;
  return PointTypes::Unused;
}

bool BlockHasConflictingPoint(int block, int kind) {
  for (int k = 0; k < 16; ++k)
    if (!PointFitsKind(table::Point(16 * block + k).PointType, kind)) return true;
  return false;
}

void RetypeConflictingPoints(int block, int kind) {
  for (int k = 0; k < 16; ++k) {
    const int i = 16 * block + k;
    AlarmDbaseObject& point = table::Point(i);
    if (PointFitsKind(point.PointType, kind)) continue;
    point.SetType(PointTypeForKind(kind), i, 0);
    // SetType encodes without the changed flag: the flag tells of it here.
    MainForm->Changed = 1;
    point.Encode(&MainForm->Changed);
  }
}

std::string TypeChangedQuestion(int block) {
  const std::string b = std::to_string(block);
  return "This change will overwrite alarms " + b + "-1 to " + b + "-16.  Continue?";
}

// ---- P1 module page --------------------------------------------------------

int P1ProtocolCode(P1Button button, bool rs485) {
  const int port = rs485 ? P::Rs485 : 0;
  switch (button) {
    case P1Button::RtuSlave: return P::RtuSlave | port;
    case P1Button::TcpSlave: return P::TcpSlave;
    case P1Button::RtuMaster: return P::RtuMaster | port;
    case P1Button::TcpMaster: return P::TcpMaster;
    case P1Button::Plc5: return P::Df1Plc5 | port;
    case P1Button::Slc500: return P::Df1Slc500 | port;
  }
  return P::RtuSlave;
}

P1Button P1ButtonOf(int code) {
  if (IsDf1Protocol(code)) return (code & 3) == 2 ? P1Button::Plc5 : P1Button::Slc500;
  if (IsMasterProtocol(code)) return IsTcpProtocol(code) ? P1Button::TcpMaster : P1Button::RtuMaster;
  return IsTcpProtocol(code) ? P1Button::TcpSlave : P1Button::RtuSlave;
}

P1PortView P1PortViewOf(int code) {
  P1PortView v;
  v.Serial = !IsTcpProtocol(code);
  v.Rs485 = v.Serial && (code & P::Rs485) != 0;
  v.Checksum = IsDf1Protocol(code);
  v.Timers = IsMasterProtocol(code);
  v.Retries = v.Timers && v.Serial;
  return v;
}

void GiveBlocksSlaveAddress() {
  const int unitId = table::Block(0).UnitId;
  const GeneralDbaseObject& g = table::General();
  for (int b = 0; b < table::BlockCount; ++b) {
    AlmBlockDbaseObject& block = table::Block(b);
    block.UnitId = unitId;
    for (int k = 0; k < 4; ++k) block.PlcIp[k] = g.PlcIp[k];
  }
}

void ApplyP1ProtocolToBlocks(int current, int code) {
  if (!IsMasterProtocol(current) && IsMasterProtocol(code)) {
    table::Block(0).RegisterType = 255;
    table::Block(0).Kind = K::Unused;
  }
  for (int b = 0; b < table::BlockCount; ++b) {
    AlmBlockDbaseObject& block = table::Block(b);
    const int t = OwnerModuleType(block);
    if (IsMasterProtocol(code)) {
      if (t != ModuleTypes::M1 && t != ModuleTypes::P1 && t != ModuleTypes::P2) {
        block.RegisterType = 255;
        block.Kind = K::Unused;
      }
    } else {
      block.StartRegister = 16 * b;
      if (t == ModuleTypes::M1 || t == ModuleTypes::A1) {
        block.RegisterType = 4;
        block.Kind = K::Analog;
      } else if ((t >= ModuleTypes::W1 && t <= ModuleTypes::W9) || t == ModuleTypes::T1 || t == ModuleTypes::D1 ||
                 t == 96 || t == 112) {
        block.RegisterType = 0;
        block.Kind = K::Bit;
      }
    }
    // DF1 addresses name files, Modbus addresses register types.
    if (IsDf1Protocol(code)) {
      if (block.RegisterType == 3 || block.RegisterType == 4) {
        block.RegisterType = 'N';
      } else if (block.RegisterType == 0 || block.RegisterType == 1) {
        block.RegisterType = 'B';
        block.FileNumber = 10;
      }
    } else if (block.RegisterType == 'N') {
      block.RegisterType = 4;
    } else if (block.RegisterType == 'I' || block.RegisterType == 'O' || block.RegisterType == 'B') {
      block.RegisterType = 0;
    }
    block.Encode(&MainForm->Changed);
  }
}

// ---- P2 module page --------------------------------------------------------

SerialPanelView SerialPanelViewOf(int protocol) {
  SerialPanelView v;
  switch (protocol) {
    case P::RtuSlave:
      v.Settings = v.SlaveId = true;
      v.SlaveIdCaption = "Unit ID";
      break;
    case P::RtuMaster:
      v.Settings = v.Timers = true;
      break;
    case P::Df1Plc5:
      v.Settings = v.Timers = v.SlaveId = v.Checksum = true;
      v.SlaveIdCaption = "Node Num";
      break;
    default:
      break;
  }
  return v;
}

SerialButtons SerialButtonsEnabled(int other) {
  SerialButtons b;
  b.RtuSlave = other != P::RtuSlave;
  b.RtuMaster = other != P::RtuMaster;
  b.Df1 = other != P::Df1Plc5;
  return b;
}

std::string P2PollingText(int protocol) {
  switch (protocol) {
    case P::RtuSlave: return "Modbus RTU Slave";
    case P::RtuMaster: return "Modbus RTU Master";
    case P::Df1Plc5: return "AB DF1 - PLC5";
    case P::Df1Slc500: return "AB DF1 - SLC500";
    case P::TcpSlave: return "Modbus TCP Slave";
    case P::EtherNetIp: return "EtherNet/IP Adapter";
    case P::TcpMaster: return "Modbus TCP Master";
    default: return " - ";
  }
}

std::string P2StartText(int b, bool altAddr) {
  const AlmBlockDbaseObject& block = table::Block(b);
  std::string text = block.BlockAddressText(16 * b);
  if (block.Kind == K::BitArray && (block.Protocol == P::RtuSlave || block.Protocol == P::TcpSlave)) {
    // The slave serves a bit array both as one register of the block of
    // registers from 40513 and as the block's own register.
    const int other = altAddr ? 16 * b + 40001 : b + 40513;
    text += " (and " + std::to_string(other) + ")";
  }
  return text;
}

bool IsContinuation(int b, int pageSlot) {
  if (b <= 0 || b >= table::BlockCount) return false;
  const AlmBlockDbaseObject& block = table::Block(b);
  return block.Protocol == P::None && block.ModuleSlot == pageSlot && table::Block(b - 1).Protocol != P::None;
}

int ContinuationAdvance(int protocol, int kind, int fileNumber) {
  if (IsMasterProtocol(protocol)) {
    if (kind == K::BitArray) return 1;
    if (kind == K::Analog) return 16;
    return protocol == P::Df1Plc5 || protocol == P::Df1Slc500 ? 1 : 16;
  }
  if (protocol == P::EtherNetIp) {
    if (kind == K::Analog) return 16;
    return fileNumber >= 301 && fileNumber <= 316 ? 16 : 1;
  }
  return 16;
}

void ConvertP1ToP2(int slot) {
  GeneralDbaseObject& g = table::General();
  ExpandDbaseObject& m = table::Module(slot);
  g.CipAssembly = 110;
  g.TcpSlaveAvailable = 1;
  g.TcpMasterAvailable = 1;
  g.Rs232Protocol = g.Rs485Protocol = P::None;
  g.EthernetFlag = 0;

  const int c = m.Byte9;
  int& port = (c & P::Rs485) ? g.Rs485Protocol : g.Rs232Protocol;
  switch (c & ~P::Rs485) {
    case P::RtuSlave: port = P::RtuSlave; break;
    case P::RtuMaster: port = P::RtuMaster; break;
    case P::Df1Plc5:
    case P::Df1Slc500: port = P::Df1Plc5; break;  // the port's DF1 master serves both
    case P::TcpSlave:
    case P::TcpMaster: g.EthernetFlag = 1; break;
    default: break;
  }

  // Both serial ports take the P1's serial settings.
  g.Rs232Baud = g.Rs485Baud = m.Byte13;
  g.Rs232Checksum = g.Rs485Checksum = m.Byte11;
  g.Rs232PollInterval = g.Rs485PollInterval = m.Value5;
  g.Rs232Parity = g.Rs485Parity = m.Byte10;
  g.Rs232Retries = g.Rs485Retries = m.Byte12;
  g.Rs232PollTimeout = g.Rs485PollTimeout = m.Value3;

  g.SenderAddress = g.SenderName;
  g.EmailServer = std::to_string(g.EmailServerIp[0]) + "." + std::to_string(g.EmailServerIp[1]) + "." +
                  std::to_string(g.EmailServerIp[2]) + "." + std::to_string(g.EmailServerIp[3]);
  g.EmailUser.clear();
  g.EmailPassword.clear();
  g.WebUser.clear();
  g.WebPassword.clear();

  g.SmtpPort = 25;
  g.ModbusTcpPort = 502;
  g.WebPort = 80;
  const int dns[4] = {192, 168, 0, 1};
  for (int k = 0; k < 4; ++k) {
    g.Dns[k] = dns[k];
    g.WebIp[k] = g.PlcIp[k];
    g.WebMask[k] = g.PlcMask[k];
    g.WebGateway[k] = g.PlcGateway[k];
  }
  g.TcpPollTimeout = 250;
  g.TcpPollInterval = 100;  // 1000 ms
  g.P2NetworkFlag1 = g.P2NetworkFlag2 = 0;

  const int unitId = table::Block(slot).UnitId;
  g.TcpSlaveUnitId = g.Rs232UnitId = g.Rs485UnitId = unitId;

  m.ModuleType = ModuleTypes::P2;
  m.Value3 = m.Value5 = m.Value7 = 0;
  m.Byte10 = m.Byte11 = m.Byte12 = m.Byte13 = m.Byte14 = m.Byte15 = 0;
  m.Byte9 = P::None;
  m.Encode(&MainForm->Changed);
  g.Encode(&MainForm->Changed);
}
