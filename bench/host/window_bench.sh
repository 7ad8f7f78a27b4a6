#!/usr/bin/env bash
# Whole runs of the show in a window under Xvfb with the renderer the program
# chooses, timed by a preloaded probe (present_probe.cpp): how long after the
# start the first frame is presented, and how much of one core the program
# uses from its first present to its last. Prints the medians and the
# renderer that presented.
#
#   bench/host/window_bench.sh INTRO PRESENT_PROBE [RUNS]
# RUNS defaults to 7. Extra environment (SDL_AUDIODRIVER=dummy,
# SDL_RENDER_DRIVER=opengl to measure a renderer of one's own choice) is
# passed on to the runs.
set -euo pipefail

intro=$1 probe=$2 runs=${3:-7}
command -v Xvfb >/dev/null || { echo "window_bench: Xvfb is not installed" >&2; exit 1; }
work=$(mktemp -d)
display=
cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
for n in $(seq 70 99); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "window_bench: no free display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

run() {   # one run: first-present latency in ms, CPU in % of a core, presents, renderer
  local start
  rm -f "$work/probe"
  start=${EPOCHREALTIME/[.,]/}000   # nanoseconds, read without starting a process
  DISPLAY=":$display" PRESENT_PROBE_OUT="$work/probe" LD_PRELOAD="$probe" "$intro" >/dev/null 2>&1
  read -r first presents firstCpu last lastCpu renderer <"$work/probe"
  awk -v s="$start" -v f="$first" -v n="$presents" -v fc="$firstCpu" -v l="$last" -v lc="$lastCpu" -v r="$renderer" \
    'BEGIN { cpu = l > f ? 100 * (lc - fc) / (l - f) : 0; printf "%.1f %.1f %d %s\n", (f - s) / 1e6, cpu, n, r }'
}

run >/dev/null   # warm-up
for ((i = 0; i < runs; i++)); do run; done >"$work/runs"
renderers=$(cut -d' ' -f4 "$work/runs" | sort | uniq -c | awk '{ printf "%s%s in %d", (NR > 1 ? ", " : ""), $2, $1 }')
asked=${SDL_RENDER_DRIVER:+"$SDL_RENDER_DRIVER asked for"}
echo "window under Xvfb, renderer ${asked:-"as the program chooses"}: $renderers of $runs runs"
echo "  first present after the start  median $(cut -d' ' -f1 "$work/runs" | median) ms   (target: at most 100)"
echo "  CPU from first to last present median $(cut -d' ' -f2 "$work/runs" | median) % of a core   (target: at most 15)"
echo "  presents                       median $(cut -d' ' -f3 "$work/runs" | median)"
