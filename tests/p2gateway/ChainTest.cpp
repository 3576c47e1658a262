// The whole chain as a plant runs it: a database built with the VESK
// editor's own database code, its image taken apart by the simulated main
// module, which programs the real program over a pseudo-terminal and polls
// it; the program polls a PLC on a field port joined to the PLC by socat (a
// libmodbus RTU server, or the project's DF1 PLC behind the program's own
// DF1 daemon) and serves a Modbus TCP client on the PLC network.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <modbus/modbus.h>
#include <string>
#include <thread>

#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/bench/mainmodule/MainModule.h"
#include "tests/bench/mainmodule/PlantMaster.h"
#include "tests/bench/plc/Df1Peers.h"
#include "tests/bench/plc/ModbusPeers.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"

namespace {

using mainmodule::PointRecord;
constexpr uint8_t kSlot = 3;
constexpr size_t npos = std::string::npos;

// The plant's layout. Block 0 is the exchange block between the master and
// its PLC: its first register is the PLC's request register, the main
// module's points 7-15 go to the nine registers from its eighth. Block 1
// holds a PLC register point and a comm-watch point, block 2 a coil, and
// block 3 is served to Modbus TCP clients. The P2 module owns all four.
constexpr int kExchangeStart = 100, kRegisterStart = 200, kCoilStart = 20;
constexpr int kRegisterPoint = 16, kWatchPoint = 17, kCoilPoint = 32, kSlavePoint = 48;
constexpr int kHighLimit = 500, kWatchLimit = 2;
constexpr int kPlcUnit = 7, kOwnStation = 1;

enum class Field { ModbusRtu, Df1 };

// What the checks do to and read from the PLC, whichever protocol it speaks.
class Plc {
 public:
  virtual ~Plc() = default;
  virtual bool ok() = 0;
  virtual void SetRegister(int element, uint16_t value) = 0;
  virtual uint16_t Register(int element) = 0;
  virtual bool Coil(int offset) = 0;
  virtual void SetSilent(bool silent) = 0;
};

class ModbusPlc : public Plc {
 public:
  explicit ModbusPlc(const std::string& device) : server_(device, 19200, kPlcUnit) { started_ = server_.Start(); }
  bool ok() override { return started_; }
  void SetRegister(int a, uint16_t v) override { server_.SetHolding(a, v); }
  uint16_t Register(int a) override { return server_.Holding(a); }
  bool Coil(int offset) override { return server_.Coil(kCoilStart + offset); }
  void SetSilent(bool silent) override { server_.SetSilent(silent); }

 private:
  plcbench::RtuServer server_;
  bool started_ = false;
};

// A PLC-5 whose integer file N7 holds the registers and whose bit file B3
// the coils.
class Df1Controller : public Plc {
 public:
  explicit Df1Controller(const std::string& device) : plc_(device, kPlcUnit, plcbench::Df1Plc::kPlc5) {
    for (int e = 0; e < 300; ++e) plc_.SetWord(kIntegerFile, e, 0);
    plc_.SetWord(kBitFile, 0, 0);
    started_ = plc_.Start();
  }
  bool ok() override { return started_; }
  void SetRegister(int e, uint16_t v) override { plc_.SetWord(kIntegerFile, e, v); }
  uint16_t Register(int e) override { return plc_.Word(kIntegerFile, e); }
  bool Coil(int offset) override { return (plc_.Word(kBitFile, offset / 16) >> (offset % 16)) & 1; }
  void SetSilent(bool silent) override { plc_.SetSilent(silent); }
  static constexpr int kIntegerFile = 7, kBitFile = 3;

