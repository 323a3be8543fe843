#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks what it installs:
#   scripts/check-package.sh [BUILD_DIR]     (default: build)
# - lintian: an error fails the check (overridden tags carry their reason in
#   packaging/debian/lintian-overrides);
# - desktop-file-validate on the desktop entries, appstreamcli on the AppStream
#   file, update-mime-database on the data-file type;
# - `cmake --install` into a DESTDIR installs exactly the files of the package,
#   and both match packaging/installed-files.txt;
# - the layout works: the links in bin/ lead to the program folder, the help
#   pages are reached from there, the library carries its SONAME and builds a
#   program through its header and pkg-config file, and the installed
#   launcher, started through its link, starts the installed main program
#   when a virtual logger appears;
# - as root on a throwaway machine (CI=true, or AQ50_CHECK_APT=1): the package
#   installs with apt, and `apt remove --purge` leaves none of its files.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)

fail() { echo "check-package: $*" >&2; exit 1; }

prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
[ "$prefix" = /usr ] || fail "$build is configured for the prefix '$prefix'; the package needs /usr (scripts/build.sh release)"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

work=$(mktemp -d)
launcher_group=""
sim_pid=""
main_pid=""
cleanup() {
  local pid
  # Any main program started from the unpacked package, also after a failure.
  for pid in $(pgrep -x Aq50 2>/dev/null || true); do
    case "$(readlink "/proc/$pid/exe" 2>/dev/null)" in "$work"/*) kill -TERM "$pid" 2>/dev/null || true ;; esac
  done
  if [ -n "$launcher_group" ]; then kill -TERM -- "-$launcher_group" 2>/dev/null || true; fi
  if [ -n "$sim_pid" ]; then kill -TERM "$sim_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "== package"
cmake --build "$build" --parallel >/dev/null
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/package/aq50_*.deb)
cp "$deb" "$build/"
deb="$build/$(basename "$deb")"
echo "built $deb"
dpkg-deb --field "$deb" Package Version Depends

echo "== lintian"
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian found errors"

echo "== contents"
root="$work/root"
dpkg-deb -x "$deb" "$root"
# Every file and link, with the multiarch folder written as <multiarch>.
listing() { (cd "$1" && find . \( -type f -o -type l \) | sed -e 's|^\./|/|' -e "s|/$multiarch/|/<multiarch>/|" | LC_ALL=C sort); }
listing "$root" >"$work/package-files.txt"
diff -u packaging/installed-files.txt "$work/package-files.txt" ||
  fail "the package's files differ from packaging/installed-files.txt (- expected, + packaged)"
DESTDIR="$work/destdir" cmake --install "$build" >/dev/null
listing "$work/destdir" >"$work/destdir-files.txt"
diff -u "$work/package-files.txt" "$work/destdir-files.txt" ||
  fail "cmake --install into a DESTDIR installs other files than the package (- packaged, + installed)"

echo "== documents"
# Every relative link and picture of the installed README and documents leads
# to a file of the package, so they read in /usr/share/doc/aq50 as in the
# source tree.
doc="$root/usr/share/doc/aq50"
for md in "$doc"/README.md "$doc"/docs/*.md; do
  for target in $(grep -o '](\([^)#]*\))' "$md" | sed -e 's/^](//' -e 's/)$//' | grep -v -E '^[a-z]+:|^$' || true); do
    [ -e "$(dirname "$md")/$target" ] || fail "${md#"$root"} links to $target, which the package does not hold"
  done
done

echo "== desktop files"
desktop-file-validate "$root"/usr/share/applications/*.desktop "$root"/etc/xdg/autostart/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
mkdir -p "$work/mime/packages"
cp "$root"/usr/share/mime/packages/*.xml "$work/mime/packages/"
out=$(XDG_DATA_DIRS="$work" update-mime-database "$work/mime" 2>&1) || fail "update-mime-database: $out"
[ -z "$out" ] || fail "update-mime-database: $out"
grep -q '^application/x-tavlo-data:\*\.thc$' "$work/mime/globs" || fail "*.thc is not registered as application/x-tavlo-data"
grep -aq 'application/x-tavlo-data' "$work/mime/magic" || fail "the data file's magic is not registered"
grep -q 'application/x-tavlo-data' "$root"/usr/share/applications/com.korvell.GraphTool.desktop ||
  fail "GraphTool's desktop entry does not open the data files"

echo "== layout"
for program in Aq50 Aq50Tsr GraphTool; do
  target=$(readlink -f "$root/usr/bin/$program")
  [ "$target" = "$root/usr/libexec/aq50/$program" ] || fail "usr/bin/$program leads to $target"
  [ -x "$target" ] || fail "usr/libexec/aq50/$program is not executable"
done
for page in TavlonWin Driver; do
  [ -f "$root/usr/libexec/aq50/help/$page/index.html" ] || fail "help page $page is not reached from the program folder"
done
lib="$root/usr/lib/$multiarch"
objdump -p "$lib/libKvAq50Com.so.0" | grep -q 'SONAME *libKvAq50Com.so.0$' || fail "libKvAq50Com.so.0 lacks its SONAME"
cat >"$work/use.c" <<'EOF'
#include <KvAq50Com.h>
/* No list: the library must answer with its argument error. */
int main(void) { return KvAq50Com_IsConnect(0, 1) == KVAQ50_ERR_ARGUMENT ? 0 : 1; }
EOF
flags=$(PKG_CONFIG_PATH="$lib/pkgconfig" PKG_CONFIG_SYSROOT_DIR="$root" pkg-config --cflags --libs KvAq50Com)
# shellcheck disable=SC2086  # the flags are words
cc -o "$work/use" "$work/use.c" $flags || fail "a program does not build against the installed header and library"
LD_LIBRARY_PATH="$lib" "$work/use" || fail "a program built against the installed library does not run"
for program in Aq50 Aq50Tsr GraphTool aq50ctl aq50sim; do
  [ -s "$root/usr/share/man/man1/$program.1.gz" ] || fail "no manual page for $program"
done
for program in aq50ctl aq50sim; do
  zcat "$root/usr/share/man/man1/$program.1.gz" | grep -q -- 'port\\-dir' || fail "the manual page of $program lists no options"
done
version=$(LD_LIBRARY_PATH="$lib" "$root/usr/bin/aq50ctl" --version)
[ "$version" = "aq50ctl $(dpkg-deb --field "$deb" Version)" ] || fail "installed aq50ctl says '$version'"

echo "== installed launcher starts the installed main program"
run="$work/run"
mkdir -p "$run/ports" "$run/config" "$run/home" "$run/runtime"
chmod 0700 "$run/runtime"
env -i PATH="$PATH" HOME="$run/home" XDG_CONFIG_HOME="$run/config" XDG_RUNTIME_DIR="$run/runtime" \
  QT_QPA_PLATFORM=offscreen AQ50_PORT_DIR="$run/ports" LD_LIBRARY_PATH="$lib" LANG=C.UTF-8 \
  setsid "$root/usr/bin/Aq50Tsr" >"$run/launcher.log" 2>&1 &
launcher_group=$!
# The launcher creates the start-up flag just before it starts watching the
# port folder: a logger that appears after the flag is seen.
for _ in $(seq 300); do
  find "$run/runtime" -name '*WinCtrlAQ50*' -print -quit | grep -q . && break
  sleep 0.1
done
find "$run/runtime" -name '*WinCtrlAQ50*' -print -quit | grep -q . ||
  { cat "$run/launcher.log" >&2; fail "the installed launcher did not start within 30 s"; }
"$build/bin/aq50sim" --port-dir "$run/ports" --com 3 >"$run/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 300); do
  # The launcher starts it detached, in a session of its own.
  for pid in $(pgrep -x Aq50 2>/dev/null || true); do
    if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$root/usr/libexec/aq50/Aq50" ]; then main_pid=$pid; break 2; fi
  done
  kill -0 "$launcher_group" 2>/dev/null || { cat "$run/launcher.log" >&2; fail "the installed launcher ended"; }
  sleep 0.1
done
[ -n "$main_pid" ] || { cat "$run/launcher.log" >&2; fail "the installed launcher did not start the installed main program within 30 s"; }
echo "the launcher started $(readlink "/proc/$main_pid/exe")"
kill -TERM "$main_pid" 2>/dev/null || true
kill -TERM -- "-$launcher_group" 2>/dev/null || true
kill -TERM "$sim_pid" 2>/dev/null || true
wait 2>/dev/null || true
main_pid=""
launcher_group=""
sim_pid=""

if [ "$(id -u)" -eq 0 ] && { [ "${CI:-}" = true ] || [ "${AQ50_CHECK_APT:-}" = 1 ]; }; then
  echo "== apt install and purge"
  ! dpkg-query -W -f='${Status}' aq50 2>/dev/null | grep -q 'install ok installed' ||
    fail "aq50 is installed already; this check needs a machine without it"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt install failed"; }
  [ "$(aq50ctl --version)" = "$version" ] || fail "aq50ctl from the installed package does not run"
  [ -f /etc/xdg/autostart/com.korvell.Aq50Tsr.desktop ] || fail "the autostart entry is missing after install"
  apt-get remove --purge -y -qq aq50 >>"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt remove --purge failed"; }
  left=()
  while read -r path; do
    path=${path//<multiarch>/$multiarch}
    if [ -e "$path" ] || [ -L "$path" ]; then left+=("$path"); fi
  done <packaging/installed-files.txt
  for dir in /usr/libexec/aq50 /usr/share/aq50 /usr/share/doc/aq50; do
    [ -e "$dir" ] && left+=("$dir")
  done
  [ ${#left[@]} -eq 0 ] || fail "left behind after purge: ${left[*]}"
  dpkg-query -W -f='${Status}' aq50 2>/dev/null | grep -q 'installed' && fail "aq50 is still known to dpkg"
  echo "installed and purged without a trace"
fi

echo "package checks passed: $deb"
