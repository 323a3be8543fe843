#!/usr/bin/env bash
# Builds the fuzz targets (clang, address and undefined-behaviour sanitizers,
# tree build-fuzz) and runs each on a copy of its seed inputs:
#
#   scripts/fuzz.sh [seconds-per-target] [target...]
#
# Default: 600 seconds for every target. The targets run side by side, as many
# at a time as there are processors (AQ50_FUZZ_JOBS to choose), each on one
# processor for its full time. Prints per target the executions done and
# whether anything was found; a finding (crash, sanitizer report, leak,
# hang or memory blow-up) is kept under build-fuzz/findings/ and makes the
# script exit non-zero. Reproduce one with: build-fuzz/bin/<target>_fuzzer <file>
set -euo pipefail
cd "$(dirname "$0")/.."

all=(link_answers data_file csv_export adjustment_file history_block exchange_line)
seconds="${1:-600}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
case "$seconds" in ''|*[!0-9]*) echo "usage: $0 [seconds-per-target] [target...]" >&2; exit 2 ;; esac
for t in "${targets[@]}"; do
  [ -d "fuzz/corpus/$t" ] || { echo "unknown fuzz target: $t (targets: ${all[*]})" >&2; exit 2; }
done

dir="${AQ50_FUZZ_BUILD_DIR:-build-fuzz}"
source scripts/compiler-cache.sh
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DAQ50_FUZZ=ON -DAQ50_BUILD_TESTS=OFF -DAQ50_BUILD_BENCH=OFF "${compiler_launcher[@]}" >/dev/null
cmake --build "$dir" --target aq50_fuzzers

findings="$(cd "$dir" && pwd)/findings"
mkdir -p "$findings"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen

# One target's run; its report goes to $work/<target>.report and its exit
# status to $work/<target>.rc.
run_target() {
  local t=$1 corpus="$work/$1" log="$work/$1.log" rc=0 runs
  mkdir -p "$corpus"
  cp fuzz/corpus/"$t"/* "$corpus"/
  local options=(-max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1
                 -artifact_prefix="$findings/$t-")
  [ -f "fuzz/dict/$t.dict" ] && options+=(-dict="fuzz/dict/$t.dict")
  "$dir/bin/${t}_fuzzer" "${options[@]}" "$corpus" >"$log" 2>&1 || rc=$?
  runs="$(awk '/stat::number_of_executed_units/ {print $2}' "$log" | tail -n 1)"
  if [ "$rc" -eq 0 ]; then
    echo "fuzz $t: ${runs:-?} executions in ${seconds} s, nothing found" >"$work/$t.report"
  else
    { echo "fuzz $t: FOUND after ${runs:-?} executions (exit $rc); input kept in $findings:"
      grep -E 'ERROR|runtime error|SUMMARY|Test unit written|#[0-9]+ 0x' "$log" | head -n 40 || tail -n 40 "$log"
    } >"$work/$t.report"
  fi
  echo "$rc" >"$work/$t.rc"
}

jobs="${AQ50_FUZZ_JOBS:-$(nproc)}"
case "$jobs" in ''|*[!0-9]*|0) jobs=1 ;; esac
status=0
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$t" &
done
wait
for t in "${targets[@]}"; do
  [ "$(cat "$work/$t.rc" 2>/dev/null)" = 0 ] || status=1
  cat "$work/$t.report" 2>/dev/null || echo "fuzz $t: no report"
done
exit $status
