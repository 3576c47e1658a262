// Time per request/reply exchange with the simulated unit behind a
// pseudo-terminal paced like a 57600 baud line, beyond the wire time of the
// exchange's bytes: the cost of the serial worker, the receive handler, the
// hand-over and the reply check.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <chrono>
#include <thread>

#include "common/unitframe/UnitCommand.h"
#include "platform/core/ComPorts.h"
#include "tests/bench/vesk_unit/SimulatedVeskUnit.h"
#include "vesk/unitcomm/Pgm.h"

namespace {

constexpr int kBaud = 57600;

double WireMs(int requestBytes, int replyBytes) { return (requestBytes + replyBytes) * 10.0 * 1000.0 / kBaud; }

void Exchange(benchmark::State& state, unitproto::UnitCommand command, int requestBytes, int replyBytes,
              bool tickPaced) {
  bench::SimulatedVeskUnit unit;
  unit.StartPty();
  unit.SetBaud(kBaud);
  PgmUnitStartup();
  {
    TPgmForm engine;
    engine.TimeSliceTimer.SetAutomatic(false);
    if (SerialPort->Open(unit.DevicePath().c_str(), kBaud, 0, 8, false) != 0) {
      state.SkipWithError("cannot open the line");
      return;
    }
    while (!engine.SerialPortOpen) std::this_thread::yield();
    double totalMs = 0;
    int64_t n = 0;
    for (auto _ : state) {
      auto start = std::chrono::steady_clock::now();
      engine.SendFrame(uint8_t(command), 0, 0);
      if (tickPaced) {
        // The engine notices the reply on its next 5 ms tick.
        auto next = start;
        do {
          next += std::chrono::milliseconds(5);
          std::this_thread::sleep_until(next);
        } while (!ReplyReady);
      } else {
        while (!ReplyReady) std::this_thread::sleep_for(std::chrono::microseconds(20));
      }
      int verdict = engine.CheckReply(uint8_t(command));
      auto end = std::chrono::steady_clock::now();
      if (verdict != 1) {
        state.SkipWithError("bad reply");
        break;
      }
      totalMs += std::chrono::duration<double, std::milli>(end - start).count();
      ++n;
    }
    double wire = WireMs(requestBytes, replyBytes);
    state.counters["wire_ms"] = wire;
    state.counters["exchange_ms"] = n ? totalMs / double(n) : 0;
    state.counters["overhead_ms"] = n ? totalMs / double(n) - wire : 0;
    SerialPort->Close();
  }
  PgmUnitShutdown();
}

void BM_HardwareConfigExchange(benchmark::State& s) {
  Exchange(s, unitproto::UnitCommand::ReadHardwareConfig, 7, 135, false);
}
void BM_HardwareConfigExchangeOnTicks(benchmark::State& s) {
  Exchange(s, unitproto::UnitCommand::ReadHardwareConfig, 7, 135, true);
}
void BM_ModeChangeExchange(benchmark::State& s) { Exchange(s, unitproto::UnitCommand::SetMode, 7, 7, false); }
void BM_BlockReadExchange(benchmark::State& s) {
  Exchange(s, unitproto::UnitCommand::ReadEventLogBlock, 7, 1031, false);
}

BENCHMARK(BM_ModeChangeExchange)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();
BENCHMARK(BM_HardwareConfigExchange)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_HardwareConfigExchangeOnTicks)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_BlockReadExchange)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);  // the engine is a form
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
