#!/usr/bin/env bash
# A folder of three macros built with `make -j4` and q9kit.mk: the first run
# builds every package and the second nothing; a touched header rebuilds the
# macros that include it and no other; a preprocessor error leaves no X.i$,
# so the next make fails again; a UTF-8 source built with
# --input-charset=utf-8 gives a package whose strings are CP932, and a
# character CP932 lacks stops the build naming its line and column; q9cpp
# reached through a link finds the kit's headers beside itself.
# Usage: make_flow_test.sh KIT_DIR
set -uo pipefail
kit=${1%/}
command -v make >/dev/null || { echo "SKIP: no make"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/run LC_ALL=C
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cd "$work" || exit 1
cp "$kit/src/draw.c" "$kit/src/bolts.c" "$kit/src/dialog.c" .
printf '#define SHARED_LINES 1\n' >shared.h
for m in draw bolts; do
  { echo '#include "shared.h"'; cat "$m.c"; } >"$m.tmp" && mv "$m.tmp" "$m.c"
done
cp "$kit/default.bmp" draw.bmp  # one macro with a thumbnail of its own
cat >Makefile <<MK
MACROS := \$(wildcard *.c)
all: \$(MACROS:.c=.q9p)
include $kit/q9kit.mk
MK

# mtime of a file in nanoseconds, for "was it rebuilt".
stamp() { stat -c %.9Y "$1" 2>/dev/null || echo missing; }
stamps() { for m in draw bolts dialog; do printf '%s=%s ' "$m" "$(stamp "$m.q9p")"; done; }

make -j4 >build.log 2>&1 || { cat build.log; fail "the first make -j4"; }
for m in draw bolts dialog; do
  [ -s "$m.q9p" ] || fail "no $m.q9p"
  [ -f "$m.d" ] || fail "no $m.d"
done
grep -q "^draw.i\$\$: draw.c shared.h " draw.d || fail "draw.d: $(cat draw.d)"
make -q || fail "a second make would still build something"
out=$(make -j4 2>&1)
[ "$out" = "make: Nothing to be done for 'all'." ] || fail "second make: $out"

before=$(stamps)
sleep 1.1  # past the file system's and make's time resolution
touch shared.h
make -j4 >touch.log 2>&1 || { cat touch.log; fail "make after touching shared.h"; }
after=$(stamps)
for m in draw bolts; do
  b=$(sed "s/.*$m=\([^ ]*\).*/\1/" <<<"$before") a=$(sed "s/.*$m=\([^ ]*\).*/\1/" <<<"$after")
  [ "$a" != "$b" ] || fail "$m.q9p not rebuilt after its header changed"
done
b=$(sed 's/.*dialog=\([^ ]*\).*/\1/' <<<"$before") a=$(sed 's/.*dialog=\([^ ]*\).*/\1/' <<<"$after")
[ "$a" = "$b" ] || fail "dialog.q9p rebuilt though it includes no shared.h"
grep -q "q9cpp.*dialog" touch.log && fail "dialog.c preprocessed again: $(cat touch.log)"

# A preprocessor error: make fails and deletes the output q9cpp still wrote.
echo '#error stop here' >>dialog.c
for run in first second; do
  if make -j4 >error.log 2>&1; then fail "$run make after #error succeeded"; fi
  grep -q "dialog.c [0-9]*: #error: stop here" error.log || fail "$run make: $(cat error.log)"
  [ -e 'dialog.i$' ] && fail "$run make left dialog.i\$"
done

# UTF-8 sources: Japanese literals reach the package as CP932.
mkdir utf8 && cd utf8 || exit 1
cat >Makefile <<MK
Q9CPPFLAGS = -B --input-charset=utf-8
MACROS := \$(wildcard *.c)
all: \$(MACROS:.c=.q9p)
include $kit/q9kit.mk
MK
printf '#include <q9macro.h>\nint main()\n{\n    q9MessageBox("日本語の文字", "題名", 0);\n    return 0;\n}\n' >jp.c
make >utf8.log 2>&1 || { cat utf8.log; fail "make of a UTF-8 macro"; }
cp932=$(printf '日本語の文字' | iconv -f UTF-8 -t CP932)
grep -qF "$cp932" jp.q9p || fail "jp.q9p lacks the CP932 bytes of its string"
grep -qF '日本語' jp.q9p && fail "jp.q9p holds the UTF-8 bytes of its string"
printf 'int main()\n{\n    q9MessageBox("caf\xc3\xa9", "x", 0);\n    return 0;\n}\n' >bad.c
if make >bad.log 2>&1; then fail "a character CP932 lacks built"; fi
grep -q "^bad.c 3: column 22: character not in CP932$" bad.log || fail "unmappable: $(cat bad.log)"
[ -e 'bad.i$' ] && fail "the unmappable character left bad.i\$"

# As installed, q9cpp is reached through a link in bin/ to the kit folder; it
# still finds the kit's headers beside the program itself, with no -I.
cd "$work" && mkdir -p bin linked || exit 1
ln -s "$kit/q9cpp" bin/q9cpp
printf '#include <q9macro.h>\nint main() { return 0; }\n' >linked/x.c
(cd linked && ../bin/q9cpp -o 'x.i$' x.c) || fail "q9cpp through a link does not find <q9macro.h>"
grep -q '^#line 1 "q9macro.h"$' 'linked/x.i$' || fail "linked/x.i\$ holds no q9macro.h"
if (cd linked && ../bin/q9cpp -nostdinc -o 'y.i$' x.c 2>/dev/null); then fail "-nostdinc still found <q9macro.h>"; fi

if [ "$failures" -eq 0 ]; then
  echo "make flow: all checks passed"
  exit 0
fi
echo "make flow: $failures failed"
exit 1
