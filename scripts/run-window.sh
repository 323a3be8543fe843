#!/usr/bin/env bash
# Starts the main program on this desktop with two virtual loggers, for trying
# it without hardware: "Lab-1" on COM1 (a day of records, still recording) and
# "Office-2" on COM2. Pull a logger out and plug it back in with
#   aq50sim's control socket:  echo unplug | socat - UNIX-CONNECT:<ports>/COM2.ctl
# or simply stop and start this script. Settings stay in a folder of their own
# unless --my-settings is given.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${AQ50_BUILD_DIR:-build}
if [ ! -x "$build/bin/Aq50" ]; then
  bash scripts/install-deps.sh
  bash scripts/build.sh release
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run-window.sh: no desktop display (DISPLAY or WAYLAND_DISPLAY) to show the window on" >&2
  exit 1
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/ports"
export AQ50_PORT_DIR="$work/ports"
if [ "${1:-}" != "--my-settings" ]; then
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
fi

"$build/bin/aq50sim" --com 1 --id 00A50001 --name "Lab-1" --records 1440 --recording >/dev/null &
pids+=($!)
"$build/bin/aq50sim" --com 2 --id 00A50002 --name "Office-2" --records 300 --interval 300 >/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -e "$AQ50_PORT_DIR/COM1" ] && [ -e "$AQ50_PORT_DIR/COM2" ] && break; sleep 0.1; done
echo "virtual loggers in $AQ50_PORT_DIR"
"$build/bin/Aq50"
