#!/usr/bin/env bash
# The browser's frames beside the desktop's, in one run: builds the page
# (tools/web.sh) and the benchmarks, times a minute of level1 in headless
# chromium (tests/web/frames.py), then the desktop's level1 frame through the
# real main loop (the drawing benchmark), and the page's gzipped size.
#   bash tools/measure/web_frames.sh [SECONDS]
# BENCH_CPU pins the desktop benchmark to one core, as tools/bench.sh does.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
seconds="${1:-60}"
bash tools/web.sh >/dev/null
source tests/e2e/lib.sh
e2e_menu_buttons "$root"
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d ' ' -f 1-3 /proc/loadavg)"
/usr/bin/python3 tests/web/frames.py build-web/site $play_at "$seconds"
bash tools/bench.sh --benchmark_filter='SoftwareFloor|BM_Level1Frame/' 2>/dev/null |
  grep -E 'level1 frame|software floor' | sed 's/^ */desktop: /'
total=0
for f in tarvelin.wasm tarvelin.js tarvelin.data; do
  z=$(gzip -9c "build-web/site/$f" | wc -c)
  total=$((total + z))
  echo "size: $f $(stat -c %s "build-web/site/$f") bytes, $z gzipped"
done
echo "size: $total bytes gzipped in all (target under 2.5 MB)"
