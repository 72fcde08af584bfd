#!/usr/bin/env bash
# run_regressions.sh <fuzzer> <folder>: replays every input in the folder once.
# A missing or empty folder is an error: the replay would check nothing.
set -euo pipefail
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# Every input must name a built block (see startChosen in fuzz_common.hpp).
export MSP_FUZZ_REPLAY=1
fuzzer=$1 dir=$2
shopt -s nullglob
inputs=("$dir"/*)
if [ ${#inputs[@]} -eq 0 ]; then
  echo "no regression inputs in $dir (tests/fuzz/make_seeds.py writes them)" >&2
  exit 1
fi
echo "replaying ${#inputs[@]} inputs from $dir"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# A driver's failure aborts at once: libFuzzer's abort handler symbolizes a stack, and
# on a busy machine its timeout alarm can fire meanwhile and deadlock the process.
# The timeout catches a call that never returns; the drivers bound slow calls themselves.
status=0
"$fuzzer" -timeout=30 -handle_abrt=0 -runs=1 "${inputs[@]}" >"$log" 2>&1 || status=$?
cat "$log"
[ "$status" -eq 0 ] || exit "$status"
# A process ended part-way, whatever its status, leaves inputs without their line.
executed=$(grep -c '^Executed ' "$log" || true)
if [ "$executed" -ne ${#inputs[@]} ]; then
  echo "the replay ended after $executed of ${#inputs[@]} inputs" >&2
  exit 1
fi
