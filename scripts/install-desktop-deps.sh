#!/usr/bin/env bash
# Installs the Debian packages for running the window programs on a virtual
# X display and capturing them: Xvfb (virtual display), xdotool (finds the
# window), ImageMagick (its "import" writes the window as PNG), trayer (a
# notification area for the launcher's icon), qt6ct (a dark palette for the
# dark-theme picture).
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES=(xvfb xdotool imagemagick trayer qt6ct)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
