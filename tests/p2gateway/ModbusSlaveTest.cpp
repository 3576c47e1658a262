// The Modbus RTU and TCP slaves against real Modbus clients: libmodbus
// clients on a linked pseudo-terminal pair and on loopback TCP, and the npm
// package modbus-serial's TCP client. The managers are stepped here as the
// main loop steps them, with the timer ticks given by the test; the workers
// answer on their own threads.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/ModbusRtuSlave.h"
#include "p2gateway/src/ModbusTcpSlave.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/host/HostSettings.h"
#include "p2gateway/src/io.h"
#include "p2gateway/src/leds.h"
#include "tests/bench/plc/ModbusPeers.h"
#include "tests/p2gateway/PointTestSupport.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace {

using gwtest::Entry;
constexpr int kOwn = 3, kOther = 5;  // the module's address, another module's
constexpr int kStation = 7;
constexpr int kBits = 0, kAnalog = 1, kBitArray = 2;

// A TCP connection to ip:port is accepted (by a listener or its backlog).
bool Accepts(const char* ip, int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(uint16_t(port));
  inet_pton(AF_INET, ip, &sa.sin_addr);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  close(fd);
  return ok;
}

void ServeBlock(int b, int protocolCode, int kind, int owner, int readRange = 0xF0, int writeRange = 0xF0) {
  AlmblockDbaseEntry& e = almblockDbase[b];
  e = {};
  e.protocol = protocolCode;
  e.kind = kind;
  e.owner = owner;
  e.readFirst = readRange & 0xF, e.readLast = readRange >> 4;
  e.writeFirst = writeRange & 0xF, e.writeLast = writeRange >> 4;
}

// The value each point holds before a request: an analog block's point p
// holds 10 * p, a bit of any other block is 1 when p is a multiple of 3.
int Initial(int p) { return almblockDbase[p / 16].kind == kAnalog ? p * 10 : p % 3 == 0; }
int Word(int block) {
  int w = 0;
  for (int k = 0; k < 16; ++k) w |= Initial(block * 16 + k) << k;
  return w;
}
std::vector<int> Initials(int first, int n) {
  std::vector<int> v;
  for (int p = first; p < first + n; ++p) v.push_back(Initial(p));
  return v;
}
int Request(int point, int value) { return (value & 0xFF) << 8 | (point & 0xFF); }
std::vector<int> TakeRequests() {
  std::vector<int> words;
  while (int w = PlcRemoveRequestFromQ()) words.push_back(w);
  return words;
}

// One request as a client makes it, and what it got: the values read, or
// the exception code (-1 for no answer or another failure).
struct Call {
  int function;
  int address;
  int quantity = 1;           // read quantity (function 23: of its read range)
  std::vector<int> write{};   // coils (0, 1) or registers written
  int writeAddress = -1;      // function 23
};
struct Outcome {
  int exception = 0;
  std::vector<int> values;
};

Outcome Make(modbus_t* ctx, const Call& c) {
  uint8_t bits[600] = {};
  uint16_t regs[600] = {};
  std::vector<uint8_t> wb(c.write.begin(), c.write.end());
  std::vector<uint16_t> wr(c.write.begin(), c.write.end());
  int n = int(c.write.size());
  int rc = -1;
  switch (c.function) {
    case 1: rc = modbus_read_bits(ctx, c.address, c.quantity, bits); break;
    case 2: rc = modbus_read_input_bits(ctx, c.address, c.quantity, bits); break;
    case 3: rc = modbus_read_registers(ctx, c.address, c.quantity, regs); break;
    case 4: rc = modbus_read_input_registers(ctx, c.address, c.quantity, regs); break;
    case 5: rc = modbus_write_bit(ctx, c.address, c.write.at(0)); break;
    case 6: rc = modbus_write_register(ctx, c.address, uint16_t(c.write.at(0))); break;
    case 15: rc = modbus_write_bits(ctx, c.address, n, wb.data()); break;
    case 16: rc = modbus_write_registers(ctx, c.address, n, wr.data()); break;
    case 22: rc = modbus_mask_write_register(ctx, c.address, 0x00FF, 0x0100); break;
    case 23: rc = modbus_write_and_read_registers(ctx, c.writeAddress, n, wr.data(), c.address, c.quantity, regs); break;
  }
  Outcome o;
  if (rc < 0) {
    int e = errno - MODBUS_ENOBASE;
    o.exception = e >= 1 && e <= 11 ? e : -1;
    return o;
  }
  bool readsBits = c.function == 1 || c.function == 2;
  bool reads = readsBits || c.function == 3 || c.function == 4 || c.function == 23;
  for (int i = 0; reads && i < rc; ++i) o.values.push_back(readsBits ? bits[i] : regs[i]);
  return o;
}

