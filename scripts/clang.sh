# Sourced by setup.sh and sanitize.sh. The clang++ compilers on PATH that could
# build the fuzz drivers: the default one first, then the versioned ones, newest
# first. MSP_FUZZ_CXX names the one to use instead.
clang_candidates() {
  if [ -n "${MSP_FUZZ_CXX:-}" ]; then
    echo "$MSP_FUZZ_CXX"
    return 0
  fi
  if command -v clang++ >/dev/null 2>&1; then echo clang++; fi
  compgen -c clang++- | grep -E '^clang\+\+-[0-9]+$' | sort -u -t- -k2,2nr || true
}

# The major version of a clang compiler, e.g. 14.
clang_major() { "$1" -dumpversion 2>/dev/null | cut -d. -f1; }
