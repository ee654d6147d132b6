#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer, UndefinedBehaviorSanitizer) in
# fuzz-build and runs each one for the given number of seconds (default 600) over a scratch copy
# of its seed corpus; the corpus in the repository is never written. Exits non-zero when any
# target finds something; the input that did it stays in fuzz-build/fuzz-runs/<target>/findings.
set -euo pipefail
cd "$(dirname "$0")"
seconds=${1:-600}
./scripts/setup.sh

build=fuzz-build
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFUZZ=ON -DPOSTPICS_GUI=OFF -DPOSTPICS_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target fuzzers

# Album answers are whole JSON pages; everything else is a name, a header block or a short text.
declare -A max_len=([album_answer_fuzzer]=65536)
export UBSAN_OPTIONS=print_stacktrace=1

failed=()
for source in fuzz/*_fuzzer.cpp; do
  target=$(basename "$source" .cpp)
  work="$build/fuzz-runs/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/findings"
  cp "fuzz/corpus/$target"/* "$work/corpus/"
  options=(-max_total_time="$seconds" -max_len="${max_len[$target]:-4096}" -rss_limit_mb=2048 -timeout=10
           -artifact_prefix="$work/findings/" -print_final_stats=1)
  if [ -f "fuzz/$target.dict" ]; then options+=(-dict="fuzz/$target.dict"); fi

  echo "== $target: $seconds s"
  if "$build/fuzz/$target" "${options[@]}" "$work/corpus" >"$work/log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/log" || true
  else
    failed+=("$target")
    tail -n 60 "$work/log"
    echo "!! $target found something: $work/findings"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found problems in: ${failed[*]}" >&2
  exit 1
fi
echo "No fuzz target found anything."
