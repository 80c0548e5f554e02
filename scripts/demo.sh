#!/usr/bin/env bash
# The kit's main job on a bundled example: preprocess, compile, bind, then run
# the package on the host simulator and show what it printed.
set -euo pipefail
cd "$(dirname "$0")/.."
kit=build/kit
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$kit/src/hello.c" "$work/hello.c"
cd "$work"
"$OLDPWD/$kit/q9cpp" -I"$OLDPWD/$kit/include" -o"hello.i\$" hello.c
"$OLDPWD/$kit/q9cc" -o"hello.o\$" "hello.i\$"
"$OLDPWD/$kit/q9bind" hello.bmp "hello.o\$" hello.q9p
echo "--- q9run hello.q9p"
"$OLDPWD/$kit/q9run" hello.q9p
