// Module slot records (one per backplane address) and alarm block records
// (where the 16 points of a block come from), 16 bytes each.
#pragma once
#include <cstdint>
#include <string>

// Module type codes of byte 0 of a module record.
namespace ModuleTypes {
constexpr int Empty = 0, M1 = 16, W1 = 32, W9 = 40, T1 = 48, D1 = 64, A1 = 80, P1 = 128, P2 = 129, B1 = 144;
}

// Protocol codes of block byte 6 and module byte 9; serial protocols may
// carry 0x40 (RS-485 port), which every test of them ignores.
namespace BlockProtocols {
constexpr int RtuSlave = 0, RtuMaster = 8, Df1Plc5 = 14, Df1Slc500 = 15, TcpSlave = 129, EtherNetIp = 134,
              TcpMaster = 137, None = 255, Rs485 = 0x40;
}

// Block kinds of block byte 8; 3-254 are remote-device kinds.
namespace BlockKinds {
constexpr int Bit = 0, Analog = 1, BitArray = 2, Unused = 255;
}

class ExpandDbaseObject {
 public:
  static constexpr int RecordSize = 16;

  uint8_t Record[RecordSize];
  int ModuleType = 0;  // 0
  int MajorBits = 0;   // 1: M1 system alarm enables, otherwise faults reported as major
  int MinorBits = 0;   // 2: faults reported as minor
  int Value3 = 0;      // 3-4, big-endian
  int Value5 = 0;      // 5-6, big-endian
  int Value7 = 0;      // 7-8, big-endian
  int Byte9 = 0;       // T1 call progress; P1/P2 PLC protocol
  int Byte10 = 0;
  int Byte11 = 0;
  int Byte12 = 0;
  int Byte13 = 0;
  int Byte14 = 0;      // P1/P2 Ethernet flag (mirrored into the general record)
  int Byte15 = 0;

  ExpandDbaseObject();

  void Decode();
  void Encode(uint8_t* changed);
  void SetModuleType(int type);
  std::string ProtocolName() const;
};

class AlmBlockDbaseObject {
 public:
  static constexpr int RecordSize = 16;

  uint8_t Record[RecordSize];
  int UnitId = 0;         // 0: Modbus unit ID or DF1 station
  int RegisterType = 0;   // 1: Modbus 0/1/3/4, DF1 'B' 'N' 'I' 'O', EtherNet/IP 'D' 'W' 'R', 255 none
  int FileNumber = 0;     // 2-3: DF1 file or EtherNet/IP assembly
  int StartRegister = 0;  // 4-5, counted from 0
  int Protocol = 0;       // 6
  int BitOffset = 0;      // 7
  int Kind = 0;           // 8
  int ModuleSlot = 0;     // 9, 255 none
  int PlcIp[4] = {};      // 10-13
  int PollByte1 = 0;      // 14
  int PollByte2 = 0;      // 15
  uint8_t RawId[8] = {};  // bytes 0-7 as stored (the device ID of remote-device kinds)
  std::string DeviceIdText;

  AlmBlockDbaseObject();

  void Decode();
  void Encode(uint8_t* changed);
  void SetDefaults(int n, int slot, int kind, int protocol);

  bool HasAddress() const;  // kinds 0, 1, 2 and 255 keep PLC address fields in bytes 0-7
  std::string KindText() const;
  std::string ProtocolName() const;
  std::string IpAddressText() const;
  std::string PlcIpAddressText() const;
  std::string RegisterAddressText(int k) const;
  std::string BlockAddressText(int k) const;

 private:
  std::string AddressText(int k, bool withBit) const;
};
