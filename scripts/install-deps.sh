#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the
# package check (scripts/check-package.sh) need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libudev-dev
  qt6-base-dev qt6-base-dev-tools
  dbus-daemon
  qt6-charts-dev libqt6opengl6-dev
  qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev
  bash-completion
  bsdutils
  fonts-ipaexfont-gothic
  help2man file lintian desktop-file-utils appstream shared-mime-info procps
  clang-14 libclang-rt-14-dev llvm-14 ccache
)
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${PACKAGES[@]}"
