#!/usr/bin/env bash
# Measures what the docs quote and writes it into docs/MEASUREMENTS.md with
# the date and the machine: the benchmarks (tools/bench.sh, the run pinned to
# one core), then how much of a core the game takes on the menu and on the
# playing screen left alone, on both SDL 1.2 stacks (tools/measure/idle.sh).
# The new run goes on top; the runs before it stay below as they were.
#   bash tools/measure.sh                 # pinned to core 0
#   BENCH_CPU=3 bash tools/measure.sh     # to core 3
#   IDLE_SECONDS=20 IDLE_RUNS=3           # the idle figures' length (defaults)
# Takes some minutes; the machine's other work shows in its figures, so the
# load average at the start and at the end is written beside them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cpu="${BENCH_CPU:-0}"
idle_seconds="${IDLE_SECONDS:-20}"
idle_runs="${IDLE_RUNS:-3}"
out="$root/docs/MEASUREMENTS.md"

bash tools/setup.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tarvelin -j"${TARVELIN_JOBS:-$(nproc)}" >/dev/null

work="$(mktemp -d "${TMPDIR:-/tmp}/tarvelin-measure-XXXXXX")"
trap 'rm -rf "$work"' EXIT

load() { cut -d ' ' -f 1-3 /proc/loadavg; }
started="$(date -u '+%Y-%m-%d %H:%M UTC')"
load_start="$(load)"

echo "=== benchmarks on core $cpu"
BENCH_CPU="$cpu" bash tools/bench.sh | tee "$work/bench.log"
echo "=== idle on core $cpu, classic"
CORE="$cpu" TARVELIN_SDL_STACK=classic bash tools/measure/idle.sh build/tarvelin "$idle_seconds" "$idle_runs" |
  tee "$work/idle-classic.log"
echo "=== idle on core $cpu, compat"
CORE="$cpu" TARVELIN_SDL_STACK=compat bash tools/measure/idle.sh build/tarvelin "$idle_seconds" "$idle_runs" |
  tee "$work/idle-compat.log"
load_end="$(load)"

# The summaries the benchmark prints after Google Benchmark's own table.
summary() { sed -n '/^Figures against their targets/,$p' "$work/bench.log"; }
spread() { sed -n '/^--- /,$p' "$1" | tail -n +2; }
model="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"

{
  echo "# Measurements"
  echo
  echo "Written by \`bash tools/measure.sh\`: each run on top, the earlier ones below"
  echo "it as they were measured. The benchmarks build in Release and run pinned to"
  echo "one core; each figure is given against its target and, where there is one,"
  echo "against the old form measured in the same run. A shared machine's other"
  echo "work shows in the figures: the load average is given with each run."
  echo
  echo "## $started"
  echo
  echo "- machine: \`$(uname -a)\`"
  echo "- CPU: $model, $(nproc --all) cores; the run pinned to core $cpu"
  echo "- load average (1, 5, 15 min): $load_start at the start, $load_end at the end"
  echo "- commit: $(git rev-parse --short HEAD 2>/dev/null || echo unknown)$(git diff --quiet HEAD 2>/dev/null || echo ', with changes')"
  echo
  echo "Benchmarks (\`BENCH_CPU=$cpu bash tools/bench.sh\`):"
  echo
  echo '```'
  summary
  echo
  echo "Still pictures onto the window, in each format (Google Benchmark's lines):"
  grep '^BM_StillPictureFormat' "$work/bench.log" || true
  echo '```'
  echo
  echo "Share of a core, the real game under Xvfb, $idle_runs runs of $idle_seconds s"
  echo "(\`CORE=$cpu bash tools/measure/idle.sh build/tarvelin $idle_seconds $idle_runs\`):"
  echo
  echo '```'
  echo "classic SDL 1.2.15"
  spread "$work/idle-classic.log"
  echo "compatibility library over SDL2 (TARVELIN_SDL_STACK=compat)"
  spread "$work/idle-compat.log"
  echo '```'
  echo
  # The earlier runs: everything from the first run's heading on.
  [ ! -f "$out" ] || awk 'seen || /^## / { seen = 1; print }' "$out"
} >"$work/MEASUREMENTS.md"
mv "$work/MEASUREMENTS.md" "$out"
echo "=== written: docs/MEASUREMENTS.md"
