#!/usr/bin/env bash
# Takes a screenshot of the resident launcher's tray menu on a virtual X
# display with a notification area (trayer) and writes it as PNG; with
# --settings, of its settings dialog "常駐の設定" instead.
#
#   scripts/screenshot-tray-menu.sh [--settings] [OUTPUT.png]
#
# OUTPUT defaults to docs/tray-menu.png (docs/launcher-settings.png with
# --settings). The launcher comes from the build tree $AQ50_BUILD_DIR
# (default build). It runs with a home, settings, runtime and port folder of
# its own, so the user's settings and loggers are left alone.
set -euo pipefail

usage() { echo "usage: $0 [--settings] [OUTPUT.png]" >&2; exit 2; }
fail() { echo "screenshot-tray-menu.sh: $*" >&2; exit 1; }

caller_dir=$(pwd)
cd "$(dirname "$0")/.."
root=$(pwd)

settings=0
out=""
for arg in "$@"; do
  case "$arg" in
    --settings) settings=1 ;;
    -h|--help) usage ;;
    -*) usage ;;
    *) [ -z "$out" ] || usage; out=$arg ;;
  esac
done
if [ -z "$out" ] && [ "$settings" -eq 1 ]; then
  out="$root/docs/launcher-settings.png"
elif [ -z "$out" ]; then
  out="$root/docs/tray-menu.png"
elif [ "${out#/}" = "$out" ]; then
  out="$caller_dir/$out"
fi

build=${AQ50_BUILD_DIR:-build}
[ "${build#/}" != "$build" ] || build="$root/$build"
launcher="$build/bin/Aq50Tsr"
[ -x "$launcher" ] || fail "the launcher $launcher does not exist yet; build the target Aq50Tsr first"

bash scripts/install-desktop-deps.sh

source scripts/desktop-lib.sh
start_xvfb

# A notification area at the top right of the screen.
DISPLAY="$display" trayer --edge top --align right --widthtype request --height 32 --transparent false \
  --tint 0xd8d8d8 --SetDockType true >"$work/trayer.log" 2>&1 &
pids+=($!)
# trayer's panel: the window of its class named "panel" (a second one is not).
tray_window() {
  local w
  for w in $(DISPLAY="$display" xdotool search --class trayer 2>/dev/null); do
    if [ "$(DISPLAY="$display" xdotool getwindowname "$w" 2>/dev/null)" = panel ]; then echo "$w"; return 0; fi
  done
  return 1
}
wait_for 300 tray_window >/dev/null || fail "trayer did not show a notification area within 30 s"

run_in_group "$work/launcher.log" env AQ50_PORT_DIR="$work/ports" AQ50_BRIDGE_ID=ffff:fffe "$launcher"
app=$started

# The icon is embedded into trayer, which then widens from nothing.
icon_shown() {
  local w
  w=$(DISPLAY="$display" xdotool getwindowgeometry "$(tray_window)" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
  [ -n "$w" ] && [ "$w" -ge 16 ]
}
wait_for 200 icon_shown || { cat "$work/launcher.log" >&2 || true; fail "the tray icon did not appear within 20 s"; }
still_running "$app" "$work/launcher.log" "the launcher"
pause 1

eval "$(DISPLAY="$display" xdotool getwindowgeometry --shell "$(tray_window)")"
# A left click on the icon opens the menu just below and right of the pointer.
DISPLAY="$display" xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
pause 1

if [ "$settings" -eq 1 ]; then
  # "常駐の設定..." is the menu's second entry.
  DISPLAY="$display" xdotool key Down Down Return
  wait_window "$(pick '常駐の設定' 'Launcher Settings')" "$app" "$work/launcher.log" "the launcher"
  pause 1
  capture "$window" "$out"
  # Closing its last dialog does not end the launcher.
  DISPLAY="$display" xdotool windowactivate --sync "$window" key Escape 2>/dev/null || DISPLAY="$display" xdotool key Escape
  pause 1
else
  mkdir -p "$(dirname "$out")"
  # The menu opens leftwards from the right edge: take the screen's top right.
  read -r crop_w crop_h <<<"$(at "$(pick 320 400)" 116)"
  DISPLAY="$display" import -window root -crop "${crop_w}x${crop_h}+$((1280 - crop_w))+0" +repage "$out"
  echo "wrote $out ($(identify -format '%wx%h' "$out"))"
fi
still_running "$app" "$work/launcher.log" "the launcher"
