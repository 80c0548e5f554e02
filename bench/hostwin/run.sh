#!/usr/bin/env bash
# q9host's paint time of a 100,000-object sheet (bench/host/drawing.c), at fit
# zoom and at 10x, headless (offscreen), against the 16 ms of one frame. Then
# the latency from a click on the bar's button to the repaint that shows the
# object the macro's handler added (bench/hostwin/one_more.c over a drawing of
# 0, 1,000 and 100,000 objects), in the whole window, with one paint of the
# same sheet beside it; the summary holds its median against the 16 ms frame.
# Usage: bench/hostwin/run.sh [kit-folder]   (FRAMES=n frames each, default 30;
#   CLICKS=n clicks for each drawing, default 20 for each of RUNS, default 5)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
kit="$(cd "${1:-$here/../../build/kit}" && pwd)"
bench="$kit/../bench/q9host_paint_bench"
click="$kit/../bench/q9host_click_bench"
[ -x "$bench" ] || { echo "bench/hostwin: no q9host_paint_bench (built with Q9_GUI=ON)" >&2; exit 0; }
source "$here/../lib.sh"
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

[ -x "$click" ] || { echo "bench/hostwin: no q9host_click_bench" >&2; exit 0; }
clicks=${CLICKS:-$((20 * ${RUNS:-5}))}
cp "$here/one_more.c" .
echo "click on the bar to the sheet's repaint with the new object (wall-clock time, $clicks clicks each):"
for n in 0 1000 100000; do
  "$kit/q9cpp" -I"$kit/include" -DOBJECTS=$n -o'one_more.i$' one_more.c
  "$kit/q9cc" -o'one_more.o$' 'one_more.i$'
  "$kit/q9bind" one_more.bmp 'one_more.o$' "one_more_$n.q9p" >/dev/null
  "$click" "one_more_$n.q9p" "$clicks" latency.tsv
done
# The median latency against one frame at 60 Hz: the new object should show
# in the next frame.
while IFS=$'\t' read -r objects median p95 paint; do
  summary "q9host click N=$objects" "frame" "$median" 0.016 "<= 1.00"
done <latency.tsv
