#!/usr/bin/env bash
# What cmake --install puts in place for a Linux developer: q9kit.pc naming
# the prefix installed into, compressed manual pages (q9dev and setup
# included), the bash completion under each tool's name, and the guide as
# it was built, without one unfilled placeholder, with the pictures it shows.
# Usage: installed_test.sh BUILD_DIR
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"
prefix="$work/prefix with space"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
}

# pkg-config, from the installed tree only.
export PKG_CONFIG_LIBDIR="$prefix/share/pkgconfig" PKG_CONFIG_PATH=""
var() { pkg-config --variable="$1" q9kit; }
[ -f "$prefix/share/pkgconfig/q9kit.pc" ] || fail "no share/pkgconfig/q9kit.pc"
[ "$(var prefix)" = "$prefix" ] || fail "prefix is '$(var prefix)'"
[ "$(var bindir)" = "$prefix/bin" ] || fail "bindir is '$(var bindir)'"
[ "$(var kitdir)" = "$prefix/lib/q9kit" ] || fail "kitdir is '$(var kitdir)'"
[ "$(var includedir)" = "$prefix/lib/q9kit/include" ] || fail "includedir is '$(var includedir)'"
[ -f "$(var includedir)/q9macro.h" ] || fail "includedir holds no q9macro.h"
[ -x "$(var kitdir)/q9cc" ] || fail "kitdir holds no q9cc"
for p in q9cpp q9cc q9bind q9run q9dis; do
  [ -x "$(var bindir)/$p" ] || fail "bindir holds no $p"
done
# bin/ holds programs only: q9kit.mk is a make fragment of the kit folder.
for f in "$(var bindir)"/*; do
  case $(basename "$f") in *.*) fail "bindir holds $(basename "$f"), which is no program" ;; esac
done
[ -f "$(var kitdir)/q9kit.mk" ] || fail "kitdir holds no q9kit.mk"
pkg-config --exists q9kit || fail "pkg-config does not accept q9kit.pc"
[ "$(pkg-config --modversion q9kit)" = "1.0.0" ] || fail "version is '$(pkg-config --modversion q9kit)'"
# A macro built with what pkg-config says (a prefix with a blank in it).
(
  cd "$work"
  printf '#include <q9macro.h>\nint main() { printf("hi\\n"); return 0; }\n' >hi.c
  "$(var bindir)/q9cpp" -B -j "-I$(var includedir)" -o 'hi.i$' hi.c &&
    "$(var bindir)/q9cc" -o 'hi.o$' 'hi.i$' &&
    [ "$("$(var bindir)/q9run" -q 'hi.o$')" = "hi" ]
) || fail "a macro does not build with the folders pkg-config names"

# Manual pages: every one compressed at the highest level, none left plain.
man1="$prefix/share/man/man1"
for page in q9cpp q9cc q9bind q9run q9dis q9dev setup q9host q9ls; do
  gz="$man1/$page.1.gz"
  if [ ! -f "$gz" ]; then
    fail "no $page.1.gz"
    continue
  fi
  gzip -t "$gz" || fail "$page.1.gz is not a gzip file"
  zcat "$gz" | head -1 | grep -q '^\.TH ' || fail "$page.1.gz holds no manual page"
  # gzip -9n: flags byte 0 (no name), time stamp 0, extra flags 2 (best).
  header=$(od -An -tx1 -N10 "$gz" | tr -d ' \n')
  [ "${header:6:10}" = "0000000000" ] || fail "$page.1.gz keeps a name or time stamp ($header)"
  [ "${header:16:2}" = "02" ] || fail "$page.1.gz is not compressed with -9 ($header)"
done
plain=$(find "$prefix/share/man" -type f ! -name '*.gz')
[ -z "$plain" ] || fail "uncompressed manual pages: $plain"

# Bash completion: each tool's file registers that tool when sourced alone.
comp="$prefix/share/bash-completion/completions"
for tool in q9cpp q9cc q9bind q9run q9dis q9host; do
  [ -f "$comp/$tool" ] || { fail "no completion file for $tool"; continue; }
  registered=$(bash --norc --noprofile -c "source '$comp/$tool' && complete -p $tool" 2>&1)
  [ "$registered" = "complete -F _$tool $tool" ] || fail "$tool: completion file gives '$registered'"
done

# And as bash-completion finds it (XDG_DATA_DIRS names the prefix's share).
loader=/usr/share/bash-completion/bash_completion
if [ -f "$loader" ]; then
  for tool in q9cpp q9run; do
    registered=$(XDG_DATA_DIRS="$prefix/share" bash --norc --noprofile -c \
      "source $loader && __load_completion $tool && complete -p $tool" 2>&1)
    [ "$registered" = "complete -F _$tool $tool" ] || fail "bash-completion does not load $tool's completion: '$registered'"
  done
else
  fail "bash-completion is not installed ($loader)"
fi

# The guide: the built page and the filled Markdown, never the template.
html="$prefix/lib/q9kit/help/guide.html"
md="$prefix/share/doc/q9kit/guide.md"
for f in "$html" "$md"; do
  [ -f "$f" ] || { fail "no $f"; continue; }
  grep -q '<!--' "$f" && fail "$f keeps placeholders: $(grep -o '<!--[^>]*-->' "$f" | sort -u | tr '\n' ' ')"
  grep -q 'q9GetMacroFileName' "$f" || fail "$f lacks the system functions"
done
cmp -s "$md" "$build/docs/guide.md" || fail "the installed guide.md is not the one built"

# Every picture the guide shows is installed beside each page, as built.
shown=0
for name in $(grep -o '<img src="[^"]*"' "$html" | sed 's/<img src="\(.*\)"/\1/'); do
  shown=$((shown + 1))
  [ -f "$(dirname "$html")/$name" ] || fail "the guide shows $name, which is not installed beside help/guide.html"
  cmp -s "$(dirname "$html")/$name" "$build/kit/help/$name" || fail "help/$name is not the one built"
done
[ "$shown" -ge 2 ] || fail "the installed guide shows $shown pictures"
for name in $(grep -o '!\[[^]]*\]([^)]*)' "$md" | sed 's/.*](\(.*\))$/\1/'); do
  [ -f "$(dirname "$md")/$name" ] || fail "guide.md shows $name, which is not installed beside it"
done
# debugging.md, which the guide names, and the picture it shows.
doc="$prefix/share/doc/q9kit"
[ -f "$doc/debugging.md" ] || fail "no $doc/debugging.md"
for image in $(grep -o '!\[[^]]*\]([^)]*)' "$doc/debugging.md" 2>/dev/null | sed 's/.*](\(.*\))$/\1/'); do
  [ -f "$doc/$image" ] || fail "debugging.md shows $image, which is not installed"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures installed-tree check(s) failed"
  exit 1
fi
echo "installed tree: all checks passed"
