// The whole database summary of a full database: every point in use and
// reporting, every directory holding commands, every module slot filled.
#include <benchmark/benchmark.h>

#include "platform/core/Strings.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/SummaryReport.h"
#include "vesk/database/TableAccess.h"

namespace {

void FillDatabase() {
  DefaultDatabase();
  DecodeDatabase();
  const int modules[16] = {ModuleTypes::M1, ModuleTypes::T1, ModuleTypes::W1,     ModuleTypes::W1 + 1,
                           ModuleTypes::W1 + 2, ModuleTypes::W1 + 3, ModuleTypes::A1, ModuleTypes::D1,
                           ModuleTypes::A1, ModuleTypes::D1, ModuleTypes::T1,  ModuleTypes::A1,
                           ModuleTypes::D1, ModuleTypes::B1, ModuleTypes::P1,  ModuleTypes::P2};
  for (int s = 1; s < 16; ++s) table::Module(s).SetModuleType(modules[s]);
  for (int b = 1; b < 32; ++b) {
    const int protocols[] = {BlockProtocols::RtuMaster, BlockProtocols::TcpMaster, BlockProtocols::EtherNetIp,
                             BlockProtocols::Df1Plc5};
    table::Block(b).SetDefaults(b, b % 2 ? 15 : 6, b % 3 == 0 ? BlockKinds::Analog : BlockKinds::Bit,
                                protocols[b % 4]);
    table::Block(b).Decode();
  }
  const int types[] = {PointTypes::DigitalInput, PointTypes::VoltageInput, PointTypes::CurrentLoop,
                       PointTypes::Watchdog,     PointTypes::Interval,     PointTypes::Totalizer,
                       PointTypes::Accumulator,  PointTypes::Relay,        PointTypes::PlcBit,
                       PointTypes::PlcRegister,  PointTypes::RemoteAnalog, PointTypes::RemoteDigital,
                       PointTypes::PlcBitWatch,  PointTypes::RemoteComm,   PointTypes::InternalStatus,
                       PointTypes::PlcTotalizer};
  for (int p = 16; p < 512; ++p) {
    AlarmDbaseObject& point = table::Point(p);
    point.SetType(types[p % 16], p, p % 16 == 1 ? 0x0A : 0);
    point.GroupEnable = 1;
    point.Group = p % 8;
  }
  for (int p = 0; p < 16; ++p) table::Point(p).GroupEnable = 1;
  for (int d = 0; d < 32; ++d) {
    DirectoryDbaseObject& dir = table::Directory(d);
    const char* lines[] = {"P5551234V\n", "W30\n", "RQ123NV\n", "G15551234567\n", "Yops@site.example\n", "X\n"};
    for (int j = 0; j < 6; ++j) dir.Lines[j] = lines[j];
    dir.Encode(&MainForm->Changed);
  }
  for (int g = 0; g < 8; ++g) table::Group(g).Enabled = 1;
}

void BM_FullDatabaseSummary(benchmark::State& state) {
  CreateDatabase();
  FillDatabase();
  platform::Strings lines;
  for (auto _ : state) {
    BuildSummaryReport(lines, false);
    benchmark::DoNotOptimize(lines.Count());
  }
  state.counters["lines"] = lines.Count();
  DestroyDatabase();
}
BENCHMARK(BM_FullDatabaseSummary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
