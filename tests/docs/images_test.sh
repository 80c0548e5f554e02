#!/usr/bin/env bash
# Every picture the README and the documents show is a file of the sources,
# named by a path relative to the document, as GitHub shows the Markdown.
# Usage: images_test.sh SOURCE_ROOT
set -uo pipefail
src=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
shown=0
while IFS= read -r doc; do
  # Outside fenced code and inline code spans: the text's own pictures.
  while IFS= read -r image; do
    shown=$((shown + 1))
    case $image in
    /* | *://*) fail "$doc shows $image: not a path relative to the document" ;;
    *) [ -f "$(dirname "$src/$doc")/$image" ] || fail "$doc shows $image, which is not there" ;;
    esac
  done < <(awk '/^```/ { code = !code; next } !code' "$src/$doc" | sed 's/`[^`]*`//g' |
    grep -o '!\[[^]]*\]([^)]*)' | sed 's/.*](\(.*\))$/\1/')
done < <(cd "$src" && { echo README.md; find docs editors -name '*.md'; } | sort)
[ "$shown" -gt 0 ] || fail "no document shows a picture"
if [ "$failures" -ne 0 ]; then
  echo "$failures image check(s) failed"
  exit 1
fi
echo "images: the $shown pictures the documents show are all there"
