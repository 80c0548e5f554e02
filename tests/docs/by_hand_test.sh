#!/usr/bin/env bash
# The README's build by hand and the guide's give each program the same
# options, so that a macro built by hand builds as q9dev builds it.
# Usage: by_hand_test.sh README.md docs/guide/guide.md
set -uo pipefail
readme=$1 guide=$2

# The first fenced block after the line matching $2 in file $1.
block_after() {
  awk -v mark="$2" '
    index($0, mark) { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }
  ' "$1"
}

# One line per program: its name and its options, in order, with the
# include folder's path and the comments left out.
options_of() {
  sed 's/#.*//' | while read -r program rest; do
    [ -n "$program" ] || continue
    opts=""
    for w in $rest; do
      case $w in
      -I*) opts="$opts -I" ;;
      -o*) opts="$opts -o" ;;
      -*) opts="$opts $w" ;;
      esac
    done
    echo "$(basename "$program")$opts"
  done
}

want=$(block_after "$guide" "## Building a macro" | options_of)
got=$(block_after "$readme" "By hand" | options_of)
if [ -z "$want" ] || [ -z "$got" ]; then
  echo "FAIL: no build by hand found (guide: '$want', README: '$got')"
  exit 1
fi
if [ "$want" != "$got" ]; then
  echo "FAIL: the README's build by hand differs from the guide's"
  diff <(echo "$want") <(echo "$got")
  exit 1
fi
echo "by hand: README and guide agree:"
echo "$want"
