#!/usr/bin/env bash
# Installs what is needed, builds the benchmarks in Release and runs them: the text and script
# micro-benchmarks (Google Benchmark), then the end-to-end cases against the local forum.
# Arguments go to the end-to-end program, e.g. ./bench.sh --runs 7 or ./bench.sh --only longlink;
# with --only the micro-benchmarks run only when it names them: ./bench.sh --only text.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

cmake -S . -B bench-build -DCMAKE_BUILD_TYPE=Release -DPOSTPICS_BENCH=ON -DPOSTPICS_TESTS=OFF
cmake --build bench-build -j "$(nproc)" --target postpics_text_bench postpics_end_to_end_bench

only=""
arguments=("$@")
for ((i = 0; i + 1 < ${#arguments[@]}; i++)); do
  if [ "${arguments[i]}" = "--only" ]; then only=${arguments[i + 1]}; fi
done

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), load $(cut -d' ' -f1-3 /proc/loadavg), $(date -u '+%Y-%m-%d %H:%M UTC')"
if [ -z "$only" ] || [ "$only" = "text" ]; then
  bench-build/bench/postpics_text_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
fi
if [ "$only" != "text" ]; then
  QT_QPA_PLATFORM=offscreen bench-build/bench/postpics_end_to_end_bench "$@"
fi
echo "Load at the end: $(cut -d' ' -f1-3 /proc/loadavg), $(date -u '+%Y-%m-%d %H:%M UTC')"
