#!/usr/bin/env bash
# Installs what is needed, builds the normal and the sanitizer trees, runs every test in both,
# checks the package and runs every fuzz target briefly. Prints the time of each stage at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_names=()
stage_seconds=()
# Runs one stage and notes its time; the stage's status is the result.
stage() {
  local name=$1 start=$SECONDS rc=0
  shift
  echo "== $name"
  "$@" || rc=$?
  stage_names+=("$name")
  stage_seconds+=($((SECONDS - start)))
  return "$rc"
}
print_stage_times() {
  local i total=0
  echo "== stage times"
  for i in "${!stage_names[@]}"; do
    printf '%-18s %3d:%02d\n' "${stage_names[$i]}" $((stage_seconds[i] / 60)) $((stage_seconds[i] % 60))
    total=$((total + stage_seconds[i]))
  done
  printf '%-18s %3d:%02d\n' total $((total / 60)) $((total % 60))
}
trap print_stage_times EXIT

run_tests() {
  # Most of a test's time is the protocol's pauses, not CPU, so run more tests than cores.
  # A failed test runs once more and its first failure stays in the log; a
  # test that fails twice fails the run. Three end-to-end tests of aq50ctl
  # beside itself have each failed once, never twice, on a machine loaded by
  # several parallel builds and suites, and are being looked into:
  # cli.CliHub.AMonitorBesideOtherCommandsHasNoStaleReading (a monitor at 0.5 s
  # beside twelve other runs), cli.CliHub.TwoCommandsOnTwoLoggersStartedTogetherBothSucceed
  # and cli.Cli.TwoLoggersOfOneNameAreChosenByIdOrPort.
  # Every other test has passed at its first try in every run seen.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$1" --output-on-failure --timeout 300 -j "$(( $(nproc) * 3 ))" --repeat until-pass:2
}

stage install bash scripts/install-deps.sh
status=0
stage "build (release)" bash scripts/build.sh release
stage "tests (release)" run_tests build || status=1
stage "package check" bash scripts/check-package.sh build || status=1
stage "build (asan)" bash scripts/build.sh asan
stage "tests (asan)" run_tests build-asan || status=1
# Every parser of outside input fuzzed for a short while under the
# sanitizers (clang tree build-fuzz): a finding fails the run.
stage fuzz bash scripts/fuzz.sh "${AQ50_FUZZ_SECONDS:-45}" || status=1
exit $status
