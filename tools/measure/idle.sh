#!/usr/bin/env bash
# How much of one core the game takes while nothing changes on screen: the
# real binary under a private Xvfb, measured from /proc/PID/stat (user plus
# system time of all its threads, the music's included) over a stretch of
# wall time, on the main menu and on the playing screen left without input.
#
#   bash tools/measure/idle.sh [BINARY] [SECONDS] [RUNS]
#
# BINARY defaults to build/tarvelin (built if missing), SECONDS to 20, RUNS to
# 3. CORE=n pins the game to core n with taskset; SHOTS=dir keeps a
# screenshot of each screen measured; TARVELIN_SDL_STACK=compat runs the game
# on the compatibility library (see tests/e2e/lib.sh). The game runs from the
# repository root (it reads data/ there) with SDL's dummy audio driver, which
# still mixes the music. Prints one line per run and screen, then the spread.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
bin="${1:-$root/build/tarvelin}"
seconds="${2:-20}"
runs="${3:-3}"
if [ ! -x "$bin" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target tarvelin -j"$(nproc)" >/dev/null
fi
for tool in Xvfb xdotool xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "tools/measure/idle.sh: $tool is missing (bash tools/setup.sh)" >&2; exit 1; }
done
# shellcheck source=../../tests/e2e/lib.sh
. "$root/tests/e2e/lib.sh"

game_pid=""
stop_game() {
  if [ -n "$game_pid" ]; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
  fi
}
trap 'stop_game; e2e_cleanup' EXIT
e2e_tmpdir
results="$E2E_TMP/results"
e2e_start_xvfb >/dev/null

ticks_per_second="$(getconf CLK_TCK)"

# cpu_ticks PID: user + system clock ticks of the process so far.
cpu_ticks() {
  # The command name in field 2 is in parentheses and may hold spaces.
  sed -e 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# measure LABEL: the share of a core over the next $seconds seconds; printed,
# and kept in $results as "LABEL<tab>PERCENT".
measure() {
  local label="$1" t0 t1 c0 c1 share
  if [ -n "${SHOTS:-}" ]; then
    mkdir -p "$SHOTS"
    e2e_screenshot "$SHOTS/$run-${label// /-}.png"
  fi
  c0="$(cpu_ticks "$game_pid")"
  t0="$(date +%s.%N)"
  sleep "$seconds"
  c1="$(cpu_ticks "$game_pid")"
  t1="$(date +%s.%N)"
  share="$(awk -v c="$((c1 - c0))" -v hz="$ticks_per_second" -v t0="$t0" -v t1="$t1" \
    'BEGIN { printf "%.1f", 100 * c / hz / (t1 - t0) }')"
  printf '%-16s %5s %% of a core over %s s\n' "$label" "$share" "$seconds"
  printf '%s\t%s\n' "$label" "$share" >>"$results"
}

pin=()
[ -n "${CORE:-}" ] && pin=(taskset -c "$CORE")

for run in $(seq 1 "$runs"); do
  (e2e_on_stack env SDL_AUDIODRIVER=dummy "${pin[@]}" "$bin") >"$E2E_TMP/game.log" 2>&1 &
  game_pid=$!
  window="$(e2e_wait_window '^Tarvelin$' 30)" || { echo "no game window" >&2; exit 1; }
  # No window manager: keys go to the window under the pointer.
  xdotool mousemove --window "$window" 400 560
  sleep 1
  e2e_key "$window" Escape # past the intro
  sleep 3                  # the menu has faded in
  measure "menu"
  xdotool mousemove --window "$window" 400 230 click 1 # Play
  sleep 2.5
  e2e_key "$window" space # past the story
  sleep 4                 # the game has faded in
  measure "playing screen"
  stop_game
done

echo "--- $runs runs of $seconds s: $bin"
for label in "menu" "playing screen"; do
  awk -F'\t' -v l="$label" '$1 == l { x = $2 + 0; if (n == 0 || x < lo) lo = x; if (n == 0 || x > hi) hi = x; s += x; n++ }
    END { if (n) printf "%-16s mean %5.1f %% of a core, from %.1f to %.1f %%\n", l, s / n, lo, hi }' "$results"
done
