#!/usr/bin/env bash
# The guide's builder fills every placeholder or stops: a placeholder it does
# not know, a system function without its line in functions.txt, or a line
# for a function the header does not declare stops the build, so the guide
# installed is never a template. Runs the builder on a copy of the sources.
# Usage: guide_build_test.sh SOURCE_ROOT
set -uo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

fresh_copy() {
  rm -rf "$work/root"
  mkdir -p "$work/root"
  (cd "$src" && cp --parents docs/guide/guide.md docs/guide/diagnostics.txt docs/guide/functions.txt \
    docs/guide/build_guide.py kit/include/q9macro.h kit/src/dialog.c kit/src/dialog.answers kit/src/bolts.c kit/src/bolts.answers \
    compiler/front.msg compiler/back.msg preprocessor/q9cpp.msg "$work/root")
  # and the pictures it shows, by their paths from docs/guide/
  local image
  for image in $(guide_images "$src/docs/guide/guide.md"); do
    (cd "$src/docs/guide" && cp --parents "$image" "$work/root/docs/guide/") ||
      fail "the guide shows $image, which is not there"
  done
}
# The paths of the images a Markdown file shows, one a line.
guide_images() {
  grep -o '!\[[^]]*\]([^)]*)' "$1" | sed 's/.*](\(.*\))$/\1/'
}
build() {
  rm -f "$work/out.html" "$work/out.md"
  python3 "$work/root/docs/guide/build_guide.py" --source-root "$work/root" \
    --out "$work/out.html" --markdown-out "$work/out.md" >"$work/log" 2>&1
}

# The sources as they are: both pages come out whole.
fresh_copy
if build; then
  for f in out.html out.md; do
    grep -q '<!--' "$work/$f" && fail "$f keeps a placeholder: $(grep -o '<!--[^>]*-->' "$work/$f" | head -3)"
    grep -q 'q9SetProc(int step, Q9PROC proc)' "$work/$f" || fail "$f lacks the system-function list"
    grep -q 'q9CreateItem(hwnd, ITEM_BUTTON   , IDC_BUTTON1,  222, &quot;OK&quot;, 40);\|q9CreateItem(hwnd, ITEM_BUTTON   , IDC_BUTTON1,  222, "OK", 40);' "$work/$f" ||
      fail "$f lacks the dialog example"
  done
  grep -q '<a href="#the-dialog-bar">The dialog bar</a>' "$work/out.html" || fail "the contents lack the dialog-bar chapter"
  grep -q '^- \[The dialog bar\](#the-dialog-bar)' "$work/out.md" || fail "the Markdown contents lack the dialog-bar chapter"
  # The chapter on running without the CAD host shows the host window and a
  # drawing; both pages name each picture by its file name, as installed.
  for name in q9host-bolts.png draw.svg q9dev-debugger.png; do
    grep -q "<img src=\"$name\" alt=\"[^\"]" "$work/out.html" || fail "the page does not show $name"
    grep -q "!\[[^]]*\]($name)" "$work/out.md" || fail "the Markdown does not show $name"
  done
  grep -o '<img src="[^"]*"' "$work/out.html" | grep '/' && fail "the page names an image by a path"
  grep -o '!\[[^]]*\]([^)]*)' "$work/out.md" | grep '](.*/' && fail "the Markdown names an image by a path"
else
  fail "the guide does not build: $(cat "$work/log")"
fi

# expect_refusal WHAT TEXT: the build fails, names TEXT, and writes nothing.
expect_refusal() {
  if build; then
    fail "$1: the guide was built"
  else
    grep -q -- "$2" "$work/log" || fail "$1: the message does not name '$2': $(cat "$work/log")"
    [ ! -e "$work/out.html" ] && [ ! -e "$work/out.md" ] || fail "$1: a page was written"
  fi
}

fresh_copy
printf '\n<!-- nosuch -->\n' >>"$work/root/docs/guide/guide.md"
expect_refusal "unknown placeholder" "<!-- nosuch -->"

fresh_copy
sed -i '/^q9SetProcParam |/d' "$work/root/docs/guide/functions.txt"
expect_refusal "undescribed function" "q9SetProcParam"

fresh_copy
echo 'q9NoSuchService | does nothing' >>"$work/root/docs/guide/functions.txt"
expect_refusal "function not declared" "q9NoSuchService"

fresh_copy
sed -i 's|<!-- file: kit/src/dialog.c -->|<!-- file: kit/src/nosuch.c -->|' "$work/root/docs/guide/guide.md"
expect_refusal "missing kit file" "kit/src/nosuch.c"

fresh_copy
sed -i 's|<!-- file: kit/src/dialog.c -->|<!-- file: ../../etc/passwd -->|' "$work/root/docs/guide/guide.md"
expect_refusal "file outside the sources" "etc/passwd"

fresh_copy
sed -i 's|(../screenshots/q9host-bolts.png)|(../screenshots/nosuch.png)|' "$work/root/docs/guide/guide.md"
expect_refusal "missing image" "nosuch.png"

fresh_copy
printf '\n![a secret](../../../etc/passwd)\n' >>"$work/root/docs/guide/guide.md"
expect_refusal "image outside the sources" "etc/passwd"

fresh_copy
mkdir -p "$work/root/docs/other"
cp "$work/root/docs/screenshots/q9host-bolts.png" "$work/root/docs/other/"
printf '\n![again](../other/q9host-bolts.png)\n' >>"$work/root/docs/guide/guide.md"
expect_refusal "two images of one name" "two images named q9host-bolts.png"

# An image written as code is shown as code, not as a picture.
fresh_copy
printf '\nWrite `![text](nosuch.png)` for a picture.\n' >>"$work/root/docs/guide/guide.md"
if build; then
  grep -q '<code>!\[text\](nosuch.png)</code>' "$work/out.html" || fail "an image in code is not shown as written"
else
  fail "an image in code stops the build: $(cat "$work/log")"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures guide check(s) failed"
  exit 1
fi
echo "guide build: all checks passed"
