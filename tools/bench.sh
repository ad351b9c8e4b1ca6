#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/) and runs them from the
# repository root. Extra arguments go to Google Benchmark, for example
#   bash tools/bench.sh --benchmark_filter=Flood
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTARVELIN_TESTS=ON -DTARVELIN_BENCH=ON >/dev/null
cmake --build build-bench --target tarvelin_bench -j"$(nproc)"
exec ./build-bench/bench/tarvelin_bench "$@"
