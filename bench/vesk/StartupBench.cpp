// The editor's whole start-up, from the start of its process to its first
// shown window and back out (vesk --startup-time), side by side with a
// minimal Qt 6 Widgets program that shows one window and ends, measured in
// the same run: the runs alternate, and the counters give the median wall
// time of each, their ratio and the median ratio of the pairs run side by
// side (the goal: at most 1.3). The editor starts
// with a settings folder of its own below the system's temporary folder,
// written by its first run as at a user's first start.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Enough runs that the medians hold still on a loaded machine.
constexpr int kRuns = 41;

// Runs a program to its end; its wall time in milliseconds (-1 on failure).
double RunMs(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StartupAgainstMinimalProgram(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("vesk-startup-bench-" + std::to_string(getpid()));
  fs::create_directories(root / "settings");
  fs::create_directories(root / "runtime");
  fs::permissions(root / "runtime", fs::perms::owner_all);
  const std::vector<std::string> env = {
      "QT_QPA_PLATFORM=offscreen",
      "HOME=" + root.string(),
      "XDG_RUNTIME_DIR=" + (root / "runtime").string(),
      "VESK_SETTINGS_ROOT=" + (root / "settings").string(),
  };
  // VESK_BENCH_EDITOR names another editor to measure (an earlier build).
  const char* other = std::getenv("VESK_BENCH_EDITOR");
  const std::string editorProgram = other && *other ? other : VESK_PROGRAM;
  std::vector<double> editor, minimal, pairRatio;
  for (auto _ : state) {
    editor.clear();
    minimal.clear();
    pairRatio.clear();
    // A first run of each warms the file cache and writes the settings.
    RunMs(MINIMAL_PROGRAM, {}, env);
    RunMs(editorProgram, {"--startup-time"}, env);
    for (int i = 0; i < kRuns; ++i) {
      const double m = RunMs(MINIMAL_PROGRAM, {}, env);
      const double e = RunMs(editorProgram, {"--startup-time"}, env);
      if (m < 0 || e < 0) {
        state.SkipWithError("a program did not run to its end");
        break;
      }
      minimal.push_back(m);
      editor.push_back(e);
      if (m > 0) pairRatio.push_back(e / m);
    }
  }
  fs::remove_all(root);
  const double e = Median(editor), m = Median(minimal);
  state.counters["editor_ms"] = e;
  state.counters["minimal_ms"] = m;
  state.counters["ratio"] = m > 0 ? e / m : 0;
  // The median of each pair's ratio: a pair runs side by side, so a change
  // of the machine's speed during the runs moves it less.
  state.counters["pair_ratio"] = Median(pairRatio);
}

BENCHMARK(BM_StartupAgainstMinimalProgram)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
