#!/usr/bin/env bash
# Sets up, builds and runs every test on both SDL 1.2 stacks: classic (the
# system's SDL 1.2.15) and compat (sdl12-compat over SDL2, first on the
# library path of the processes under test only). The suites: the unit tests,
# the same under AddressSanitizer and UndefinedBehaviorSanitizer, every
# real-window script tests/e2e/*_test.sh, and the window test on the
# sanitizer build. Suites run at the same time (each e2e script on its own X
# display, in its own temporary directory), each into its own log, printed
# when it ends. Fails when anything fails; ends with a line counting the
# suites. TARVELIN_JOBS caps the parallel jobs of the builds and of ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${TARVELIN_JOBS:-$(nproc)}"
started=$(date +%s)

trap 'echo "tools/test.sh: FAILED: $BASH_COMMAND (line $LINENO)" >&2' ERR

echo "=== set-up"
bash tools/setup.sh test

source tests/e2e/lib.sh
compat_dir="$(e2e_compat_libdir)" || {
  echo "tools/test.sh: the compatibility library (libsdl1.2-compat) is not installed" >&2
  exit 1
}
stacks=(classic compat)

logs="$(mktemp -d "${TMPDIR:-/tmp}/tarvelin-test-XXXXXX")"
# Each suite runs in its own process group, so that an interrupted run stops
# everything it started and nothing else.
stop_all() {
  local f
  for f in "$logs"/*.pgid; do
    [ -e "$f" ] && kill -TERM -- "-$(cat "$f")" 2>/dev/null || true
  done
}
trap 'rm -rf "$logs"' EXIT
trap 'stop_all; exit 130' INT
trap 'stop_all; exit 143' TERM

# --- Builds: the normal one, the sanitizer one and the Debian package (which
# the install test unpacks) at the same time.
echo "=== build (build/, build-asan/, build-package/)"
build_normal() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELIN_TESTS=ON -DTARVELIN_BENCH=ON -DTARVELIN_WERROR=ON &&
    cmake --build build -j"$jobs"
}
build_asan() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELIN_SANITIZE=ON -DTARVELIN_BENCH=OFF -DTARVELIN_WERROR=ON &&
    cmake --build build-asan -j"$jobs"
}
build_package() {
  bash tools/package.sh "$root/build-package" >"$logs/package.path"
}
t0=$(date +%s)
build_pids=()
for b in normal asan package; do
  "build_$b" >"$logs/build-$b.log" 2>&1 </dev/null &
  build_pids+=($!)
done
build_failed=0
i=0
for b in normal asan package; do
  if ! wait "${build_pids[$i]}"; then
    echo "=== build $b FAILED:" >&2
    tail -n 60 "$logs/build-$b.log" >&2
    build_failed=1
  fi
  i=$((i + 1))
done
[ "$build_failed" -eq 0 ] || exit 1
export TARVELIN_DEB
TARVELIN_DEB="$(tail -n 1 "$logs/package.path")"
echo "=== built in $(($(date +%s) - t0)) s"

# --- The suites.
# A sanitizer report ends the process with a non-zero code, so the test fails.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"

names=()
pids=()
# suite NAME COMMAND...: starts the suite in the background; its output and
# its result (exit code, seconds) go to files named by its number.
suite() {
  local name="$1" n=${#names[@]}
  shift
  names+=("$name")
  (
    t0=$(date +%s)
    code=0
    setsid "$@" >"$logs/$n.log" 2>&1 </dev/null &
    echo "$!" >"$logs/$n.pgid"
    wait "$!" || code=$?
    echo "$code $(($(date +%s) - t0))" >"$logs/$n.result"
  ) &
  pids+=($!)
}

# The time limits only catch a hung suite: generous, since a test never fails
# because the machine is slow (on 2 cores the heaviest unit tests take many
# minutes).
# The unit tests on a stack: the library path of the test processes, and the
# name of the stack, which the tests check the loaded SDL against.
for stack in "${stacks[@]}"; do
  stack_env=(TARVELIN_SDL_STACK="$stack")
  [ "$stack" = classic ] || stack_env+=(LD_LIBRARY_PATH="$compat_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}")
  suite "unit tests [$stack]" env "${stack_env[@]}" \
    ctest --test-dir build --output-on-failure -j"$jobs" --timeout 1800
  suite "unit tests (ASan+UBSan) [$stack]" env "${stack_env[@]}" \
    ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 1800
done

# The level and sprite description readers under libFuzzer (clang, ASan,
# UBSan): half a minute each on the seed corpus.
# A busy machine can stall one input's file writes for seconds (seen on 2
# cores: 10 s inside fseek), so a hang here means minutes, not seconds.
suite "fuzz (level and .spr readers)" env FUZZ_TIMEOUT=120 bash tools/fuzz.sh 30

# Real-window tests: each script gets the game and the repository root and
# makes its own temporary directory and X display; TARVELIN_SDL_STACK tells
# it the stack, which tests/e2e/lib.sh puts the game on.
for script in tests/e2e/*_test.sh; do
  [ -e "$script" ] || continue
  for stack in "${stacks[@]}"; do
    suite "$(basename "$script" .sh) [$stack]" env TARVELIN_SDL_STACK="$stack" \
      timeout --kill-after=10 1800 bash "$script" "$root/build/tarvelin" "$root"
  done
done
# The window test once more on the sanitizer build: a real X display and
# real start-up and shut-down, where the unit tests use the dummy drivers.
# On compat, SDL2 loads Mesa's software GL driver on Xvfb and unloads it at
# quit while blocks it allocated are still held by its own globals, which
# LeakSanitizer then reports as leaks of an unknown module. Preloaded, the
# driver stays mapped to the end and nothing is reported.
dri="$(dirname "$compat_dir")/dri/swrast_dri.so"
for stack in "${stacks[@]}"; do
  preload=()
  [ "$stack" = classic ] || [ ! -e "$dri" ] || preload=(E2E_GAME_PRELOAD="$dri")
  suite "window_test (ASan+UBSan) [$stack]" env TARVELIN_SDL_STACK="$stack" "${preload[@]}" \
    timeout --kill-after=10 1800 bash tests/e2e/window_test.sh "$root/build-asan/tarvelin" "$root"
done

# Each suite's output as it ends, then one line per suite.
running=("${pids[@]}")
while [ ${#running[@]} -gt 0 ]; do
  done_pid=""
  wait -n -p done_pid "${running[@]}" || true
  left=()
  for pid in "${running[@]}"; do [ "$pid" = "$done_pid" ] || left+=("$pid"); done
  running=("${left[@]}")
  for n in "${!pids[@]}"; do
    [ "${pids[$n]}" = "$done_pid" ] || continue
    read -r code seconds <"$logs/$n.result"
    echo "=== ${names[$n]} (exit code $code, $seconds s)"
    cat "$logs/$n.log"
  done
done

passed=0
failed=0
failures=()
echo
for n in "${!names[@]}"; do
  read -r code seconds <"$logs/$n.result"
  # ctest's own count, or an e2e script's last line, says what ran.
  detail="$(grep -E '^[0-9]+% tests passed|checks passed|test passed' "$logs/$n.log" | tail -n 1 | sed 's/^ *//' || true)"
  if [ "$code" -eq 0 ]; then
    passed=$((passed + 1))
    printf '  passed  %-36s %4s s  %s\n' "${names[$n]}" "$seconds" "$detail"
  else
    failed=$((failed + 1))
    failures+=("${names[$n]}")
    printf '  FAILED  %-36s %4s s  exit code %s\n' "${names[$n]}" "$seconds" "$code"
  fi
done
echo
echo "$passed passed, $failed failed ($(($(date +%s) - started)) s)"
if [ "$failed" -ne 0 ]; then
  printf 'Failed: %s\n' "${failures[@]}" >&2
  exit 1
fi
