#!/bin/sh
# Test: Vim, Neovim or Emacs detects macro sources (and only those), reads them as CP932 with CR LF, and colours the header's names.
#
#   run_filetype.sh vim|nvim|emacs EDITORS_DIR TEST_DIR WORK_DIR
set -eu
editor=$1
editors=$2
here=$3
work=$4
rm -rf "$work"
mkdir -p "$work/home"
# A UTF-8 locale, as an editor user has: Vim then keeps its text in UTF-8.
export LC_ALL=C.UTF-8
unset Q9_CHARSET
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_STATE_HOME="$work/home/.local/state" XDG_CACHE_HOME="$work/home/.cache"
cd "$work"
# A macro as q9dev writes it: CP932 (日本 is 93 FA 96 7B), CR LF.
printf '#include <q9macro.h>\r\n\r\n#define N 1\r\n\r\nint main()\r\n{\r\n    Q9POINT p;\r\n    char buf[10];\r\n    while (0) {}\r\n' > macro.c
printf '    /* the last ones of the header */\r\n    printf("x");\r\n    q9GetMacroFileName(buf, 10);\r\n    mine(IDC_BUTTON256);\r\n' >> macro.c
printf '    puts("\223\372\226\173");\r\n    // comment\r\n    return __eval__(N);\r\n}\r\n' >> macro.c
# The same include, in UTF-8 with LF: it stays UTF-8.
printf '#include "q9macro.h"\n/* 日本 */\nint main() { return 0; }\n' > utf8.c
# Plain C: no header, no thumbnail beside it.
printf '#include <stdio.h>\nint main(void) { return 0; }\n' > plain.c
# A macro without the include, known by its thumbnail.
printf 'int main()\r\n{\r\n    return 0;\r\n}\r\n' > thumb.c
printf 'BM' > thumb.bmp
printf 'int main() { return 0; }\n' > named.q9.c

out="$work/result.txt"
case $editor in
  vim|nvim)
    Q9_WORK="$work" Q9_OUT="$out" "$editor" -es -u NONE -i NONE -N \
      --cmd "set rtp^=$editors/vim" -c "source $here/check_filetype.vim" < /dev/null || true
    diff -u "$here/expected/filetype.txt" "$out"
    ;;
  emacs)
    Q9_WORK="$work" Q9_OUT="$out" emacs --batch -Q -L "$editors/emacs" -l "$here/check_mode.el" < /dev/null
    diff -u "$here/expected/filetype_emacs.txt" "$out"
    ;;
esac