struct Transport {
  const char* name;
  int protocol;
  int led;
};

class SlaveTest : public ::testing::TestWithParam<Transport> {
 protected:
  void SetUp() override {
    gwtest::ResetPointTable();
    ModbusRtuSlaveManagerInit();
    ModbusTcpSlaveManagerInit();
    for (int b = 0; b < 32; ++b) ServeBlock(b, 255, 255, 0, 0, 0);
    for (int led : {3, 5, 6}) LEDControl(led, 0);
    generalDbase.port[0].protocol = generalDbase.port[1].protocol = 255;
    generalDbase.tcpSlaveEnabled = 0;
    if (Tcp()) {
      tcpPort = plcbench::FreeLoopbackPort();
      HostSetSetting("net.fake", "1");
      HostSetSetting("net.eth0.ip", "127.0.0.1");
      generalDbase.tcpSlaveEnabled = 1;
      generalDbase.tcpSlaveUnitId = 1;
      generalDbase.modbusTcpPort = tcpPort;
    } else {
      ASSERT_TRUE(link.ok());
      hostOptions.field1 = link.PathA();
      generalDbase.port[0] = {.protocol = 0, .baudIndex = 5, .parityIndex = 0, .modeBits = 0, .stationId = kStation,
                              .retryLimit = 0, .pollTime = 0, .timeout = 0};
    }
  }
  void TearDown() override {
    if (client) {
      modbus_close(client);
      modbus_free(client);
    }
    mgrRestartMask = kRestartAll;
    moduleMode = kModeProgram;
    EXPECT_TRUE(RunUntil([] { return Stopped(rtuSlave) && Stopped(tcpSlave); }, 10000)) << "slaves stop";
  }
  static bool Stopped(const ModbusSlave& s) { return s.state == sS_WaitForRun && !s.worker.Running(); }
  static bool Tcp() { return GetParam().protocol == 129; }
  static ModbusSlave& Slave() { return Tcp() ? tcpSlave : rtuSlave; }

  // The main loop's passes, one 10 ms tick each, until done() or timeoutMs.
  static bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      SystemTimerTick();
      IOManager();
      ModbusRtuSlaveManager();
      ModbusTcpSlaveManager();
      if (done()) return true;
      usleep(50);
    }
    return false;
  }

  // The blocks of the request tables, all of the slave's protocol.
  static void ConfigureMap() {
    int p = GetParam().protocol;
    ServeBlock(0, p, kAnalog, kOwn);            // registers 0-15: requests for the main module
    ServeBlock(1, p, kBits, kOwn);              // coils 16-47 in one run
    ServeBlock(2, p, kBits, kOwn);
    ServeBlock(3, p, kBits, kOwn, 0x72, 0x52);  // reads offsets 2-7, writes 2-5
    ServeBlock(4, p, kAnalog, kOwn);
    ServeBlock(5, p, kBitArray, kOwn);          // register 80 and 517
    ServeBlock(6, p, kAnalog, kOther);
    ServeBlock(7, p, kBits, kOther);
    ServeBlock(8, p, kAnalog, kOwn, 0xF0, 0x30);  // writes offsets 0-3
    ServeBlock(9, p, kBitArray, kOther);
    ServeBlock(10, p, kBitArray, kOwn);
    ServeBlock(12, p, kAnalog, kOwn);  // comm-watch points 192, 212 and 226
    ServeBlock(13, p, kBitArray, kOwn);
    ServeBlock(14, p, kBits, kOwn);
    ServeBlock(31, p, kBitArray, kOwn);  // register 496 and 543
    alarmDbase[68].isSigned = 1;
    for (int cw : {192, 212, 226}) gwtest::SetPoint(cw, {.type = 225, .highLimit = 5});
  }
  static void FillPoints() {
    for (int p = 0; p < kPointCount; ++p) gwtest::SetEntry(p, Initial(p), 0);
    for (int x = kPointCount; x < kAlarmDataEntries; ++x) gwtest::SetEntry(x, 0, 0);
    PlcClearRequestQ();
  }

  // Enters RUN and connects a client once the slave serves.
  void Start() {
    FillPoints();
    BuildCommWatchTable();
    moduleMode = kModeRun;
    ASSERT_TRUE(RunUntil([] { return Slave().state == sS_Loop; }, 5000));
    client = Connect();
    ASSERT_NE(client, nullptr);
  }
  modbus_t* Connect(int responseMs = 1000) {
    modbus_t* ctx = Tcp() ? modbus_new_tcp("127.0.0.1", tcpPort) : modbus_new_rtu(link.PathB().c_str(), 19200, 'N', 8, 1);
    modbus_set_slave(ctx, Tcp() ? 1 : kStation);
    modbus_set_response_timeout(ctx, responseMs / 1000, uint32_t(responseMs % 1000) * 1000);
    // The worker listens shortly after it starts.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (modbus_connect(ctx) != 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        modbus_free(ctx);
        return nullptr;
      }
      RunUntil([] { return false; }, 20);
    }
    return ctx;
  }
  // A read the worker answers only once it has applied the request before.
  void Fence() {
    uint16_t r;
    ASSERT_EQ(modbus_read_registers(client, 64, 1, &r), 1) << modbus_strerror(errno);
  }

  plcbench::PtyLink link;
  int tcpPort = 0;
  modbus_t* client = nullptr;
};