 private:
  plcbench::Df1Plc plc_;
  bool started_ = false;
};

// The editor's database for the plant, built as its pages leave it.
void BuildDatabase(Field field, int tcpPort) {
  const bool df1 = field == Field::Df1;
  const int protocol = df1 ? BlockProtocols::Df1Plc5 : BlockProtocols::RtuMaster;
  uint8_t* changed = &MainForm->Changed;
  DefaultDatabase();
  ExpandDbaseObject& module = table::Module(kSlot);
  module.SetModuleType(ModuleTypes::P2);
  module.Encode(changed);

  struct BlockRow {
    int block, kind, registerType, file, start;
  } blocks[] = {
      {0, BlockKinds::Analog, df1 ? 'N' : 4, Df1Controller::kIntegerFile, kExchangeStart},
      {1, BlockKinds::Analog, df1 ? 'N' : 4, Df1Controller::kIntegerFile, kRegisterStart},
      {2, BlockKinds::Bit, df1 ? 'B' : 0, Df1Controller::kBitFile, df1 ? 0 : kCoilStart},
  };
  for (const BlockRow& s : blocks) {
    AlmBlockDbaseObject& b = table::Block(s.block);
    b.SetDefaults(s.block, kSlot, s.kind, protocol);
    b.UnitId = kPlcUnit;
    b.RegisterType = s.registerType;
    b.FileNumber = s.file;
    b.StartRegister = s.start;
    b.Encode(changed);
  }
  table::Block(3).SetDefaults(3, kSlot, BlockKinds::Analog, BlockProtocols::TcpSlave);

  auto point = [&](int p, int type, const char* name) -> AlarmDbaseObject& {
    AlarmDbaseObject& a = table::Point(p);
    a.SetType(type, p, 0);
    a.Name = name;
    a.Group = 0;
    a.GroupEnable = 1;
    return a;
  };
  for (int p : {kRegisterPoint, kSlavePoint}) {
    AlarmDbaseObject& a = point(p, PointTypes::PlcRegister, p == kSlavePoint ? "Setpoint" : "Tank level");
    a.HighLimit = kHighLimit;
    a.HighReset = kHighLimit - 100;
    a.LowLimit = a.LowReset = 0;
    a.Encode(changed);
  }
  AlarmDbaseObject& watch = point(kWatchPoint, PointTypes::PlcRegisterWatch, "PLC link");
  watch.HighLimit = kWatchLimit;
  watch.Encode(changed);
  AlarmDbaseObject& coil = point(kCoilPoint, PointTypes::PlcBit, "Pump");
  coil.KindFlag = 1;  // a coil output
  coil.Encode(changed);

  GeneralDbaseObject& g = table::General();
  g.SiteName = "North plant";
  g.Rs232Protocol = protocol;
  g.Rs232Baud = 5;  // 19200
  g.Rs232Parity = g.Rs232Checksum = 0;
  g.Rs232Retries = 1;
  g.Rs232PollInterval = 5;
  g.Rs232PollTimeout = 20;
  g.Rs232UnitId = kOwnStation;
  g.Rs485Protocol = 255;
  g.TcpSlaveAvailable = 1;
  g.TcpSlaveUnitId = 1;
  g.ModbusTcpPort = tcpPort;
  // The module takes its addresses from its interfaces here; addresses that
  // differ from those in force would end the program on RUN for a restart.
  for (int (*a)[4] : {&g.Dns, &g.PlcIp, &g.PlcMask, &g.PlcGateway, &g.WebIp, &g.WebMask, &g.WebGateway})
    for (int& byte : *a) byte = 0;
  g.Encode(changed);
  DirectoryDbaseObject& autonomous = table::Directory(31);
  autonomous.Lines[0] = "Yops@north-plant.example\n";
  autonomous.Encode(changed);
  table::Group(0).Name = "Day crew";
  table::Group(0).Encode(changed);
  BuildDatabaseImage();
}

class ChainTest : public ::testing::TestWithParam<Field> {
 protected:
  static void SetUpTestSuite() { CreateDatabase(); }
  static void TearDownTestSuite() { DestroyDatabase(); }

  void SetUp() override {
    tcpPort = plcbench::FreeLoopbackPort();
    bench = std::make_unique<mainmodule::GatewayBench>(std::map<std::string, std::string>{
        {"net.fake", "1"}, {"net.eth0.ip", "127.0.0.1"}, {"net.eth0.running", "1"}}, kSlot);
    link = std::make_unique<plcbench::SocatLink>(bench->dir.path());
    ASSERT_TRUE(link->ok()) << "socat joins two pseudo-terminals";
    bench->extraArgs = {"--field1", link->PathA()};
    if (GetParam() == Field::Df1) {
      // The daemon at its board place, found there without a setting; the
      // stand-in for "killall" ends only this daemon.
      daemon = std::make_unique<plcbench::Df1DaemonProcess>(DF1D_BIN, bench->Root("/home/Vesk/Df1"));
      std::string killall = bench->dir.File("bin/killall");
      plcbench::WriteKillallStub(killall, bench->dir.File("killall.log"), daemon->PidFile(), daemon->Program());
      bench->settings["cmd.killall"] = killall;
      bench->settings["df1d.port"] = std::to_string(plcbench::FreeLoopbackPort());
      plc = std::make_unique<Df1Controller>(link->PathB());
    } else {
      plc = std::make_unique<ModbusPlc>(link->PathB());
    }
    ASSERT_TRUE(plc->ok());
    plc->SetRegister(kRegisterStart, 300);
    BuildDatabase(GetParam(), tcpPort);
    ASSERT_TRUE(bench->Start(P2GATEWAY_BIN)) << bench->process.Output();
  }
  void TearDown() override {
    if (master) master->Stop();
    bench.reset();  // the program first, then its peers
    plc.reset();
    daemon.reset();
    link.reset();
  }

