#!/usr/bin/env bash
# Installs what the build needs, only when it is missing, then configures and
# builds in Release into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
for pkg in cmake ninja-build g++ binutils libgtest-dev libbenchmark-dev liblapack-dev libblas-dev; do
  have_pkg "$pkg" || need+=("$pkg")
done
# clang with the libFuzzer runtime of its own version builds the fuzz drivers;
# where they cannot be installed, the fuzz runs are skipped (MSP_REQUIRE_FUZZ=1
# makes that an error) and everything else goes on.
. scripts/clang.sh
mapfile -t clangs < <(clang_candidates)
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
updated=""
install() {
  [ -n "$updated" ] || { $SUDO apt-get update -qq; updated=1; }
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "$@"
}
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  install "${need[@]}"
fi
if [ ${#clangs[@]} -eq 0 ]; then
  echo "Installing: clang"
  install clang || echo "Could not install clang: the fuzz runs will be skipped"
  mapfile -t clangs < <(clang_candidates)
fi
if [ ${#clangs[@]} -gt 0 ] && command -v "${clangs[0]}" >/dev/null 2>&1; then
  runtime="libclang-rt-$(clang_major "${clangs[0]}")-dev"
  if ! have_pkg "$runtime"; then
    echo "Installing: $runtime"
    install "$runtime" || echo "Could not install $runtime: the fuzz runs will be skipped"
  fi
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMSP_BUILD_TESTS=ON >/dev/null
cmake --build build -j"${MSP_JOBS:-$(nproc)}"