struct RequestCase {
  const char* what;
  Call call;
  int exception = 0;
  std::vector<int> read{};
  std::vector<std::pair<int, int>> points{};  // (point, value) after it; every other point keeps its value
  std::vector<int> requests{};                 // request words queued for the main module
};

TEST_P(SlaveTest, RequestsReadAndWriteThePointsThroughTheAddressMap) {
  ConfigureMap();
  Start();
  auto bitsOff = [](int first, int n, int except) {
    std::vector<std::pair<int, int>> v;
    for (int p = first; p < first + n; ++p) v.push_back({p, p == except ? 1 : 0});
    return v;
  };
  auto plus = [](std::vector<std::pair<int, int>> a, const std::vector<std::pair<int, int>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  std::vector<int> otherWord = {Request(144, 1)};
  for (int p = 145; p < 160; ++p) otherWord.push_back(Request(p, 0));
  const RequestCase cases[] = {
      // Reads.
      {"coils of two bit blocks in one run", {1, 16, 32}, 0, Initials(16, 32)},
      {"one coil more than the two bit blocks", {1, 16, 33}, 2},
      {"coils within a read range of offsets 2-7", {1, 50, 6}, 0, Initials(50, 6)},
      {"a coil before the read range", {1, 49, 1}, 2},
      {"a run past the read range", {1, 50, 7}, 2},
      {"a bit-array block as coils", {1, 80, 1}, 2},
      {"registers of an analog block", {3, 64, 16}, 0, Initials(64, 16)},
      {"an analog run that ends in the next block's bit-array word",
       {3, 76, 5}, 0, {760, 770, 780, 790, Word(5)}},
      {"the same word as the block's alternate register", {3, 517, 1}, 0, {Word(5)}},
      {"two bit-array blocks through their alternate registers", {3, 521, 2}, 0, {Word(9), Word(10)}},
      {"the last alternate register", {3, 543, 1}, 0, {Word(31)}},
      {"the second register of a bit-array block", {3, 81, 1}, 2},
      {"the alternate register of an analog block", {3, 516, 1}, 2},
      {"a block no slave serves", {3, 320, 1}, 2},
      {"beyond the map", {3, 600, 1}, 2},
      {"discrete inputs do not exist", {2, 16, 1}, 2},
      {"input registers do not exist", {4, 64, 1}, 2},
      {"a function outside the map", {22, 64}, 2},
      // Writes of coils.
      {"a coil of this module's block", {5, 17, 1, {1}}, 0, {}, {{17, 1}}},
      {"coils of another module's block become requests", {15, 112, 1, {1, 0, 1}}, 0, {}, {},
       {Request(112, 1), Request(113, 0), Request(114, 1)}},
      {"coils within a write range of offsets 2-5", {15, 50, 1, {1, 1, 1, 1}}, 0, {}, {{50, 1}, {51, 1}, {52, 1}, {53, 1}}},
      {"a coil past the write range", {5, 54, 1, {1}}, 2},
      // Writes of registers.
      {"a register of block 0 is a request", {6, 3, 1, {1234}}, 0, {}, {}, {Request(3, 1234)}},
      {"a signed point takes a negative value", {6, 68, 1, {0xFFFF}}, 0, {}, {{68, -1}}},
      {"an unsigned point takes the whole word", {6, 69, 1, {0xFFFF}}, 0, {}, {{69, 65535}}},
      {"another module's register is a request of its low byte", {6, 96, 1, {0x0107}}, 0, {}, {}, {Request(96, 7)}},
      {"a word through the alternate register", {6, 517, 1, {0x8001}}, 0, {},
       plus(bitsOff(80, 15, 80), {{95, 1}})},
      {"a word at the bit-array block's first address", {6, 80, 1, {0x0003}}, 0, {},
       plus(bitsOff(80, 1, 80), bitsOff(81, 15, 81))},
      {"a run of registers that ends in a bit-array word", {16, 78, 1, {11, 12, 0x8000}}, 0, {},
       plus({{78, 11}, {79, 12}}, plus(bitsOff(80, 15, -1), {{95, 1}}))},
      {"another module's bit-array word becomes requests", {6, 144, 1, {0x0001}}, 0, {}, {}, otherWord},
      {"registers within a write range of offsets 0-3", {16, 130, 1, {1, 2}}, 0, {}, {{130, 1}, {131, 2}}},
      {"registers past the write range", {16, 131, 1, {1, 2}}, 2},
      // Function 23: each range by its own table.
      {"a read range and a write range both allowed", {23, 132, 4, {7}, 128}, 0, Initials(132, 4), {{128, 7}}},
      {"a write range the write table refuses, within the read range", {23, 128, 16, {7}, 132}, 2},
      {"a read range the read table refuses", {23, 81, 1, {5}, 64}, 2},
      {"an alternate register read, a write to another module's block", {23, 517, 1, {0x0102}, 96}, 0, {Word(5)},
       {}, {Request(96, 2)}},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.what);
    FillPoints();
    Outcome o = Make(client, c.call);
    EXPECT_EQ(o.exception, c.exception);
    EXPECT_EQ(o.values, c.read);
    Fence();
    std::map<int, int> changed(c.points.begin(), c.points.end());
    for (int p = 0; p < kPointCount; ++p) {
      int want = changed.count(p) ? changed[p] : Initial(p);
      ASSERT_EQ(Entry(p).value, want) << "point " << p;
    }
    EXPECT_EQ(TakeRequests(), c.requests);
  }
}

