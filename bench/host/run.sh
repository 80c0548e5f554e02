#!/usr/bin/env bash
# q9run against Lua 5.4 on the same work written the same way: recursive
# fib, a sieve, a string loop, and a sort with a comparison function written
# in the language itself. Prints the CPU seconds of each (best of three) and
# the ratio Lua / q9run (above 1: q9run is faster).
# Usage: bench/host/run.sh [kit folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kit=$(realpath "${1:-$here/../../build/kit}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_RUNTIME_DIR=$work
command -v lua5.4 >/dev/null || { echo "bench: lua5.4 is missing (scripts/bootstrap.sh)" >&2; exit 1; }

# CPU seconds (user + system) of the fastest of three runs; output in $work/out
best_of_three() {
  local best="" t
  for _ in 1 2 3; do
    /usr/bin/time -o "$work/time" -f "%U %S" "$@" >"$work/out" 2>/dev/null
    t=$(awk '{ print $1 + $2 }' "$work/time")
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}

printf '%-10s %10s %10s %8s\n' work q9run lua5.4 lua/q9run
for name in fib sieve strings qsort; do
  cp "$here/$name.c" "$work/"
  (cd "$work" && "$kit/q9cpp" -I"$kit/include" -o"$name.i\$" "$name.c" &&
     "$kit/q9cc" -o"$name.o\$" "$name.i\$" >/dev/null) ||
    { echo "bench: $name does not build" >&2; exit 1; }
  tq=$(best_of_three "$kit/q9run" -q -H 67108864 "$work/$name.o\$")
  outq=$(cat "$work/out")
  tl=$(best_of_three lua5.4 "$here/$name.lua")
  outl=$(cat "$work/out")
  if [ "$outq" != "$outl" ]; then
    echo "bench: $name prints '$outq' on q9run but '$outl' on lua5.4" >&2
    exit 1
  fi
  ratio=$(awk -v q="$tq" -v l="$tl" 'BEGIN { if (q > 0) printf "%.2f", l / q; else print "-" }')
  printf '%-10s %9ss %9ss %8s\n' "$name" "$tq" "$tl" "$ratio"
done
