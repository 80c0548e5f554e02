#!/usr/bin/env bash
# Builds the kit's Debian package in a build folder, installs it with dpkg,
# checks that the programs work from the PATH, removes it again and checks
# that the system's file list is what it was before. Needs root (or sudo, as
# scripts/bootstrap.sh uses).
# Usage: tests/setup/deb_cycle.sh [build folder]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if dpkg-query -W -f='${Status}' q9kit 2>/dev/null | grep -q "ok installed"; then
  echo "deb_cycle: a q9kit package is installed already; not touching it"
  exit 1
fi

cd "$build"
rm -f q9kit_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; exit 1; }
deb=$(ls "$build"/q9kit_*.deb)
echo "deb_cycle: built $(basename "$deb")"

# Debian's own checks of the package: an error fails, warnings are shown.
if command -v lintian >/dev/null; then
  if ! lintian --fail-on error --display-level '>=warning' "$deb" >"$build/lintian.log" 2>&1; then
    cat "$build/lintian.log"
    echo "deb_cycle: lintian finds errors in the package"
    exit 1
  fi
  if grep -q '^W: ' "$build/lintian.log"; then
    echo "deb_cycle: lintian warnings:"
    grep '^W: ' "$build/lintian.log"
  fi
else
  echo "deb_cycle: lintian is not installed; the package is not checked"
  exit 1
fi

# The file list of the folders a package may touch.
snapshot() {
  find /usr /etc /opt -xdev 2>/dev/null | sort
}
work=$(mktemp -d)
cleanup() {
  $sudo dpkg -P q9kit >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
snapshot >"$work/before"

fail() { echo "deb_cycle: $*"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no shared-library dependencies"
if [ -f "$build/CMakeCache.txt" ] && grep -q '^Qt6Widgets_DIR:PATH=/' "$build/CMakeCache.txt"; then
  dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Qt is not among the dependencies"
fi

$sudo dpkg -i "$deb" >/dev/null
for p in q9cpp q9cc q9bind; do
  [ -L "/usr/bin/$p" ] || fail "/usr/bin/$p is not a link"
  [ -x "/usr/lib/q9kit/$p" ] || fail "/usr/lib/q9kit/$p is missing"
done
for f in include/q9macro.h default.c default.bmp setup setup.INF src/hello.c; do
  [ -e "/usr/lib/q9kit/$f" ] || fail "/usr/lib/q9kit/$f is missing"
done
# The pipeline from the PATH, with the kit's header and default thumbnail.
(
  cd "$work"
  cp /usr/lib/q9kit/src/hello.c .
  q9cpp -I/usr/lib/q9kit/include -o 'hello.i$' hello.c
  q9cc -o 'hello.o$' 'hello.i$' >/dev/null
  q9bind hello.bmp 'hello.o$' hello.q9p >/dev/null || true
  [ -s hello.q9p ]
) || fail "the installed programs do not build the example"

$sudo dpkg -r q9kit >/dev/null
$sudo dpkg -P q9kit >/dev/null 2>&1 || true  # nothing left to purge without conffiles
snapshot >"$work/after"
if ! diff -u "$work/before" "$work/after"; then
  fail "files left behind after removal"
fi
echo "deb_cycle: installed, used and removed cleanly"
