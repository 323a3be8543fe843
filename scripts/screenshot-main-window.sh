#!/usr/bin/env bash
# Takes a screenshot of the main window with two virtual loggers listed
# ("Lab-1" on COM1, recording, and "Office-2" on COM2) on a virtual X display
# and writes it as PNG.
#
#   scripts/screenshot-main-window.sh [--build] [--downloading|--details|--recording-tab|--limits] [OUTPUT.png]
#
# OUTPUT defaults to docs/main-window.png. With --downloading both loggers hold
# a full memory and answer at the wire's speed; both are selected and
# downloaded through the device list's context menu, and the picture is taken
# in the middle of the download (default docs/download-tab.png). With
# --details the download tab's "詳細設定..." is pressed and its dialog is taken
# (default docs/download-details.png). With --recording-tab the recording start tab is shown as it opens, with its
# clock running (default docs/recording-tab.png); with --limits the tab's
# "上下限値設定..." is pressed, the disclaimer accepted, and the warning-limit
# dialog is taken (default docs/limits-dialog.png). Both buttons are reached
# with the keyboard (Tab from the device list, then Space), so the shots work
# at every scale and in both languages. The programs come from the build
# tree $AQ50_BUILD_DIR (default build); with --build a missing main program is
# built first, otherwise the script stops and says so. The user's settings,
# Documents folder and desktop are left alone: the main program runs with a
# home, settings and runtime folder of its own on a display of its own.
set -euo pipefail

usage() { echo "usage: $0 [--build] [--downloading|--details|--recording-tab|--limits] [OUTPUT.png]" >&2; exit 2; }
fail() { echo "screenshot-main-window.sh: $*" >&2; exit 1; }

caller_dir=$(pwd)
cd "$(dirname "$0")/.."
root=$(pwd)

build_missing=0
downloading=0
recording_tab=0
limits=0
details=0
out=""
for arg in "$@"; do
  case "$arg" in
    --build) build_missing=1 ;;
    --downloading) downloading=1 ;;
    --details) details=1 ;;
    --recording-tab) recording_tab=1 ;;
    --limits) recording_tab=1; limits=1 ;;
    -h|--help) usage ;;
    -*) usage ;;
    *) [ -z "$out" ] || usage; out=$arg ;;
  esac
done
[ $((downloading + details + recording_tab)) -le 1 ] || usage
if [ -z "$out" ] && [ "$downloading" -eq 1 ]; then
  out="$root/docs/download-tab.png"
elif [ -z "$out" ] && [ "$details" -eq 1 ]; then
  out="$root/docs/download-details.png"
elif [ -z "$out" ] && [ "$limits" -eq 1 ]; then
  out="$root/docs/limits-dialog.png"
elif [ -z "$out" ] && [ "$recording_tab" -eq 1 ]; then
  out="$root/docs/recording-tab.png"
elif [ -z "$out" ]; then
  out="$root/docs/main-window.png"
elif [ "${out#/}" = "$out" ]; then
  out="$caller_dir/$out"
fi

build=${AQ50_BUILD_DIR:-build}
[ "${build#/}" != "$build" ] || build="$root/$build"
aq50="$build/bin/Aq50"
sim="$build/bin/aq50sim"

if [ ! -x "$aq50" ]; then
  if [ "$build_missing" -eq 0 ]; then
    fail "the main program $aq50 does not exist yet; build it first (scripts/build.sh release) or run with --build"
  fi
  if [ "$build" = "$root/build" ]; then
    bash scripts/install-deps.sh
    bash scripts/build.sh release
  else
    [ -f "$build/build.ninja" ] || fail "$build is not a configured build tree"
    cmake --build "$build" --target Aq50 aq50sim aq50_help
  fi
  [ -x "$aq50" ] || fail "the build did not produce $aq50"
fi
[ -x "$sim" ] || fail "the virtual logger $sim does not exist; build the target aq50sim"

bash scripts/install-desktop-deps.sh

source scripts/desktop-lib.sh
ports_ready() { [ -e "$work/ports/COM1" ] && [ -e "$work/ports/COM2" ]; }

