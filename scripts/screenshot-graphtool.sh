#!/usr/bin/env bash
# Takes a screenshot of the graph viewer GraphTool showing a day of readings
# downloaded from a virtual logger ("Lab-1", 1440 records at one a minute,
# with warning limits set), on a virtual X display, and writes it as PNG.
#
#   scripts/screenshot-graphtool.sh [--build] [--menu | --folder | --report | --year | --band | --heatmap |
#                                    --year-report] [OUTPUT.png]
#
# --menu shows the Help menu open (docs/graphtool-menu.png); --folder two
# files open and the folder chooser of "CSV保存", which is Qt's own dialog
# in Japanese (docs/folder-chooser.png); --report the page of
# `GraphTool --export-pdf` turned into a picture by pdftoppm
# (docs/graphtool-report.png). The year scenes open an archive folder of a
# year (66 runs of 8000 readings from bench/graph_bench_data, an office in
# Japan's time): --year the window (docs/graphtool-year.png), --band with
# 表示 → 日別バンド on (docs/graphtool-band.png), --heatmap with the heat
# map panel (docs/graphtool-heatmap.png), --year-report the report's second
# page (docs/graphtool-report-days.png). OUTPUT defaults to docs/graphtool.png
# or the picture just named. The programs come from the build tree
# $AQ50_BUILD_DIR (default build); with --build missing programs are built
# first, otherwise the script stops and says so. GraphTool runs with a home
# and runtime folder of its own on a display of its own, so a viewer the user
# has open is left alone.
#
# AQ50_SHOT_LANG, AQ50_SHOT_SCALE, AQ50_SHOT_DARK and AQ50_SHOT_FONTS
# (scripts/desktop-lib.sh) pick the language, scale, palette and fonts; the
# report follows the language, and its picture the scale. The pictures of
# docs/screens/ come from
#   AQ50_SHOT_LANG=en AQ50_SHOT_SCALE=2 scripts/screenshot-graphtool.sh --heatmap docs/screens/graphtool-heatmap-en-x2.png
# and the like (graphtool-, graphtool-heatmap-, graphtool-report- × ja, en × x1, x2).
set -euo pipefail

usage() {
  echo "usage: $0 [--build] [--menu | --folder | --report | --year | --band | --heatmap | --year-report] [OUTPUT.png]" >&2
  exit 2
}
fail() { echo "screenshot-graphtool.sh: $*" >&2; exit 1; }

caller_dir=$(pwd)
cd "$(dirname "$0")/.."
root=$(pwd)

build_missing=0
out=""
scene=window
for arg in "$@"; do
  case "$arg" in
    --build) build_missing=1 ;;
    --menu) scene=menu ;;
    --folder) scene=folder ;;
    --report) scene=report ;;
    --year) scene=year ;;
    --band) scene=band ;;
    --heatmap) scene=heatmap ;;
    --year-report) scene=year-report ;;
    -h|--help) usage ;;
    -*) usage ;;
    *) [ -z "$out" ] || usage; out=$arg ;;
  esac
done
if [ -z "$out" ]; then
  case "$scene" in
    menu) out="$root/docs/graphtool-menu.png" ;;
    folder) out="$root/docs/folder-chooser.png" ;;
    report) out="$root/docs/graphtool-report.png" ;;
    year) out="$root/docs/graphtool-year.png" ;;
    band) out="$root/docs/graphtool-band.png" ;;
    heatmap) out="$root/docs/graphtool-heatmap.png" ;;
    year-report) out="$root/docs/graphtool-report-days.png" ;;
    *) out="$root/docs/graphtool.png" ;;
  esac
elif [ "${out#/}" = "$out" ]; then
  out="$caller_dir/$out"
fi

build=${AQ50_BUILD_DIR:-build}
[ "${build#/}" != "$build" ] || build="$root/$build"
graphtool="$build/bin/GraphTool"
sim="$build/bin/aq50sim"
ctl="$build/bin/aq50ctl"

if [ ! -x "$graphtool" ] || [ ! -x "$sim" ] || [ ! -x "$ctl" ]; then
  if [ "$build_missing" -eq 0 ]; then
    fail "GraphTool, aq50sim and aq50ctl must be built in $build first (scripts/build.sh release) or run with --build"
  fi
  if [ "$build" = "$root/build" ]; then
    bash scripts/install-deps.sh
    bash scripts/build.sh release
  else
    [ -f "$build/build.ninja" ] || fail "$build is not a configured build tree"
    cmake --build "$build" --target GraphTool aq50sim aq50ctl
  fi
  for program in "$graphtool" "$sim" "$ctl"; do
    [ -x "$program" ] || fail "the build did not produce $program"
  done
fi

bash scripts/install-desktop-deps.sh

source scripts/desktop-lib.sh

# export_report PDF INPUT: GraphTool --export-pdf with the settings, language
# and fonts of the shot.
export_report() {
  env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" "${shot_env[@]}" \
    "$graphtool" --export-pdf "$1" "$2" 2>"$work/report.log" || { cat "$work/report.log" >&2; fail "the report export failed"; }
}
# The report's picture at 110 dpi times the scale.
report_dpi=$(awk -v s="$shot_scale" 'BEGIN { printf "%d", 110 * s }')

