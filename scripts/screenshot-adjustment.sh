#!/usr/bin/env bash
# Takes a screenshot of the adjustment dialog ("アジャストメント") opened from
# the main menu "設定(S)" against one virtual logger ("Lab-1" on COM1) on a
# virtual X display, and writes it as PNG into a folder.
#
#   scripts/screenshot-adjustment.sh [FOLDER]
#
# FOLDER defaults to docs/; the file is adjustment.png. The programs come from
# the build tree $AQ50_BUILD_DIR (default build). The user's settings,
# Documents folder and desktop are left alone.
set -euo pipefail

source "$(dirname "$0")/screenshot-start.sh" "[FOLDER]" docs "$@"
aq50="$build/bin/Aq50"
sim="$build/bin/aq50sim"
[ -x "$aq50" ] || fail "the main program $aq50 does not exist yet; build the target Aq50 first"
[ -x "$sim" ] || fail "the virtual logger $sim does not exist; build the target aq50sim"

bash scripts/install-desktop-deps.sh

source scripts/desktop-lib.sh
ports_ready() { [ -e "$work/ports/COM1" ] && [ -S "$work/ports/COM1.ctl" ]; }

"$sim" --port-dir "$work/ports" --com 1 --id 00A50001 --name "Lab-1" \
  >"$work/sim1.log" 2>&1 &
pids+=($!)
wait_for 100 ports_ready || { cat "$work/sim1.log" >&2 || true; fail "the virtual logger did not register COM1"; }

# A history the logger already holds, so the lists show rows. A block is four
# 15-byte records (channel, kind, time, before-1, after-1, before-2, after-2,
# unit), the two precise slopes as doubles and four zero bytes.
history_block() {
  perl -e '
    my @r = map { [split /,/] } @ARGV;
    my $b = "";
    for my $i (0..3) { my $x = $r[$i] // [0,0,0,0,0,0,0,0]; $b .= pack("CCVs<4C", @$x[0..7]); }
    print unpack("H*", $b . pack("d<d<", 1000, 1000) . ("\0" x 4)), "\n";' "$@"
}
now=$(date +%s)
co2=$(history_block "1,1,$((now - 40 * 86400)),400,425,0,0,0" "1,1,$((now - 9 * 86400)),400,410,0,0,0")
climate=$(history_block "2,2,$((now - 20 * 86400)),200,210,300,305,0" "3,1,$((now - 20 * 86400)),500,485,0,0,0")
sim_control "$work/ports/COM1.ctl" "set history 1 $co2" || fail "the CO2 history could not be set"
sim_control "$work/ports/COM1.ctl" "set history 2 $climate" || fail "the climate history could not be set"

start_xvfb

# A fresh main program, Alt+S for "設定(S)", then the item's accelerator, the
# dialog captured, the program ended (the dialog ignores Escape on purpose).
run_in_group "$work/aq50.log" env AQ50_PORT_DIR="$work/ports" AQ50_BRIDGE_ID=ffff:fffe "$aq50"
app=$started
wait_window 'AQ-50' "$app" "$work/aq50.log" "the main program"
main_window=$window
# The first device poll lists the logger; with one logger listed the command
# selects it by itself.
pause 5
# "設定(S)", then "アジャストメント(A)".
menu s a "$main_window"
wait_window "$(pick 'アジャストメント' 'Adjustment')" "$app" "$work/aq50.log" "the main program"
pause 1
capture "$window" "$out/adjustment.png"
kill -TERM -- "-$app" 2>/dev/null || true
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
