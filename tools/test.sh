#!/usr/bin/env bash
# Sets up, builds and runs every test with one ctest call: the unit tests on
# both SDL 1.2 stacks (classic, the system's SDL 1.2.15, and compat,
# sdl12-compat over SDL2 first on the library path of the processes under
# test only) and once for those that do not depend on the stack; the same
# under AddressSanitizer and UndefinedBehaviorSanitizer; every real-window
# script tests/e2e/*_test.sh (the web test plays the browser build in
# headless chromium); the window test on the sanitizer build; a short fuzz
# run. tests/CMakeLists.txt registers them, with their labels
# (unit, asan, e2e, fuzz; classic, compat, none) and time limits.
# Fails when anything fails; ends with a line "N passed, N failed".
# TARVELIN_JOBS caps the parallel jobs of the builds and of ctest.
#   bash tools/test.sh                     # everything
#   bash tools/test.sh -L e2e              # extra arguments go to ctest
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${TARVELIN_JOBS:-$(nproc)}"
started=$(date +%s)

trap 'echo "tools/test.sh: FAILED: $BASH_COMMAND (line $LINENO)" >&2' ERR

echo "=== set-up"
bash tools/setup.sh test

source tests/e2e/lib.sh
e2e_compat_libdir >/dev/null || {
  echo "tools/test.sh: the compatibility library (libsdl1.2-compat) is not installed" >&2
  exit 1
}

logs="$(mktemp -d "${TMPDIR:-/tmp}/tarvelin-test-XXXXXX")"
trap 'rm -rf "$logs"' EXIT

# --- The builds, at the same time: the normal one, whose ctest runs the
# sanitizer one's tests too, the sanitizer one, the fuzz targets, the
# Debian package (which the install test unpacks) and the page for the
# browser (which the web test walks).
echo "=== build (build/, build-asan/, build-fuzz/, build-package/, build-web/)"
build_normal() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELIN_TESTS=ON -DTARVELIN_BENCH=ON \
    -DTARVELIN_WERROR=ON -DTARVELIN_SANITIZER_BUILD="$root/build-asan" &&
    cmake --build build -j"$jobs"
}
build_asan() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELIN_SANITIZE=ON -DTARVELIN_BENCH=OFF \
    -DTARVELIN_WERROR=ON &&
    cmake --build build-asan -j"$jobs"
}
build_fuzz() {
  TARVELIN_JOBS="$jobs" bash tools/fuzz.sh build
}
build_package() {
  bash tools/package.sh "$root/build-package" >"$logs/package.path"
}
build_web() {
  TARVELIN_JOBS="$jobs" bash tools/web.sh
}
t0=$(date +%s)
builds=(normal asan fuzz package web)
pids=()
for b in "${builds[@]}"; do
  (
    "build_$b" >"$logs/build-$b.log" 2>&1 </dev/null
    code=$?
    echo "$(($(date +%s) - t0))" >"$logs/build-$b.seconds"
    exit "$code"
  ) &
  pids+=($!)
done
build_failed=0
took=()
for i in "${!builds[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "=== build ${builds[$i]} FAILED:" >&2
    tail -n 60 "$logs/build-${builds[$i]}.log" >&2
    build_failed=1
  fi
  took+=("${builds[$i]} $(cat "$logs/build-${builds[$i]}.seconds" 2>/dev/null || echo "?") s")
done
[ "$build_failed" -eq 0 ] || exit 1
export TARVELIN_DEB
TARVELIN_DEB="$(tail -n 1 "$logs/package.path")"
echo "=== built in $(($(date +%s) - t0)) s (each done after: $(IFS=,; echo "${took[*]}" | sed 's/,/, /g'))"

# --- Every test. The real-window scripts mostly wait for the game and the X
# server, so ctest runs more tests at once than there are cores.
echo "=== ctest"
set +o pipefail
ctest --test-dir build -j"$((jobs * 2))" --output-on-failure --timeout 1800 --no-tests=error "$@" \
  2>&1 | tee "$logs/ctest.log"
code=${PIPESTATUS[0]}
set -o pipefail

# ctest's own count: "N% tests passed, F tests failed out of T".
read -r failed total < <(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' \
  "$logs/ctest.log" | tail -n 1) || true
if [ -z "${total:-}" ]; then
  echo "tools/test.sh: ctest gave no count (exit code $code)" >&2
  failed=1 total=1
elif [ "$code" -ne 0 ] && [ "$failed" -eq 0 ]; then
  failed=1
fi
echo
echo "=== $(($(date +%s) - started)) s in all"
echo "$((total - failed)) passed, $failed failed"
if [ "$code" -ne 0 ] || [ "$failed" -ne 0 ]; then
  exit 1
fi
