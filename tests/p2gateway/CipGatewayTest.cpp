// The real program as an EtherNet/IP adapter: the simulated main module
// programs it with EtherNet/IP blocks and puts it in RUN; a scanner (the
// test scanner, and st-ethernet-ip's under node) opens class-1 connections
// and exchanges data; the main module reads the points, fetches the
// requests and sets block 0's points, which reach the scanner. The adapter
// and its scanner are on loopback addresses of the test's own (LoopbackPair).
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "platform/cip/CipCodec.h"
#include "tests/bench/cip/NodeScanner.h"
#include "tests/bench/cip/Scanner.h"
#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/bench/mainmodule/MainModule.h"
#include "tests/bench/mainmodule/VeskDatabase.h"

namespace {

using cipbench::Bytes;
using cipbench::LoopbackPair;
using mainmodule::GatewayBench;
using mainmodule::VeskDatabase;
constexpr uint8_t kAddr = 3;
constexpr size_t npos = std::string::npos;
constexpr uint8_t kCip = 134;

std::map<std::string, std::string> Net(const LoopbackPair& pair) {
  return {{"net.fake", "1"},
          {"net.eth0.mac", "00:1a:2b:3c:4d:5e"},
          {"net.eth0.ip", pair.adapter},
          {"net.eth0.running", "1"}};
}

std::optional<int> PointValue(mainmodule::MainModule& mm, int block, int offset) {
  auto r = mm.Request(kAddr, 0x30, uint8_t(block), 0);
  if (!r || r->command != 0xB0 || r->data.size() < 128) return std::nullopt;
  const uint8_t* p = r->data.data() + 8 * offset;
  return int16_t((p[0] << 8) | p[1]);
}

bool WaitForValue(mainmodule::MainModule& mm, int block, int offset, int value, int timeoutMs = 5000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (PointValue(mm, block, offset) == value) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The request word of ReadPlcRequest (value << 8 | point), waiting for one.
int NextRequest(mainmodule::MainModule& mm, int timeoutMs = 5000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    auto r = mm.Request(kAddr, 0x20, 0, 0);
    if (r && r->command == 0xA0 && (r->arg1 || r->arg2)) return r->arg1 << 8 | r->arg2;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

VeskDatabase AdapterDatabase() {
  VeskDatabase db;
  db.SetModule(0, 16);
  db.SetModule(kAddr, 129);
  db.SetDirByte(683, 101);  // the input assembly: the adapter is used
  return db;
}

TEST(CipGateway, ScannerExchangesPointsAndRequestsWithTheProgram) {
  LoopbackPair pair(90);
  GatewayBench bench(Net(pair));
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  auto& mm = *bench.master;

  VeskDatabase db = AdapterDatabase();
  db.SetAlarmBlock(0, {.fileNumber = 401, .startRegister = 0, .protocol = kCip, .kind = 1, .owner = kAddr});
  db.SetAlarmBlock(2, {.fileNumber = 305, .protocol = kCip, .kind = 0, .owner = kAddr});  // blocks 2 and 3
  db.SetAlarmBlock(3, {.fileNumber = 305, .protocol = kCip, .kind = 0, .owner = kAddr});
  db.SetAlarmBlock(4, {.fileNumber = 201, .protocol = kCip, .kind = 1, .owner = kAddr});
  db.SetPoint(32, {.name = "Door", .type = 144});
  db.SetPoint(49, {.name = "Pump", .type = 144});
  db.SetPoint(64, {.name = "Level", .type = 160, .highLimit = 30000});
  ASSERT_TRUE(mm.Program(kAddr, db.Blocks()));
  ASSERT_NE(bench.process.WaitFor("Assembly C401 with I101 assigned with connection number 32 size 32\n", 10000), npos)
      << bench.process.Output();
  std::string out = bench.process.Output();
  EXPECT_NE(out.find("# # # CIP STARTING UP"), npos);
  EXPECT_NE(out.find("Assembly B305 with I101 assigned to block 2 with connection number 4"), npos) << out;
  EXPECT_NE(out.find("Assembly N201 with I101 assigned to block 4 with connection number 16"), npos);

  cipbench::Scanner scanner(pair.scanner, pair.adapter);
  ASSERT_TRUE(scanner.Connect(10000)) << bench.process.Output();
  ASSERT_TRUE(scanner.RegisterSession());
  auto name = scanner.GetAttributeSingle(cip::cls::Identity, 1, 7);
  ASSERT_TRUE(name);
  EXPECT_EQ(std::string(name->data.begin() + 1, name->data.end()), "M7340-P2");
  ASSERT_TRUE(scanner.OpenIo());

  cipbench::ForwardOpenParams bits = cipbench::ExclusiveOwner(305, 4);
  bits.viaUnconnectedSend = true;
  auto fo = scanner.ForwardOpen(bits);
  ASSERT_EQ(fo.generalStatus, 0);
  cipbench::CyclicExchange io(scanner, fo.otId, fo.toId, 10);
  io.SetOutput({0x01, 0x00, 0x02, 0x00});  // point 32, point 49
  io.Start();

  // Two more connections, written once each (their time-out is long).
  auto once = [&](unsigned instance, unsigned size, uint16_t serial, const Bytes& data) {
    cipbench::ForwardOpenParams p = cipbench::ExclusiveOwner(instance, size);
    p.serial = serial;
    p.toConnectionId = 0x71000000u + serial;
    p.multiplier = 7;
    auto r = scanner.ForwardOpen(p);
    EXPECT_EQ(r.generalStatus, 0) << instance;
    return r.generalStatus == 0 && scanner.SendIo(r.otId, 1, 1, 1, data);
  };
  Bytes registers(32, 0);
  registers[0] = 0x34;
  registers[1] = 0x12;
  ASSERT_TRUE(once(201, 32, 0x0202, registers));
  Bytes dynamic(32, 0);
  dynamic[2 * 8] = 3;  // group 1 acknowledged
  ASSERT_TRUE(once(401, 32, 0x0303, dynamic));

  EXPECT_TRUE(WaitForValue(mm, 2, 0, 1));
  EXPECT_TRUE(WaitForValue(mm, 3, 1, 1));
  EXPECT_TRUE(WaitForValue(mm, 4, 0, 0x1234));
  EXPECT_EQ(NextRequest(mm), 0x0308) << "point 8 with value 3 for the main module";

  // A control of a block-0 point is stored at once and produced to the scanner.
  auto ack = mm.Request(kAddr, 0xA0, 0x80, 0x05);
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->arg1, 1);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  Bytes in;
  while (std::chrono::steady_clock::now() < deadline) {
    in = io.LastInput();
    if (in.size() == 32 && in[10] == 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(in.size(), 32u);
  EXPECT_EQ(in[10], 1) << "word 5 of instance 101";
  io.Stop();

  ASSERT_TRUE(mm.SetMode(kAddr, 2));
  EXPECT_NE(bench.process.WaitFor("# # # CIP shutting down", 5000), npos);
  EXPECT_EQ(mm.BadReplies(), 0);
}

TEST(CipGateway, StEthernetIpScannerExchangesWithTheProgram) {
  if (!cipbench::NodeScanner::Available(ST_ETHERNET_IP_DIR)) GTEST_SKIP() << "node or st-ethernet-ip is not installed";
  LoopbackPair pair(91);
  GatewayBench bench(Net(pair));
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  auto& mm = *bench.master;
  VeskDatabase db = AdapterDatabase();
  db.SetAlarmBlock(2, {.fileNumber = 305, .protocol = kCip, .kind = 0, .owner = kAddr});
  db.SetAlarmBlock(3, {.fileNumber = 305, .protocol = kCip, .kind = 0, .owner = kAddr});
  db.SetAlarmBlock(0, {.fileNumber = 0, .protocol = kCip, .kind = 1, .owner = kAddr});
  for (int p : {32, 34, 49}) db.SetPoint(p, {.name = "Bit", .type = 144});
  ASSERT_TRUE(mm.Program(kAddr, db.Blocks()));
  ASSERT_NE(bench.process.WaitFor("# # # CIP STARTING UP", 10000), npos) << bench.process.Output();

  cipbench::NodeScanner scanner(ST_ETHERNET_IP_DIR);
  ASSERT_TRUE(scanner.Start(pair.adapter, pair.scanner, 305, 32, "05000200"));
  ASSERT_NE(scanner.WaitFor("CONNECTED", 15000), npos) << scanner.Output() << bench.process.Output();
  EXPECT_TRUE(WaitForValue(mm, 2, 0, 1));
  EXPECT_TRUE(WaitForValue(mm, 2, 2, 1));
  EXPECT_TRUE(WaitForValue(mm, 3, 1, 1));
  EXPECT_EQ(PointValue(mm, 2, 1), 0);

  auto ack = mm.Request(kAddr, 0xA0, 0x80, 0x06);  // point 6 on
  ASSERT_TRUE(ack);
  std::string expected = "INPUT " + std::string(24, '0') + "0100" + std::string(36, '0') + "\n";
  EXPECT_NE(scanner.WaitFor(expected, 5000), npos) << scanner.Output();
  EXPECT_EQ(mm.BadReplies(), 0);
}

}  // namespace