case "$scene" in
  year|band|heatmap|year-report)
    generator="$build/bin/graph_bench_data"
    if [ ! -x "$generator" ]; then
      [ "$build_missing" -eq 1 ] || fail "graph_bench_data must be built in $build first, or run with --build"
      cmake --build "$build" --target graph_bench_data
    fi
    archive=$("$generator" --archive "$work/archive") || fail "the archive folder could not be written"
    # The readings follow an office in Japan: its hours show in Japan's time.
    export TZ=JST-9
    if [ "$scene" = year-report ]; then
      pdf="$work/year.pdf"
      export_report "$pdf" "$archive"
      pdftoppm -png -r "$report_dpi" -f 2 -l 2 -singlefile "$pdf" "${out%.png}" || fail "pdftoppm could not turn $pdf into a picture"
      echo "$out"
      exit 0
    fi
    start_xvfb
    run_in_group "$work/graphtool.log" "$graphtool" "$archive"
    viewer=$started
    wait_window 'GraphTool' "$viewer" "$work/graphtool.log" "GraphTool"
    pause 2
    still_running "$viewer" "$work/graphtool.log" "GraphTool"
    # A window of the size a desk's screen gives it.
    DISPLAY="$display" xdotool windowsize --sync "$window" 1280 820 || true
    pause 1
    case "$scene" in
      band)
        DISPLAY="$display" xdotool windowfocus --sync "$window" key alt+v
        pause 1
        DISPLAY="$display" xdotool key b
        ;;
      heatmap)
        DISPLAY="$display" xdotool windowfocus --sync "$window" key alt+v
        pause 1
        DISPLAY="$display" xdotool key m
        ;;
    esac
    pause 2
    capture "$window" "$out"
    exit 0
    ;;
esac
port_ready() { [ -e "$work/ports/COM1" ] && [ -S "$work/ports/COM1.ctl" ]; }

"$sim" --port-dir "$work/ports" --com 1 --name "Lab-1" --records 1440 --recording >"$work/sim.log" 2>&1 &
pids+=($!)
if ! wait_for 100 port_ready; then
  cat "$work/sim.log" >&2 || true
  fail "the virtual logger did not register COM1 within 10 s"
fi

# Warning limits, as the logger's settings table holds them (little-endian
# codes, lower then upper): CO2 none / 1500 ppm, temperature 16.0 / 26.0 °C,
# humidity none / 60.0 %RH.
sim_control "$work/ports/COM1.ctl" "set table 18 00F0DC05" || fail "the CO2 limits could not be set"
sim_control "$work/ports/COM1.ctl" "set table 23 8804EC04" || fail "the temperature limits could not be set"
sim_control "$work/ports/COM1.ctl" "set table 28 EEEE4006" || fail "the humidity limits could not be set"

AQ50_BRIDGE_ID=ffff:fffe "$ctl" download --out-dir "$work/data" --port-dir "$work/ports" >"$work/download.log" 2>&1 ||
  { cat "$work/download.log" >&2; fail "the download failed"; }
file=$(find "$work/data" -name '*.thc' | head -n 1)
[ -n "$file" ] || { cat "$work/download.log" >&2; fail "the download wrote no data file"; }

if [ "$scene" = report ]; then
  # The report needs no display: the export draws offscreen.
  pdf="$work/report.pdf"
  export_report "$pdf" "$file"
  pdftoppm -png -r "$report_dpi" -singlefile "$pdf" "${out%.png}" || fail "pdftoppm could not turn $pdf into a picture"
  echo "$out"
  exit 0
fi

start_xvfb

files=("$file")
if [ "$scene" = folder ]; then
  # Two files: "CSV保存" then asks for a folder rather than a file name.
  cp "$file" "$work/data/second.thc"
  files+=("$work/data/second.thc")
fi
run_in_group "$work/graphtool.log" "$graphtool" "${files[@]}"
viewer=$started
wait_window 'GraphTool' "$viewer" "$work/graphtool.log" "GraphTool"

# Let the window draw itself once it is mapped.
pause 2
still_running "$viewer" "$work/graphtool.log" "GraphTool"

case "$scene" in
  menu)
    # The Help menu is a window of its own: the screen is taken and cut to
    # the main window's place.
    DISPLAY="$display" xdotool windowfocus --sync "$window" key alt+h
    pause 1
    eval "$(DISPLAY="$display" xdotool getwindowgeometry --shell "$window")"
    DISPLAY="$display" import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
    ;;
  folder)
    DISPLAY="$display" xdotool windowfocus --sync "$window" key alt+f
    pause 1
    DISPLAY="$display" xdotool key c
    chooser=$(pick 'CSV保存' 'Save as CSV')
    dialog_up() { DISPLAY="$display" xdotool search --onlyvisible --name "$chooser" >/dev/null 2>&1; }
    wait_for 100 dialog_up || fail "the folder chooser did not appear"
    pause 1
    capture "$(DISPLAY="$display" xdotool search --onlyvisible --name "$chooser" | head -n 1)" "$out"
    ;;
  *)
    capture "$window" "$out"
    ;;
esac
