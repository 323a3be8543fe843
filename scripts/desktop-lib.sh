# shellcheck shell=bash
# Shared by the screenshot scripts (sourced, not run): a temporary work
# folder removed on exit with every process started, a virtual X display, and
# waiting for a program's window. The caller defines fail() first.

# $work: the work folder; pids: processes ended on exit; groups: process
# groups (programs started with run_in_group) ended on exit.
work=$(mktemp -d)
pids=()
groups=()
desktop_cleanup() {
  local pid
  for pid in "${groups[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap desktop_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mkdir -p "$work/ports" "$work/data" "$work/home" "$work/config" "$work/cache" "$work/runtime"
chmod 0700 "$work/runtime"

# Wait up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1; shift
  for _ in $(seq "$tenths"); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  "$@"
}

# Sleeps in the background, so a signal ends the wait at once.
pause() {
  sleep "$1" &
  pids+=($!)
  wait $!
}

# sim_control SOCKET LINE: one line to a virtual logger's control socket; its
# answer must be "ok".
sim_control() {
  perl -MIO::Socket::UNIX -e '
    my $s = IO::Socket::UNIX->new(Peer => $ARGV[0]) or die "cannot reach $ARGV[0]: $!\n";
    print $s "$ARGV[1]\n";
    my $answer = <$s> // "";
    exit($answer =~ /^ok/ ? 0 : 1);' "$1" "$2"
}

# Starts Xvfb on a free display (it writes the number to fd 3 once it accepts
# connections) and sets $display.
display_ready() { [ -n "$(head -n 1 "$work/display" 2>/dev/null)" ]; }
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  if ! wait_for 100 display_ready; then
    cat "$work/xvfb.log" >&2 || true
    fail "Xvfb did not start within 10 s"
  fi
  display=":$(head -n 1 "$work/display")"
}

# How the programs are shown, from the environment of the calling script:
#   AQ50_SHOT_LANG=ja|en     the desktop's language (default ja: the windows'
#                            own texts; en: the English catalogue)
#   AQ50_SHOT_SCALE=1|1.5|2  Qt's scale factor (default 1)
#   AQ50_SHOT_DARK=1         a dark palette (qt6ct's "darker" scheme, Fusion)
#   AQ50_SHOT_FONTS=latin    a font setup with Latin fonts only, no Japanese
# Positions given to xdotool go through `at`, so they follow the scale.
shot_lang=${AQ50_SHOT_LANG:-ja}
shot_scale=${AQ50_SHOT_SCALE:-1}
case "$shot_lang" in
  ja|en) ;;
  *) echo "AQ50_SHOT_LANG must be ja or en" >&2; exit 2 ;;
esac
# The language through LANGUAGE, as a desktop session sets it; the locale
# stays one every machine has, so keyboard input works on the virtual display.
shot_env=(LANG=C.UTF-8 LC_ALL= LANGUAGE="$shot_lang" QT_SCALE_FACTOR="$shot_scale")
if [ "${AQ50_SHOT_DARK:-0}" = 1 ]; then
  mkdir -p "$work/config/qt6ct"
  printf '[Appearance]\ncustom_palette=true\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\nstyle=Fusion\n' \
    >"$work/config/qt6ct/qt6ct.conf"
  shot_env+=(QT_QPA_PLATFORMTHEME=qt6ct)
fi
if [ "${AQ50_SHOT_FONTS:-all}" = latin ]; then
  cat >"$work/fonts.conf" <<'FONTS'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>CACHE</cachedir>
</fontconfig>
FONTS
  sed -i "s|CACHE|$work/cache/fontconfig|" "$work/fonts.conf"
  shot_env+=(FONTCONFIG_FILE="$work/fonts.conf")
fi

# pick JAPANESE ENGLISH: the text a window shows in the language of the shot.
pick() { if [ "$shot_lang" = en ]; then echo "$2"; else echo "$1"; fi; }

# menu KEY ITEM WINDOW: opens a menu of the main window by its accelerator
# (Alt+KEY, the same letter in both languages) and runs the item ITEM.
menu() {
  DISPLAY="$display" xdotool windowfocus --sync "$3" key "alt+$1"
  sleep 0.5
  DISPLAY="$display" xdotool key "$2"
}

# at X Y: a position in the window's unscaled pixels, as xdotool needs it now.
at() { awk -v x="$1" -v y="$2" -v s="$shot_scale" 'BEGIN { printf "%d %d", x * s, y * s }'; }

# run_in_group LOG PROGRAM ARGS...: starts a program of ours on the display,
# with a home, settings and runtime folder of its own, in a process group of
# its own (whatever it starts ends with it), and sets $started to its pid.
run_in_group() {
  local log=$1; shift
  setsid env \
    DISPLAY="$display" QT_QPA_PLATFORM=xcb \
    HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" \
    "${shot_env[@]}" \
    "$@" >"$log" 2>&1 &
  started=$!
  pids+=("$started")
  groups+=("$started")
}

# wait_window NAME PID LOG WHAT: waits up to 30 s for a visible window whose
# name contains NAME while PID lives, and sets $window; fails with the
# program's log otherwise.
wait_window() {
  local name=$1 pid=$2 log=$3 what=$4
  window=""
  # shellcheck disable=SC2317  # called through wait_for
  find_window() {
    kill -0 "$pid" 2>/dev/null || return 0
    window=$(DISPLAY="$display" xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ]
  }
  wait_for 300 find_window || true
  if ! kill -0 "$pid" 2>/dev/null; then
    cat "$log" >&2 || true
    fail "$what ended before its window appeared"
  fi
  [ -n "$window" ] || { cat "$log" >&2 || true; fail "no window named $name appeared within 30 s"; }
}

# still_running PID LOG WHAT: fails when the program has ended.
still_running() {
  kill -0 "$1" 2>/dev/null || { cat "$2" >&2 || true; fail "$3 ended before the screenshot"; }
}

# capture WINDOW OUT: writes the window as PNG.
capture() {
  mkdir -p "$(dirname "$2")"
  DISPLAY="$display" import -window "$1" "$2"
  echo "wrote $2 ($(identify -format '%wx%h' "$2"))"
}
