#!/usr/bin/env bash
# Preprocessor benchmark: q9cpp, GCC's cpp (with line markers) and mcpp on the
# same generated macro-heavy source, side by side. Prints input bytes per
# second of each and the ratios. Usage: bench/preprocessor/run.sh [kit folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kit=$(cd "${1:-$here/../../build/kit}" 2>/dev/null && pwd) || { echo "no kit folder ${1:-}"; exit 1; }
q9cpp=$kit/q9cpp
[ -x "$q9cpp" ] || { echo "no q9cpp in $kit (build first)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work
python3 "$here/gen.py" "$work/src" "${FUNCTIONS:-5000}"
cd "$work/src"
bytes=$(cat main.c inc/*.h | wc -c)
runs=${RUNS:-5}
# mcpp takes seconds where the others take fractions: one run is enough.
mcpp_runs=${MCPP_RUNS:-1}

# Best wall time of $runs runs, in seconds.
best() {
  local n=$1 t best=""
  shift
  for _ in $(seq "$n"); do
    local s e
    s=$(date +%s.%N)
    if ! "$@" >/dev/null 2>"$work/stderr" && [ "$(basename "$1")" = q9cpp ]; then
      echo "q9cpp failed:" >&2; cat "$work/stderr" >&2; exit 1
    fi
    e=$(date +%s.%N)
    t=$(echo "$e - $s" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}

declare -A secs
secs[q9cpp]=$(best "$runs" "$q9cpp" -B -Iinc -o "$work/q9.i" main.c)
tools=(q9cpp)
if command -v cpp >/dev/null; then
  secs[cpp]=$(best "$runs" cpp -Iinc main.c -o "$work/gcc.i")
  tools+=(cpp)
fi
if command -v mcpp >/dev/null; then
  secs[mcpp]=$(best "$mcpp_runs" mcpp -I inc main.c "$work/mcpp.i")
  tools+=(mcpp)
fi

printf 'input: %d bytes (main.c + %d headers), best of %d runs (mcpp: %d)\n' "$bytes" "$(ls inc | wc -l)" "$runs" "$mcpp_runs"
for t in "${tools[@]}"; do
  printf '%-6s %8.3f s  %10.2f MB/s\n' "$t" "${secs[$t]}" "$(echo "$bytes / ${secs[$t]} / 1000000" | bc -l)"
done
for t in "${tools[@]}"; do
  [ "$t" = q9cpp ] && continue
  printf 'q9cpp is %.2fx as fast as %s\n' "$(echo "${secs[$t]} / ${secs[q9cpp]}" | bc -l)" "$t"
done
