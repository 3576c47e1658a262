// The PLC module pages' rules that need no window: protocol codes and what
// a P1 protocol change does to the blocks, the panels shown per protocol,
// re-typing a block's points, where a continued block starts, the block
// grid texts and the P1-to-P2 conversion.
#include "vesk/shell/PlcModuleRules.h"

#include <string>
#include <tuple>

#include "PlcFormsFixture.h"
#include "vesk/database/PointTypes.h"

namespace {

namespace P = BlockProtocols;
namespace K = BlockKinds;
using namespace ModuleTypes;

class PlcModuleRulesTest : public PlcFormsTest {
 protected:
  // Block b owned by the slot, with its record encoded.
  static AlmBlockDbaseObject& OwnedBlock(int b, int slot, int kind, int protocol) {
    AlmBlockDbaseObject& block = table::Block(b);
    block.SetDefaults(b, slot, kind, protocol);
    return block;
  }
};

// ---------------------------------------------------------------------------
// P1 protocol codes and panels

TEST_F(PlcModuleRulesTest, P1ButtonsAndConnectorsGiveTheProtocolCodes) {
  struct Case {
    P1Button button;
    int rs232, rs485;
  } cases[] = {{P1Button::RtuSlave, 0, 0x40},   {P1Button::TcpSlave, 129, 129}, {P1Button::RtuMaster, 8, 0x48},
               {P1Button::TcpMaster, 137, 137}, {P1Button::Plc5, 14, 0x4E},     {P1Button::Slc500, 15, 0x4F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rs232);
    EXPECT_EQ(P1ProtocolCode(c.button, false), c.rs232);
    EXPECT_EQ(P1ProtocolCode(c.button, true), c.rs485);
    EXPECT_EQ(P1ButtonOf(c.rs232), c.button);
    EXPECT_EQ(P1ButtonOf(c.rs485), c.button);
  }
}

TEST_F(PlcModuleRulesTest, P1PanelsFollowTheProtocolCode) {
  struct Case {
    int code;
    bool serial, rs485, checksum, timers, retries;
  } cases[] = {
      {0, true, false, false, false, false},    {0x40, true, true, false, false, false},
      {8, true, false, false, true, true},      {0x48, true, true, false, true, true},
      {14, true, false, true, true, true},      {0x4F, true, true, true, true, true},
      {129, false, false, false, false, false}, {137, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const P1PortView v = P1PortViewOf(c.code);
    EXPECT_EQ(v.Serial, c.serial);
    EXPECT_EQ(v.Rs485, c.rs485);
    EXPECT_EQ(v.Checksum, c.checksum);
    EXPECT_EQ(v.Timers, c.timers);
    EXPECT_EQ(v.Retries, c.retries);
  }
}

// ---------------------------------------------------------------------------
// P1 protocol changes

TEST_F(PlcModuleRulesTest, AFirstMasterProtocolKeepsOnlyThePlcAndMainModuleBlocks) {
  PlaceModule(0, M1);
  PlaceModule(2, A1);
  PlaceModule(3, D1);
  PlaceModule(5, P1);
  OwnedBlock(0, 0, K::Analog, P::RtuSlave);
  OwnedBlock(2, 2, K::Analog, P::RtuSlave);
  OwnedBlock(3, 3, K::Bit, P::RtuSlave);
  OwnedBlock(5, 5, K::Bit, P::RtuSlave);
  OwnedBlock(9, 5, K::Analog, P::RtuSlave);
  OwnedBlock(12, 255, K::Bit, P::RtuSlave);
  ApplyP1ProtocolToBlocks(P::RtuSlave, P::RtuMaster);
  // Block 0 stops being served; the local modules' blocks are not polled.
  for (int b : {0, 2, 3, 12}) {
    SCOPED_TRACE(b);
    EXPECT_EQ(table::Block(b).RegisterType, 255);
    EXPECT_EQ(table::Block(b).Kind, K::Unused);
    EXPECT_EQ(table::Block(b).Record[8], 255);
  }
  EXPECT_EQ(table::Block(5).Kind, K::Bit);
  EXPECT_EQ(table::Block(9).Kind, K::Analog);
  EXPECT_EQ(table::Block(9).RegisterType, 3);
  EXPECT_EQ(MainForm->Changed, 1);
}

TEST_F(PlcModuleRulesTest, ASlaveProtocolServesTheLocalModulesFromSixteenRegistersABlock) {
  PlaceModule(0, M1);
  PlaceModule(2, A1);
  PlaceModule(3, D1);
  PlaceModule(4, T1);
  PlaceModule(5, P1);
  for (int b : {0, 2, 3, 4, 5}) OwnedBlock(b, b, K::Unused, P::RtuMaster).StartRegister = 500;
  ApplyP1ProtocolToBlocks(P::RtuMaster, P::RtuSlave | P::Rs485);
  struct Case {
    int block, registerType, kind;
  } cases[] = {{0, 4, K::Analog}, {2, 4, K::Analog}, {3, 0, K::Bit}, {4, 0, K::Bit}, {5, 0, K::Unused}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    const AlmBlockDbaseObject& b = table::Block(c.block);
    EXPECT_EQ(b.StartRegister, 16 * c.block);
    EXPECT_EQ(b.RegisterType, c.registerType);
    EXPECT_EQ(b.Kind, c.kind);
  }
  EXPECT_EQ(table::Block(2).RegisterAddressText(32), " 40033");
}

TEST_F(PlcModuleRulesTest, RegisterTypesFollowTheProtocolFamily) {
  struct Case {
    int before, file;
    int code;
    int after, fileAfter;
  } cases[] = {
      {3, 7, P::Df1Slc500, 'N', 7},    {4, 7, P::Df1Plc5 | P::Rs485, 'N', 7}, {0, 7, P::Df1Slc500, 'B', 10},
      {1, 7, P::Df1Slc500, 'B', 10},   {'N', 7, P::RtuMaster, 4, 7},          {'B', 3, P::TcpMaster, 0, 3},
      {'I', 1, P::RtuMaster, 0, 1},    {'O', 0, P::RtuMaster, 0, 0},          {4, 7, P::RtuMaster, 4, 7},
      {'N', 7, P::Df1Plc5, 'N', 7},
  };
  PlaceModule(5, P1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " to " + std::to_string(c.code));
    AlmBlockDbaseObject& b = OwnedBlock(9, 5, K::Bit, P::RtuMaster);
    b.RegisterType = c.before;
    b.FileNumber = c.file;
    ApplyP1ProtocolToBlocks(P::RtuMaster, c.code);
    EXPECT_EQ(b.RegisterType, c.after);
    EXPECT_EQ(b.FileNumber, c.fileAfter);
    EXPECT_EQ(b.Record[1], c.after);
  }
}

TEST_F(PlcModuleRulesTest, ASwitchToASlaveGivesEveryBlockBlockZerosUnitIdAndTheModuleAddress) {
  SetIp(table::General().PlcIp, 10, 1, 2, 3);
  table::Block(0).UnitId = 17;
  table::Block(20).UnitId = 4;
  SetIp(table::Block(20).PlcIp, 1, 1, 1, 1);
  GiveBlocksSlaveAddress();
  for (int b : {0, 1, 20, 31}) {
    EXPECT_EQ(table::Block(b).UnitId, 17);
    EXPECT_EQ(Ip(table::Block(b).PlcIp), "10.1.2.3");
  }
}

// ---------------------------------------------------------------------------
// Kinds and points

TEST_F(PlcModuleRulesTest, KindClassChangesBetweenBitsAndAnalogOrUnused) {
  struct Case {
    int block, from, to;
    bool changes;
  } cases[] = {
      {5, K::Bit, K::Analog, true},       {5, K::Bit, K::Unused, true},         {5, K::BitArray, K::Analog, true},
      {5, K::Bit, K::BitArray, false},    {5, K::BitArray, K::Bit, false},      {5, K::Analog, K::Bit, true},
      {5, K::Analog, K::Unused, true},    {5, K::Unused, K::BitArray, true},    {5, K::Analog, K::Analog, false},
      {0, K::Bit, K::Analog, false},      {5, 3, K::Analog, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.block) + ": " + std::to_string(c.from) + " to " + std::to_string(c.to));
    EXPECT_EQ(KindClassChanges(c.block, c.from, c.to), c.changes);
  }
}

