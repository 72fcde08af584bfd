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
# clang with its libFuzzer runtime builds the fuzz drivers; where it cannot be
# installed, the fuzz runs are skipped and everything else goes on.
optional=()
for pkg in clang libclang-rt-14-dev; do
  have_pkg "$pkg" || optional+=("$pkg")
done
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
if [ ${#optional[@]} -gt 0 ]; then
  echo "Installing: ${optional[*]}"
  install "${optional[@]}" || echo "Could not install ${optional[*]}: the fuzz runs will be skipped"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"${MSP_JOBS:-$(nproc)}"
