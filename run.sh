#!/usr/bin/env bash
# Builds the project and runs a block over an example input file.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
block="${1:-Istrane}"
input="${2:-examples/${block}.csv}"
[ -f "$input" ] || { block=Corvanti2; input=examples/Corvanti2.csv; }
echo "== blockhost run $block $input"
ports="examples/${block}.ports"
if [ -f "$ports" ] && [ "$input" = "examples/${block}.csv" ]; then
  # Inputs and outputs side by side under the port names.
  build/bin/blockhost run "$block" "$input" | awk -v ports="$ports" -v input="$input" -f examples/port_table.awk
else
  build/bin/blockhost run "$block" "$input"
fi
