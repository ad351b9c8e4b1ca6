#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan, UBSan) in build-fuzz/ and runs
# each on its seed corpus for SECONDS (default 30). New inputs go to a scratch
# corpus, so fuzz/corpus/ stays the small readable seed set; a crash leaves its
# input in the scratch directory, whose path is printed; it replays with
# ./build-fuzz/fuzz/level_fuzz FILE (or spr_fuzz), FILE an absolute path.
#   bash tools/fuzz.sh          # a short run of each target, as the test command does
#   bash tools/fuzz.sh 3600     # an hour each
#   bash tools/fuzz.sh build    # only builds them (TARVELIN_JOBS caps the jobs)
# An input that runs longer than FUZZ_TIMEOUT seconds (default 10) counts as
# a hang and fails the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
seconds="${1:-30}"
case "$seconds" in
  build) ;;
  '' | *[!0-9]*) echo "usage: bash tools/fuzz.sh [SECONDS | build]" >&2; exit 2 ;;
esac

for tool in clang clang++; do
  command -v "$tool" >/dev/null || { echo "tools/fuzz.sh: $tool missing; run bash tools/setup.sh" >&2; exit 1; }
done

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVELIN_FUZZ=ON -DTARVELIN_TESTS=OFF -DTARVELIN_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"${TARVELIN_JOBS:-$(nproc)}" --target level_fuzz spr_fuzz >/dev/null
[ "$seconds" != build ] || exit 0

scratch="$(mktemp -d "${TMPDIR:-/tmp}/tarvelin-fuzz-XXXXXX")"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"

status=0
for name in level spr; do
  mkdir -p "$scratch/$name"
  echo "--- ${name}_fuzz for $seconds s"
  # Paths are absolute: the targets work in a scratch directory of their own,
  # made under TMPDIR, so it goes with ours.
  # A level announcing more cells than its file holds must fail at once, so
  # the memory limit is part of the check.
  if ! TMPDIR="$scratch" ./build-fuzz/fuzz/${name}_fuzz -max_total_time="$seconds" -max_len=4096 \
      -rss_limit_mb=1024 -malloc_limit_mb=128 -timeout="${FUZZ_TIMEOUT:-10}" -print_final_stats=1 \
      -dict="$root/fuzz/$name.dict" -artifact_prefix="$scratch/$name-" \
      "$scratch/$name" "$root/fuzz/corpus/$name" >"$scratch/$name.log" 2>&1; then
    status=1
    tail -n 60 "$scratch/$name.log" >&2
    echo "--- ${name}_fuzz FAILED; inputs and log kept in $scratch" >&2
  else
    grep -E "^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb|new_units_added)" \
      "$scratch/$name.log" || true
    grep -E "^#[0-9]+" "$scratch/$name.log" | tail -n 1 || true
  fi
done

if [ "$status" -eq 0 ]; then
  rm -rf "$scratch"
fi
exit "$status"
