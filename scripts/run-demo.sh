#!/usr/bin/env bash
# Installs what is needed, builds, starts a virtual logger that holds a
# recording (a day at one-minute intervals, still going), and downloads it
# with aq50ctl into a data file and a CSV in build/demo/; then shows the
# CSV's first lines.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release

work=$(mktemp -d)
sim=""
trap 'if [ -n "$sim" ]; then kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
mkdir -p "$work/ports"
export AQ50_PORT_DIR="$work/ports"
# A home and settings folder of its own: the demo leaves the user's settings
# and Documents folder alone.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"

build/bin/aq50sim --com 3 --name "Lab-1" --records 1440 --recording >/dev/null &
sim=$!
for _ in $(seq 100); do [ -e "$AQ50_PORT_DIR/COM3" ] && break; sleep 0.1; done

out=build/demo
mkdir -p "$out"
echo "\$ aq50ctl list"
build/bin/aq50ctl list
echo
echo "\$ aq50ctl download --csv --out-dir $out"
files=$(build/bin/aq50ctl download --csv --out-dir "$out")
echo "$files"
csv=$(echo "$files" | grep '\.csv$')
echo
echo "\$ head -n 6 $csv"
head -n 6 "$csv"
