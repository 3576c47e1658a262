// Backplane round trip over a pseudo-terminal (last byte of a ReadStatus
// written to the first byte of the reply read) and the program's processor
// use while it idles in RUN.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/bench/mainmodule/MainModule.h"

namespace {

constexpr uint8_t kAddr = 3;

bool StartInRun(mainmodule::GatewayBench& bench) {
  if (!bench.Start(P2GATEWAY_BIN)) return false;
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

void BM_BackplaneRoundTrip(benchmark::State& state) {
  mainmodule::GatewayBench bench;
  if (!StartInRun(bench)) {
    state.SkipWithError("gateway did not reach RUN");
    return;
  }
  std::vector<double> us;
  us.reserve(size_t(state.max_iterations));
  for (auto _ : state) {
    auto status = bench.master->ReadStatus(kAddr);
    if (!status) {
      state.SkipWithError("no reply");
      break;
    }
    us.push_back(std::chrono::duration<double, std::micro>(bench.master->LastRoundTrip()).count());
  }
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  state.counters["max_us"] = us.back();
  state.counters["bad_replies"] = bench.master->BadReplies();
}
BENCHMARK(BM_BackplaneRoundTrip)->Iterations(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_IdleCpuInRun(benchmark::State& state) {
  mainmodule::GatewayBench bench;
  if (!StartInRun(bench)) {
    state.SkipWithError("gateway did not reach RUN");
    return;
  }
  const long hz = sysconf(_SC_CLK_TCK);
  for (auto _ : state) {
    long before = CpuTicks(bench.process.pid());
    auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    long after = CpuTicks(bench.process.pid());
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["cpu_percent"] = 100.0 * double(after - before) / double(hz) / wall;
  }
}
BENCHMARK(BM_IdleCpuInRun)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
