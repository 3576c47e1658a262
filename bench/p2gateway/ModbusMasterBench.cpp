// Poll rates of the Modbus masters: the RTU master on a pseudo-terminal link
// paced at 19200 and 115200 baud against the wire limit and against a bare
// libmodbus client making the same reads over the same link, and the TCP
// master against a loopback server. One block of 16 holding registers, poll
// time 0, the managers stepped as the main loop steps them: a pass, then the
// main loop's wait, with the system timer running.
//
// Request rate of the Modbus TCP slave against libmodbus's own TCP server
// loop on loopback: one libmodbus client, the same mix of reads and writes
// of registers and coils, the two servers taking turns; the slave's manager
// stepped by a main loop of its own meanwhile.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <atomic>
#include <iostream>
#include <thread>
#include <poll.h>
#include <unistd.h>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/MainLoop.h"
#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/ModbusApi.h"
#include "p2gateway/src/ModbusRtuMaster.h"
#include "p2gateway/src/ModbusTcpSlave.h"
#include "p2gateway/src/ModbusTcpMaster.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/host/HostSettings.h"
#include "p2gateway/src/io.h"
#include "tests/bench/plc/ModbusPeers.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRegisters = 16;
// Read holding registers: request 8 bytes, answer 5 + 2 * 16 bytes.
constexpr double kBytesPerPoll = 8 + 5 + 2 * kRegisters;

void ResetModule() {
  hostOptions.hostMode = true;
  ResetAllManagerState();
  IOManagerInit();
  ModbusRtuMasterManagerInit();
  ModbusTcpMasterManagerInit();
  for (auto& b : almblockDbase) b.protocol = 255;
  AlmblockDbaseEntry& b = almblockDbase[3];
  b = {};
  b.unitId = 1, b.registerType = 4, b.startRegister = 100, b.kind = 1;
  for (int i = 0; i < kRegisters; ++i) {
    alarmDbase[48 + i].enabled = 1;
    alarmDbase[48 + i].type = 160;
    alarmDbase[48 + i].highLimit = 30000;
  }
}

// Main-loop passes for the given time; the server's request count per second.
double RunFor(plcbench::ModbusServerBase& server, double seconds) {
  moduleMode = kModeRun;
  auto pass = [] {
    IOManager();
    ModbusRtuMasterManager();
    ModbusTcpMasterManager();
    MainLoopWait();
  };
  auto warm = Clock::now() + std::chrono::milliseconds(300);
  while (Clock::now() < warm) pass();
  size_t before = server.RequestCount();
  auto start = Clock::now();
  auto end = start + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) pass();
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  double rate = double(server.RequestCount() - before) / elapsed;
  mgrRestartMask = kRestartAll;
  moduleMode = kModeProgram;
  auto stop = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < stop && (rtuMaster.worker.Running() || tcpMaster.worker.Running())) {
    ModbusRtuMasterManager();
    ModbusTcpMasterManager();
    usleep(100);
  }
  return rate;
}

// The same reads as the master's, made by a bare libmodbus client set up
// as the master sets up its context; the server's request count per second.
double BareClientFor(plcbench::ModbusServerBase& server, const std::string& device, int baud, double seconds) {
  modbus_t* ctx = modbus_new_rtu(device.c_str(), baud, 'N', 8, 1);
  if (ctx == nullptr) return 0;
  ModbusSetSerialModeRs232(ctx);
  ModbusSetByteTimeout(ctx, -1, 0);
  ModbusSetResponseTimeout(ctx, 0, 1000000);
  ModbusSetErrorRecovery(ctx);
  ModbusConnect(ctx);
  ModbusSetSlave(ctx, 1);
  uint16_t words[kRegisters];
  auto warm = Clock::now() + std::chrono::milliseconds(300);
  while (Clock::now() < warm) modbus_read_registers(ctx, 100, kRegisters, words);
  size_t before = server.RequestCount();
  auto start = Clock::now();
  auto end = start + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) modbus_read_registers(ctx, 100, kRegisters, words);
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  modbus_close(ctx);
  modbus_free(ctx);
  return double(server.RequestCount() - before) / elapsed;
}

