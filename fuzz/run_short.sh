#!/usr/bin/env bash
# run_short.sh <fuzzer> <seed corpus> <scratch dir> <seconds>: a short fixed-seed run.
# New inputs go to the scratch folder, so the committed corpus stays as it is.
set -euo pipefail
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
fuzzer=$1 seeds=$2 scratch=$3 seconds=$4
rm -rf "$scratch"
mkdir -p "$scratch"
exec "$fuzzer" -seed=1 -max_total_time="$seconds" -timeout=1 -max_len=4096 -rss_limit_mb=4096 \
  -print_final_stats=1 "$scratch" "$seeds"
