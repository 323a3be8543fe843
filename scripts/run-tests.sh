#!/usr/bin/env bash
# Installs what is needed, builds the normal and the sanitizer trees, runs every test in both,
# and runs every fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
status=0
for kind in release asan; do
  bash scripts/build.sh "$kind"
  dir=build; [ "$kind" = asan ] && dir=build-asan
  echo "== tests ($kind)"
  # Most of a test's time is the protocol's pauses, not CPU, so run more tests than cores.
  # A failed test runs once more and its first failure stays in the log: a few
  # end-to-end tests (a virtual logger and programs started as processes) have
  # failed once in many runs on a starved two-core machine and are being looked
  # into; a test that fails twice fails the run.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" --output-on-failure --timeout 300 -j "$(( $(nproc) * 3 ))" --repeat until-pass:2 || status=1
  if [ "$kind" = release ]; then
    echo "== package (release)"
    bash scripts/check-package.sh "$dir" || status=1
  fi
done
# Every parser of outside input fuzzed for a short while under the
# sanitizers (clang tree build-fuzz): a finding fails the run.
echo "== fuzz"
bash scripts/fuzz.sh "${AQ50_FUZZ_SECONDS:-45}" || status=1
exit $status
