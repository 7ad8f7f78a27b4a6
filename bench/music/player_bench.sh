#!/usr/bin/env bash
# Whole-run timing of the player: modplay --wav against openmpt123 --render
# with linear interpolation and no volume ramping, the two in turn, on each
# module given (by default a generated song of about 160 s), and modplay
# --wav to a file against the same render to /dev/null. Prints each median
# wall time and the median ratios of the pairs (targets: ours / theirs at
# most 0.20, file / /dev/null at most 1.5), then modplay's start-up: a run
# that stops at once.
#
#   bench/music/player_bench.sh MODPLAY MAKE_BENCH_MODULE WORKDIR [MODULE...]
# or, from the source folder:
#   cmake --build build --target player_bench
# RUNS (default 11) sets the number of timed runs of each.
set -euo pipefail

modplay=$1 generator=$2 work=$3
shift 3
runs=${RUNS:-11}
command -v openmpt123 >/dev/null || { echo "player_bench: openmpt123 is not installed" >&2; exit 1; }
mkdir -p "$work"
"$generator" "$work/bench_song.mod"
modules=("$work/bench_song.mod" "$@")

source "$(dirname "$0")/timing.sh"

for module in "${modules[@]}"; do
  # openmpt123 writes NAME.wav next to the module it renders.
  cp "$module" "$work/reference.mod"
  # Neither shows progress: openmpt123 is told -q, modplay's bar needs a terminal.
  ours() { "$modplay" --wav "$work/ours.wav" "$module" >/dev/null 2>&1; }
  discarded() { "$modplay" --wav /dev/null "$module" >/dev/null 2>&1; }
  theirs() { openmpt123 --render --no-float --filter 2 --ramping 0 --samplerate 44100 --force -q "$work/reference.mod" >/dev/null 2>&1; }
  # Each run writes a new file: overwriting the last run's output would
  # wait for the disk to finish writing it, which is not the player's time.
  fresh() { rm -f "$work/ours.wav" "$work/reference.mod.wav"; }
  ours; theirs   # warm-up: caches, and both outputs exist for a look
  a=() b=() c=() r=() w=()
  for ((i = 0; i < runs; i++)); do
    fresh; a+=("$(seconds ours)")
    fresh; b+=("$(seconds theirs)")
    c+=("$(seconds discarded)")
    # The ratio of each pair run back to back holds when the machine's speed drifts.
    r+=("$(ratio "${a[i]}" "${b[i]}")")
    w+=("$(ratio "${a[i]}" "${c[i]}")")
  done
  fresh; ours
  echo "$(basename "$module"): $(soxi -d "$work/ours.wav" 2>/dev/null || echo '?') of song; $runs runs each"
  echo "  modplay --wav      median wall $(median_of "${a[@]}") s"
  echo "  openmpt123 render  median wall $(median_of "${b[@]}") s"
  echo "  modplay /dev/null  median wall $(median_of "${c[@]}") s"
  echo "  ratio ours/theirs  median of the pairs $(median_of "${r[@]}")   (target: at most 0.20)"
  echo "  ratio file/null    median of the pairs $(median_of "${w[@]}")   (target: at most 1.5)"
done

# A WAV is never written over unasked: each run writes a new one.
start=()
for ((i = 0; i < runs; i++)); do
  rm -f "$work/start.wav"
  start+=("$(seconds "$modplay" --wav "$work/start.wav" --seconds 0 "${modules[0]}")")
done
echo "modplay start-up (--wav, --seconds 0): median wall $(median_of "${start[@]}") s," \
     "$(ldd "$modplay" | wc -l) shared objects"
