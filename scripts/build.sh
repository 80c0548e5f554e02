#!/usr/bin/env bash
# Configures and builds the kit. Usage: scripts/build.sh [--sanitize] [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=OFF
if [ "${1:-}" = "--sanitize" ]; then sanitize=ON; shift; fi
dir=${1:-build}
[ "$sanitize" = ON ] && dir=${1:-build-asan}
cmake -S . -B "$dir" -G Ninja -DQ9_SANITIZE=$sanitize >/dev/null
cmake --build "$dir"
