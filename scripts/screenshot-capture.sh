#!/usr/bin/env bash
# Takes the screenshots of the Help menu's capture of the next download on a
# virtual X display, with one virtual logger ("Lab-1" on COM1) listed:
#   docs/capture-menu.png   the Help menu with its item
#   docs/capture-armed.png  the message once it is armed
#   docs/capture-saved.png  the message after the download, naming the file
#
#   scripts/screenshot-capture.sh [OUTPUT_FOLDER]   (default docs)
#
# The programs come from the build tree $AQ50_BUILD_DIR (default build). The
# user's settings, Documents folder and desktop are left alone.
set -euo pipefail

fail() { echo "screenshot-capture.sh: $*" >&2; exit 1; }

caller_dir=$(pwd)
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-$root/docs}
[ "${out#/}" != "$out" ] || out="$caller_dir/$out"

build=${AQ50_BUILD_DIR:-build}
[ "${build#/}" != "$build" ] || build="$root/$build"
aq50="$build/bin/Aq50"
sim="$build/bin/aq50sim"
[ -x "$aq50" ] || fail "the main program $aq50 does not exist yet; build it first (scripts/build.sh release)"
[ -x "$sim" ] || fail "the virtual logger $sim does not exist; build the target aq50sim"

bash scripts/install-desktop-deps.sh

source scripts/desktop-lib.sh
port_ready() { [ -e "$work/ports/COM1" ]; }

"$sim" --port-dir "$work/ports" --com 1 --id 00A50001 --name "Lab-1" --records 1440 >"$work/sim1.log" 2>&1 &
pids+=($!)
wait_for 100 port_ready || fail "the virtual logger did not register COM1 within 10 s"

start_xvfb
mkdir -p "$work/config/KORVELL CORPORATION"
cat >"$work/config/KORVELL CORPORATION/Tavlo for Windows.conf" <<'CONF'
[Settings]
ExecGraph=0
CONF

run_in_group "$work/aq50.log" env AQ50_PORT_DIR="$work/ports" AQ50_BRIDGE_ID=ffff:fffe "$aq50"
app=$started
wait_window 'AQ-50' "$app" "$work/aq50.log" "the main program"
main=$window
pause 5
still_running "$app" "$work/aq50.log" "the main program"

# The screen region of the main window, for the shots with a menu open.
eval "$(DISPLAY="$display" xdotool getwindowgeometry --shell "$main")"
shoot_main() {
  DISPLAY="$display" import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
  echo "wrote $1 ($(identify -format '%wx%h' "$1"))"
}
# The program's visible window besides the main one (a message box once it shows).
shoot_box() {
  local box
  box=$(DISPLAY="$display" xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -vx "$main" | tail -n 1 || true)
  [ -n "$box" ] || fail "no message box came up for $1"
  capture "$box" "$1"
}

mkdir -p "$out"
DISPLAY="$display" xdotool mousemove --window "$main" 60 110 click 1
pause 1
DISPLAY="$display" xdotool key --window "$main" alt+h
pause 1
shoot_main "$out/capture-menu.png"

DISPLAY="$display" xdotool key r
pause 1
shoot_box "$out/capture-armed.png"
DISPLAY="$display" xdotool key Return
pause 1

# The download through the device list's context menu; the completion
# message first, then where the capture went.
DISPLAY="$display" xdotool mousemove --window "$main" 60 110 click 3
sleep 0.5
DISPLAY="$display" xdotool key Down Return
pause 8
still_running "$app" "$work/aq50.log" "the main program"
DISPLAY="$display" xdotool key Return
pause 1
shoot_box "$out/capture-saved.png"
DISPLAY="$display" xdotool key Return
ls -l "$work/home/Documents/Korvell Corp/Tavlo for Windows/captures/" || fail "no capture was saved"
