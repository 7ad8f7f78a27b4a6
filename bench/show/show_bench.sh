#!/usr/bin/env bash
# Whole-run timing of the show as a user runs it: `daybreak --headless` with the
# sound card emulated, on the virtual clock. Prints the show's length, the
# median wall time and the speed as show seconds per wall second (target: at
# least 150), and the run's peak memory, the largest resident set that GNU
# time reports (target: under 8 MB; a run nobody can seek in keeps no
# keyframes).
#
#   bench/show/show_bench.sh INTRO [RUNS]
set -euo pipefail

intro=$1 runs=${2:-5}
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT

seconds() {   # wall seconds of one headless run
  local start end
  start=$(date +%s%N)
  "$intro" --headless --seed 1 --trace "$trace" >/dev/null
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

seconds >/dev/null   # warm-up
walls=()
for ((i = 0; i < runs; i++)); do walls+=("$(seconds)"); done
wall=$(printf '%s\n' "${walls[@]}" | median)
show=$(tail -n 1 "$trace" | awk '{ print $1 }')
echo "show: ${show} s of show time; $runs headless runs with sound"
echo "daybreak --headless   median wall ${wall} s"
awk -v s="$show" -v w="$wall" 'BEGIN { printf "speed              %.0f show seconds a wall second   (target: at least 150)\n", s / w }'
if [ -x /usr/bin/time ]; then
  peak=$(/usr/bin/time -f %M "$intro" --headless --seed 1 2>&1 >/dev/null | tail -n 1)
  awk -v k="$peak" 'BEGIN { printf "peak memory        %.1f MB   (target: under 8)\n", k / 1024 }'
fi
