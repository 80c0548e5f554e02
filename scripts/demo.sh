#!/usr/bin/env bash
# The kit's main job on a bundled example: preprocess, compile and bind
# kit/src/hello.c, then run the package on the host simulator q9run and show
# what the macro printed. Run scripts/build.sh first.
# The tools print their Japanese messages in CP932; iconv makes them readable.
# Usage: scripts/demo.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
kit=$(realpath "${1:-build}")/kit
if [ ! -x "$kit/q9run" ]; then
  echo "demo: build the kit first: scripts/build.sh" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_RUNTIME_DIR=$work  # the tools never touch the real home
cp "$kit/src/hello.c" "$work/hello.c"
cp "$kit/default.bmp" "$work/hello.bmp"
cd "$work"
utf8() { iconv -f CP932 -t UTF-8; }
echo "--- q9cpp hello.c"
"$kit/q9cpp" -I"$kit/include" -o'hello.i$' hello.c 2>&1 | utf8
echo "--- q9cc hello.i\$"
"$kit/q9cc" -o'hello.o$' 'hello.i$' 2>&1 | utf8
echo "--- q9bind hello.bmp hello.o\$ hello.q9p"
"$kit/q9bind" hello.bmp 'hello.o$' hello.q9p 2>&1 | utf8
echo "--- q9run hello.q9p"
"$kit/q9run" hello.q9p
echo "--- exit status $?"
