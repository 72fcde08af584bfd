#!/usr/bin/env bash
# Builds the project and runs every test; then the same suite under the
# sanitizers and, where clang is installed, short fuzz runs (scripts/sanitize.sh;
# MSP_REQUIRE_FUZZ=1 fails when they cannot run).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
(cd build && ctest --output-on-failure --no-tests=error -j"${MSP_JOBS:-$(nproc)}")
scripts/sanitize.sh
