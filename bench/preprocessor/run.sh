#!/usr/bin/env bash
# Preprocessor benchmark: q9cpp, GCC's cpp (with line markers) and mcpp on the
# same generated macro-heavy source, taking turns. Prints the median CPU time
# and input bytes per second of each, and q9cpp's time as a share of theirs.
# Usage: bench/preprocessor/run.sh [kit folder]  (FUNCTIONS=n, RUNS=n)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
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

tools=(q9cpp)
command -v cpp >/dev/null && tools+=(cpp)
command -v mcpp >/dev/null && tools+=(mcpp)
run_tool() {
  case $1 in
    q9cpp) cpu_seconds "$q9cpp" -B -Iinc -o "$work/q9.i" main.c ;;
    cpp) cpu_seconds cpp -Iinc main.c -o "$work/gcc.i" ;;
    mcpp) cpu_seconds mcpp -I inc main.c "$work/mcpp.i" 2>/dev/null ;;
  esac
}
# The tools take turns run by run; the median CPU time of each is compared.
declare -A times
for i in $(seq "$runs"); do
  for t in "${tools[@]}"; do
    [ "$t" = mcpp ] && [ "$i" -gt "$mcpp_runs" ] && continue
    s=$(run_tool "$t") || { echo "$t failed" >&2; exit 1; }
    times[$t]="${times[$t]:-} $s"
  done
done
declare -A secs
for t in "${tools[@]}"; do
  # shellcheck disable=SC2086  # the list splits into its values
  secs[$t]=$(median ${times[$t]})
done

printf 'input: %d bytes (main.c + %d headers), median CPU time of %d runs (mcpp: %d)\n' "$bytes" "$(ls inc | wc -l)" "$runs" "$mcpp_runs"
for t in "${tools[@]}"; do
  printf '%-6s %8.3f s  %10.2f MB/s\n' "$t" "${secs[$t]}" "$(echo "$bytes / ${secs[$t]} / 1000000" | bc -l)"
done
for t in "${tools[@]}"; do
  [ "$t" = q9cpp ] && continue
  printf 'q9cpp time / %s time: %s\n' "$t" "$(ratio "${secs[q9cpp]}" "${secs[$t]}")"
done
if [ -n "${secs[cpp]:-}" ]; then
  summary "q9cpp $((bytes / 1000)) KB" "GCC cpp" "${secs[q9cpp]}" "${secs[cpp]}" "<= 0.15"
fi
