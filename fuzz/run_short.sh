#!/usr/bin/env bash
# run_short.sh <fuzzer> <seed corpus> <scratch dir> <seconds>: a short fixed-seed run.
# New inputs go to the scratch folder, so the committed corpus stays as it is.
set -euo pipefail
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
fuzzer=$1 seeds=$2 scratch=$3 seconds=$4
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch.log"
status=0
"$fuzzer" -seed=1 -max_total_time="$seconds" -timeout=1 -max_len=4096 -rss_limit_mb=4096 \
  -print_final_stats=1 "$scratch" "$seeds" >"$log" 2>&1 || status=$?
cat "$log"
[ "$status" -eq 0 ] || exit "$status"
# libFuzzer's last lines come only from a run that reached its end.
if ! grep -q '^Done [0-9]* runs in ' "$log"; then
  echo "the fuzz run ended before it finished" >&2
  exit 1
fi
