#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short time.
# Usage: scripts/fuzz.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-20}
dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DQ9_FUZZ=ON -DQ9_GUI=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir"
shopt -s nullglob
for f in "$dir"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus=$dir/corpus/$name
  mkdir -p "$corpus"
  seeds=fuzz/seeds/${name#fuzz_}
  args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  echo "fuzz: $name for ${secs}s"
  # A slow input is a finding: the targets end every runaway input within
  # milliseconds by their limits (errors, expansions, output size; lowered
  # inside the targets), so an input that takes seconds is reported as a
  # timeout, and one past a second is named in the log.
  "$f" -max_total_time="$secs" -timeout=3 -artifact_prefix="$dir/$name-" -report_slow_units=1 -rss_limit_mb=2048 -print_final_stats=0 \
    "${args[@]}" >"$dir/$name.log" 2>&1 || { tail -n 60 "$dir/$name.log"; exit 1; }
done
echo "fuzz: all targets clean"
