#!/usr/bin/env bash
# q9run against Lua 5.4 on the same work written the same way: recursive
# fib, a sieve, a string loop, and a sort with a comparison function written
# in the language itself. The two take turns run by run; prints the median
# CPU seconds of each and q9run's time as a share of Lua's (below 0.5: q9run
# is more than twice as fast). Then the drawing: a macro that makes 100,000
# objects, run with --svg against the same run without it (time and peak
# memory side by side; the picture may at most double the run's time).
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
  build_macro "$kit" "$work" "$name"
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

# Runs the command once; prints its CPU seconds and peak memory in kilobytes.
cpu_and_kb() {
  local s cpu kb
  read -r s cpu kb < <(tcc -run "$here/../measure.c" 1 "$@") || return 1
  [ -n "$kb" ] || return 1
  echo "$cpu $kb"
}

cp "$here/drawing.c" "$work/"
build_macro "$kit" "$work" drawing
printf '\n%-10s %10s %10s %10s %10s %11s   (median CPU time, peak memory of %d runs each, taking turns)\n' \
  work q9run --svg kB "kB --svg" "svg/plain" "$runs"
tp=() ts=() kp=0 ks=0
for _ in $(seq "$runs"); do
  read -r c k < <(MEASURE_STDOUT="$work/out.plain" cpu_and_kb "$kit/q9run" -q "$work/drawing.o\$")
  tp+=("$c"); [ "$k" -gt "$kp" ] && kp=$k
  read -r c k < <(MEASURE_STDOUT="$work/out.svg" cpu_and_kb "$kit/q9run" -q --svg "$work/drawing.svg" "$work/drawing.o\$")
  ts+=("$c"); [ "$k" -gt "$ks" ] && ks=$k
done
grep -q '^100000 objects$' "$work/out.svg" && [ "$(grep -c '<path\|<circle\|<text' "$work/drawing.svg")" -eq 100000 ] ||
  { echo "bench: the drawing run did not draw 100000 objects" >&2; exit 1; }
mp=$(median "${tp[@]}") ms=$(median "${ts[@]}")
printf '%-10s %9.3fs %9.3fs %10s %10s %11s\n' drawing "$mp" "$ms" "$kp" "$ks" "$(ratio "$ms" "$mp")"
summary "q9run --svg drawing" "q9run" "$ms" "$mp" "<= 2.00"
