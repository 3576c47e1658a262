#include "vesk/database/ExpandDbaseObject.h"

#include <cstdio>
#include <cstring>

#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/GeneralDbaseObject.h"
#include "vesk/database/RecordBytes.h"
#include "vesk/database/Utilities.h"

namespace {

// Names of the serial protocols, bit 0x40 (RS-485) removed; nullptr otherwise.
const char* SerialProtocolName(int protocol) {
  switch (protocol & ~BlockProtocols::Rs485) {
    case BlockProtocols::RtuSlave: return "Modbus RTU Slave";
    case BlockProtocols::RtuMaster: return "Modbus RTU Master";
    case BlockProtocols::Df1Plc5: return "AB DF1 - PLC5";
    case BlockProtocols::Df1Slc500: return "AB DF1 - SLC500";
    default: return nullptr;
  }
}

std::string FiveDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%05d", value);
  return text;
}

}  // namespace

ExpandDbaseObject::ExpandDbaseObject() { std::memset(Record, 0, sizeof Record); }

void ExpandDbaseObject::Encode(uint8_t* changed) {
  uint8_t r[RecordSize] = {};
  r[0] = uint8_t(ModuleType);
  r[1] = uint8_t(MajorBits);
  r[2] = uint8_t(MinorBits);
  RecordBytes::PutU16(r + 3, Value3);
  RecordBytes::PutU16(r + 5, Value5);
  RecordBytes::PutU16(r + 7, Value7);
  const int* bytes[] = {&Byte9, &Byte10, &Byte11, &Byte12, &Byte13, &Byte14, &Byte15};
  for (int i = 0; i < 7; ++i) r[9 + i] = uint8_t(*bytes[i]);
  RecordBytes::StoreIfChanged(Record, r, RecordSize, changed);
}

void ExpandDbaseObject::Decode() {
  ModuleType = Record[0];
  MajorBits = Record[1];
  MinorBits = Record[2];
  Value3 = RecordBytes::GetU16(Record + 3);
  Value5 = RecordBytes::GetU16(Record + 5);
  Value7 = RecordBytes::GetU16(Record + 7);
  int* bytes[] = {&Byte9, &Byte10, &Byte11, &Byte12, &Byte13, &Byte14, &Byte15};
  for (int i = 0; i < 7; ++i) *bytes[i] = Record[9 + i];
}

void ExpandDbaseObject::SetModuleType(int type) {
  ModuleType = type;
  MajorBits = MinorBits = Value3 = Value5 = Value7 = 0;
  Byte9 = Byte10 = Byte11 = Byte12 = Byte13 = Byte14 = Byte15 = 0;
  switch (type) {
    case ModuleTypes::M1:
      MajorBits = 0x12;  // database memory error and expander failure
      break;
    case ModuleTypes::T1:
      Value3 = 10;  // 100 ms push-to-talk warm-up
      Byte9 = 1;
      Byte10 = 4;
      break;
    case ModuleTypes::P1:
      Value3 = 250;
      Value5 = 10;
      Value7 = 10;
      Byte9 = BlockProtocols::RtuSlave;  // on RS-232
      Byte12 = 2;
      Byte13 = 4;  // 9600 baud
      Byte15 = 10;
      break;
    case ModuleTypes::P2:
      Byte9 = BlockProtocols::None;
      break;
    case ModuleTypes::B1:
      if (auto* general = static_cast<GeneralDbaseObject*>(ObjectTable[32])) general->SetB1NetworkDefaults();
      Value3 = 250;
      Value5 = 10;
      Value7 = 10;
      break;
    default:
      break;
  }
  uint8_t local = 0;
  Encode(&local);
}

std::string ExpandDbaseObject::ProtocolName() const {
  switch (Byte9) {
    case BlockProtocols::TcpMaster: return "Modbus TCP Master";
    case BlockProtocols::TcpSlave: return "Modbus TCP Slave";
    case BlockProtocols::EtherNetIp: return "EtherNet/IP Adapter";
    default: break;
  }
  const char* name = SerialProtocolName(Byte9);
  return name ? name : "none";
}

AlmBlockDbaseObject::AlmBlockDbaseObject() { std::memset(Record, 0, sizeof Record); }

bool AlmBlockDbaseObject::HasAddress() const { return Kind <= BlockKinds::BitArray || Kind == BlockKinds::Unused; }

void AlmBlockDbaseObject::Encode(uint8_t* changed) {
  uint8_t r[RecordSize] = {};
  if (HasAddress()) {
    r[0] = uint8_t(UnitId);
    r[1] = uint8_t(RegisterType);
    RecordBytes::PutU16(r + 2, FileNumber);
    RecordBytes::PutU16(r + 4, StartRegister);
    r[6] = uint8_t(Protocol);
    r[7] = uint8_t(BitOffset);
  } else {
    std::memcpy(r, RawId, 8);
  }
  r[8] = uint8_t(Kind);
  r[9] = uint8_t(ModuleSlot);
  for (int i = 0; i < 4; ++i) r[10 + i] = uint8_t(PlcIp[i]);
  r[14] = uint8_t(PollByte1);
  r[15] = uint8_t(PollByte2);
  RecordBytes::StoreIfChanged(Record, r, RecordSize, changed);
}

