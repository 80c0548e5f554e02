#!/bin/sh
# Test: the Neovim snippet starts q9ls (a stand-in here) for macro buffers and talks LSP with it.
#
#   run_lsp.sh EDITORS_DIR TEST_DIR WORK_DIR
set -eu
editors=$1
here=$2
work=$3
rm -rf "$work"
mkdir -p "$work/home"
export LC_ALL=C.UTF-8
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_STATE_HOME="$work/home/.local/state" XDG_CACHE_HOME="$work/home/.cache"
cd "$work"
printf '#include <q9macro.h>\r\nint main()\r\n{\r\n    return 0;\r\n}\r\n' > macro.c
printf 'int main()\r\n{\r\n    return 0;\r\n}\r\n' > thumb.c
printf 'BM' > thumb.bmp
printf '#include <stdio.h>\nint main(void) { return 0; }\n' > plain.c
Q9_WORK="$work" Q9_OUT="$work/result.txt" Q9_FAKE="$here/fake_q9ls.py" Q9_FAKE_LOG="$work/server.log" \
  nvim --headless -u NONE -i NONE --cmd "set rtp^=$editors/vim" --cmd 'filetype plugin on' \
  -c "luafile $here/check_lsp.lua" < /dev/null
printf 'macro.c: q9ls\nthumb.c: q9ls\nplain.c: \nclients: 1\none server for the folder: true\n' > "$work/expected.txt"
diff -u "$work/expected.txt" "$work/result.txt"
# The server was asked to start once and was told of both macro files.
printf 'initialize\ninitialized\ntextDocument/didOpen macro.c\ntextDocument/didOpen thumb.c\nshutdown\nexit\n' > "$work/expected_server.txt"
diff -u "$work/expected_server.txt" "$work/server.log"
