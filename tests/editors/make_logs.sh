#!/bin/sh
# Builds the bad fixture sources with the kit's tools and keeps each tool's messages as a build log.
#
#   make_logs.sh KIT_DIR FIXTURES_DIR WORK_DIR [CHARSET]
#
# WORK_DIR receives the sources and the logs cpp.log, cpp_ja.log, cc.log,
# bind.log, run.log, run_ja.log and gnu.log (hand-written lines of the GNU
# form). The tools run as the editor runs them: in the caller's locale, with
# Q9_CHARSET=CHARSET when given (Emacs's M-x compile and the VS Code task set
# utf-8) and without Q9_CHARSET otherwise (Vim's :make). They then print
# CHARSET, else UTF-8 under a UTF-8 locale and CP932 under any other, and the
# logs are in that charset, as the editor reads their output.
set -eu
kit=$1
fixtures=$2
work=$3
if [ -n "${4-}" ]; then
  export Q9_CHARSET="$4"
  charset=$4
else
  unset Q9_CHARSET
  case $(locale charmap) in
    UTF-8) charset=UTF-8 ;;
    *) charset=CP932 ;;
  esac
fi
rm -rf "$work"
mkdir -p "$work"
cp "$fixtures"/*.c "$fixtures"/*.h "$work"/
# The GNU lines are written by hand (UTF-8 here), kept in the tools' charset.
iconv -f UTF-8 -t "$charset" "$fixtures"/gnu.log > "$work"/gnu.log
cd "$work"
# A source whose name is not ASCII: the tools print the name in their charset.
printf '#include <q9macro.h>\r\nint main()\r\n{\r\n    return nothing;\r\n}\r\n' > 名前.c

# Each tool must fail as the fixture means it to: a clean run would leave
# the log without the messages the expected lists name.
expect_status() {
  want=$1
  shift
  set +e
  "$@"
  got=$?
  set -e
  if [ "$got" != "$want" ]; then
    echo "$* exited with $got, not $want" >&2
    exit 1
  fi
}

expect_status 1 "$kit/q9cpp" -B -I"$kit/include" -o 'cpp_errors.i$' cpp_errors.c 2> cpp.log
expect_status 1 "$kit/q9cpp" -j -B -I"$kit/include" -o 'cpp_errors.i$' cpp_errors.c 2> cpp_ja.log

"$kit/q9cpp" -B -I"$kit/include" -o 'cc_errors.i$' cc_errors.c
"$kit/q9cpp" -B -I"$kit/include" -o '名前.i$' 名前.c
expect_status 1 "$kit/q9cc" -o 'cc_errors.o$' 'cc_errors.i$' > cc.log
expect_status 1 "$kit/q9cc" -o '名前.o$' '名前.i$' >> cc.log

"$kit/q9cpp" -B -I"$kit/include" -o 'run_error.i$' run_error.c
"$kit/q9cc" -o 'run_error.o$' 'run_error.i$'
printf 'BM' > short.bmp
# No thumbnail, a broken one, then no object file.
"$kit/q9bind" missing.bmp 'run_error.o$' run_error.q9p > bind.log
"$kit/q9bind" short.bmp 'run_error.o$' short.q9p >> bind.log
expect_status 255 "$kit/q9bind" run_error.bmp 'nothere.o$' nothere.q9p >> bind.log

expect_status 70 "$kit/q9run" -q run_error.q9p > run.out 2> run.log
expect_status 70 "$kit/q9run" -q -j run_error.q9p > run.out 2> run_ja.log
