// Bytes of the VESK configuration database that reach this module as its
// configuration blocks: block numbers, record layouts and the codes stored in
// them. The main module sends each block with WriteDatabaseBlock.
#pragma once
#include <cstdint>

namespace vesk_dbase {

constexpr int kBlockSize = 1024;

// Block numbers (Arg1 of WriteDatabaseBlock).
constexpr int kFirstAlarmBlock = 0x00;  // alarm blocks 0x00-0x1F
constexpr int kAlarmBlocks = 32;
constexpr int kExpanderBlock = 0x20;
constexpr int kDirBlock = 0x30;

// Alarm block: 16 point records of 64 bytes; point 16n + i at 64i.
constexpr int kPointsPerBlock = 16;
constexpr int kPointRecordSize = 64;
constexpr int kPoints = kAlarmBlocks * kPointsPerBlock;  // 512
namespace point {
constexpr int Name = 0;          // 16 characters, space padded
constexpr int NameSize = 16;
constexpr int Dtmf = 16;         // 7 characters, zero filled, then a zero
constexpr int DtmfSize = 8;
constexpr int Group = 24;        // 0-7
constexpr int Enabled = 25;      // 1: the point reports alarms
constexpr int Flags = 26;
constexpr int Value = 27;        // BE16
constexpr int CoilOutput = 29;   // 1: the PLC bit is an output
constexpr int RawMin = 32;       // BE16
constexpr int RawMax = 34;       // BE16
constexpr int SecondCode = 36;   // 7 characters for types 112, 128, 144
constexpr int SecondCodeSize = 8;
constexpr int Value36 = 36;      // BE16, not used
constexpr int Value38 = 38;      // BE16, not used
constexpr int EngMin = 40;       // BE16
constexpr int EngMax = 42;       // BE16
constexpr int Type = 48;         // PointType
constexpr int Debounce = 49;     // BE16
constexpr int Decimals = 52;     // comm watch: the counting unit (2 minutes)
constexpr int Latching = 53;
constexpr int HighLimit = 54;    // BE16 (also the comm-watch limit)
constexpr int LowLimit = 56;     // BE16
constexpr int HighReset = 58;    // BE16
constexpr int LowReset = 60;     // BE16
constexpr int Signed = 62;       // registers: two's complement; bits: polarity
}  // namespace point

// Expander block: 16 module records, 32 alarm-block records, 4 group records.
constexpr int kModules = 16;
constexpr int kModuleRecordSize = 16;
namespace module {
constexpr int Type = 0;       // ModuleType
constexpr int MajorMask = 1;  // module error codes reported as major
constexpr int MinorMask = 2;  // module error codes reported as minor
}  // namespace module
constexpr int kAlmBlockRecords = 256;  // offset of the alarm-block records
constexpr int kAlmBlockRecordSize = 16;
namespace almblock {
constexpr int UnitId = 0;      // Modbus unit id or DF1 station
constexpr int RegisterType = 1;
constexpr int FileNumber = 2;  // BE16, DF1 file or assembly number
constexpr int StartRegister = 4;  // BE16
constexpr int Protocol = 6;    // BlockProtocol
constexpr int BitOffset = 7;
constexpr int Kind = 8;        // 0 bits, 1 analog, 2 bit array, 255 none
constexpr int Owner = 9;       // module slot
constexpr int IpAddress = 10;  // 4 bytes
constexpr int ReadRange = 14;  // low nibble first, high nibble last offset
constexpr int WriteRange = 15;
}  // namespace almblock

// Directory block: directory, general settings and groups as the main module
// composes them. Texts end at their first zero byte or at their bound.
namespace dir {
constexpr int Directory = 0;
constexpr int DirectorySize = 256;
constexpr int EmailServer = 256;
constexpr int EmailServerSize = 128;
constexpr int WebUser = 320;
constexpr int WebUserSize = 32;
constexpr int WebPassword = 352;
constexpr int WebPasswordSize = 32;
constexpr int EmailSender = 384;
constexpr int EmailSenderSize = 128;
constexpr int EmailUser = 448;
constexpr int EmailUserSize = 128;
constexpr int EmailPassword = 512;
constexpr int EmailPasswordSize = 128;
constexpr int EmailPort = 608;       // BE16
constexpr int ModbusTcpPort = 610;   // BE16
constexpr int WebPort = 612;         // BE16
constexpr int Dns = 616;             // 4 bytes
constexpr int Eth0Address = 624;     // 4 bytes each
constexpr int Eth0Netmask = 628;
constexpr int Eth0Gateway = 632;
constexpr int TcpMasterPollTime = 636;  // BE16
constexpr int TcpMasterTimeout = 638;   // BE16, 10 ms units
constexpr int Eth1Address = 640;
constexpr int Eth1Netmask = 644;
constexpr int Eth1Gateway = 648;
constexpr int Unused652 = 652;       // 4 bytes
constexpr int Unused656 = 656;       // text, bound 8
constexpr int Unused656Size = 8;
constexpr int Eth1Dhcp = 666;
constexpr int Eth0Dhcp = 667;
constexpr int AutonomousEmail = 668;
constexpr int TcpMasterEnabled = 681;
constexpr int TcpSlaveEnabled = 682;
constexpr int CipInputAssembly = 683;  // 0 off
constexpr int TcpSlaveUnitId = 684;
constexpr int TcpMasterRetries = 685;
constexpr int Port1Station = 686;
constexpr int Port2Station = 687;
constexpr int SiteName = 768;
constexpr int SiteNameSize = 16;
constexpr int Port1Mode = 833;       // bits 0-3 baud, 4-5 parity, 6-7 DF1 setting
constexpr int Port1Retries = 834;
constexpr int Port1PollTime = 835;   // BE16, 10 ms ticks
constexpr int Port1Timeout = 837;    // BE16, 10 ms ticks
constexpr int Port2Mode = 839;
constexpr int Port2Retries = 840;
constexpr int Port2PollTime = 841;
constexpr int Port2Timeout = 843;
constexpr int Shift = 846;
constexpr int Port1Protocol = 870;   // BlockProtocol
constexpr int Port2Protocol = 871;
constexpr int GroupNames = 880;      // 8 x 16 characters
constexpr int GroupNameSize = 16;
constexpr int GroupEnabled = 1008;   // 8 flags
constexpr int Groups = 8;
}  // namespace dir

// ModuleType codes.
namespace module_type {
constexpr uint8_t Empty = 0, M1 = 16, W1 = 32, W9 = 40, T1 = 48, D1 = 64, A1 = 80, P1 = 128, P2 = 129, B1 = 144;
}
// PointType codes the module acts on.
namespace point_type {
constexpr uint8_t PlcBit = 144, PlcRegister = 160, CommWatchBits = 224, CommWatchRegisters = 225;
constexpr bool IsCommWatch(uint8_t type) { return (type & 0xE0) == 0xE0; }
}  // namespace point_type
// BlockProtocol codes.
namespace protocol {
constexpr uint8_t RtuSlave = 0, RtuMaster = 8, Df1Plc5 = 14, Df1Slc500 = 15, TcpSlave = 129, Cip = 134,
                  TcpMaster = 137, None = 255;
}

}  // namespace vesk_dbase