// The bare client and the master take turns on one link and one server, so
// that both see the same load of the machine.
void BM_RtuPollRate(benchmark::State& state) {
  int baud = int(state.range(0));
  int baudIndex = baud == 19200 ? 5 : 8;
  double polls = 0, bare = 0;
  constexpr int kRounds = 2;
  for (auto _ : state) {
    plcbench::PtyLink link(baud / 10);
    plcbench::RtuServer server(link.PathB(), baud, 1);
    if (!link.ok() || !server.Start()) {
      state.SkipWithError("no pseudo-terminal link");
      return;
    }
    for (int round = 0; round < kRounds; ++round) {
      bare += BareClientFor(server, link.PathA(), baud, 2.0) / kRounds;
      ResetModule();
      hostOptions.field1 = link.PathA();
      almblockDbase[3].protocol = 8;
      generalDbase.port[0] = {.protocol = 8, .baudIndex = baudIndex, .parityIndex = 0, .modeBits = 0,
                              .stationId = 0, .retryLimit = 0, .pollTime = 0, .timeout = 100};
      generalDbase.port[1].protocol = 255;
      polls += RunFor(server, 2.0) / kRounds;
    }
    server.Stop();
  }
  double limit = (baud / 10.0) / kBytesPerPoll;
  state.counters["polls_per_s"] = polls;
  state.counters["bare_polls_per_s"] = bare;
  state.counters["wire_limit"] = limit;
  state.counters["ratio"] = polls / limit;
  state.counters["vs_bare"] = bare > 0 ? polls / bare : 0;
}
BENCHMARK(BM_RtuPollRate)->Arg(19200)->Arg(115200)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TcpPollRate(benchmark::State& state) {
  double polls = 0;
  for (auto _ : state) {
    plcbench::TcpServer server;
    if (!server.Start()) {
      state.SkipWithError("no loopback server");
      return;
    }
    ResetModule();
    almblockDbase[3].protocol = 137;
    almblockDbase[3].ip[0] = 127, almblockDbase[3].ip[3] = 1;
    generalDbase.tcpMasterEnabled = 1;
    generalDbase.modbusTcpPort = server.Port();
    generalDbase.tcpMasterPollTime = 0;
    generalDbase.tcpMasterTimeout = 100;
    polls = RunFor(server, 3.0);
    server.Stop();
  }
  state.counters["polls_per_s"] = polls;
}
BENCHMARK(BM_TcpPollRate)->Iterations(1)->Unit(benchmark::kSecond);

// The request mix of one turn: the reads and writes a SCADA client makes.
bool RequestMix(modbus_t* ctx) {
  uint16_t regs[16];
  uint8_t bits[16];
  uint16_t out[4] = {1, 2, 3, 4};
  return modbus_read_registers(ctx, 48, 16, regs) == 16 && modbus_write_register(ctx, 50, 7) == 1 &&
         modbus_read_bits(ctx, 64, 16, bits) == 16 && modbus_write_bit(ctx, 65, 1) == 1 &&
         modbus_write_registers(ctx, 48, 4, out) == 4;
}
constexpr int kMixRequests = 5;

// Requests a second of one client against a server on 127.0.0.1:port.
double ClientRate(int port, double seconds) {
  modbus_t* ctx = modbus_new_tcp("127.0.0.1", port);
  if (ctx == nullptr) return 0;
  ModbusSetResponseTimeout(ctx, 0, 1000000);
  for (int tries = 0; modbus_connect(ctx) != 0; ++tries) {
    if (tries > 200) {
      modbus_free(ctx);
      return 0;
    }
    usleep(10000);
  }
  auto warm = Clock::now() + std::chrono::milliseconds(200);
  while (Clock::now() < warm) RequestMix(ctx);
  long done = 0;
  auto start = Clock::now();
  auto end = start + std::chrono::duration<double>(seconds);
  while (Clock::now() < end)
    if (RequestMix(ctx)) done += kMixRequests;
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  modbus_close(ctx);
  modbus_free(ctx);
  return double(done) / elapsed;
}

