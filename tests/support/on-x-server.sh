#!/usr/bin/env bash
# on-x-server.sh PROGRAM ARGS...: runs a test program in windows on a virtual
# X server of its own (Xvfb on a free display, nothing on TCP) with Qt's X11
# platform, and stops the server afterwards. The program's exit status is the
# script's.
set -uo pipefail
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 200); do
  [ -n "$(head -n 1 "$work/display" 2>/dev/null)" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
display=$(head -n 1 "$work/display" 2>/dev/null)
if [ -z "$display" ]; then
  echo "the virtual X server did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
DISPLAY=":$display" QT_QPA_PLATFORM=xcb AQ50_TEST_ON_X=1 "$@"
