#!/usr/bin/env bash
# Makes the capture corpus again: for each case of corpus.txt, a virtual
# logger with the case's options, aq50ctl --capture with its arguments, and
# the files the run wrote as the golden output. Run it after a deliberate
# change of the wire behaviour, and look at the difference before committing.
#   tests/captures/make-corpus.sh [BUILD_BIN_DIR]   (default: build/bin)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(cd "${1:-$here/../../build/bin}" && pwd)"
work="$(mktemp -d)"
trap 'kill "${sim:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
# A fixed time zone, so the golden CSV reads the same on every machine.
export TZ=Asia/Tokyo LC_ALL=C.UTF-8
mkdir -p "$here/golden"
grep -v '^#' "$here/corpus.txt" | grep -v '^[[:space:]]*$' | while IFS='|' read -r name simargs ctlargs status; do
  name="$(echo "$name" | xargs)"; status="$(echo "$status" | xargs)"
  rm -rf "$work/ports" "$work/home" "$work/out"
  mkdir -p "$work/ports" "$work/home/config" "$work/out"
  export AQ50_PORT_DIR="$work/ports" HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
  # shellcheck disable=SC2086
  "$bin/aq50sim" $simargs >/dev/null &
  sim=$!
  for _ in $(seq 100); do [ -e "$work/ports/COM1" ] && break; sleep 0.1; done
  args="${ctlargs//@OUT@/$work/out}"
  set +e
  # shellcheck disable=SC2086
  "$bin/aq50ctl" -q --capture "$here/$name.cap" $args >"$work/stdout" 2>"$work/stderr"
  rc=$?
  set -e
  kill "$sim"; wait "$sim" || true
  if [ "$rc" != "$status" ]; then
    echo "$name: aq50ctl ended with $rc, the corpus says $status" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
  sed "s|$work/out|@OUT@|g" "$work/stdout" >"$here/golden/$name.out"
  for f in "$work/out"/*; do [ -e "$f" ] && cp "$f" "$here/golden/"; done
  echo "$name: $(grep -c ' write ' "$here/$name.cap") requests"
done

# The adjustment, which aq50ctl does not do: the adjustment dialog's own
# session (adjustment_scenario.h), its messages as the golden output.
rm -rf "$work/ports" "$work/home"
mkdir -p "$work/ports" "$work/home/config"
export AQ50_PORT_DIR="$work/ports" HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
"$bin/aq50sim" --id 00A5C006 --name CORPUS-6 --records 20 >/dev/null &
sim=$!
for _ in $(seq 100); do [ -e "$work/ports/COM1" ] && break; sleep 0.1; done
"$bin/make_adjustment_capture" "$here/adjustment.cap" >"$here/golden/adjustment.out"
kill "$sim"; wait "$sim" || true
echo "adjustment: $(grep -c ' write ' "$here/adjustment.cap") requests"
