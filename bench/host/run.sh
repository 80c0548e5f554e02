#!/usr/bin/env bash
# q9run against Lua 5.4 on the same work written the same way: recursive
# fib, a sieve, a string loop, and a sort with a comparison function written
# in the language itself. The two take turns run by run; prints the median
# CPU seconds of each and q9run's time as a share of Lua's (below 0.5: q9run
# is more than twice as fast).
# Usage: bench/host/run.sh [kit folder]   (RUNS=n runs each, default 5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
kit=$(realpath "${1:-$here/../../build/kit}")
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_RUNTIME_DIR=$work
command -v lua5.4 >/dev/null || { echo "bench: lua5.4 is missing (scripts/bootstrap.sh)" >&2; exit 1; }
command -v tcc >/dev/null || { echo "bench: tcc is missing (scripts/bootstrap.sh)" >&2; exit 1; }

printf '%-10s %10s %10s %11s   (median CPU time of %d runs each, taking turns)\n' work q9run lua5.4 q9run/lua "$runs"
for name in fib sieve strings qsort; do
  cp "$here/$name.c" "$work/"
  (cd "$work" && "$kit/q9cpp" -I"$kit/include" -o"$name.i\$" "$name.c" &&
     "$kit/q9cc" -o"$name.o\$" "$name.i\$" >/dev/null) ||
    { echo "bench: $name does not build" >&2; exit 1; }
  tq=() tl=()
  for _ in $(seq "$runs"); do
    tq+=("$(MEASURE_STDOUT="$work/out.q9" cpu_seconds "$kit/q9run" -q -H 67108864 "$work/$name.o\$")")
    tl+=("$(MEASURE_STDOUT="$work/out.lua" cpu_seconds lua5.4 "$here/$name.lua")")
  done
  if ! cmp -s "$work/out.q9" "$work/out.lua"; then
    echo "bench: $name prints '$(cat "$work/out.q9")' on q9run but '$(cat "$work/out.lua")' on lua5.4" >&2
    exit 1
  fi
  mq=$(median "${tq[@]}") ml=$(median "${tl[@]}")
  printf '%-10s %9.3fs %9.3fs %11s\n' "$name" "$mq" "$ml" "$(ratio "$mq" "$ml")"
  summary "q9run $name" lua5.4 "$mq" "$ml" "<= 0.50"
done
