# The start the screenshot scripts share. Sourced right after
# `set -euo pipefail` as
#   source "$(dirname "$0")/screenshot-start.sh" "[FOLDER]" docs "$@"
# with the script's usage text, its default output (relative to the project)
# and its arguments. It defines usage and fail in the script's name, takes
# the one optional argument (relative to the caller's folder) as $out, makes
# the project the current folder ($root) and sets $build to the build tree
# $AQ50_BUILD_DIR (default build).
shot_usage=$1
shot_default=$2
shift 2
usage() { echo "usage: $0 $shot_usage" >&2; exit 2; }
fail() { echo "$(basename "$0"): $*" >&2; exit 1; }

caller_dir=$(pwd)
cd "$(dirname "$0")/.."
root=$(pwd)

out=""
for arg in "$@"; do
  case "$arg" in
    -h|--help|-*) usage ;;
    *) [ -z "$out" ] || usage; out=$arg ;;
  esac
done
if [ -z "$out" ]; then
  out="$root/$shot_default"
elif [ "${out#/}" = "$out" ]; then
  out="$caller_dir/$out"
fi

build=${AQ50_BUILD_DIR:-build}
[ "${build#/}" != "$build" ] || build="$root/$build"
