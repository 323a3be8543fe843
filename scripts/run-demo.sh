#!/usr/bin/env bash
# Installs what is needed, builds, starts a virtual logger that holds a
# recording, and downloads it through the link library.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release
ports=$(mktemp -d)
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; rm -rf "$ports"' EXIT
export AQ50_PORT_DIR="$ports"
build/bin/aq50sim --port-dir "$ports" --com 3 --name "Lab-1" --records 1440 &
sim=$!
for _ in $(seq 100); do [ -e "$ports/COM3" ] && break; sleep 0.1; done
build/bin/aq50-download-demo
