#!/usr/bin/env bash
# Whole runs of the show's capture: daybreak --capture DIR --wav FILE, timed
# from outside. Prints the median wall time, the show's length (from the
# WAV file) and how many times faster than real time the capture ran
# (target: at least 25); then the CPU the capture adds to a headless run, per
# frame and in units of one libpng encode of each frame at the capture's
# settings (target: at most 1.5).
#
#   bench/host/capture_bench.sh INTRO ENCODE_FRAMES [RUNS]
# RUNS defaults to 7.
set -euo pipefail

intro=$1 encode=$2 runs=${3:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

timed() {   # "wall cpu" seconds of one command: CPU of every thread, user and system
  local start end TIMEFORMAT='%U %S' cpu
  start=${EPOCHREALTIME/[.,]/}
  cpu=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
  end=${EPOCHREALTIME/[.,]/}
  awk -v us=$((end - start)) -v cpu="$cpu" 'BEGIN { split(cpu, c, " "); printf "%.4f %.4f\n", us / 1e6, c[1] + c[2] }'
}

capture() {   # one capture into fresh files
  rm -rf "$work/frames" "$work/show.wav"
  mkdir "$work/frames"
  timed "$intro" --capture "$work/frames" --wav "$work/show.wav" --seed 1
}

headless() {   # the show alone into a fresh WAV
  rm -f "$work/show.wav"
  timed "$intro" --headless --wav "$work/show.wav" --seed 1
}

capture >/dev/null   # warm-up
for ((i = 0; i < runs; i++)); do capture; done >"$work/captures"
for ((i = 0; i < runs; i++)); do headless; done >"$work/headless"
wall=$(cut -d' ' -f1 "$work/captures" | median)
cpu=$(cut -d' ' -f2 "$work/captures" | median)
show_cpu=$(cut -d' ' -f2 "$work/headless" | median)
# The length of the show: the WAV's data, 4 bytes a frame at 44,100 Hz.
show=$(awk -v b=$(($(stat -c %s "$work/show.wav") - 44)) 'BEGIN { printf "%.3f", b / 4 / 44100 }')
frames=$(find "$work/frames" -name 'frame-*.png' | wc -l)
once=$("$encode" "$work/frames")
echo "capture of the show ($show s, $frames frames) with --wav; $runs runs"
echo "  median wall ${wall} s"
awk -v s="$show" -v w="$wall" 'BEGIN { printf "  %.1f times faster than real time   (target: at least 25)\n", s / w }'
awk -v c="$cpu" -v h="$show_cpu" -v n="$frames" -v e="$once" 'BEGIN {
  f = (c - h) / n * 1e6
  printf "  CPU %.2f s, of which the headless show %.2f s: %.0f us a frame for the frames\n", c, h, f
  printf "  one libpng encode of a frame: %.0f us; the capture costs %.2f encodes a frame   (target: at most 1.5)\n", e, f / e
}'
