#!/bin/sh
# Builds the bad fixture sources with the kit's tools and keeps each tool's messages as a build log.
#
#   make_logs.sh KIT_DIR FIXTURES_DIR WORK_DIR
#
# WORK_DIR receives the sources and the logs cpp.log, cpp_ja.log, cc.log,
# bind.log, run.log, run_ja.log and gnu.log (hand-written lines of the GNU
# form). The tools print CP932 on a pipe, so the logs are CP932, as a log
# that :make or a build script keeps.
set -eu
kit=$1
fixtures=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
cp "$fixtures"/*.c "$fixtures"/*.h "$work"/
# The GNU lines are written by hand (UTF-8 here) and kept in CP932 like the rest.
iconv -f UTF-8 -t CP932 "$fixtures"/gnu.log > "$work"/gnu.log
cd "$work"
unset Q9_CHARSET
# A source whose name is not ASCII: the tools print the name in CP932.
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