TEST_F(PlcModuleRulesTest, PointsFitTheKindOfTheirBlock) {
  using namespace PointTypes;
  struct Case {
    int type, kind;
    bool fits;
  } cases[] = {
      {PlcBit, K::Bit, true},          {PlcBitWatch, K::BitArray, true}, {PlcRegister, K::Bit, false},
      {PlcRegister, K::Analog, true},  {PlcTotalizer, K::Analog, true},  {PlcRegisterWatch, K::Analog, true},
      {PlcBitWatch, K::Analog, false}, {PlcBit, K::Unused, false},       {Unused, K::Unused, true},
      {Unused, K::Bit, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " in kind " + std::to_string(c.kind));
    EXPECT_EQ(PointFitsKind(c.type, c.kind), c.fits);
  }
  EXPECT_EQ(PointTypeForKind(K::Bit), PlcBit);
  EXPECT_EQ(PointTypeForKind(K::BitArray), PlcBit);
  EXPECT_EQ(PointTypeForKind(K::Analog), PlcRegister);
  EXPECT_EQ(PointTypeForKind(K::Unused), Unused);
}

TEST_F(PlcModuleRulesTest, ReTypingChangesOnlyThePointsThatDoNotFit) {
  using namespace PointTypes;
  for (int k = 0; k < 16; ++k) table::Point(80 + k).SetType(PlcBit, 80 + k, 0);
  table::Point(81).SetType(PlcRegister, 81, 0);
  table::Point(81).Name = "tank level";
  table::Point(82).SetType(PlcBitWatch, 82, 0);
  EXPECT_TRUE(BlockHasConflictingPoint(5, K::Analog));
  MainForm->Changed = 0;
  RetypeConflictingPoints(5, K::Analog);
  EXPECT_EQ(table::Point(80).PointType, PlcRegister);
  EXPECT_EQ(table::Point(80).Name, "PLC register 80");
  EXPECT_EQ(table::Point(80).Record[48], PlcRegister);
  EXPECT_EQ(table::Point(82).PointType, PlcRegister);  // a bit comm watch does not fit analog
  EXPECT_EQ(table::Point(81).Name, "tank level");      // a fitting point keeps its settings
  EXPECT_FALSE(BlockHasConflictingPoint(5, K::Analog));
  EXPECT_EQ(MainForm->Changed, 1);
  EXPECT_EQ(TypeChangedQuestion(5), "This change will overwrite alarms 5-1 to 5-16.  Continue?");
}

