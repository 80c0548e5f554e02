#!/usr/bin/env bash
# The guide's dialog-bar example does what the guide shows: the kit's
# src/dialog.c, built as the guide builds a macro and run with its answers
# script, prints the lines the guide's console block gives.
# Usage: dialog_example_test.sh KIT_DIR docs/guide/guide.md
set -uo pipefail
kit=$1 guide=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
command='q9run -q -a dialog.answers dialog.q9p'

# The lines after "$ <command>" up to the end of its block.
want=$(awk -v cmd="\$ $command" '
  $0 == cmd { found = 1; next }
  found && /^```/ { exit }
  found { print }
' "$guide")
[ -n "$want" ] || { echo "FAIL: the guide shows no run of '$command'"; exit 1; }

cd "$work"
cp "$kit/src/dialog.c" "$kit/src/dialog.answers" .
"$kit/q9cpp" -B -j "-I$kit/include" -o 'dialog.i$' dialog.c || { echo "FAIL: q9cpp"; exit 1; }
"$kit/q9cc" -o 'dialog.o$' 'dialog.i$' || { echo "FAIL: q9cc"; exit 1; }
"$kit/q9bind" dialog.bmp 'dialog.o$' dialog.q9p >/dev/null || { echo "FAIL: q9bind"; exit 1; }
# shellcheck disable=SC2086
got=$("$kit/"$command)
status=$?
[ "$status" -eq 0 ] || { echo "FAIL: q9run exited with $status"; exit 1; }
if [ "$got" != "$want" ]; then
  echo "FAIL: the guide shows"
  echo "$want"
  echo "but the example prints"
  echo "$got"
  exit 1
fi
echo "dialog example: prints what the guide shows"
