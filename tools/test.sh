#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit tests, the same under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the real-window tests
# under Xvfb. Fails when anything fails; ends with a line counting the suites.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="$(nproc)"
started=$(date +%s)

trap 'echo "tools/test.sh: FAILED: $BASH_COMMAND (line $LINENO)" >&2' ERR

passed=0
failed=0
failures=()

# suite NAME COMMAND...: runs one suite and counts it; a failing suite is
# reported but the others still run.
suite() {
  local name="$1" t0 code=0
  shift
  t0=$(date +%s)
  echo "=== $name"
  "$@" || code=$?
  if [ "$code" -eq 0 ]; then
    passed=$((passed + 1))
    echo "=== $name: passed ($(($(date +%s) - t0)) s)"
  else
    failed=$((failed + 1))
    failures+=("$name")
    echo "=== $name: FAILED with exit code $code ($(($(date +%s) - t0)) s)" >&2
  fi
}

echo "=== set-up"
bash tools/setup.sh

echo "=== build (build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELIN_TESTS=ON -DTARVELIN_BENCH=ON -DTARVELIN_WERROR=ON >/dev/null
cmake --build build -j"$jobs"

suite "unit tests" ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300

echo "=== build with sanitizers (build-asan/)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELIN_SANITIZE=ON -DTARVELIN_BENCH=OFF -DTARVELIN_WERROR=ON >/dev/null
cmake --build build-asan -j"$jobs"

# A sanitizer report ends the process with a non-zero code, so the test fails.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
suite "unit tests (ASan+UBSan)" ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 600

# The level and sprite description readers under libFuzzer (clang, ASan,
# UBSan): half a minute each on the seed corpus.
suite "fuzz (level and .spr readers)" bash tools/fuzz.sh 30

# Real-window tests: each script gets the game and the repository root and
# makes its own temporary directories and X display.
for script in tests/e2e/*_test.sh; do
  [ -e "$script" ] || continue
  suite "$(basename "$script" .sh)" timeout --kill-after=10 600 bash "$script" "$root/build/tarvelin" "$root"
done
# The window test once more on the sanitizer build: a real X display and
# real start-up and shut-down, where the unit tests use the dummy drivers.
suite "window_test (ASan+UBSan)" timeout --kill-after=10 600 bash tests/e2e/window_test.sh "$root/build-asan/tarvelin" "$root"

echo
echo "$passed passed, $failed failed ($(($(date +%s) - started)) s)"
if [ "$failed" -ne 0 ]; then
  echo "Failed: ${failures[*]}" >&2
  exit 1
fi
