// A whole Rb7 database write (9 blocks) to the simulated Rb7 unit behind a
// pseudo-terminal paced like a 57600 baud line, run by the engine's 5 ms
// timer in the Qt event loop, as the editor's main window runs it. The
// counters give the measured total side by side with the wire time of every
// byte sent and received, and their ratio (the goal: at most 1.02).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/TransferBench.h"
#include "common/controls/ControlBinding.h"
#include "common/unitframe/UnitCommand.h"
#include "platform/core/ComPorts.h"
#include "platform/core/Prompt.h"
#include "platform/vcl/Timers.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "rb7/database/Host.h"
#include "rb7/unitcomm/Pgm.h"
#include "tests/bench/rb7_unit/SimulatedRb7Unit.h"

namespace {

constexpr int kBaud = 57600;
constexpr int kPort = 3;

// The main window as the engine sees it, with its timer.
struct MainWindow : rb7::RecordingPgmHost {
  void ReplyHandedOver() override { binding::TickSoon(tick); }
  vcl::TTimer* tick = nullptr;
};

void BM_DatabaseWrite(benchmark::State& state) {
  platform::ScopedScriptedPrompts prompts;  // a question is answered Yes
  rb7::ScopedRecordingHost host;
  MainWindow main;
  rb7::RecordingSummary summary;
  bench::SimulatedRb7Unit unit;
  if (!unit.StartPty()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  unit.SetBaud(kBaud);
  platform::SetComPortPath(kPort, unit.DevicePath());
  main.SerialPortNumber = kPort;
  rb7::CreateDatabase();
  rb7::DefaultDatabase();
  rb7::PgmUnitStartup();
  double totalMs = 0, wireMs = 0;
  int exchanges = 0;
  {
    // The main window's timer drives the engine's ticks, and a reply
    // handed over runs the next one at once; it outlives the engine, whose
    // end closes the port.
    vcl::TTimer tick(nullptr, "PgmTickTimer");
    tick.SetEnabled(false);
    main.tick = &tick;
    rb7::TPgmForm engine(main);
    rb7::PgmForm = &engine;
    engine.SetSummaryErrorsView(&summary);
    binding::BindTimer(engine.TimeSliceTimer, &tick);
    for (auto _ : state) {
      unit.ClearFrames();
      totalMs = benchsupport::TimedRun([&] { engine.StartOperation(rb7::opSendDatabase); },
                                       [&] { return engine.TimeSliceTimer.Enabled(); });
      // Every byte on the line, both ways, at 10 bits a byte: the requests
      // as sent, and the reply each expects.
      size_t bytes = 0;
      const auto frames = unit.Frames();
      for (const auto& f : frames) {
        bytes += f.bytes.size();
        bytes += size_t(unitproto::ReplyDataLength(f.bytes[1])) + 7;
      }
      wireMs = benchsupport::WireMs(bytes, kBaud);
      exchanges = int(frames.size());
      rb7::BuildDatabaseImage();
      if (unit.Image() != std::vector<uint8_t>(rb7::DatabaseImage.begin(), rb7::DatabaseImage.end())) {
        state.SkipWithError("the unit's image differs");
        break;
      }
    }
    binding::UnbindTimer(engine.TimeSliceTimer, &tick);
    rb7::PgmForm = nullptr;
  }
  rb7::PgmUnitShutdown();
  rb7::DestroyDatabase();
  platform::ClearComPortPaths();
  benchsupport::ReportAgainstWire(state, exchanges, totalMs, wireMs);
}

BENCHMARK(BM_DatabaseWrite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return benchsupport::RunInQtApplication(argc, argv); }
