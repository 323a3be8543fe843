#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh [release|asan]
# The release tree is the one the Debian package is made from, so it is
# configured for the prefix /usr. Both use the compiler cache
# (scripts/compiler-cache.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-release}"
case "$kind" in
  release) dir=build;      extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr) ;;
  asan)    dir=build-asan; extra=(-DCMAKE_BUILD_TYPE=Debug -DAQ50_SANITIZE=ON -DAQ50_BUILD_BENCH=OFF) ;;
  *) echo "usage: $0 [release|asan]" >&2; exit 2 ;;
esac
source scripts/compiler-cache.sh
cmake -S . -B "$dir" -G Ninja "${extra[@]}" "${compiler_launcher[@]}" >/dev/null
cmake --build "$dir" --parallel
