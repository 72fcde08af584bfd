#!/usr/bin/env bash
# run_regressions.sh <fuzzer> <folder>: replays every input in the folder once.
set -euo pipefail
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
fuzzer=$1 dir=$2
shopt -s nullglob
inputs=("$dir"/*)
if [ ${#inputs[@]} -eq 0 ]; then
  echo "no regression inputs in $dir"
  exit 0
fi
exec "$fuzzer" -timeout=1 -runs=1 "${inputs[@]}"
