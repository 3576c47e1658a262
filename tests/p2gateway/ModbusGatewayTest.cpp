// The real program as a Modbus master and slave: the simulated main module
// programs it and puts it in RUN, the program polls test PLCs on a
// pseudo-terminal and on a loopback port and serves Modbus clients on a field
// port and on the PLC network's address, and the main module reads the
// values with register block requests, sends controls and fetches requests.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <modbus/modbus.h>
#include <optional>
#include <string>
#include <thread>

#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/bench/mainmodule/MainModule.h"
#include "tests/bench/mainmodule/VeskDatabase.h"
#include "tests/bench/plc/ModbusPeers.h"
#include "tests/p2gateway/GatewayPoints.h"

namespace {

using mainmodule::GatewayBench;
using mainmodule::VeskDatabase;
constexpr uint8_t kAddr = 3;
constexpr size_t npos = std::string::npos;

const std::map<std::string, std::string> kFakeNet = {{"net.fake", "1"},
                                                     {"net.eth0.mac", "00:1a:2b:3c:4d:5e"},
                                                     {"net.eth0.ip", "10.0.0.5"},
                                                     {"net.eth0.running", "1"}};

using gwtest::PointRecord;

std::optional<PointRecord> ReadPoint(mainmodule::MainModule& mm, int block, int offset) {
  return gwtest::ReadPoint(mm, kAddr, block, offset);
}

bool WaitForPoint(mainmodule::MainModule& mm, int block, int offset, int value, int error, int timeoutMs) {
  return gwtest::WaitForPoint(mm, kAddr, block, offset, value, error, timeoutMs);
}

VeskDatabase BaseDatabase() {
  VeskDatabase db;
  db.SetModule(0, 16);
  db.SetModule(kAddr, 129);
  return db;
}

void Put16(VeskDatabase& db, int offset, int value) {
  db.SetDirByte(offset, uint8_t(value >> 8));
  db.SetDirByte(offset + 1, uint8_t(value));
}

TEST(ModbusGateway, RtuMasterPollsAFieldPortAndWritesAControl) {
  plcbench::PtyLink link;
  ASSERT_TRUE(link.ok());
  plcbench::RtuServer plc(link.PathB(), 19200, 7);
  ASSERT_TRUE(plc.Start());
  for (int i = 0; i < 12; ++i) plc.SetHolding(100 + i, uint16_t(10 * i));
  plc.SetHolding(105, 600);

  GatewayBench bench(kFakeNet);
  bench.extraArgs = {"--field1", link.PathA()};
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  auto& mm = *bench.master;

  VeskDatabase db = BaseDatabase();
  db.SetAlarmBlock(3, {.unitId = 7, .registerType = 4, .startRegister = 100, .protocol = 8, .kind = 1, .owner = kAddr});
  for (int i = 0; i < 12; ++i) db.SetPoint(48 + i, {.name = "Level", .type = 160, .highLimit = 500});
  db.SetAlarmBlock(4, {.unitId = 7, .registerType = 0, .startRegister = 20, .protocol = 8, .kind = 0, .owner = kAddr});
  db.SetPoint(65, {.name = "Pump", .type = 144, .coilOutput = 1});
  db.SetSerialPort(1, {.protocol = 8, .baudIndex = 5, .retries = 1, .pollTime = 5, .timeout = 50});
  ASSERT_TRUE(mm.Program(kAddr, db.Blocks()));
  ASSERT_NE(bench.process.WaitFor("# # # RTU MASTER STARTING UP", 10000), npos) << bench.process.Output();
  EXPECT_NE(bench.process.Output().find("Block 3 length 12 uses protocol RTU_M"), npos);
  EXPECT_NE(bench.process.WaitFor("- - - TCP MASTER not used", 5000), npos);

  ASSERT_TRUE(WaitForPoint(mm, 3, 5, 600, 0, 5000));
  auto alarm = ReadPoint(mm, 3, 5);
  EXPECT_EQ(alarm->state, 0x11);
  EXPECT_EQ(ReadPoint(mm, 3, 2)->value, 20);
  EXPECT_EQ(ReadPoint(mm, 3, 12)->error, 255) << "beyond the poll length";

  auto ack = mm.Request(kAddr, 0xA0, 0x80, 0x41);  // point 65 on
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->command, 0x00);
  EXPECT_EQ(ack->arg1, 1);
  ASSERT_TRUE(WaitForPoint(mm, 4, 1, 1, 0, 5000));
  EXPECT_TRUE(plc.Coil(21));

  ASSERT_TRUE(mm.SetMode(kAddr, 2));
  ASSERT_NE(bench.process.WaitFor("# # # RTU master shutting down", 5000), npos);
  EXPECT_EQ(mm.BadReplies(), 0);
}

