#!/usr/bin/env bash
# Plays level1 with the scripted person of tests/scenarios, headless (SDL's
# dummy drivers) and on simulated time, so a 20-minute game takes seconds:
#
#   bash tools/playtest.sh PACE_MS AIM_MS [GROUP]
#
# PACE_MS is the least time between two orders, AIM_MS the time it takes to
# aim each click, GROUP the most electrons it drags a box round for one order
# (default 6; 1 orders them one at a time). PASSIVE=1 makes it a person who
# never attacks; TRACE=1 prints its every order. Ends with one line:
# "won in M:SS" or "lost in M:SS", the game time from the first frame of play.
#
# Uses build/ (BUILD_DIR=dir for another) as it is configured, building the
# test binary there; with no build there it configures one with the tests.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: bash tools/playtest.sh PACE_MS AIM_MS [GROUP]" >&2
  exit 2
fi
for n in "$@"; do
  [[ "$n" =~ ^[0-9]+$ ]] || { echo "tools/playtest.sh: '$n' is not a whole number of milliseconds" >&2; exit 2; }
done
build="${BUILD_DIR:-build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELIN_TESTS=ON -DTARVELIN_BENCH=OFF >&2
fi
cmake --build "$build" -j"$(nproc)" --target tarvelin_tests >&2

env=(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TARVELIN_PERSON_PACE="$1" TARVELIN_PERSON_AIM="$2"
  TARVELIN_PERSON_GROUP="${3:-6}")
[ -z "${PASSIVE:-}" ] || env+=(TARVELIN_PERSON_PASSIVE=1)
[ -z "${TRACE:-}" ] || env+=(TARVELIN_PERSON_TRACE=1)
out="$(env "${env[@]}" "$build/tests/tarvelin_tests" --gtest_also_run_disabled_tests \
  --gtest_filter='ScriptedPerson.DISABLED_PlaysAtTheGivenPace')"
[ -z "${TRACE:-}" ] || grep -E '^(\[ person [^]]|  )' <<<"$out" || true
figures="$(grep '^\[ person \] ' <<<"$out" | tail -n 1 | sed 's/^\[ person \] //')"
if [ -z "$figures" ]; then
  echo "$out" >&2
  echo "tools/playtest.sh: the game did not run" >&2
  exit 1
fi
echo "$figures"
# "won in 10 min 18 s (618496 ms) ..." -> "won in 10:18"
result="${figures%% *}"
ms="$(sed -E 's/^[^(]*\(([0-9]+) ms\).*/\1/' <<<"$figures")"
printf '%s in %d:%02d\n' "$result" $((ms / 60000)) $((ms / 1000 % 60))
[ "$result" = won ] || [ "$result" = lost ]
