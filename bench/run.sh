#!/usr/bin/env bash
# Runs every benchmark of the kit (bench/<area>/run.sh), each comparing a kit
# program with a peer tool side by side in one run, then a summary of them
# all: the kit's median CPU time as a share of the peer's, and the goal.
# Builds the kit first (in BUILD, default build).
# Usage: bench/run.sh [area...]   (RUNS=n runs each; FUNCTIONS=n preprocessor input size)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
./scripts/bootstrap.sh
./scripts/build.sh "$build" >/dev/null
areas=("$@")
if [ ${#areas[@]} -eq 0 ]; then
  for d in bench/*/; do areas+=("$(basename "$d")"); done
fi
BENCH_SUMMARY=$(mktemp)
export BENCH_SUMMARY
trap 'rm -f "$BENCH_SUMMARY"' EXIT
for a in "${areas[@]}"; do
  [ -x "bench/$a/run.sh" ] || continue
  echo "=== $a"
  "bench/$a/run.sh" "$build/kit"
done
echo "=== summary (kit time / peer time, median CPU seconds)"
awk -F'\t' 'BEGIN { printf "%-22s %-8s %9s %9s %7s  %s\n", "measure", "peer", "kit", "peer", "ratio", "goal" }
  { printf "%-22s %-8s %8.3fs %8.3fs %7s  %s\n", $1, $2, $3, $4, $5, $6 }' "$BENCH_SUMMARY"
