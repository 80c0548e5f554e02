# Shared pieces of the benchmarks (sourced): the build of a macro, the
# processor time of one run of a command, the median of a list, and the
# summary lines bench/run.sh gathers.
# A kit program and its peer take turns run by run, so that a change in the
# machine's load falls on both alike; the median of each side is compared.

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# build_macro KIT DIR NAME [Q9CC OPTIONS...]: DIR/NAME.c through the kit's
# q9cpp and q9cc to DIR/NAME.o$; a macro that does not build ends the
# benchmark.
build_macro() {
  local kit=$1 dir=$2 name=$3
  shift 3
  (cd "$dir" && "$kit/q9cpp" -I"$kit/include" -o"$name.i\$" "$name.c" &&
     "$kit/q9cc" "$@" -o"$name.o\$" "$name.i\$" >/dev/null) ||
    { echo "bench: $name does not build" >&2; exit 1; }
}

# cpu_seconds COMMAND [ARGS...]: processor seconds (user + system) of one run,
# in microseconds' precision; MEASURE_STDOUT=file keeps the command's output.
cpu_seconds() {
  local s cpu kb
  read -r s cpu kb < <(tcc -run "$bench_dir/measure.c" 1 "$@") || return 1
  [ -n "$cpu" ] || return 1
  echo "$cpu"
}

# median VALUE...: the middle value (the mean of the two middle ones).
median() {
  printf '%s\n' "$@" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# ratio A B: A / B with two decimals ("-" when B is 0).
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# summary MEASURE PEER KIT_SECONDS PEER_SECONDS GOAL: one line for the table
# bench/run.sh prints at the end (the file BENCH_SUMMARY names, when set).
summary() {
  [ -n "${BENCH_SUMMARY:-}" ] || return 0
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" "$(ratio "$3" "$4")" "$5" >>"$BENCH_SUMMARY"
}
