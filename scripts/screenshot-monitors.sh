#!/usr/bin/env bash
# Takes a screenshot of two current value monitors ("Lab-1" on COM1 and
# "Office-2" on COM2) opened over the main window on a virtual X display, and
# writes it as PNG.
#
#   scripts/screenshot-monitors.sh [OUTPUT.png]
#
# OUTPUT defaults to docs/monitors.png. The programs come from the build tree
# $AQ50_BUILD_DIR (default build). The user's settings, Documents folder and
# desktop are left alone: the main program runs with a home, settings and
# runtime folder of its own on a display of its own.
set -euo pipefail

fail() { echo "screenshot-monitors.sh: $*" >&2; exit 1; }

caller_dir=$(pwd)
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-$root/docs/monitors.png}
[ "${out#/}" != "$out" ] || out="$caller_dir/$out"

build=${AQ50_BUILD_DIR:-build}
[ "${build#/}" != "$build" ] || build="$root/$build"
aq50="$build/bin/Aq50"
sim="$build/bin/aq50sim"
[ -x "$aq50" ] || fail "the main program $aq50 does not exist yet; build the target Aq50"
[ -x "$sim" ] || fail "the virtual logger $sim does not exist; build the target aq50sim"

bash scripts/install-desktop-deps.sh

source scripts/desktop-lib.sh
ports_ready() { [ -e "$work/ports/COM1" ] && [ -e "$work/ports/COM2" ]; }

"$sim" --port-dir "$work/ports" --com 1 --id 00A50001 --name "Lab-1" >"$work/sim1.log" 2>&1 &
pids+=($!)
"$sim" --port-dir "$work/ports" --com 2 --id 00A50002 --name "Office-2" >"$work/sim2.log" 2>&1 &
pids+=($!)
if ! wait_for 100 ports_ready; then
  cat "$work"/sim*.log >&2 || true
  fail "the virtual loggers did not register COM1 and COM2 within 10 s"
fi

start_xvfb

# The second monitor with its own panel colours, as a user may set them.
mkdir -p "$work/config/KORVELL CORPORATION"
cat >"$work/config/KORVELL CORPORATION/Tavlo for Windows.conf" <<'CONF'
[CurrentMonitor00A50002]
chDataColor=16777215
chBackColor=6697728
CONF

run_in_group "$work/aq50.log" env AQ50_PORT_DIR="$work/ports" AQ50_BRIDGE_ID=ffff:fffe "$aq50"
app=$started
wait_window 'AQ-50' "$app" "$work/aq50.log" "the main program"
pause 5
still_running "$app" "$work/aq50.log" "the main program"

# Select both loggers and choose "現在値モニタ..." from the list's context menu.
DISPLAY="$display" xdotool mousemove --window "$window" $(at 60 110) click 1
pause 1
DISPLAY="$display" xdotool key --window "$window" ctrl+a
DISPLAY="$display" xdotool mousemove --window "$window" $(at 60 110) click 3
sleep 0.5
DISPLAY="$display" xdotool key Down Down Return
# The first reading comes with the first tick.
pause 4
still_running "$app" "$work/aq50.log" "the main program"

mapfile -t monitors < <(DISPLAY="$display" xdotool search --onlyvisible --name "$(pick '現在値モニタ' 'Current Value Monitor')" || true)
[ "${#monitors[@]}" -eq 2 ] || { cat "$work/aq50.log" >&2 || true; fail "two monitor windows did not appear"; }
# They open cascaded over the main window; set them beside it, as a user would.
# At the screen's right edge, the second below the first (at a large scale
# the second overlaps the first: the screen holds no more).
eval "$(DISPLAY="$display" xdotool getwindowgeometry --shell "${monitors[0]}")"
read -r top second_top <<<"$(at 40 420)"
DISPLAY="$display" xdotool windowmove "${monitors[0]}" $((1280 - WIDTH)) "$top"
DISPLAY="$display" xdotool windowmove "${monitors[1]}" $((1280 - WIDTH)) "$second_top"
pause 1
mkdir -p "$(dirname "$out")"
DISPLAY="$display" import -window root "$out"
echo "wrote $out ($(identify -format '%wx%h' "$out"))"
