#!/usr/bin/env bash
# Runs each fuzz target of a build for a while on its seeds (tests/fuzz/corpus)
# and what earlier runs of this build found. A crash stops the run with its
# input saved under BUILD/fuzz/crashes and the end of the target's log shown,
# and fails.
#
#   tests/fuzz/run.sh BUILD SECONDS
set -euo pipefail
build=$1 seconds=$2
seeds=$(cd "$(dirname "$0")" && pwd)/corpus

# target:corpus:longest input (the largest object file has 27757 bytes, a
# module at most 65535)
for entry in object_fuzz:objects:32768 module_fuzz:modules:65535; do
  IFS=: read -r target corpus longest <<<"$entry"
  mkdir -p "$build/fuzz/$corpus" "$build/fuzz/crashes"
  log=$build/fuzz/$target.log
  # The first folder takes what the run finds; the committed seeds stay as they are.
  if "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -max_len="$longest" -print_final_stats=1 \
       -artifact_prefix="$build/fuzz/crashes/$target-" "$build/fuzz/$corpus" "$seeds/$corpus" >"$log" 2>&1; then
    echo "$target: $(grep -o '^stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs in $seconds s, no finding"
  else
    tail -n 40 "$log"
    echo "$target found a fault; its input is in $build/fuzz/crashes" >&2
    exit 1
  fi
done
