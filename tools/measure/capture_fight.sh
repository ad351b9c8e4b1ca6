#!/bin/bash
# The mix of a whole scripted game on level1, heaviest fight included: a
# scripted player of the scenario tests (by default the person who sees
# only the map view, the quick hand: one order per 1.5 s) plays at the speed of the wall clock
# (TARVELIN_REAL_TIME) while SDL's disk audio driver writes the mixed stream
# (signed 16-bit stereo, 22050 Hz). Takes as long as the game: minutes.
#
#   bash tools/measure/capture_fight.sh [OUT_DIR] [GTEST_FILTER]
#
# TARVELIN_TESTS (default build/tests/tarvelin_tests). Writes
# OUT_DIR/capture.raw and OUT_DIR/figures.txt: peak, clipped samples and RMS
# of the whole run and of its loudest 10 s.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
tests="$(realpath "${TARVELIN_TESTS:-$root/build/tests/tarvelin_tests}")"
out="${1:-$(mktemp -d "${TMPDIR:-/tmp}/tarvelin-fight-XXXXXX")}"
filter="${2:-ScriptedPerson.QuickWinsInFiveToTwelveMinutes}"
[ -x "$tests" ] || { echo "no test binary at $tests (build with -DTARVELIN_TESTS=ON)" >&2; exit 1; }
mkdir -p "$out"
out="$(realpath "$out")"

# SDL 1.2's disk driver waits this long after each 1024-sample buffer
# (46.4 ms at 22050 Hz).
TARVELIN_REAL_TIME=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/capture.raw" \
  SDL_DISKAUDIODELAY=46 "$tests" --gtest_filter="$filter" >"$out/test.txt" 2>&1 ||
  { tail -n 20 "$out/test.txt" >&2; exit 1; }
grep -h -E "^\[ (playthrough|person) \]" "$out/test.txt" || true

/usr/bin/python3 - "$out/capture.raw" >"$out/figures.txt" <<'EOF'
import sys
import numpy as np
x = np.fromfile(sys.argv[1], dtype="<i2").astype(np.int64)


def line(name, s):
    peak = int(np.max(np.abs(s)))
    clipped = int(np.sum((s >= 32767) | (s <= -32768)))
    rms = np.sqrt(np.mean(s.astype(float) ** 2))
    db = lambda v: 20 * np.log10(max(v, 1) / 32768.0)
    print(f"{name:28s} peak {peak:5d} ({db(peak):+6.1f} dBFS)  clipped samples {clipped:5d}  "
          f"RMS {db(rms):6.1f} dBFS")


w = 10 * 44100
sq = np.concatenate([[0], np.cumsum(x.astype(float) ** 2)])
i = int(np.argmax(sq[w:] - sq[:-w])) // 2 * 2 if len(x) > w else 0
line(f"whole run ({len(x) / 44100:.0f} s)", x)
line(f"loudest 10 s (from {i / 44100:.0f} s)", x[i:i + w])
EOF
cat "$out/figures.txt"
echo "capture in $out"
