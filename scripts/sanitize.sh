#!/usr/bin/env bash
# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ (benchmarks left out); then, where clang with libFuzzer is
# installed, the fuzz drivers built into build-fuzz/, their short runs and the
# regression replays. MSP_REQUIRE_FUZZ=1 turns a missing clang into a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${MSP_JOBS:-$(nproc)}
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# -O1 keeps the instrumented build and its run short; asserts stay on.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DMSP_SANITIZE=ON -DMSP_BUILD_TESTS=ON -DMSP_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ctest --output-on-failure --no-tests=error -j"$jobs")

# The first clang++ that links a libFuzzer program builds the fuzz drivers.
. scripts/clang.sh
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
clangxx="" tried=()
while read -r c; do
  tried+=("$c")
  command -v "$c" >/dev/null 2>&1 || continue
  if echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
     "$c" -x c++ -fsanitize=fuzzer,address -o "$probe/probe" - >/dev/null 2>&1; then
    clangxx=$(command -v "$c")
    break
  fi
done < <(clang_candidates)
if [ -z "$clangxx" ]; then
  why="no clang++ with a libFuzzer runtime${tried[0]+ (tried ${tried[*]})}"
  if [ "${MSP_REQUIRE_FUZZ:-0}" = 1 ]; then
    echo "error: the fuzz stage is required (MSP_REQUIRE_FUZZ=1) but cannot run: $why" >&2
    exit 1
  fi
  echo "SKIPPED: the fuzz runs ($why). To run them, install clang and the libFuzzer runtime of its"
  echo "version (Debian: sudo apt-get install clang libclang-rt-dev, or libclang-rt-NN-dev for clang-NN);"
  echo "scripts/setup.sh does so where it may."
  exit 0
fi
clangc=${clangxx/clang++/clang}
# CMake drops the options given with a changed compiler, so start such a tree afresh.
if [ -f build-fuzz/CMakeCache.txt ] &&
   ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$clangxx" build-fuzz/CMakeCache.txt; then
  rm -rf build-fuzz/CMakeCache.txt build-fuzz/CMakeFiles
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DCMAKE_C_COMPILER="$clangc" -DCMAKE_CXX_COMPILER="$clangxx" \
  -DMSP_BUILD_FUZZERS=ON -DMSP_BUILD_TESTS=OFF -DMSP_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs"
# The fuzz runs take a core each; run them side by side only as far as cores allow.
(cd build-fuzz && ctest --output-on-failure --no-tests=error -j"$jobs")
