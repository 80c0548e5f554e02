#!/usr/bin/env bash
# Runs every benchmark of the kit (bench/<area>/run.sh), each comparing a kit
# program with a peer tool side by side in one run. Builds the kit first.
# Usage: bench/run.sh [area...]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh
./scripts/build.sh build >/dev/null
areas=("$@")
if [ ${#areas[@]} -eq 0 ]; then
  for d in bench/*/; do areas+=("$(basename "$d")"); done
fi
for a in "${areas[@]}"; do
  [ -x "bench/$a/run.sh" ] || continue
  echo "=== $a"
  "bench/$a/run.sh" build/kit
done