// libmodbus's own server: one client at a time, modbus_receive and
// modbus_reply on a mapping of the same size as the slave's.
class BareTcpServer {
 public:
  BareTcpServer() : port_(plcbench::FreeLoopbackPort()) {
    ctx_ = modbus_new_tcp("127.0.0.1", port_);
    mapping_ = modbus_mapping_new(512, 0, 544, 0);
    listen_ = ctx_ && mapping_ ? modbus_tcp_listen(ctx_, 2) : -1;
    if (listen_ >= 0) thread_ = std::thread([this] { Serve(); });
  }
  ~BareTcpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) close(listen_);
    if (mapping_) modbus_mapping_free(mapping_);
    if (ctx_) modbus_free(ctx_);
  }
  bool ok() const { return listen_ >= 0; }
  int Port() const { return port_; }

 private:
  void Serve() {
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    ModbusSetIndicationTimeout(ctx_, 0, 100000);  // to see the stop
    while (!stop_) {
      pollfd p = {listen_, POLLIN, 0};
      if (poll(&p, 1, 100) != 1) continue;
      int s = listen_;
      if (modbus_tcp_accept(ctx_, &s) < 0) continue;
      for (;;) {
        int rc = modbus_receive(ctx_, query);
        if (rc > 0) modbus_reply(ctx_, query, rc, mapping_);
        else if (rc < 0 && (errno != ETIMEDOUT || stop_)) break;
      }
      modbus_close(ctx_);
    }
  }
  int port_;
  modbus_t* ctx_ = nullptr;
  modbus_mapping_t* mapping_ = nullptr;
  int listen_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_TcpSlaveRequestRate(benchmark::State& state) {
  double slave = 0, bare = 0;
  constexpr int kRounds = 5;  // short turns, so that both see the same load
  for (auto _ : state) {
    BareTcpServer reference;
    if (!reference.ok()) {
      state.SkipWithError("no loopback server");
      return;
    }
    hostOptions.hostMode = true;
    ResetAllManagerState();
    HostSetSetting("net.fake", "1");
    HostSetSetting("net.eth0.ip", "127.0.0.1");
    IOManagerInit();
    ModbusTcpSlaveManagerInit();
    for (auto& b : almblockDbase) b = {.protocol = 255, .kind = 255};
    auto serve = [](int block, int kind) {
      almblockDbase[block] = {.protocol = 129, .kind = kind, .owner = 3, .readLast = 15, .writeLast = 15};
    };
    serve(3, 1);  // registers 48-63
    serve(4, 0);  // coils 64-79
    myHwAddress = 3;
    generalDbase.tcpSlaveEnabled = 1;
    generalDbase.tcpSlaveUnitId = 1;
    generalDbase.modbusTcpPort = plcbench::FreeLoopbackPort();
    moduleMode = kModeRun;
    std::atomic<bool> stop{false};
    std::thread mainLoop([&stop] {
      while (!stop) {
        IOManager();
        ModbusTcpSlaveManager();
        MainLoopWait();
      }
    });
    for (int round = 0; round < kRounds; ++round) {
      bare += ClientRate(reference.Port(), 1.0) / kRounds;
      slave += ClientRate(generalDbase.modbusTcpPort, 1.0) / kRounds;
    }
    mgrRestartMask = kRestartAll;
    moduleMode = kModeProgram;
    auto until = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < until && (tcpSlave.worker.Running() || tcpSlave.state != sS_WaitForRun)) usleep(1000);
    stop = true;
    mainLoop.join();
  }
  state.counters["slave_requests_per_s"] = slave;
  state.counters["libmodbus_requests_per_s"] = bare;
  state.counters["vs_libmodbus"] = bare > 0 ? slave / bare : 0;
}
BENCHMARK(BM_TcpSlaveRequestRate)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  // The managers' console lines would drown the figures.
  if (!freopen("/dev/null", "w", stdout)) return 1;
  // The program's system timer, before any other thread exists, so that
  // its signal lands in its own thread only.
  SystemTimerInitialize();
  benchmark::Initialize(&argc, argv);
  benchmark::ConsoleReporter reporter;
  reporter.SetOutputStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return 0;
}
