#!/usr/bin/env bash
# Sets up what building and playing need, builds the game and starts it from
# the repository root, where data/ lives.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash tools/setup.sh play
# A build directory the test command made keeps its options (and has the test
# libraries it needs); a new one builds the game alone.
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build >/dev/null
else
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELIN_TESTS=OFF -DTARVELIN_BENCH=OFF >/dev/null
fi
cmake --build build -j"$(nproc)" --target tarvelin
exec ./build/tarvelin "$@"
