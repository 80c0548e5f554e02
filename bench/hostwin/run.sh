#!/usr/bin/env bash
# q9host's paint time of a 100,000-object sheet (bench/host/drawing.c), at fit
# zoom and at 10x, headless (offscreen), against the 16 ms of one frame.
# Usage: bench/hostwin/run.sh [kit-folder]   (FRAMES=n frames each, default 30)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
kit="$(cd "${1:-$here/../../build/kit}" && pwd)"
bench="$kit/../bench/q9host_paint_bench"
[ -x "$bench" ] || { echo "bench/hostwin: no q9host_paint_bench (built with Q9_GUI=ON)" >&2; exit 0; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen
mkdir -m 700 "$work/run"
cp "$here/../host/drawing.c" "$work/drawing.c"
cd "$work"
"$kit/q9cpp" -I"$kit/include" -o'drawing.i$' drawing.c
"$kit/q9cc" -o'drawing.o$' 'drawing.i$'
"$kit/q9bind" drawing.bmp 'drawing.o$' drawing.q9p >/dev/null
"$bench" drawing.q9p "${FRAMES:-30}"