  std::unique_ptr<mainmodule::GatewayBench> bench;
  std::unique_ptr<plcbench::SocatLink> link;
  std::unique_ptr<plcbench::Df1DaemonProcess> daemon;
  std::unique_ptr<Plc> plc;
  std::unique_ptr<mainmodule::PlantMaster> master;
  int tcpPort = 0;
};

// Waits for a condition that a peer reaches on its own thread.
bool Eventually(const std::function<bool()>& done, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool WriteThroughModbusTcp(int port, int address, uint16_t value) {
  modbus_t* client = modbus_new_tcp("127.0.0.1", port);
  if (!client) return false;
  modbus_set_response_timeout(client, 2, 0);
  bool written = modbus_connect(client) == 0 && modbus_write_register(client, address, value) == 1;
  modbus_close(client);
  modbus_free(client);
  return written;
}

TEST_P(ChainTest, PointsTravelBothWaysBetweenTheMainModuleAndThePlc) {
  auto& mm = *bench->master;
  ASSERT_TRUE(mm.Program(kSlot, mainmodule::P2BlocksOfImage(DatabaseImage)));
  const bool df1 = GetParam() == Field::Df1;
  ASSERT_NE(bench->process.WaitFor(df1 ? "# # # DF1 STARTING UP" : "# # # RTU MASTER STARTING UP", 10000), npos)
      << bench->process.Output();
  ASSERT_NE(bench->process.WaitFor("TCP slave listening on 127.0.0.1 port " + std::to_string(tcpPort), 10000), npos)
      << bench->process.Output();

  master = std::make_unique<mainmodule::PlantMaster>(mm, kSlot);
  for (int i = 0; i < 16; ++i) master->SetOwnPoint(i, int16_t(1000 + i));
  master->Start(mainmodule::BlocksOfSlot(DatabaseImage, kSlot), 20);
  // Bounds, not expected times: the DF1 master's first exchange follows the
  // daemon's start by 5 s, and a Modbus time-out costs the master twice the
  // response time-out before it tries again.
  const int deadline = 30000;

  auto alarmed = [](int value) {
    return [value](const PointRecord& r) { return r.value == value && r.state == 0x11 && r.error == 0; };
  };
  struct Check {
    const char* name;
    std::function<void()> act;
    std::function<bool()> reached;
  } checks[] = {
      {"the main module's points reach the PLC's exchange registers", [] {},
       [&] {
         for (int i = 7; i < 16; ++i)
           if (plc->Register(kExchangeStart + i) != 1000 + i) return false;
         return true;
       }},
      {"a PLC register change reaches ReadRegisterBlock with its alarm state",
       [&] { plc->SetRegister(kRegisterStart, 900); },
       [&] { return master->WaitForPoint(kRegisterPoint, alarmed(900), deadline).has_value(); }},
      {"a PLC request reaches ReadPlcRequest and its register is cleared",
       [&] { plc->SetRegister(kExchangeStart, 0x0203); },
       [&] { return master->WaitForRequest(0x0202, deadline) && plc->Register(kExchangeStart) == 0; }},
      {"ControlPoint writes the PLC's coil",
       [&] {
         auto ack = mm.Request(kSlot, 0xA0, uint8_t(0x80 | (kCoilPoint >> 8)), uint8_t(kCoilPoint & 0xFF));
         EXPECT_TRUE(ack && ack->command == 0x00 && ack->arg1 == 1);
       },
       [&] { return plc->Coil(0); }},
      {"a Modbus TCP client's write reaches the main module",
       [&] { EXPECT_TRUE(WriteThroughModbusTcp(tcpPort, kSlavePoint, 700)) << modbus_strerror(errno); },
       [&] { return master->WaitForPoint(kSlavePoint, alarmed(700), deadline).has_value(); }},
      {"a silent PLC counts up the comm-watch point", [&] { plc->SetSilent(true); },
       [&] {
         return master->WaitForPoint(kWatchPoint,
                                     [](const PointRecord& r) { return r.state == 0x11 && r.value > kWatchLimit; },
                                     deadline)
             .has_value();
       }},
  };
  for (const Check& c : checks) {
    SCOPED_TRACE(c.name);
    c.act();
    EXPECT_TRUE(Eventually(c.reached, deadline)) << bench->process.Output();
  }
  master->Stop();
  EXPECT_EQ(mm.BadReplies(), 0);
}

INSTANTIATE_TEST_SUITE_P(Field, ChainTest, ::testing::Values(Field::ModbusRtu, Field::Df1),
                         [](const ::testing::TestParamInfo<Field>& info) {
                           return info.param == Field::Df1 ? std::string("Df1") : std::string("ModbusRtu");
                         });

}  // namespace
