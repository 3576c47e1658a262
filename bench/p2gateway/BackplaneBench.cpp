// Backplane round trip over a pseudo-terminal (last byte of a ReadStatus
// written to the first byte of the reply read), side by side with minimal
// responders on the same kind of pseudo-terminal; the program's processor
// use while it idles before its first configuration and in RUN; and the
// latency of the whole chain, from a PLC register change to the main
// module's first register-block answer that shows it.
// P2GATEWAY_BIN in the environment names another program to measure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/prctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/unitframe/UnitFrame.h"
#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/bench/mainmodule/MainModule.h"
#include "tests/bench/mainmodule/PlantMaster.h"
#include "tests/bench/mainmodule/VeskDatabase.h"
#include "tests/bench/plc/ModbusPeers.h"

namespace {

constexpr uint8_t kAddr = 3;

const char* Program() {
  const char* other = getenv("P2GATEWAY_BIN");
  return other && *other ? other : P2GATEWAY_BIN;
}

bool StartInRun(mainmodule::GatewayBench& bench) {
  if (!bench.Start(Program())) return false;
  if (!bench.master->SetMode(kAddr, 2) || !bench.master->SetMode(kAddr, 1)) return false;
  return bench.process.WaitFor("sModeMgrRUNNING", 5000) != std::string::npos;
}

// utime + stime of a process, in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// The least a module can do for a ReadStatus: a thread that reads the frame
// with a blocking read, waits the 200 us reply delay and writes a reply. It
// ends when the main module's side closes. Two of them: one as a plain
// program sleeps (the system's timer slack may stretch the delay), one that
// sleeps without slack, as the program's backplane thread does.
class MinimalResponder {
 public:
  MinimalResponder(const std::string& path, bool noSlack) : noSlack_(noSlack) {
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return;
    struct termios tio;
    tcgetattr(fd_, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd_, TCSANOW, &tio);
    uint8_t frame[7] = {0, 0x81, 0x80, 0x40, 0};
    unitproto::AppendCrc(frame, 5);
    for (size_t i = 0; i < sizeof frame; ++i) {
      reply_[2 * i] = frame[i];
      reply_[2 * i + 1] = i == 0 ? 1 : 0;
    }
    thread_ = std::thread([this] { Serve(); });
  }
  ~MinimalResponder() {
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

 private:
  void Serve() {
    if (noSlack_) prctl(PR_SET_TIMERSLACK, 1UL);
    uint8_t buf[256];
    size_t have = 0;
    for (;;) {
      ssize_t n = read(fd_, buf + have, sizeof buf - have);
      if (n <= 0) return;
      have += size_t(n);
      if (have < 14) continue;  // a ReadStatus is 7 characters, 14 bytes
      have = 0;
      usleep(200);
      if (write(fd_, reply_, sizeof reply_) != ssize_t(sizeof reply_)) return;
    }
  }
  bool noSlack_;
  int fd_ = -1;
  uint8_t reply_[14];
  std::thread thread_;
};

struct Percentiles {
  double p50 = 0, p99 = 0, max = 0;
};

Percentiles Of(std::vector<double> us) {
  Percentiles p;
  if (us.empty()) return p;
  std::sort(us.begin(), us.end());
  p.p50 = us[us.size() / 2];
  p.p99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  p.max = us.back();
  return p;
}

// Round trips of count ReadStatus polls, appended to us; false without a reply.
bool Poll(mainmodule::MainModule& master, int count, std::vector<double>& us) {
  for (int i = 0; i < count; ++i) {
    if (!master.ReadStatus(kAddr)) return false;
    us.push_back(std::chrono::duration<double, std::micro>(master.LastRoundTrip()).count());
  }
  return true;
}

struct Responder {
  explicit Responder(bool noSlack)
      : master(std::make_unique<mainmodule::MainModule>()),
        responder(std::make_unique<MinimalResponder>(master->SlavePath(), noSlack)) {}
  ~Responder() {
    master.reset();  // the responder's read ends
    responder.reset();
  }
  std::unique_ptr<mainmodule::MainModule> master;
  std::unique_ptr<MinimalResponder> responder;
  std::vector<double> us;
};

// The program and the minimal responders take turns, 200 polls at a time,
// so that all see the same load of the machine.
void BM_BackplaneRoundTrip(benchmark::State& state) {
  mainmodule::GatewayBench bench;
  if (!StartInRun(bench)) {
    state.SkipWithError("gateway did not reach RUN");
    return;
  }
  Responder plain(false), noSlack(true);
  if (!plain.responder->ok() || !noSlack.responder->ok()) {
    state.SkipWithError("no pseudo-terminal for a responder");
    return;
  }
  std::vector<double> gateway;
  for (auto _ : state) {
    for (int round = 0; round < 50; ++round) {
      if (!Poll(*plain.master, 200, plain.us) || !Poll(*noSlack.master, 200, noSlack.us) ||
          !Poll(*bench.master, 200, gateway)) {
        state.SkipWithError("no reply");
        break;
      }
    }
  }
  Percentiles g = Of(gateway), m = Of(plain.us), n = Of(noSlack.us);
  state.counters["p50_us"] = g.p50;
  state.counters["p99_us"] = g.p99;
  state.counters["max_us"] = g.max;
  state.counters["minimal_p50_us"] = m.p50;
  state.counters["minimal_p99_us"] = m.p99;
  state.counters["p50_vs_minimal"] = m.p50 > 0 ? g.p50 / m.p50 : 0;
  state.counters["noslack_p50_us"] = n.p50;
  state.counters["p50_vs_noslack"] = n.p50 > 0 ? g.p50 / n.p50 : 0;
  state.counters["bad_replies"] = bench.master->BadReplies();
}
BENCHMARK(BM_BackplaneRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

double CpuPercentOver(pid_t pid, int seconds) {
  const long hz = sysconf(_SC_CLK_TCK);
  long before = CpuTicks(pid);
  auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  long after = CpuTicks(pid);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return 100.0 * double(after - before) / double(hz) / wall;
}

// Before its first configuration the module runs its first loop, waiting for
// PROGRAM or AUTO.
void BM_IdleCpuBeforeConfiguration(benchmark::State& state) {
  mainmodule::GatewayBench bench;
  if (!bench.Start(Program())) {
    state.SkipWithError("gateway did not start");
    return;
  }
  for (auto _ : state) state.counters["cpu_percent"] = CpuPercentOver(bench.process.pid(), 3);
}
BENCHMARK(BM_IdleCpuBeforeConfiguration)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IdleCpuInRun(benchmark::State& state) {
  mainmodule::GatewayBench bench;
  if (!StartInRun(bench)) {
    state.SkipWithError("gateway did not reach RUN");
    return;
  }
  for (auto _ : state) state.counters["cpu_percent"] = CpuPercentOver(bench.process.pid(), 3);
}
BENCHMARK(BM_IdleCpuInRun)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The chain: a libmodbus RTU PLC on a pseudo-terminal link paced at 19200
// baud, the program's RTU master polling one register every poll time, and
// the main module polling the program back to back, reading the block when
// the status word says its values changed. Each change puts the register in
// alarm on the other side (high, then low), so that every one is announced;
// the changes come at varied moments of the poll cycle. The figure is the
// median latency against the sum of one poll period, the Modbus exchange on
// the wire and one backplane round trip (a ReadRegisterBlock, measured in
// the same run).
void BM_ChainLatency(benchmark::State& state) {
  constexpr int kBaud = 19200, kUnit = 7, kStart = 200, kPoint = 16, kPollTicks = 5, kChanges = 80;
  plcbench::PtyLink link(kBaud / 10);
  plcbench::RtuServer plc(link.PathB(), kBaud, kUnit);
  if (!link.ok() || !plc.Start()) {
    state.SkipWithError("no PLC link");
    return;
  }
  plc.SetHolding(kStart, 300);
  mainmodule::GatewayBench bench({{"net.fake", "1"}, {"net.eth0.ip", "10.0.0.5"}, {"net.eth0.running", "1"}});
  bench.extraArgs = {"--field1", link.PathA()};
  if (!bench.Start(Program())) {
    state.SkipWithError("gateway did not start");
    return;
  }
  mainmodule::VeskDatabase db;
  db.SetModule(0, 16);
  db.SetModule(kAddr, 129);
  db.SetAlarmBlock(1, {.unitId = kUnit, .registerType = 4, .startRegister = kStart, .protocol = 8, .kind = 1,
                       .owner = kAddr});
  db.SetPoint(kPoint, {.name = "Level", .type = 160, .highLimit = 500, .lowLimit = 100, .highReset = 400,
                       .lowReset = 200});
  db.SetSerialPort(1, {.protocol = 8, .baudIndex = 5, .retries = 1, .pollTime = kPollTicks, .timeout = 20});
  auto& mm = *bench.master;
  if (!mm.Program(kAddr, db.Blocks()) || bench.process.WaitFor("# # # RTU MASTER STARTING UP", 10000) == std::string::npos) {
    state.SkipWithError("gateway did not start its RTU master");
    return;
  }
  mainmodule::PlantMaster master(mm, kAddr);
  master.Start({1}, 0);
  std::vector<double> latencies;
  uint32_t seed = 12345;
  for (auto _ : state) {
    for (int i = 0; i < kChanges; ++i) {
      seed = seed * 1103515245u + 12345u;
      std::this_thread::sleep_for(std::chrono::milliseconds(10 * kPollTicks * int(seed >> 16 & 0xFF) / 256));
      const int value = i % 2 == 0 ? 900 : 50;
      const int expected = i % 2 == 0 ? 0x11 : 0x10;
      const auto changed = std::chrono::steady_clock::now();
      plc.SetHolding(kStart, uint16_t(value));
      auto shown = master.WaitForPoint(
          kPoint, [&](const mainmodule::PointRecord& r) { return r.value == value && r.state == expected; }, 10000,
          changed);
      if (!shown) {
        state.SkipWithError("a change did not reach the main module");
        return;
      }
      latencies.push_back(std::chrono::duration<double, std::milli>(*shown - changed).count());
    }
  }
  master.Stop();
  std::vector<double> roundTrips;
  for (int i = 0; i < 200; ++i) {
    const auto sent = std::chrono::steady_clock::now();
    if (!mm.Request(kAddr, 0x30, 1, 0)) break;
    roundTrips.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
  }
  // Read Holding Registers for one register: 8 bytes asked, 7 answered, 10 bits each.
  const double wireMs = (8 + 7) * 10 * 1000.0 / kBaud;
  const double pollMs = 10.0 * kPollTicks;
  const double backplaneMs = Of(roundTrips).p50;
  const double budgetMs = pollMs + wireMs + backplaneMs;
  Percentiles l = Of(latencies);
  state.counters["p50_ms"] = l.p50;
  state.counters["p99_ms"] = l.p99;
  state.counters["max_ms"] = l.max;
  state.counters["poll_ms"] = pollMs;
  state.counters["wire_ms"] = wireMs;
  state.counters["backplane_ms"] = backplaneMs;
  state.counters["budget_ms"] = budgetMs;
  state.counters["p50_vs_budget"] = l.p50 / budgetMs;
  state.counters["bad_replies"] = mm.BadReplies();
}
BENCHMARK(BM_ChainLatency)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
