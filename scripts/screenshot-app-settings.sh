#!/usr/bin/env bash
# Takes a screenshot of the main program's application settings dialog
# "アプリケーション設定" on a virtual X display and writes it as PNG.
#
#   scripts/screenshot-app-settings.sh [OUTPUT.png]
#
# OUTPUT defaults to docs/app-settings.png. The main program comes from the
# build tree $AQ50_BUILD_DIR (default build) and runs with a home, settings,
# runtime and port folder of its own. The dialog is closed with Cancel, so
# nothing is stored and no launcher is started.
set -euo pipefail

source "$(dirname "$0")/screenshot-start.sh" "[OUTPUT.png]" docs/app-settings.png "$@"
aq50="$build/bin/Aq50"
[ -x "$aq50" ] || fail "the main program $aq50 does not exist yet; build the target Aq50 first"

bash scripts/install-desktop-deps.sh

source scripts/desktop-lib.sh
start_xvfb

run_in_group "$work/aq50.log" env AQ50_PORT_DIR="$work/ports" AQ50_BRIDGE_ID=ffff:fffe "$aq50"
app=$started
wait_window 'AQ-50' "$app" "$work/aq50.log" "the main program"
pause 2
main_window=$window

# "設定(S)", then "アプリケーション設定(S)".
menu s s "$main_window"
wait_window "$(pick 'アプリケーション設定' 'Application Settings')" "$app" "$work/aq50.log" "the main program"
pause 1
capture "$window" "$out"
DISPLAY="$display" xdotool key Escape
still_running "$app" "$work/aq50.log" "the main program"