struct CommWatchCase {
  const char* what;
  Call call;
  int point;  // the comm-watch point the request covers, or -1
};

TEST_P(SlaveTest, ARequestThatCoversACommWatchPointRestartsItsCount) {
  ConfigureMap();
  Start();
  const CommWatchCase cases[] = {
      {"a run of registers from it", {3, 192, 3}, 192},
      {"a register next to it", {3, 193, 1}, -1},
      {"a write is not stored into it", {16, 192, 1, {1234, 5}}, 192},
      {"its bit-array block's word", {3, 208, 1}, 212},
      {"the same word as the alternate register", {3, 525, 1}, 212},
      {"a word written through the alternate register", {6, 525, 1, {0xFFFF}}, 212},
      {"its coil", {1, 225, 3}, 226},
      {"a refused request", {1, 226, 20}, -1},
  };
  for (const CommWatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (int cw : {192, 212, 226}) gwtest::SetEntry(cw, 7, 0);
    PlcClearRequestQ();
    Make(client, c.call);
    Fence();
    for (int cw : {192, 212, 226}) EXPECT_EQ(Entry(cw).value, cw == c.point ? 0 : 7) << "point " << cw;
    EXPECT_EQ(TakeRequests(), std::vector<int>{});
  }
  // Unread, the point counts the seconds into an alarm; the next read
  // restarts it, and the alarm ends with the release.
  gwtest::SetEntry(192, 0, 0);
  ASSERT_TRUE(RunUntil([] { return Entry(192).value >= 6; }, 10000));
  EXPECT_EQ(Entry(192).state, 0x11u);
  ASSERT_EQ(Make(client, {3, 192, 1}).exception, 0);
  Fence();
  EXPECT_EQ(Entry(192).value, 0);
  EXPECT_EQ(Entry(192).state, 0x11u) << "until released";
  std::vector<uint8_t> marks(16, 0);
  marks[0] = 1;
  ASSERT_TRUE(gwtest::Arrive(3, 0xB8, 12, 0, marks).sent);
  EXPECT_EQ(Entry(192).state, 0x00u);
}

