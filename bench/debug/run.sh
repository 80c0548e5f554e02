#!/usr/bin/env bash
# q9run --dap without breakpoints against plain q9run on the same macros:
# the host benchmarks (recursive fib, a sieve, a string loop, a sort with a
# comparison function), the drawing of 100,000 objects, which calls a host
# service 100,000 times, and lines.c, which prints a line per service call
# (output and trace then take turns line by line). Each twice: with the host-service trace (plain
# q9run's default, to a pipe, against the adapter's default, as output
# events) and without it (q9run -q against the launch argument
# "trace": false, rows marked -q). A small client (dap_drive.py) sends
# initialize, launch and configurationDone and reads until terminated; the
# same script runs plain q9run and reads its output and trace alike. The two
# take turns run by run; prints the median CPU seconds of each (all of the
# adapter's threads, not the client's) and --dap's time as a share of plain
# q9run's (goal: at most 1.30).
# Usage: bench/debug/run.sh [kit folder]   (RUNS=n runs each, default 5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
kit=$(realpath "${1:-$here/../../build/kit}")
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/.config XDG_CACHE_HOME=$work/.cache
command -v python3 >/dev/null || { echo "bench: python3 is missing" >&2; exit 1; }
drive=("python3" "$here/dap_drive.py")

printf '%-13s %10s %10s %11s %8s   (median CPU time of %d runs each, taking turns)\n' \
  work q9run --dap dap/plain events "$runs"
for name in fib sieve strings qsort drawing lines; do
  if [ "$name" = lines ]; then cp "$here/$name.c" "$work/"; else cp "$here/../host/$name.c" "$work/"; fi
  build_macro "$kit" "$work" "$name" -g
  for quiet in "" -q; do
    flag=()
    [ -n "$quiet" ] && flag=(--no-trace)
    tp=() td=() events=0
    for _ in $(seq "$runs"); do
      read -r c _ _ _ _ < <("${drive[@]}" plain "$kit/q9run" "$work/$name.o\$" --heap 67108864 "${flag[@]}" \
        --stdout "$work/out.plain")
      tp+=("$c")
      read -r c _ events _ _ < <("${drive[@]}" dap "$kit/q9run" "$work/$name.o\$" --heap 67108864 "${flag[@]}" \
        --stdout "$work/out.dap")
      td+=("$c")
    done
    if ! cmp -s "$work/out.plain" "$work/out.dap"; then
      echo "bench: $name prints '$(cat "$work/out.plain")' on q9run but '$(cat "$work/out.dap")' on q9run --dap" >&2
      exit 1
    fi
    mp=$(median "${tp[@]}") md=$(median "${td[@]}")
    printf '%-13s %9.3fs %9.3fs %11s %8s\n' "$name${quiet:+ -q}" "$mp" "$md" "$(ratio "$md" "$mp")" "$events"
    summary "q9run --dap $name${quiet:+ -q}" q9run "$md" "$mp" "<= 1.30"
  done
done
