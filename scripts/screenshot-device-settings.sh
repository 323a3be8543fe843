#!/usr/bin/env bash
# Takes screenshots of the four device-settings dialogs ("機器名の設定",
# "液晶表示設定", "オートキャリブレーション設定", "気圧補正") opened from the
# main menu "設定(S)", and of "ファイル名とフォルダの設定" from "ファイル(F)",
# against one virtual logger ("Lab-1" on COM1) on a virtual X display, and
# writes them as PNG into a folder.
#
#   scripts/screenshot-device-settings.sh [FOLDER]
#
# FOLDER defaults to docs/; the files are device-names.png, lcd-settings.png,
# auto-calibration.png, air-pressure.png and file-name-rule.png. The programs come from the build
# tree $AQ50_BUILD_DIR (default build). The user's settings, Documents folder
# and desktop are left alone.
set -euo pipefail

source "$(dirname "$0")/screenshot-start.sh" "[FOLDER]" docs "$@"
aq50="$build/bin/Aq50"
sim="$build/bin/aq50sim"
[ -x "$aq50" ] || fail "the main program $aq50 does not exist yet; build the target Aq50 first"
[ -x "$sim" ] || fail "the virtual logger $sim does not exist; build the target aq50sim"

bash scripts/install-desktop-deps.sh

source scripts/desktop-lib.sh
ports_ready() { [ -e "$work/ports/COM1" ]; }

"$sim" --port-dir "$work/ports" --com 1 --id 00A50001 --name "Lab-1" --records 300 --recording \
  >"$work/sim1.log" 2>&1 &
pids+=($!)
wait_for 100 ports_ready || { cat "$work/sim1.log" >&2 || true; fail "the virtual logger did not register COM1"; }

start_xvfb

# shot KEY TITLE FILE: a fresh main program, Alt+S for "設定(S)", then the item's
# accelerator, the dialog captured, the program ended (three of the dialogs
# ignore Escape on purpose).
shot() {
  local menu_key=s
  if [ "$1" = --file-menu ]; then menu_key=f; shift; fi
  local key=$1 title=$2 file=$3
  run_in_group "$work/aq50-$key.log" env AQ50_PORT_DIR="$work/ports" AQ50_BRIDGE_ID=ffff:fffe "$aq50"
  local app=$started
  wait_window 'AQ-50' "$app" "$work/aq50-$key.log" "the main program"
  local main_window=$window
  # The first device poll lists the logger; with one logger listed the
  # commands select it by themselves.
  pause 5
  # "設定(S)" (or "ファイル(F)"), then the item.
  menu "$menu_key" "$key" "$main_window"
  wait_window "$title" "$app" "$work/aq50-$key.log" "the main program"
  pause 1
  capture "$window" "$out/$file"
  kill -TERM -- "-$app" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
}

shot n "$(pick '機器名の設定' 'Device Names')" device-names.png
shot l "$(pick '液晶表示設定' 'LCD Display')" lcd-settings.png
shot c "$(pick 'オートキャリブレーション設定' 'Auto Calibration')" auto-calibration.png
shot p "$(pick '気圧補正' 'Air Pressure Correction')" air-pressure.png
shot --file-menu f "$(pick 'ファイル名とフォルダの設定' 'File Names and Folders')" file-name-rule.png