TEST_P(SlaveTest, TheLedShowsEachAnswerForOneSecond) {
  ConfigureMap();
  Start();
  const int led = GetParam().led;
  EXPECT_EQ(ledSettings[led], 0x11);
  ASSERT_EQ(Make(client, {3, 81, 1}).exception, 2);
  ASSERT_TRUE(RunUntil([&] { return ledSettings[led] == 0x33; }, 2000));
  int passes = 0;
  ASSERT_TRUE(RunUntil([&] { return ++passes, ledSettings[led] == 0x11; }, 5000));
  EXPECT_GE(passes, 99);
  EXPECT_LE(passes, 101);
  ASSERT_EQ(Make(client, {3, 64, 1}).exception, 0);
  ASSERT_TRUE(RunUntil([&] { return ledSettings[led] == 0x22; }, 2000));
  mgrRestartMask = kRestartAll;
  moduleMode = kModeProgram;
  ASSERT_TRUE(RunUntil([] { return Stopped(Slave()); }, 5000));
  EXPECT_EQ(ledSettings[led], 0) << "off once shut down";
}

TEST_P(SlaveTest, ANewConfigurationFindsThePortFreeAndTheSlaveServesIt) {
  ConfigureMap();
  Start();
  ASSERT_EQ(Make(client, {3, 64, 1}).exception, 0);
  // No request comes: the worker still sees its stop within its bounded wait.
  mgrRestartMask = kRestartAll;
  moduleMode = kModeProgram;
  ASSERT_TRUE(RunUntil([] { return Stopped(Slave()); }, 3000));
  EXPECT_EQ(mgrRestartMask.load() & (kRestartRtuSlave | kRestartTcpSlave), 0);
  modbus_set_response_timeout(client, 0, 300000);
  EXPECT_EQ(Make(client, {3, 64, 1}).exception, -1) << "nobody answers once it has stopped";
  // Served again with the new configuration.
  ServeBlock(4, GetParam().protocol, kAnalog, kOwn, 0x30, 0x30);
  FillPoints();
  modbus_close(client);
  modbus_free(client);
  client = nullptr;
  Start();
  EXPECT_EQ(Make(client, {3, 64, 4}).values, Initials(64, 4));
  EXPECT_EQ(Make(client, {3, 64, 5}).exception, 2);
}

