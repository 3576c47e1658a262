// What the editors' transfer benchmarks share: the counters that set a
// measured transfer beside the wire time of its bytes, and the Qt
// application the engines' timers run in.
#pragma once
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>

namespace benchsupport {

// The wire time of n bytes at a baud rate, 10 bits a byte (8N1).
inline double WireMs(size_t bytes, int baud) { return double(bytes) * 10.0 * 1000.0 / baud; }

// The measured total, the wire time, their ratio and the overhead each
// exchange adds.
inline void ReportAgainstWire(benchmark::State& state, int exchanges, double totalMs, double wireMs) {
  state.counters["exchanges"] = exchanges;
  state.counters["total_ms"] = totalMs;
  state.counters["wire_ms"] = wireMs;
  state.counters["ratio_to_wire"] = wireMs > 0 ? totalMs / wireMs : 0;
  state.counters["overhead_per_exchange_ms"] = exchanges ? (totalMs - wireMs) / exchanges : 0;
}

// Starts an operation and runs the program's event loop until running()
// turns false (the engine has stopped its timer); the milliseconds it took.
template <class Start, class Running>
double TimedRun(Start start, Running running) {
  QElapsedTimer timer;
  timer.start();
  start();
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!running()) loop.quit();
  });
  poll.start(1);
  loop.exec();
  return double(timer.nsecsElapsed()) / 1e6;
}

// Runs the benchmarks inside a Qt application (offscreen unless a platform
// is set).
inline int RunInQtApplication(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchsupport
