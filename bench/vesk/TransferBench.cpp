// A whole database write (43 blocks) to the simulated unit behind a
// pseudo-terminal paced like a 57600 baud line, run by the engine's own
// 5 ms timer in the Qt event loop, as the program runs it. The counters give
// the measured total side by side with the wire time of every byte sent and
// received, and their ratio (the goal: at most 1.02).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "bench/support/TransferBench.h"
#include "platform/core/ComPorts.h"
#include "platform/core/Prompt.h"
#include "tests/bench/vesk_unit/SimulatedVeskUnit.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/unitcomm/Pgm.h"

namespace {

constexpr int kBaud = 57600;

class NoSummary : public SummaryErrorsView {
 public:
  void ShowErrors(const platform::Strings&) override {}
};

void BM_DatabaseWrite(benchmark::State& state) {
  platform::ScopedScriptedPrompts prompts;  // "Errors found" is answered Yes
  NoSummary summary;
  bench::SimulatedVeskUnit unit;
  if (!unit.StartPty()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  unit.SetBaud(kBaud);
  platform::SetComPortPath(3, unit.DevicePath());
  MainForm->SerialPortNumber = 3;
  CreateDatabase();
  DefaultDatabase();
  DecodeDatabase();
  PgmUnitStartup();
  double totalMs = 0, wireMs = 0;
  int exchanges = 0;
  {
    TPgmForm engine;
    engine.SetSummaryErrorsView(&summary);
    for (auto _ : state) {
      unit.ClearFrames();
      // The program's modal loop: it runs until the engine stops its timer.
      totalMs = benchsupport::TimedRun([&] { engine.StartOperation(opSendDatabase); },
                                       [&] { return engine.TimeSliceTimer.Enabled(); });
      // Every byte on the line, both ways, at 10 bits a byte.
      size_t bytes = 0;
      auto frames = unit.Frames();
      for (const auto& f : frames) bytes += f.bytes.size();
      // Replies: 135 bytes for the two configuration reads, 7 for the rest.
      for (const auto& f : frames) {
        uint8_t c = f.bytes[1];
        bytes += (c == 0x35 || c == 0x36) ? 135 : 7;
      }
      wireMs = benchsupport::WireMs(bytes, kBaud);
      exchanges = int(frames.size());
      if (unit.Image() != std::vector<uint8_t>(DatabaseImage, DatabaseImage + DatabaseImageSize)) {
        state.SkipWithError("the unit's image differs");
        break;
      }
    }
  }
  PgmUnitShutdown();
  DestroyDatabase();
  benchsupport::ReportAgainstWire(state, exchanges, totalMs, wireMs);
}

BENCHMARK(BM_DatabaseWrite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return benchsupport::RunInQtApplication(argc, argv); }