// ---------------------------------------------------------------------------
// P2 serial port panels

TEST_F(PlcModuleRulesTest, SerialPanelsFollowThePortProtocol) {
  struct Case {
    int protocol;
    bool settings, timers, slaveId, checksum;
    const char* caption;
  } cases[] = {
      {P::RtuSlave, true, false, true, false, "Unit ID"}, {P::RtuMaster, true, true, false, false, ""},
      {P::Df1Plc5, true, true, true, true, "Node Num"},   {P::None, false, false, false, false, ""},
      {P::Df1Slc500, false, false, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protocol);
    const SerialPanelView v = SerialPanelViewOf(c.protocol);
    EXPECT_EQ(v.Settings, c.settings);
    EXPECT_EQ(v.Timers, c.timers);
    EXPECT_EQ(v.SlaveId, c.slaveId);
    EXPECT_EQ(v.Checksum, c.checksum);
    EXPECT_EQ(v.SlaveIdCaption, c.caption);
  }
}

TEST_F(PlcModuleRulesTest, EachSerialProtocolRunsOnOnePortAtMost) {
  struct Case {
    int other;
    bool slave, master, df1;
  } cases[] = {{P::None, true, true, true},
               {P::RtuSlave, false, true, true},
               {P::RtuMaster, true, false, true},
               {P::Df1Plc5, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other);
    const SerialButtons b = SerialButtonsEnabled(c.other);
    EXPECT_EQ(b.RtuSlave, c.slave);
    EXPECT_EQ(b.RtuMaster, c.master);
    EXPECT_EQ(b.Df1, c.df1);
  }
}

// ---------------------------------------------------------------------------
// P2 block grid

TEST_F(PlcModuleRulesTest, AContinuedBlockStartsPastThePreviousOne) {
  struct Case {
    int protocol, kind, file, advance;
  } cases[] = {
      {P::TcpMaster, K::Analog, 0, 16},  {P::TcpMaster, K::BitArray, 0, 1}, {P::TcpMaster, K::Bit, 0, 16},
      {P::RtuMaster, K::Bit, 0, 16},     {P::Df1Plc5, K::Bit, 7, 1},        {P::Df1Slc500, K::Bit, 7, 1},
      {P::Df1Slc500, K::Analog, 7, 16},  {P::Df1Plc5, K::BitArray, 7, 1},   {P::EtherNetIp, K::Analog, 201, 16},
      {P::EtherNetIp, K::Bit, 301, 16},  {P::EtherNetIp, K::Bit, 401, 1},   {P::EtherNetIp, K::Bit, 316, 16},
      {P::RtuSlave, K::Bit, 0, 16},      {P::TcpSlave, K::BitArray, 0, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.protocol) + " kind " + std::to_string(c.kind) + " file " + std::to_string(c.file));
    EXPECT_EQ(ContinuationAdvance(c.protocol, c.kind, c.file), c.advance);
  }
}

