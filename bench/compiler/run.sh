#!/usr/bin/env bash
# Compiles one large generated macro source with q9cc and the same text with
# `tcc -c`, and prints the median CPU time and lines per second of both and
# q9cc's time as a share of tcc's; then the peak resident memory and time of
# q9cc on a 20-line macro.
# Usage: bench/compiler/run.sh [kit-folder] [functions]   (RUNS=n, default 5)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../lib.sh"
kit="${1:-$here/../../build/kit}"
functions="${2:-250}"
q9cc="$kit/q9cc"
[ -x "$q9cc" ] || { echo "bench/compiler: no q9cc in $kit" >&2; exit 1; }
command -v tcc >/dev/null || { echo "bench/compiler: tcc is not installed" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_RUNTIME_DIR="$work"   # no q9dev to talk to, no real home

lua5.4 "$here/gen.lua" "$functions" > "$work/big.c"
lines=$(wc -l < "$work/big.c")
runs=${RUNS:-5}
measure() { tcc -run "$bench_dir/measure.c" "$runs" "$@"; }
# The two compilers take turns, one run each per round, so that a change in
# the machine's load during the benchmark falls on both alike; the median
# processor time of each is compared, and the largest peak memory is kept.
# Both write an object file.
most() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 > a + 0) ? b : a }'; }
q9_cpu=() tcc_cpu=() q9_kb="" tcc_kb=""
for _ in $(seq "$runs"); do
    read -r s cpu kb < <(tcc -run "$bench_dir/measure.c" 1 "$q9cc" -o "$work/big.o\$" "$work/big.c")
    q9_cpu+=("$cpu") q9_kb=$(most "$q9_kb" "$kb")
    read -r s cpu kb < <(tcc -run "$bench_dir/measure.c" 1 tcc -c "$work/big.c" -o "$work/big.o")
    tcc_cpu+=("$cpu") tcc_kb=$(most "$tcc_kb" "$kb")
done
q9_med=$(median "${q9_cpu[@]}") tcc_med=$(median "${tcc_cpu[@]}")

awk -v l="$lines" -v r="$runs" -v ca="$q9_med" -v cb="$tcc_med" -v ka="$q9_kb" -v kb="$tcc_kb" 'BEGIN {
    printf "source: %d lines (median CPU time of %d runs each, taking turns)\n", l, r
    printf "q9cc:   %8.4f s  %10.0f lines/s  peak %6d KiB\n", ca, l / ca, ka
    printf "tcc -c: %8.4f s  %10.0f lines/s  peak %6d KiB\n", cb, l / cb, kb
    printf "q9cc time / tcc time: %.2f\n", ca / cb
}'
summary "q9cc $lines lines" "tcc -c" "$q9_med" "$tcc_med" "<= 1.00, then <= 0.50"

cat > "$work/small.c" <<'SRC'
extern int printf(char *fmt, ...);
struct P { int x; int y; };
int g;
int twice(int v)
{
    return v * 2;
}
int main()
{
    int i;
    struct P p;
    p.x = 1;
    p.y = 2;
    for (i = 0; i < 10; i++) {
        g = g + twice(i);
    }
    printf("%d %d\n", g, p.x + p.y);
    return 0;
}
SRC
read -r small_s small_cpu small_kb < <(measure "$q9cc" -o "$work/small.o\$" "$work/small.c")
awk -v s="$small_s" -v c="$small_cpu" -v k="$small_kb" -v l="$(wc -l < "$work/small.c")" 'BEGIN {
    printf "q9cc on a %d-line macro: %.2f ms (cpu %.2f ms), peak %d KiB resident\n", l, s * 1000, c * 1000, k
}'
