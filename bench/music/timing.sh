# Timing for the whole-run benchmarks, sourced by them.

seconds() {   # wall seconds of one run of the command given
  local start end   # microseconds, read without starting a process
  start=${EPOCHREALTIME/[.,]/}
  "$@"
  end=${EPOCHREALTIME/[.,]/}
  awk -v us=$((end - start)) 'BEGIN { printf "%.4f\n", us / 1e6 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

ratio() { awk -v x="$1" -v y="$2" 'BEGIN { printf "%.4f\n", x / y }'; }

median_of() { printf '%s\n' "$@" | median; }   # of the values given
