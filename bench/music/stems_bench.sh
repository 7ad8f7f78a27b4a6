#!/usr/bin/env bash
# Whole runs of the mix against the mix with muting and with stems: daybreak
# --headless --seed 1 --wav over the whole show, and modplay --wav on the
# show's song, each plain, with --mute 2, and with --stems DIR (four WAVs
# more), in turn; for modplay also --loops 5, one WAV of as many bytes as
# the mix and its stems. Prints each median wall time and the median ratios
# to the plain run (target for --stems: at most 2).
#
#   bench/music/stems_bench.sh DAYBREAK MODPLAY WORKDIR
# or, from the source folder:
#   cmake --build build --target stems_bench
# RUNS (default 11) sets the number of timed runs of each.
set -euo pipefail

daybreak=$1 modplay=$2 work=$3
runs=${RUNS:-11}
mkdir -p "$work"

source "$(dirname "$0")/timing.sh"
# Each run writes new files: writing over the last run's would wait for the
# disk to finish those, which is not the mixer's time.
fresh() { rm -rf "$work/mix.wav" "$work/stems"; }

for program in daybreak modplay; do
  if [[ $program == daybreak ]]; then
    run() { "$daybreak" --headless --seed 1 --wav "$work/mix.wav" "$@" >/dev/null 2>&1; }
  else
    run() { "$modplay" --wav "$work/mix.wav" "$@" >/dev/null 2>&1; }
  fi
  plain() { run; }
  muted() { run --mute 2; }
  stems() { run --stems "$work/stems"; }
  fresh; plain; fresh; stems   # warm-up
  p=() m=() s=() rm=() rs=()
  for ((i = 0; i < runs; i++)); do
    fresh; p+=("$(seconds plain)")
    fresh; m+=("$(seconds muted)")
    fresh; s+=("$(seconds stems)")
    rm+=("$(ratio "${m[i]}" "${p[i]}")")
    rs+=("$(ratio "${s[i]}" "${p[i]}")")
  done
  echo "$program: $(soxi -d "$work/mix.wav" 2>/dev/null || echo '?') of sound; $runs runs each"
  echo "  --wav                median wall $(median_of "${p[@]}") s"
  echo "  --wav --mute 2       median wall $(median_of "${m[@]}") s"
  echo "  --wav --stems DIR    median wall $(median_of "${s[@]}") s"
  echo "  ratio muted/plain    median of the runs $(median_of "${rm[@]}")"
  echo "  ratio stems/plain    median of the runs $(median_of "${rs[@]}")   (target: at most 2)"
  if [[ $program == modplay ]]; then
    five() { run --loops 5; }
    f=()
    for ((i = 0; i < runs; i++)); do fresh; f+=("$(seconds five)"); done
    echo "  --wav --loops 5      median wall $(median_of "${f[@]}") s   (the bytes of the mix and its stems, in one WAV)"
  fi
done