TEST_F(PlcModuleRulesTest, OnlyAnUnusedBlockOfThePageAfterABlockInUseContinues) {
  OwnedBlock(6, 3, K::Analog, P::TcpMaster);
  OwnedBlock(7, 3, K::Bit, P::None);
  EXPECT_TRUE(IsContinuation(7, 3));
  EXPECT_FALSE(IsContinuation(7, 4));  // another module's block
  OwnedBlock(6, 3, K::Analog, P::None);
  EXPECT_FALSE(IsContinuation(7, 3));  // nothing before it
  OwnedBlock(7, 3, K::Bit, P::RtuMaster);
  OwnedBlock(6, 3, K::Bit, P::RtuMaster);
  EXPECT_FALSE(IsContinuation(7, 3));  // in use itself
  EXPECT_FALSE(IsContinuation(0, 0));
}

TEST_F(PlcModuleRulesTest, TheStartColumnNamesTheOtherRegisterOfASlaveBitArray) {
  AlmBlockDbaseObject& b = OwnedBlock(3, 3, K::BitArray, P::RtuSlave);
  b.RegisterType = 4;
  b.StartRegister = 48;
  EXPECT_EQ(P2StartText(3, false), b.BlockAddressText(48) + " (and 40516)");
  EXPECT_EQ(P2StartText(3, true), b.BlockAddressText(48) + " (and 40049)");
  b.Protocol = P::TcpSlave;
  EXPECT_EQ(P2StartText(3, false), b.BlockAddressText(48) + " (and 40516)");
  b.Protocol = P::TcpMaster;
  EXPECT_EQ(P2StartText(3, false), b.BlockAddressText(48));
  b.Protocol = P::RtuSlave;
  b.Kind = K::Analog;
  EXPECT_EQ(P2StartText(3, false), " 40049");
}

TEST_F(PlcModuleRulesTest, GridTexts) {
  const struct {
    int protocol;
    const char* text;
  } polling[] = {{0, "Modbus RTU Slave"},    {8, "Modbus RTU Master"},      {14, "AB DF1 - PLC5"},
                 {15, "AB DF1 - SLC500"},    {129, "Modbus TCP Slave"},     {134, "EtherNet/IP Adapter"},
                 {137, "Modbus TCP Master"}, {0x48, " - "},                 {255, " - "}};
  for (const auto& p : polling) EXPECT_EQ(P2PollingText(p.protocol), p.text) << p.protocol;
  const struct {
    int kind;
    const char* text;
  } kinds[] = {{0, "bit"}, {1, "analog"}, {2, "bit array"}, {255, "unused"}, {54, "***"}};
  for (const auto& k : kinds) EXPECT_EQ(BlockKindText(k.kind), k.text) << k.kind;
}

// ---------------------------------------------------------------------------
// P1 to P2

