#!/usr/bin/env bash
# q9dev's speed, headless (offscreen): start to first paint, an F7 build of
# kit/src/shapes.c beside the same three tools run by a shell script, and a
# 10,000-line source opened and typed into.
# Usage: bench/devenv/run.sh [kit-folder]   (RUNS=n: builds per side, default 5)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
kit="$(cd "${1:-$here/../../build/kit}" && pwd)"
bench="$kit/../bench/q9dev_bench"
[ -x "$bench" ] || { echo "bench/devenv: no q9dev_bench (built with Q9_GUI=ON)" >&2; exit 0; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A home of its own: the settings, and the channel the tools talk to.
mkdir -m 700 "$work/run"
export HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_RUNTIME_DIR="$work/run"
export QT_QPA_PLATFORM=offscreen

start=$(date +%s%N)
"$bench" "$kit" "$here/../../kit/src/shapes.c" "${RUNS:-5}"
end=$(date +%s%N)
echo "whole benchmark: $(( (end - start) / 1000000 )) ms"
