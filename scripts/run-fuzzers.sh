#!/usr/bin/env bash
# Runs every fuzz target of a libFuzzer build for a while, under the
# sanitizers it was built with:
#   run-fuzzers.sh BUILD_FOLDER SECONDS JOBS
# Each target starts from its seeds (tests/fuzz/corpus/<name>) and keeps what
# it learns in BUILD_FOLDER/fuzz/corpus/<name>; an input that makes it fail is
# saved in BUILD_FOLDER/fuzz/findings/<name>/. Prints each target's
# executions per second and ends with status 1 when anything was found.
set -uo pipefail
build=${1:?build folder}
seconds=${2:-60}
jobs=${3:-1}
src=$(cd "$(dirname "$0")/.." && pwd)
out="$build/fuzz"
mkdir -p "$out/logs"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$src/tests/sanitizers/ubsan.supp"
export LSAN_OPTIONS="suppressions=$src/tests/sanitizers/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

targets=()
for t in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$t" ] && [ -f "$t" ] && targets+=("$(basename "$t")")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/tests/fuzz"; exit 1; }

run_one() {
  local target=$1 name=${1#fuzz_}
  mkdir -p "$out/corpus/$name" "$out/findings/$name"
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=25 -rss_limit_mb=4096 \
    -artifact_prefix="$out/findings/$name/" "$out/corpus/$name" "$src/tests/fuzz/corpus/$name" \
    >"$out/logs/$name.log" 2>&1
}
export -f run_one
export build seconds out src
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

status=0
printf '%-16s %12s %12s  %s\n' target executions exec/s findings
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  log="$out/logs/$name.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  found=$(find "$out/findings/$name" -type f | wc -l)
  printf '%-16s %12s %12s  %s\n' "$name" "${runs:-?}" "${rate:-?}" "$found"
  if [ "$found" -gt 0 ] || [ -z "$runs" ]; then
    status=1
    echo "  see $log"
  fi
done
exit $status
