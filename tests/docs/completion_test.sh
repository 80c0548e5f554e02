#!/usr/bin/env bash
# The console tools' bash completion: loaded under each tool's name it
# registers all six, offers each tool's own options and the files each
# argument takes, and quotes nothing away (names with $ and blanks).
# Usage: completion_test.sh path/to/q9kit.bash
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# shellcheck source=/dev/null
source "$script"
for tool in q9cpp q9cc q9bind q9run q9dis q9host; do
  registered=$(complete -p "$tool" 2>/dev/null) || { fail "no completion for $tool"; continue; }
  [[ $registered == "complete -F _${tool} ${tool}" ]] || fail "$tool: unexpected registered '$registered'"
done

mkdir -p "$work/files" && cd "$work/files"
mkdir -p src inc 'two words'
touch hello.c lib.h notes.txt 'hello.i$' 'hello.o$' hello.bmp hello.q9p hello.asm run.answers 'two words/a.c'

# complete WORDS...: the last word is the one being completed; prints the
# sorted candidates one a line.
complete_line() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  local registered fn
  registered=$(complete -p "$1")
  fn=${registered#complete -F }
  fn=${fn%% *}
  "$fn" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

# expect "WORDS" "candidates, blank-separated"
expect() {
  local words=$1 want=$2 got
  # shellcheck disable=SC2086
  got=$(eval "complete_line $words" | tr '\n' ' ' | sed 's/ $//')
  [[ $got == "$want" ]] || fail "completing [$words]: want [$want], got [$got]"
}

expect "q9cpp -"        "--diagnostics-format= --help --input-charset= --lang= --version -B -D -I -MD -MF -MP -MQ -MT -c -j -j0 -nostdinc -o -s -w -xd -y -y0 -y1 -y2"
expect "q9cpp -x"       "-xd"
expect "q9cpp ''"       "hello.c inc lib.h src two words"
expect "q9cpp -o ''"    "hello.i\$ inc src two words"
expect "q9cpp -Is"      "-Isrc/"
expect "q9cpp 'two words/'" "two words/a.c"
expect "q9cc -"         "--diagnostics-format= --help --lang= --version -d -g -o -y"
expect "q9cc ''"        "hello.i\$ inc src two words"
expect "q9cc -o ''"     "hello.o\$ inc src two words"
expect "q9bind ''"      "hello.bmp inc src two words"
expect "q9bind hello.bmp ''" "hello.o\$ inc src two words"
expect "q9bind hello.bmp hello.o\$ ''" "hello.q9p inc src two words"
expect "q9bind hello.bmp hello.o\$ hello.q9p ''" ""
expect "q9run -"        "--dap --diagnostics-format= --help --lang= --no-files --png --png-width --svg --version --window -H -S -a -j -l -q -s -t"
expect "q9run --n"      "--no-files"
expect "q9run ''"       "hello.o\$ hello.q9p inc src two words"
expect "q9run -s ''"    ""
expect "q9run -a ''"    "inc notes.txt run.answers src two words"
expect "q9run -s 100 -a run.answers ''" "hello.o\$ hello.q9p inc src two words"
expect "q9run hello.q9p ''" ""
expect "q9host -"       "--dap --frozen-clock --help --record --version -j -s"
expect "q9host ''"      "hello.o\$ hello.q9p inc src two words"
expect "q9host --record ''" "inc notes.txt run.answers src two words"
expect "q9host -s 100 --record run.answers ''" "hello.o\$ hello.q9p inc src two words"
expect "q9host --dap ''" ""
expect "q9host hello.q9p ''" ""
expect "q9dis -"        "--help --lang= --version -j"
expect "q9dis -j ''"    "hello.o\$ hello.q9p inc src two words"
expect "q9dis hello.q9p ''" "hello.asm inc src two words"

# The message options of every tool and their values: written with '=' (one
# word), as two words, or split by readline at the '=' (--lang = ja); their
# values are not file arguments. q9dis prints no diagnostics lines.
for tool in q9cpp q9cc q9bind q9run; do
  expect "$tool --l"                      "--lang="
  expect "$tool --di"                     "--diagnostics-format="
  expect "$tool --lang="                  "--lang=en --lang=ja"
  expect "$tool --lang=j"                 "--lang=ja"
  expect "$tool --diagnostics-format="    "--diagnostics-format=gnu --diagnostics-format=q9"
  expect "$tool --diagnostics-format=g"   "--diagnostics-format=gnu"
  expect "$tool --lang ''"                "en ja"
  expect "$tool --diagnostics-format ''"  "gnu q9"
  expect "$tool --lang ="                 "en ja"
  expect "$tool --diagnostics-format = q" "q9"
done
expect "q9dis --lang="                    "--lang=en --lang=ja"
expect "q9dis --lang = ''"                "en ja"
expect "q9dis --d"                        ""
# The options of this round: the debugger and the drawing, q9cpp's charset.
expect "q9run --d"                        "--dap --diagnostics-format="
expect "q9run --svg ''"                   "inc src two words"
expect "q9run --w"                        "--window"
expect "q9run --png ''"                   "inc src two words"
expect "q9run --png-width ''"             ""
expect "q9run --png a.png --png-width 800 ''" "hello.o\$ hello.q9p inc src two words"
expect "q9cpp --input-charset="           "--input-charset=cp932 --input-charset=utf-8"
expect "q9cpp -MF ''"                     "inc src two words"
expect "q9dis --diagnostics-format=''"    ""
expect "q9cpp --lang ja ''"               "hello.c inc lib.h src two words"
expect "q9cc --diagnostics-format gnu -o ''" "hello.o\$ inc src two words"
expect "q9bind --lang ja hello.bmp ''"    "hello.o\$ inc src two words"
expect "q9bind --lang = ja --diagnostics-format=gnu hello.bmp hello.o\$ ''" "hello.q9p inc src two words"
expect "q9run --lang ja hello.q9p ''"     ""
expect "q9run --lang = en ''"             "hello.o\$ hello.q9p inc src two words"
expect "q9dis --lang ja hello.q9p ''"     "hello.asm inc src two words"

if [[ $failures -ne 0 ]]; then
  echo "$failures completion check(s) failed"
  exit 1
fi
echo "completion: all checks passed"
