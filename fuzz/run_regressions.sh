#!/usr/bin/env bash
# run_regressions.sh <fuzzer> <folder>: replays every input in the folder once.
# A missing or empty folder is an error: the replay would check nothing.
set -euo pipefail
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
fuzzer=$1 dir=$2
shopt -s nullglob
inputs=("$dir"/*)
if [ ${#inputs[@]} -eq 0 ]; then
  echo "no regression inputs in $dir (tests/fuzz/make_seeds.py writes them)" >&2
  exit 1
fi
echo "replaying ${#inputs[@]} inputs from $dir"
# A driver's failure aborts at once: libFuzzer's abort handler symbolizes a stack, and
# on a busy machine its timeout alarm can fire meanwhile and deadlock the process.
# The timeout catches a call that never returns; the drivers bound slow calls themselves.
exec "$fuzzer" -timeout=30 -handle_abrt=0 -runs=1 "${inputs[@]}"