if [ "$downloading" -eq 1 ]; then
  records1=(--records 8000 --paced)
  records2=(--records 8000 --interval 300 --paced)
else
  records1=(--records 1440 --recording)
  records2=(--records 300 --interval 300)
fi
"$sim" --port-dir "$work/ports" --com 1 --id 00A50001 --name "Lab-1" "${records1[@]}" \
  >"$work/sim1.log" 2>&1 &
pids+=($!)
"$sim" --port-dir "$work/ports" --com 2 --id 00A50002 --name "Office-2" "${records2[@]}" \
  >"$work/sim2.log" 2>&1 &
pids+=($!)
if ! wait_for 100 ports_ready; then
  cat "$work"/sim*.log >&2 || true
  fail "the virtual loggers did not register COM1 and COM2 within 10 s"
fi

start_xvfb

# The loggers' save folders as a user would see them, instead of the
# temporary home the program runs in.
mkdir -p "$work/config/KORVELL CORPORATION"
cat >"$work/config/KORVELL CORPORATION/Tavlo for Windows.conf" <<'CONF'
[SaveFolder]
00A50001=/home/lab/Documents/Korvell Corp/Tavlo for Windows/00A50001
00A50002=/home/lab/Documents/Korvell Corp/Tavlo for Windows/00A50002
[Settings]
ExecGraph=0
CONF
if [ "$recording_tab" -eq 1 ]; then
  # The recording start tab is the one shown at start-up.
  printf 'ActiveTab=1\n' >>"$work/config/KORVELL CORPORATION/Tavlo for Windows.conf"
fi

# AQ50_BRIDGE_ID names an id no bridge has, so a real logger plugged into this
# machine stays out of the picture.
run_in_group "$work/aq50.log" env AQ50_PORT_DIR="$work/ports" AQ50_BRIDGE_ID=ffff:fffe "$aq50"
app=$started
wait_window 'AQ-50' "$app" "$work/aq50.log" "the main program"

# The first device poll lists both loggers a few seconds after the window shows.
pause 5
still_running "$app" "$work/aq50.log" "the main program"

# Click the first logger's icon, so the property pane shows its fourteen rows
# (the icon sits at the top left of the device list, below menu and toolbar).
DISPLAY="$display" xdotool mousemove --window "$window" $(at 60 110) click 1
pause 1

if [ "$downloading" -eq 1 ]; then
  # Select both, then "記録データ吸い上げ" from the list's context menu; the
  # first logger is a good part through its transfer some seconds later.
  DISPLAY="$display" xdotool key --window "$window" ctrl+a
  DISPLAY="$display" xdotool mousemove --window "$window" $(at 60 110) click 3
  sleep 0.5
  DISPLAY="$display" xdotool key Down Return
  pause 9
fi

# press_after_tabs N: with the keyboard focus on the device list (after the
# click above), N presses of Tab walk the focus chain to a button of the
# shown tab, and Space presses it. The chain is the same in every language
# and at every scale: the device list, the property table, the tab bar, the
# tab's scroll area, then the tab's own controls in their order.
press_after_tabs() {
  for _ in $(seq "$1"); do
    DISPLAY="$display" xdotool key --window "$window" Tab
    sleep 0.2
  done
  DISPLAY="$display" xdotool key --window "$window" space
}

if [ "$details" -eq 1 ]; then
  # The download tab's controls: "全データ", "吸い上げ", then "詳細設定...".
  press_after_tabs 6
  wait_window "$(pick '記録データ吸い上げ詳細設定' 'Download Details')" "$app" "$work/aq50.log" "the main program"
  pause 1
fi

if [ "$limits" -eq 1 ]; then
  # The recording start tab's controls: the interval, the start method, the
  # recording mode, "設定する", then "上下限値設定..."; the disclaimer's
  # default button is OK.
  press_after_tabs 8
  pause 1
  DISPLAY="$display" xdotool key Return
  wait_window "$(pick '上下限値設定' 'Warning Limits')" "$app" "$work/aq50.log" "the main program"
  pause 1
fi

capture "$window" "$out"
