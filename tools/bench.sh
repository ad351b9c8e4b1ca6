#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/) and runs them from the
# repository root. Extra arguments go to Google Benchmark, for example
#   bash tools/bench.sh --benchmark_filter=Flood
# On a shared machine pin the run (not the build) to one core with BENCH_CPU
# and run it several times:
#   BENCH_CPU=3 bash tools/bench.sh
# The summary at the end gives each figure, its target and the same figure
# measured with the old route search in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTARVELIN_TESTS=ON -DTARVELIN_BENCH=ON >/dev/null
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8
cmake --build build-bench --target tarvelin_bench -j"$jobs"
if [ -n "${BENCH_CPU:-}" ]; then
  exec taskset -c "$BENCH_CPU" ./build-bench/bench/tarvelin_bench "$@"
fi
exec ./build-bench/bench/tarvelin_bench "$@"
