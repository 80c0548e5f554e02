#!/bin/sh
# Test: a real client talks to q9ls on a macro source written in CP932:
# Neovim's built-in LSP client (diagnostics, completion, hover, definition
# into the kit header) or Emacs with eglot (diagnostics).
#
#   run_client.sh nvim|emacs Q9LS TEST_DIR WORK_DIR
set -eu
client=$1
q9ls=$2
here=$3
work=$4
rm -rf "$work"
mkdir -p "$work/home"
export LC_ALL=C.UTF-8
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_STATE_HOME="$work/home/.local/state" XDG_CACHE_HOME="$work/home/.cache"
unset Q9_LANG
iconv -f UTF-8 -t CP932 "$here/fixtures/macro.c" > "$work/macro.c"
export Q9LS="$q9ls" Q9_FIXTURE="$work/macro.c" Q9_OUT="$work/result.txt"
case $client in
  nvim)
    nvim --headless -u NONE -i NONE -c "luafile $here/check_nvim.lua" < /dev/null > "$work/nvim.log" 2>&1 ||
      { cat "$work/nvim.log"; exit 1; }
    expected=$here/expected/nvim.txt ;;
  emacs)
    emacs --batch -l "$here/check_eglot.el" > "$work/emacs.log" 2>&1 || { cat "$work/emacs.log"; exit 1; }
    expected=$here/expected/emacs.txt ;;
esac
diff -u "$expected" "$work/result.txt"