void AlmBlockDbaseObject::Decode() {
  UnitId = Record[0];
  RegisterType = Record[1];
  FileNumber = RecordBytes::GetU16(Record + 2);
  StartRegister = RecordBytes::GetU16(Record + 4);
  Protocol = Record[6];
  BitOffset = Record[7];
  Kind = Record[8];
  ModuleSlot = Record[9];
  for (int i = 0; i < 4; ++i) PlcIp[i] = Record[10 + i];
  PollByte1 = Record[14];
  PollByte2 = Record[15];
  std::memcpy(RawId, Record, 8);
  DeviceIdText = BlockDeviceIdText(Kind, *this);
}

void AlmBlockDbaseObject::SetDefaults(int n, int slot, int kind, int protocol) {
  UnitId = 1;
  FileNumber = 10;
  StartRegister = (16 * n) & 0xFFFF;
  Protocol = protocol;
  BitOffset = 0;
  ModuleSlot = slot;
  // The block takes the PLC network address the general record holds now.
  const auto* general = static_cast<const GeneralDbaseObject*>(ObjectTable[32]);
  for (int i = 0; i < 4; ++i) PlcIp[i] = general ? general->Record[1248 + i] : 0;
  std::memset(RawId, 0, sizeof RawId);
  DeviceIdText = "0";
  PollByte1 = PollByte2 = 0;
  Kind = kind;
  if (slot == 255 || protocol == 255) {
    RegisterType = 255;
  } else {
    PollByte1 = PollByte2 = 240;
    const bool analog = kind == BlockKinds::Analog;
    switch (protocol & ~BlockProtocols::Rs485) {
      case BlockProtocols::RtuSlave:
      case BlockProtocols::RtuMaster:
      case BlockProtocols::TcpSlave:
      case BlockProtocols::TcpMaster:
        RegisterType = analog ? 3 : 0;
        break;
      case BlockProtocols::Df1Plc5:
      case BlockProtocols::Df1Slc500:
        RegisterType = analog ? 'N' : 'B';
        break;
      case BlockProtocols::EtherNetIp:
        RegisterType = analog ? 'W' : 'D';
        break;
      default:
        break;  // any other protocol keeps the register type it had
    }
  }
  uint8_t local = 0;
  Encode(&local);
}

std::string AlmBlockDbaseObject::KindText() const {
  switch (Kind) {
    case BlockKinds::Bit: return "bit";
    case BlockKinds::Analog: return "analog";
    case BlockKinds::BitArray: return "bit array";
    default: return "unused";
  }
}

std::string AlmBlockDbaseObject::ProtocolName() const {
  switch (Protocol & ~BlockProtocols::Rs485) {
    case BlockProtocols::TcpSlave: return "Modbus TCP Slave";
    case BlockProtocols::EtherNetIp: return "EtherNet/IP";
    case BlockProtocols::TcpMaster: return "Modbus TCP Master";
    default: break;
  }
  const char* name = SerialProtocolName(Protocol);
  return name ? name : "none";
}

std::string AlmBlockDbaseObject::IpAddressText() const {
  return std::to_string(PlcIp[0]) + "." + std::to_string(PlcIp[1]) + "." + std::to_string(PlcIp[2]) + "." +
         std::to_string(PlcIp[3]);
}

std::string AlmBlockDbaseObject::PlcIpAddressText() const {
  switch (Protocol) {
    case BlockProtocols::TcpMaster:
    case BlockProtocols::TcpSlave:
    case BlockProtocols::EtherNetIp:
      return IpAddressText();
    default:
      return "";
  }
}

std::string AlmBlockDbaseObject::RegisterAddressText(int k) const { return AddressText(k, true); }

std::string AlmBlockDbaseObject::BlockAddressText(int k) const { return AddressText(k, false); }

// The PLC address of point k; withBit false leaves out the "/" and bit part
// of bit-array blocks (the block's row in the P2 block grid).
std::string AlmBlockDbaseObject::AddressText(int k, bool withBit) const {
  const int b = k % 16;
  const bool bitArray = Kind == BlockKinds::BitArray;
  const std::string file = std::to_string(FileNumber);
  // Word and bit of a bit point counted from the bit offset of the first one.
  int word = StartRegister, bit = BitOffset + b;
  if (bit > 15) {
    word = StartRegister + 1;
    bit -= 16;
  }
  std::string text;
  switch (RegisterType) {
    case 0:
    case 1:
    case 3:
    case 4:
      if (bitArray) {
        text = MainForm->AltAddr ? FiveDigits(StartRegister / 16 + 40513) : FiveDigits(RegisterType * 10000 + StartRegister + 1);
        if (withBit) text += "/" + std::to_string(b);
      } else {
        text = FiveDigits(RegisterType * 10000 + StartRegister + b + 1);
      }
      break;
    case 'I':
    case 'O':
      text = std::string(1, char(RegisterType)) + ":";
      if ((Protocol & 3) == 2)
        text += OctalText(word, 3) + "/" + OctalText(bit, 2);
      else
        text += std::to_string(word) + "/" + std::to_string(bit);
      break;
    case 'B':
    case 'N':
      text = std::string(1, char(RegisterType)) + file + ":";
      if (Kind == BlockKinds::Bit)
        text += std::to_string(word) + "/" + std::to_string(bit);
      else if (bitArray)
        text += std::to_string(StartRegister) + (withBit ? "/" + std::to_string(b) : std::string());
      else
        text += std::to_string(StartRegister + b);
      break;
    case 'D':
      text = file + " [ " + std::to_string(FileNumber == 401 || FileNumber == 402 ? StartRegister : StartRegister / 16) +
             " ] . " + std::to_string(b);
      break;
    case 'R':
    case 'W':
      text = file + " [ " + std::to_string(StartRegister + b) + " ]";
      break;
    default:
      text = " ";
      break;
  }
  return " " + text;
}
