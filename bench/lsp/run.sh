#!/usr/bin/env bash
# Language-server benchmark: how long q9ls takes from a change of a
# 10,000-line macro source to the diagnostics it publishes for it (wall
# clock, median and worst of RUNS changes), beside one build of the same file
# through q9cpp and q9cc, the two tools it runs in memory (CPU time, taking
# turns). The goal: diagnostics within 50 ms of a change.
# Usage: bench/lsp/run.sh [kit folder]   (LINES=n, RUNS=n)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
kit=$(cd "${1:-$here/../../build/kit}" 2>/dev/null && pwd) || { echo "no kit folder ${1:-}"; exit 1; }
for t in q9ls q9cpp q9cc; do
  [ -x "$kit/$t" ] || { echo "no $t in $kit (build first)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work   # no q9dev to talk to, no real home
unset Q9_LANG
lines=${LINES:-10000}
runs=${RUNS:-21}
python3 "$here/gen.py" "$work/big.c" "$lines"
cd "$work"

mapfile -t ls_ms < <(python3 "$here/drive.py" "$kit/q9ls" big.c "$runs")
ls_med=$(median "${ls_ms[@]}")
ls_max=$(printf '%s\n' "${ls_ms[@]}" | sort -g | tail -n 1)

# The same file through the two programs, as q9dev's build runs them.
build_runs=${BUILD_RUNS:-5}
pp=() cc=()
for _ in $(seq "$build_runs"); do
  pp+=("$(cpu_seconds "$kit/q9cpp" -B -j -I"$kit/include" -o big.i\$ big.c)")
  cc+=("$(cpu_seconds "$kit/q9cc" -o big.o\$ big.i\$)")
done
pp_med=$(median "${pp[@]}") cc_med=$(median "${cc[@]}")

awk -v l="$(wc -l < big.c)" -v r="$runs" -v m="$ls_med" -v x="$ls_max" -v p="$pp_med" -v c="$cc_med" -v b="$build_runs" 'BEGIN {
    printf "source: %d lines; %d changes, each one character in the middle\n", l, r
    printf "q9ls change -> diagnostics: median %7.2f ms, worst %7.2f ms (goal: 50 ms)\n", m, x
    printf "q9cpp + q9cc on the file:   %7.2f ms CPU (%.2f + %.2f, median of %d)\n", (p + c) * 1000, p * 1000, c * 1000, b
}'
summary "q9ls $lines lines" "q9cpp+q9cc" "$(awk -v m="$ls_med" 'BEGIN { print m / 1000 }')" \
  "$(awk -v p="$pp_med" -v c="$cc_med" 'BEGIN { print p + c }')" "<= 0.050 s"
