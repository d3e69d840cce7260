#!/usr/bin/env bash
# Configures and builds Tarvesta into build/ (the program, tarvesta-pool, the tests and the benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVESTA_BENCHMARKS=ON >/dev/null
cmake --build build
