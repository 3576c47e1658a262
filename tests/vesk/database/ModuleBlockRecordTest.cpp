#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/ExpandDbaseObject.h"
#include "vesk/database/GeneralDbaseObject.h"

namespace {

using namespace std::string_literals;

std::string Bytes(const uint8_t* record, int offset, int length) {
  return std::string(reinterpret_cast<const char*>(record) + offset, size_t(length));
}

TEST(ModuleRecord, SetModuleTypeWritesEachTypesDefaults) {
  struct Case { int type; std::string record; };
  const Case cases[] = {
      {16, std::string("\x10\x12", 2) + std::string(14, '\0')},
      {48, std::string("\x30\0\0\0\x0A\0\0\0\0\x01\x04\0\0\0\0\0", 16)},
      {128, std::string("\x80\0\0\0\xFA\0\x0A\0\x0A\0\0\0\x02\x04\0\x0A", 16)},
      {129, std::string("\x81\0\0\0\0\0\0\0\0\xFF\0\0\0\0\0\0", 16)},
      {64, std::string("\x40", 1) + std::string(15, '\0')},
      {34, std::string("\x22", 1) + std::string(15, '\0')},
      {0, std::string(16, '\0')},
      {77, std::string("\x4D", 1) + std::string(15, '\0')},
  };
  for (const auto& c : cases) {
    ExpandDbaseObject m;
    std::memset(m.Record, 0x5A, 16);
    m.Decode();
    m.SetModuleType(c.type);
    EXPECT_EQ(Bytes(m.Record, 0, 16), c.record) << c.type;
  }
}

TEST(ModuleRecord, B1SetsTheGeneralNetworkDefaultsFirst) {
  CreateDatabase();
  DefaultDatabase();
  auto* general = static_cast<GeneralDbaseObject*>(ObjectTable[32]);
  auto* slot = static_cast<ExpandDbaseObject*>(ObjectTable[553 + 4]);
  slot->SetModuleType(144);
  EXPECT_EQ(Bytes(slot->Record, 0, 16), std::string("\x90\0\0\0\xFA\0\x0A\0\x0A\0\0\0\0\0\0\0", 16));
  EXPECT_EQ(Bytes(general->Record, 1264, 12), "\xC0\xA8\x00\x04\xFF\xFF\xFF\x00\xC0\xA8\x00\x01"s);
  EXPECT_EQ(general->Record[1295], 0);
  DestroyDatabase();
}

TEST(ModuleRecord, FieldsEncodeBigEndianAndDecodeBack) {
  ExpandDbaseObject m;
  m.ModuleType = 128;
  m.MajorBits = 3;
  m.MinorBits = 4;
  m.Value3 = 0x0102;
  m.Value5 = 0x0304;
  m.Value7 = 0x0506;
  m.Byte9 = 0x4E;
  m.Byte10 = 2;
  m.Byte11 = 1;
  m.Byte12 = 5;
  m.Byte13 = 8;
  m.Byte14 = 1;
  m.Byte15 = 10;
  uint8_t changed = 0;
  m.Encode(&changed);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Bytes(m.Record, 0, 16), "\x80\x03\x04\x01\x02\x03\x04\x05\x06\x4E\x02\x01\x05\x08\x01\x0A");
  ExpandDbaseObject back;
  std::memcpy(back.Record, m.Record, 16);
  back.Decode();
  changed = 0;
  back.Encode(&changed);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(back.Value5, 0x0304);
  EXPECT_EQ(back.Byte9, 0x4E);
}

TEST(ModuleRecord, ProtocolNames) {
  const std::pair<int, const char*> cases[] = {
      {137, "Modbus TCP Master"}, {129, "Modbus TCP Slave"}, {134, "EtherNet/IP Adapter"}, {0, "Modbus RTU Slave"},
      {0x48, "Modbus RTU Master"}, {0x4E, "AB DF1 - PLC5"},   {15, "AB DF1 - SLC500"},      {255, "none"},
      {0xC9, "none"},
  };
  for (const auto& [code, name] : cases) {
    ExpandDbaseObject m;
    m.Byte9 = code;
    EXPECT_EQ(m.ProtocolName(), name) << code;
  }
}

