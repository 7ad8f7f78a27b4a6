#!/usr/bin/env bash
# Whole-run timing of the player: modplay --wav against openmpt123 --render
# with linear interpolation, on a generated song of about 160 s, the two in
# turn. Prints each median wall time and the ratio ours / theirs (target: at
# most 0.5).
#
#   bench/music/player_bench.sh MODPLAY MAKE_BENCH_MODULE WORKDIR [RUNS]
# or, from the source folder:
#   cmake --build build --target player_bench
set -euo pipefail

modplay=$1 generator=$2 work=$3 runs=${4:-7}
command -v openmpt123 >/dev/null || { echo "player_bench: openmpt123 is not installed" >&2; exit 1; }
mkdir -p "$work"
song=$work/bench_song.mod
"$generator" "$song"
cp "$song" "$work/reference.mod"   # openmpt123 writes reference.mod.wav next to it

ours() { "$modplay" --wav "$work/ours.wav" "$song"; }
theirs() { openmpt123 --render --filter 2 --samplerate 44100 --no-float --force -q "$work/reference.mod" >/dev/null; }

seconds() {   # wall seconds of one run of the function named $1
  local start end
  start=$(date +%s%N)
  "$1"
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

ours; theirs   # warm-up: caches, and both outputs exist for a look
a=() b=()
for ((i = 0; i < runs; i++)); do
  a+=("$(seconds ours)")
  b+=("$(seconds theirs)")
done
ma=$(printf '%s\n' "${a[@]}" | median)
mb=$(printf '%s\n' "${b[@]}" | median)
echo "song: $(soxi -d "$work/ours.wav" 2>/dev/null || echo '?'); $runs runs each"
echo "modplay --wav      median wall ${ma} s"
echo "openmpt123 render  median wall ${mb} s"
awk -v a="$ma" -v b="$mb" 'BEGIN { printf "ratio ours/theirs  %.3f   (target: at most 0.5)\n", a / b }'
