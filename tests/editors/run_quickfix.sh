#!/bin/sh
# Test: an editor reads the kit's real build logs, every message line an entry with the right file and line.
#
#   run_quickfix.sh vim|nvim|emacs KIT_DIR EDITORS_DIR TEST_DIR WORK_DIR
set -eu
editor=$1
kit=$2
editors=$3
here=$4
work=$5

# The editors' own files stay out of the real home.
# A UTF-8 locale, as an editor user has: Vim then keeps its text in UTF-8.
export LC_ALL=C.UTF-8
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_STATE_HOME="$work/home/.local/state" XDG_CACHE_HOME="$work/home/.cache"
unset Q9_CHARSET
# The logs are made as the editor runs the tools: Vim's :make in its own
# environment, Emacs's M-x compile with the Q9_CHARSET=utf-8 of q9-mode.
case $editor in
  emacs) "$here/make_logs.sh" "$kit" "$here/fixtures" "$work/logs" utf-8 ;;
  *) "$here/make_logs.sh" "$kit" "$here/fixtures" "$work/logs" ;;
esac
mkdir -p "$HOME"

expected="$work/expected.txt"
: > "$expected"
for log in cpp cpp_ja cc bind run run_ja gnu; do
  echo "== $log" >> "$expected"
  cat "$here/expected/$log.txt" >> "$expected"
done

out="$work/$editor.txt"
make_expected() {
  printf '== make\npart.h 4 E\ncc_errors.c 9 E\ncc_errors.c 10 W\ncc_errors.c 12 E\n' >> "$expected"
}
rm -f "$out"
case $editor in
  vim|nvim)
    make_expected
    cat "$here/expected/makeencoding.txt" >> "$expected"
    Q9_KIT="$kit" Q9_LOGS="$work/logs" Q9_OUT="$out" "$editor" -es -u NONE -i NONE -N \
      --cmd "set rtp^=$editors/vim" -c "source $here/check_quickfix.vim" < /dev/null || true
    ;;
  emacs)
    # Emacs also runs q9run under M-x compile, whose run-time error line
    # follows the command line that names the package.
    printf '== compile\nrun_error.c 8 E\n' >> "$expected"
    make_expected
    Q9_KIT="$kit" Q9_LOGS="$work/logs" Q9_OUT="$out" emacs --batch -Q -L "$editors/emacs" \
      -l "$here/check_compilation.el" < /dev/null
    ;;
esac
if ! [ -f "$out" ]; then
  echo "$editor wrote no result" >&2
  exit 1
fi
diff -a -u "$expected" "$out"