TEST(ModbusGateway, TcpMasterPollsALoopbackPlcAndCountsItsAbsence) {
  plcbench::TcpServer plc;
  ASSERT_TRUE(plc.Start());
  plc.SetHolding(10, 1234);

  GatewayBench bench(kFakeNet);
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  auto& mm = *bench.master;

  VeskDatabase db = BaseDatabase();
  db.SetAlarmBlock(2, {.unitId = 1, .registerType = 4, .startRegister = 10, .protocol = 137, .kind = 1,
                       .owner = kAddr, .ip = {127, 0, 0, 1}});
  db.SetPoint(32, {.name = "Flow", .type = 160, .highLimit = 5000});
  db.SetPoint(33, {.name = "PLC link", .type = 225, .highLimit = 2});
  db.SetDirByte(681, 1);  // TCP master enabled
  Put16(db, 610, plc.Port());
  Put16(db, 636, 5);   // poll time
  Put16(db, 638, 50);  // response time-out
  ASSERT_TRUE(mm.Program(kAddr, db.Blocks()));
  ASSERT_NE(bench.process.WaitFor("# # # TCP MASTER STARTING UP", 10000), npos) << bench.process.Output();

  ASSERT_TRUE(WaitForPoint(mm, 2, 0, 1234, 0, 5000));
  EXPECT_EQ(ReadPoint(mm, 2, 1)->state, 0x00) << "comm watch normal while the PLC answers";
  plc.Stop();
  ASSERT_TRUE(WaitForPoint(mm, 2, 0, 1234, 255, 5000)) << "the last value with error 255";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::optional<PointRecord> watch;
  while (std::chrono::steady_clock::now() < deadline) {
    watch = ReadPoint(mm, 2, 1);
    if (watch && watch->state == 0x11) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(watch);
  EXPECT_EQ(watch->state, 0x11) << "more failed polls than its limit";
  EXPECT_GT(watch->value, 2);
  EXPECT_EQ(mm.BadReplies(), 0);
}

TEST(ModbusGateway, SlavesServeAFieldPortAndThePlcNetworkAddress) {
  plcbench::PtyLink link;
  ASSERT_TRUE(link.ok());
  int port = plcbench::FreeLoopbackPort();
  auto settings = kFakeNet;
  settings["net.eth0.ip"] = "127.0.0.1";
  GatewayBench bench(settings);
  bench.extraArgs = {"--field1", link.PathA()};
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  auto& mm = *bench.master;

  VeskDatabase db = BaseDatabase();
  db.SetAlarmBlock(2, {.protocol = 0, .kind = 1, .owner = kAddr});  // RTU slave: registers 32-47
  db.SetPoint(32, {.name = "Setpoint", .type = 160, .highLimit = 500});
  db.SetAlarmBlock(3, {.protocol = 129, .kind = 0, .owner = kAddr});  // TCP slave: coils 48-63
  db.SetPoint(48, {.name = "Valve", .type = 144});
  db.SetAlarmBlock(4, {.protocol = 129, .kind = 1, .owner = 5});  // another module's registers 64-79
  db.SetSerialPort(1, {.protocol = 0, .baudIndex = 5, .station = 9});
  db.SetDirByte(682, 1);  // TCP slave enabled
  db.SetDirByte(684, 1);  // its unit id
  Put16(db, 610, port);
  ASSERT_TRUE(mm.Program(kAddr, db.Blocks()));
  ASSERT_NE(bench.process.WaitFor("# # # RTU SLAVE STARTING UP", 10000), npos) << bench.process.Output();
  ASSERT_NE(bench.process.WaitFor("TCP slave listening on 127.0.0.1 port " + std::to_string(port), 5000), npos)
      << bench.process.Output();

  modbus_t* rtu = modbus_new_rtu(link.PathB().c_str(), 19200, 'N', 8, 1);
  modbus_set_slave(rtu, 9);
  ASSERT_EQ(modbus_connect(rtu), 0);
  EXPECT_EQ(modbus_write_register(rtu, 32, 600), 1) << modbus_strerror(errno);
  ASSERT_TRUE(WaitForPoint(mm, 2, 0, 600, 0, 5000));
  EXPECT_EQ(ReadPoint(mm, 2, 0)->state, 0x11) << "evaluated as it was written";
  uint16_t reg = 0;
  EXPECT_EQ(modbus_read_registers(rtu, 48, 1, &reg), -1) << "a TCP slave block is not on the field port";
  modbus_close(rtu);
  modbus_free(rtu);

  modbus_t* tcp = modbus_new_tcp("127.0.0.1", port);
  ASSERT_EQ(modbus_connect(tcp), 0);
  EXPECT_EQ(modbus_write_bit(tcp, 48, 1), 1) << modbus_strerror(errno);
  ASSERT_TRUE(WaitForPoint(mm, 3, 0, 1, 0, 5000));
  EXPECT_EQ(modbus_write_register(tcp, 64, 0x0105), 1) << modbus_strerror(errno);
  std::optional<mainmodule::Frame> request;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    request = mm.Request(kAddr, 0x20, 0, 0);
    if (request && request->arg2 != 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(request);
  EXPECT_EQ(request->command, 0xA0);
  EXPECT_EQ(request->arg1, 5) << "the value's low byte";
  EXPECT_EQ(request->arg2, 64) << "the point";
  modbus_close(tcp);
  modbus_free(tcp);

  ASSERT_TRUE(mm.SetMode(kAddr, 2));
  EXPECT_NE(bench.process.WaitFor("# # # RTU slave shutting down", 5000), npos);
  EXPECT_NE(bench.process.WaitFor("# # # TCP slave shutting down", 5000), npos);
  EXPECT_EQ(mm.BadReplies(), 0);
}

}  // namespace