INSTANTIATE_TEST_SUITE_P(Transports, SlaveTest,
                         ::testing::Values(Transport{"Rtu", 0, 5}, Transport{"Tcp", 129, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ RTU slave

class RtuSlaveTest : public SlaveTest {};

TEST_P(RtuSlaveTest, Port1IsServedWhenBothPortsAreSetToTheSlave) {
  plcbench::PtyLink second;
  ASSERT_TRUE(second.ok());
  hostOptions.field2 = second.PathA();
  generalDbase.port[1] = generalDbase.port[0];
  ConfigureMap();
  Start();
  EXPECT_EQ(Make(client, {3, 64, 2}).values, Initials(64, 2));
  EXPECT_EQ(ledSettings[5], 0x11);
  EXPECT_EQ(ledSettings[6], 0);
  modbus_t* other = modbus_new_rtu(second.PathB().c_str(), 19200, 'N', 8, 1);
  modbus_set_slave(other, kStation);
  modbus_set_response_timeout(other, 0, 300000);
  ASSERT_EQ(modbus_connect(other), 0);
  EXPECT_EQ(Make(other, {3, 64, 2}).exception, -1) << "port 2 is not served";
  modbus_close(other);
  modbus_free(other);
}

TEST_P(RtuSlaveTest, LineSettingsItCannotUseAreReportedOnceUntilTheNextConfiguration) {
  generalDbase.port[0].baudIndex = 12;
  ConfigureMap();
  moduleMode = kModeRun;
  testing::internal::CaptureStdout();
  RunUntil([] { return false; }, 200);
  fflush(stdout);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(rtuSlave.state, sS_WaitForRestart);
  EXPECT_FALSE(rtuSlave.worker.Running());
  const std::string line = "RTU slave: baud index 12 or parity index 0 not known";
  size_t first = out.find(line);
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find(line, first + 1), std::string::npos) << "not tried again on every pass";
  // The next configuration is served.
  mgrRestartMask = kRestartAll;
  moduleMode = kModeProgram;
  ASSERT_TRUE(RunUntil([] { return Stopped(rtuSlave); }, 2000));
  generalDbase.port[0].baudIndex = 5;
  Start();
  EXPECT_EQ(Make(client, {3, 64, 2}).values, Initials(64, 2));
}

TEST_P(RtuSlaveTest, APortThatDoesNotOpenIsTriedAgainUntilItDoes) {
  std::string device = gwtest::Root() + "/field-port-later";
  unlink(device.c_str());
  hostOptions.field1 = device;
  ConfigureMap();
  FillPoints();
  moduleMode = kModeRun;
  ASSERT_TRUE(RunUntil([] { return rtuSlave.state == sS_Loop; }, 5000));
  RunUntil([] { return false; }, 700);  // more than one try
  EXPECT_TRUE(rtuSlave.worker.Running());
  ASSERT_EQ(symlink(link.PathA().c_str(), device.c_str()), 0);
  client = Connect();
  ASSERT_NE(client, nullptr);
  modbus_set_response_timeout(client, 0, 300000);
  Outcome o;
  ASSERT_TRUE(RunUntil([&] { return (o = Make(client, {3, 64, 2})).exception == 0; }, 5000));
  EXPECT_EQ(o.values, Initials(64, 2));
  unlink(device.c_str());
}

INSTANTIATE_TEST_SUITE_P(Rtu, RtuSlaveTest, ::testing::Values(Transport{"Rtu", 0, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ TCP slave

class TcpSlaveTest : public SlaveTest {};

TEST_P(TcpSlaveTest, NothingListensUntilThePlcInterfaceHasAnAddress) {
  HostSetSetting("net.eth0.ip", "");
  ConfigureMap();
  BuildCommWatchTable();
  moduleMode = kModeRun;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(RunUntil([] { return tcpSlave.state == sS_Loop; }, 5000));
  // Several of the worker's looks at the interface.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
  while (std::chrono::steady_clock::now() < until) {
    RunUntil([] { return false; }, 50);
    ASSERT_FALSE(Accepts("127.0.0.1", tcpPort)) << "never on every address";
    ASSERT_FALSE(Accepts("127.0.0.2", tcpPort));
  }
  EXPECT_EQ(tcpSlave.state, sS_Loop);
  EXPECT_TRUE(tcpSlave.worker.Running());
  EXPECT_EQ(fatalError.load(), 0);
  HostSetSetting("net.eth0.ip", "127.0.0.2");
  EXPECT_TRUE(RunUntil([&] { return Accepts("127.0.0.2", tcpPort); }, 5000)) << "listens once it has one";
  EXPECT_FALSE(Accepts("127.0.0.1", tcpPort)) << "on that address only";
  fflush(stdout);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("TCP slave: eth0 has no address yet; not listening"), std::string::npos) << out;
  EXPECT_NE(out.find("TCP slave listening on 127.0.0.2 port " + std::to_string(tcpPort)), std::string::npos);
  EXPECT_EQ(fatalError.load(), 0);
}

TEST_P(TcpSlaveTest, APortItCannotListenOnEndsTheProgramWithError5) {
  int taken = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(uint16_t(tcpPort));
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  ASSERT_EQ(listen(taken, 1), 0);
  ConfigureMap();
  BuildCommWatchTable();
  moduleMode = kModeRun;
  EXPECT_TRUE(RunUntil([] { return fatalError.load() == 5; }, 5000));
  close(taken);
}

TEST_P(TcpSlaveTest, ATwoClientLimitKeepsAThirdInTheBacklogUntilOneLeaves) {
  ConfigureMap();
  Start();
  modbus_t* second = Connect();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Make(client, {3, 64, 1}).values, Initials(64, 1));
  EXPECT_EQ(Make(second, {3, 65, 1}).values, Initials(65, 1));
  modbus_t* third = Connect(10000);
  ASSERT_NE(third, nullptr) << "the backlog takes the connection";
  auto answer = std::async(std::launch::async, [third] { return Make(third, {3, 66, 1}); });
  ASSERT_FALSE(RunUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 700))
      << "not served while two clients are connected";
  modbus_close(client);
  ASSERT_TRUE(RunUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 5000));
  EXPECT_EQ(answer.get().values, Initials(66, 1));
  EXPECT_EQ(Make(second, {3, 67, 1}).values, Initials(67, 1)) << "the other client was not affected";
  for (modbus_t* c : {second, third}) {
    modbus_close(c);
    modbus_free(c);
  }
}

TEST_P(TcpSlaveTest, ModbusSerialClientReadsAndWrites) {
  if (!plcbench::NodeModbusClient::Available(MODBUS_SERIAL_DIR)) GTEST_SKIP() << "modbus-serial is not installed";
  ConfigureMap();
  Start();
  FillPoints();
  plcbench::NodeModbusClient node(MODBUS_SERIAL_DIR);
  auto lines = node.Run("127.0.0.1", tcpPort, 1,
                        {"rh:64:3", "rh:78:3", "rc:16:4", "wc:17:1", "wr:68:65535", "wrs:517:32769",
                         "rw:132:2:128:7", "wc:112:1", "rh:81:1", "wc:54:1"});
  auto w5 = std::to_string(Word(5));
  EXPECT_EQ(lines, (std::vector<std::string>{"rh:64:3 = 640 650 660", "rh:78:3 = 780 790 " + w5,
                                             "rc:16:4 = 0 0 1 0", "wc:17:1 =", "wr:68:65535 =", "wrs:517:32769 =",
                                             "rw:132:2:128:7 = 1320 1330", "wc:112:1 =", "rh:81:1 ! 2",
                                             "wc:54:1 ! 2"}));
  Fence();
  EXPECT_EQ(Entry(17).value, 1);
  EXPECT_EQ(Entry(68).value, -1);
  EXPECT_EQ(Entry(80).value, 1);
  EXPECT_EQ(Entry(81).value, 0);
  EXPECT_EQ(Entry(95).value, 1);
  EXPECT_EQ(Entry(128).value, 7);
  EXPECT_EQ(Entry(112).value, Initial(112)) << "another module's coil";
  EXPECT_EQ(TakeRequests(), std::vector<int>{Request(112, 1)});
}

INSTANTIATE_TEST_SUITE_P(Tcp, TcpSlaveTest, ::testing::Values(Transport{"Tcp", 129, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ not used

struct NotUsedCase {
  const char* what;
  std::function<void()> configure;
};

TEST(ModbusSlaves, TheSlavesRunOnlyWithTheirSettingsAndBlocks) {
  const NotUsedCase cases[] = {
      {"neither port set to the RTU slave, the TCP slave disabled",
       [] {
         ServeBlock(4, 0, kAnalog, kOwn);
         ServeBlock(5, 129, kAnalog, kOwn);
       }},
      {"the TCP slave enabled, but no block of its protocol",
       [] {
         generalDbase.tcpSlaveEnabled = 1;
         ServeBlock(4, 0, kAnalog, kOwn);
       }},
      {"blocks whose ranges open nothing",
       [] {
         generalDbase.port[1].protocol = 0;
         generalDbase.tcpSlaveEnabled = 1;
         ServeBlock(4, 0, kAnalog, kOwn, 0x0F, 0x0F);
         ServeBlock(5, 129, kAnalog, kOwn, 0x0F, 0x0F);
       }},
  };
  for (const NotUsedCase& c : cases) {
    SCOPED_TRACE(c.what);
    gwtest::ResetPointTable();
    ModbusRtuSlaveManagerInit();
    ModbusTcpSlaveManagerInit();
    for (int b = 0; b < 32; ++b) ServeBlock(b, 255, 255, 0, 0, 0);
    generalDbase.port[0].protocol = generalDbase.port[1].protocol = 255;
    generalDbase.tcpSlaveEnabled = 0;
    generalDbase.modbusTcpPort = plcbench::FreeLoopbackPort();
    HostSetSetting("net.fake", "1");
    HostSetSetting("net.eth0.ip", "127.0.0.1");
    c.configure();
    moduleMode = kModeRun;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 10; ++i) {
      ModbusRtuSlaveManager();
      ModbusTcpSlaveManager();
    }
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rtuSlave.state, sS_WaitForRestart);
    EXPECT_EQ(tcpSlave.state, sS_WaitForRestart);
    EXPECT_NE(out.find("- - - RTU SLAVE not used"), std::string::npos);
    EXPECT_NE(out.find("- - - TCP SLAVE not used"), std::string::npos);
    EXPECT_FALSE(Accepts("127.0.0.1", generalDbase.modbusTcpPort)) << "nothing listens";
  }
}

}  // namespace
