#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the
# package check (scripts/check-package.sh) need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libudev-dev
  libpng-dev  # GraphTool writes its PNG export a band of rows at a time
  qt6-base-dev qt6-base-dev-tools
  dbus-daemon
  qt6-translations-l10n
  qt6-tools-dev qt6-l10n-tools  # lupdate, lrelease and Qt6LinguistTools for the catalogues
  qt6ct  # a dark palette for the dark-theme screenshot
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev
  bash-completion zsh fish  # the shells whose completions of aq50ctl the tests check
  bsdutils
  xvfb
  fonts-ipaexfont-gothic
  gnuplot-nox
  poppler-utils
  help2man file lintian desktop-file-utils appstream shared-mime-info procps
  prometheus  # promtool, which checks the textfile of aq50ctl monitor
  libmosquitto-dev  # the MQTT client of aq50ctl mqtt
  mosquitto mosquitto-clients  # the broker the MQTT tests start themselves
  openssl  # the TLS test's certificates
  influxdb  # the server the backfill tests start themselves
  python3  # the layer check of the test suite (scripts/check-layers.py)
  tzdata  # the zone database of the time-zone tests (Europe/Dublin, Europe/Berlin)
  clang-14 libclang-rt-14-dev llvm-14 ccache
)
export DEBIAN_FRONTEND=noninteractive
# promtool comes only with Debian's prometheus package, and the test servers
# (mosquitto, influxd) only with packages whose services would be enabled and
# started on installation. Where such a package is new, it comes in with
# services held back (policy-rc.d) and its service left disabled, so the
# machine gets the programs and no listening server.
SERVICE_PACKAGES=(prometheus mosquitto influxdb)
new_services=()
for package in "${SERVICE_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    new_services+=("$package")
  fi
done
held_back=false
if [ "${#new_services[@]}" -gt 0 ] && [ ! -e /usr/sbin/policy-rc.d ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
  $SUDO chmod 755 /usr/sbin/policy-rc.d
  held_back=true
  trap '$SUDO rm -f /usr/sbin/policy-rc.d' EXIT
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${PACKAGES[@]}"
if $held_back; then
  $SUDO rm -f /usr/sbin/policy-rc.d
  trap - EXIT
fi
# Unit files are switched off even where systemd is not running (a container,
# a chroot): systemctl then edits the links only.
if [ "${#new_services[@]}" -gt 0 ] && command -v systemctl >/dev/null; then
  now=""
  if [ -d /run/systemd/system ]; then now="--now"; fi
  for service in "${new_services[@]}"; do
    $SUDO systemctl disable $now "$service" >/dev/null 2>&1 || true
  done
fi
