#!/usr/bin/env bash
# Builds tarvesta-bench (RelWithDebInfo) and runs every benchmark as the README's figures were measured:
# each figure the median of a few repetitions, with the load before and after, then the start-up on 10,000
# players once more in a process of its own, for the whole program's peak memory.
#
#   bash tools/bench.sh [--benchmark_filter=REGEX] [other tarvesta-bench options]
#
# BUILD_DIR (build), MIN_TIME (0.5 seconds a figure) and REPETITIONS (3) change the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVESTA_GUI=ON -DTARVESTA_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target tarvesta-bench
bench="$build/bench/tarvesta-bench"

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)"
echo "Before: $(uptime)"
"$bench" --benchmark_min_time="${MIN_TIME:-0.5}" --benchmark_repetitions="${REPETITIONS:-3}" \
    --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true \
    --benchmark_counters_tabular=true "$@" | grep -v -E '_(mean|stddev|cv)( |$)'
echo "After: $(uptime)"

echo
echo "Start-up on 10,000 players in a process of its own (peak_MB: the whole program's peak):"
"$bench" --benchmark_filter='^BM_StartUp/players:10000/' --benchmark_counters_tabular=true | grep -E '^(BM_|-|Bench)'
