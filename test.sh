#!/usr/bin/env bash
# Installs what is needed, builds from scratch and runs the whole test suite twice:
# once as built for users, once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  rm -rf "$dir"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

run_suite build-test
# ASan's memmem check reads the whole rest of the haystack on every call, which turns the page
# search (one memmem per candidate) quadratic: minutes for the 10 MB page test instead of
# milliseconds. Every other access stays checked.
ASAN_OPTIONS=detect_leaks=1:intercept_memmem=0 UBSAN_OPTIONS=print_stacktrace=1 run_suite build-asan -DASAN=ON
echo "All tests passed."