TEST_F(PlcModuleRulesTest, ConvertingAP1MovesItsProtocolToItsPort) {
  struct Case {
    int code;
    int rs232, rs485, ethernet;
  } cases[] = {
      {P::RtuSlave, 0, 255, 0},           {P::RtuSlave | P::Rs485, 255, 0, 0}, {P::RtuMaster | P::Rs485, 255, 8, 0},
      {P::Df1Plc5, 14, 255, 0},           {P::Df1Slc500 | P::Rs485, 255, 14, 0}, {P::TcpSlave, 255, 255, 1},
      {P::TcpMaster, 255, 255, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    PlaceModule(4, P1);
    table::Module(4).Byte9 = c.code;
    ConvertP1ToP2(4);
    const GeneralDbaseObject& g = table::General();
    EXPECT_EQ(g.Rs232Protocol, c.rs232);
    EXPECT_EQ(g.Rs485Protocol, c.rs485);
    EXPECT_EQ(g.EthernetFlag, c.ethernet);
    EXPECT_EQ(g.Record[102], c.rs232);
    EXPECT_EQ(g.Record[103], c.rs485);
  }
}

TEST_F(PlcModuleRulesTest, ConvertingAP1GivesBothPortsItsSettingsAndTheP2Defaults) {
  PlaceModule(4, P1);
  ExpandDbaseObject& m = table::Module(4);
  m.Byte9 = P::RtuMaster | P::Rs485;
  m.Byte13 = 6;   // 38400
  m.Byte10 = 2;   // even
  m.Byte11 = 1;   // BCC
  m.Byte12 = 3;
  m.Value5 = 25;  // 250 ms
  m.Value3 = 90;  // 900 ms
  m.MajorBits = 1;
  GeneralDbaseObject& g = table::General();
  SetIp(g.PlcIp, 192, 168, 1, 9);
  SetIp(g.PlcMask, 255, 255, 0, 0);
  SetIp(g.PlcGateway, 192, 168, 1, 1);
  SetIp(g.WebIp, 10, 0, 0, 5);
  SetIp(g.EmailServerIp, 10, 0, 0, 25);
  g.SenderName = "plant@site.example";
  g.WebUser = "admin";
  g.WebPassword = "secret";
  g.EmailUser = "mailer";
  g.EmailPassword = "c2VjcmV0";
  g.CipAssembly = 0;
  g.TcpSlaveAvailable = g.TcpMasterAvailable = 0;
  table::Block(4).UnitId = 12;
  MainForm->Changed = 0;

  ConvertP1ToP2(4);
  EXPECT_EQ(g.Rs232Protocol, 255);
  EXPECT_EQ(g.Rs485Protocol, 8);
  for (const auto& [baud, parity, checksum, retries, interval, timeout] :
       {std::tuple{g.Rs232Baud, g.Rs232Parity, g.Rs232Checksum, g.Rs232Retries, g.Rs232PollInterval, g.Rs232PollTimeout},
        std::tuple{g.Rs485Baud, g.Rs485Parity, g.Rs485Checksum, g.Rs485Retries, g.Rs485PollInterval,
                   g.Rs485PollTimeout}}) {
    EXPECT_EQ(baud, 6);
    EXPECT_EQ(parity, 2);
    EXPECT_EQ(checksum, 1);
    EXPECT_EQ(retries, 3);
    EXPECT_EQ(interval, 25);
    EXPECT_EQ(timeout, 90);
  }
  EXPECT_EQ(g.CipAssembly, 110);
  EXPECT_EQ(g.TcpSlaveAvailable, 1);
  EXPECT_EQ(g.TcpMasterAvailable, 1);
  EXPECT_EQ(g.SenderAddress, "plant@site.example");
  EXPECT_EQ(g.EmailServer, "10.0.0.25");
  EXPECT_EQ(g.EmailUser, "");
  EXPECT_EQ(g.EmailPassword, "");
  EXPECT_EQ(g.WebUser, "");
  EXPECT_EQ(g.WebPassword, "");
  EXPECT_EQ(g.SmtpPort, 25);
  EXPECT_EQ(g.ModbusTcpPort, 502);
  EXPECT_EQ(g.WebPort, 80);
  EXPECT_EQ(Ip(g.Dns), "192.168.0.1");
  EXPECT_EQ(g.TcpPollTimeout, 250);
  EXPECT_EQ(g.TcpPollInterval, 100);
  // One network: the e-mail/web port takes the PLC network's addresses.
  EXPECT_EQ(Ip(g.WebIp), "192.168.1.9");
  EXPECT_EQ(Ip(g.WebMask), "255.255.0.0");
  EXPECT_EQ(Ip(g.WebGateway), "192.168.1.1");
  EXPECT_EQ(g.P2NetworkFlag1, 0);
  EXPECT_EQ(g.P2NetworkFlag2, 0);
  EXPECT_EQ(g.TcpSlaveUnitId, 12);
  EXPECT_EQ(g.Rs232UnitId, 12);
  EXPECT_EQ(g.Rs485UnitId, 12);
  // The module record is a P2's, and both records are stored.
  EXPECT_EQ(m.ModuleType, P2);
  EXPECT_EQ(m.Byte9, 255);
  for (int i : {3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}) EXPECT_EQ(m.Record[i], 0) << i;
  EXPECT_EQ(m.Record[0], P2);
  EXPECT_EQ(m.Record[9], 255);
  EXPECT_EQ(g.Record[1264], 192);
  EXPECT_EQ(g.Record[1307], 110);
  EXPECT_EQ(MainForm->Changed, 1);
}

}  // namespace
