# Sourced by the build scripts: the compiler cache for every build tree.
#
# ccache keeps its objects in one folder that survives between runs on the
# same machine: CCACHE_DIR when it is set, else AQ50_CCACHE_DIR, else
# ccache's own folder (~/.cache/ccache). Paths below the source tree are
# hashed relative to it and the working folder is left out of the hash, so a
# fresh clone in another folder reuses the objects of an earlier one; only the
# debug information's folder then names the earlier clone.
# Sets compiler_launcher to the CMake options (empty without ccache).
compiler_launcher=()
if command -v ccache >/dev/null; then
  compiler_launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  if [ -z "${CCACHE_DIR:-}" ] && [ -n "${AQ50_CCACHE_DIR:-}" ]; then export CCACHE_DIR="$AQ50_CCACHE_DIR"; fi
  CCACHE_BASEDIR="$(pwd -P)"
  export CCACHE_BASEDIR
  export CCACHE_NOHASHDIR=1
fi