AlmBlockDbaseObject Block(int registerType, int kind, int start, int protocol = 8, int bitOffset = 0, int file = 10) {
  AlmBlockDbaseObject b;
  b.RegisterType = registerType;
  b.Kind = kind;
  b.StartRegister = start;
  b.Protocol = protocol;
  b.BitOffset = bitOffset;
  b.FileNumber = file;
  return b;
}

TEST(BlockRecord, FieldsEncodeToTheirBytesAndDecodeBack) {
  AlmBlockDbaseObject b = Block(4, 1, 0x0203, 137, 5, 0x0110);
  b.UnitId = 17;
  b.ModuleSlot = 6;
  b.PlcIp[0] = 10;
  b.PlcIp[1] = 1;
  b.PlcIp[2] = 2;
  b.PlcIp[3] = 3;
  b.PollByte1 = 240;
  b.PollByte2 = 247;
  uint8_t changed = 0;
  b.Encode(&changed);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Bytes(b.Record, 0, 16), "\x11\x04\x01\x10\x02\x03\x89\x05\x01\x06\x0A\x01\x02\x03\xF0\xF7");
  AlmBlockDbaseObject back;
  std::memcpy(back.Record, b.Record, 16);
  back.Decode();
  EXPECT_EQ(back.UnitId, 17);
  EXPECT_EQ(back.FileNumber, 0x0110);
  EXPECT_EQ(back.StartRegister, 0x0203);
  EXPECT_EQ(back.Protocol, 137);
  EXPECT_EQ(back.BitOffset, 5);
  EXPECT_EQ(back.PlcIp[3], 3);
  EXPECT_EQ(back.PollByte2, 247);
  EXPECT_EQ(back.IpAddressText(), "10.1.2.3");
  EXPECT_EQ(back.PlcIpAddressText(), "10.1.2.3");
  changed = 0;
  back.Encode(&changed);
  EXPECT_EQ(changed, 0);
}

TEST(BlockRecord, RemoteDeviceKindsKeepTheirIdBytes) {
  AlmBlockDbaseObject b;
  const uint8_t id[8] = {1, 2, 3, 4, 12, 0x00, 0x01, 0x59};
  std::memcpy(b.Record, id, 8);
  b.Record[8] = 77;  // a remote-device kind
  b.Decode();
  EXPECT_EQ(std::memcmp(b.RawId, id, 8), 0);
  EXPECT_EQ(b.DeviceIdText, "012 00000345");
  b.UnitId = 99;  // address fields do not reach the record of such a block
  b.RawId[0] = 0xEE;
  uint8_t changed = 0;
  b.Encode(&changed);
  EXPECT_EQ(b.Record[0], 0xEE);
  EXPECT_EQ(b.Record[1], 2);
}

TEST(BlockRecord, DefaultsByProtocolAndKind) {
  struct Case { int slot, kind, protocol, registerType, poll; };
  const Case cases[] = {
      {3, 1, 15, 'N', 240}, {3, 0, 15, 'B', 240}, {3, 2, 0x4E, 'B', 240}, {3, 1, 0x48, 3, 240},
      {3, 0, 137, 0, 240},  {3, 1, 129, 3, 240},  {3, 1, 134, 'W', 240},  {3, 0, 134, 'D', 240},
      {255, 1, 8, 255, 0},  {3, 1, 255, 255, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.protocol) + " kind " + std::to_string(c.kind));
    AlmBlockDbaseObject b;
    b.SetDefaults(5, c.slot, c.kind, c.protocol);
    EXPECT_EQ(b.RegisterType, c.registerType);
    EXPECT_EQ(b.PollByte1, c.poll);
    EXPECT_EQ(b.PollByte2, c.poll);
    EXPECT_EQ(b.UnitId, 1);
    EXPECT_EQ(b.FileNumber, 10);
    EXPECT_EQ(b.StartRegister, 80);
    EXPECT_EQ(b.DeviceIdText, "0");
    EXPECT_EQ(b.Record[1], uint8_t(c.registerType));
    EXPECT_EQ(b.Record[8], uint8_t(c.kind));
    EXPECT_EQ(b.Record[9], uint8_t(c.slot));
  }
}

