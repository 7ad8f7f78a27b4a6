#!/usr/bin/env bash
# Whole runs of the show's capture: intro --capture DIR --wav FILE, timed
# from outside. Prints the median wall time, the show's length (from the
# WAV file) and how many times faster than real time the capture ran
# (target: at least 25).
#
#   bench/host/capture_bench.sh INTRO [RUNS]
# RUNS defaults to 7.
set -euo pipefail

intro=$1 runs=${2:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

run() {   # wall seconds of one capture into fresh files
  local start end   # microseconds, read without starting a process
  rm -rf "$work/frames" "$work/show.wav"
  mkdir "$work/frames"
  start=${EPOCHREALTIME/[.,]/}
  "$intro" --capture "$work/frames" --wav "$work/show.wav" --seed 1 >/dev/null 2>&1
  end=${EPOCHREALTIME/[.,]/}
  awk -v us=$((end - start)) 'BEGIN { printf "%.4f\n", us / 1e6 }'
}

run >/dev/null   # warm-up
for ((i = 0; i < runs; i++)); do run; done >"$work/times"
wall=$(median <"$work/times")
# The length of the show: the WAV's data, 4 bytes a frame at 44,100 Hz.
show=$(awk -v b=$(($(stat -c %s "$work/show.wav") - 44)) 'BEGIN { printf "%.3f", b / 4 / 44100 }')
frames=$(find "$work/frames" -name 'frame-*.png' | wc -l)
echo "capture of the show ($show s, $frames frames) with --wav; $runs runs"
echo "  median wall ${wall} s"
awk -v s="$show" -v w="$wall" 'BEGIN { printf "  %.1f times faster than real time   (target: at least 25)\n", s / w }'