TEST(BlockRecord, DefaultsTakeThePlcAddressOfTheGeneralRecord) {
  CreateDatabase();
  DefaultDatabase();
  auto* general = static_cast<GeneralDbaseObject*>(ObjectTable[32]);
  general->PlcIp[3] = 77;
  uint8_t changed = 0;
  general->Encode(&changed);
  AlmBlockDbaseObject b;
  b.SetDefaults(4096, 2, 1, 137);
  EXPECT_EQ(b.IpAddressText(), "192.168.0.77");
  EXPECT_EQ(b.StartRegister, 0);  // 16 x 4096 kept to 16 bits
  DestroyDatabase();
}

struct AddressCase {
  const char* what;
  AlmBlockDbaseObject block;
  int point;
  bool alt;
  std::string registerText, blockText;
};

TEST(BlockRecord, AddressTexts) {
  const AddressCase cases[] = {
      {"holding register first", Block(4, 1, 0), 0, false, " 40001", " 40001"},
      {"holding register last", Block(4, 1, 0), 15, false, " 40016", " 40016"},
      {"coil", Block(0, 0, 9), 0, false, " 00010", " 00010"},
      {"bit array", Block(4, 2, 32), 5, false, " 40033/5", " 40033"},
      {"bit array alternate", Block(4, 2, 32), 5, true, " 40515/5", " 40515"},
      {"input register bit array alternate", Block(3, 2, 48), 1, true, " 40516/1", " 40516"},
      {"PLC-5 input", Block('I', 0, 10, 14, 12), 5, false, " I:013/01", " I:013/01"},
      {"PLC-5 output no carry", Block('O', 0, 8, 0x4E, 0), 9, false, " O:010/11", " O:010/11"},
      {"SLC input", Block('I', 0, 10, 15, 12), 5, false, " I:11/1", " I:11/1"},
      {"N file bits", Block('N', 0, 12, 15, 0, 7), 3, false, " N7:12/3", " N7:12/3"},
      {"B file bit carry", Block('B', 0, 12, 15, 8, 3), 9, false, " B3:13/1", " B3:13/1"},
      {"N file bit array", Block('N', 2, 12, 15, 0, 7), 3, false, " N7:12/3", " N7:12"},
      {"N file registers", Block('N', 1, 12, 15, 0, 7), 3, false, " N7:15", " N7:15"},
      {"assembly words", Block('W', 1, 4, 134, 0, 110), 2, false, " 110 [ 6 ]", " 110 [ 6 ]"},
      {"assembly reals", Block('R', 1, 4, 134, 0, 110), 3, false, " 110 [ 7 ]", " 110 [ 7 ]"},
      {"assembly bits", Block('D', 0, 32, 134, 0, 201), 4, false, " 201 [ 2 ] . 4", " 201 [ 2 ] . 4"},
      {"command assembly bits", Block('D', 0, 3, 134, 0, 401), 4, false, " 401 [ 3 ] . 4", " 401 [ 3 ] . 4"},
      {"none", Block(255, 255, 0), 4, false, "  ", "  "},
  };
  const int savedAlt = MainForm->AltAddr;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MainForm->AltAddr = c.alt ? 1 : 0;
    EXPECT_EQ(c.block.RegisterAddressText(c.point), c.registerText);
    EXPECT_EQ(c.block.BlockAddressText(c.point), c.blockText);
  }
  MainForm->AltAddr = savedAlt;
}

TEST(BlockRecord, KindAndProtocolTexts) {
  const std::pair<int, const char*> kinds[] = {{0, "bit"}, {1, "analog"}, {2, "bit array"}, {255, "unused"}, {9, "unused"}};
  for (const auto& [kind, text] : kinds) EXPECT_EQ(Block(0, kind, 0).KindText(), text);
  const std::pair<int, const char*> protocols[] = {
      {0, "Modbus RTU Slave"}, {0x48, "Modbus RTU Master"}, {14, "AB DF1 - PLC5"}, {0x4F, "AB DF1 - SLC500"},
      {129, "Modbus TCP Slave"}, {134, "EtherNet/IP"},      {137, "Modbus TCP Master"}, {255, "none"},
  };
  for (const auto& [protocol, text] : protocols) EXPECT_EQ(Block(0, 0, 0, protocol).ProtocolName(), text);
  EXPECT_EQ(Block(0, 0, 0, 8).PlcIpAddressText(), "");
  EXPECT_EQ(Block(0, 0, 0, 134).PlcIpAddressText(), "0.0.0.0");
}

}  // namespace
