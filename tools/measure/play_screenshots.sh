#!/bin/bash
# The README's screenshots of play on level1, taken from the real game under
# a private Xvfb and driven with xdotool:
#   play_selection.png      the first electron selected, sent to the nearest mine
#   play_markers.png        the order markers as they land: move on open
#                           board, gather on a mine, move on the MCU, attack
#                           on an oxygen
#   play_power_preview.png  power mode: the placement preview beside the MCU
#   play_fight.png          five electrons against the oxygens nearest the start
#                           (placed there on a copy of the level)
#   play_refused.png        power mode: a click on the MCU refused, its sign
#                           over the tile, and the dimmed Electron button
#   menu_lit.png            the main menu with the pointer on Play
#   play_group.png          six electrons by the first, dragged into a group
#                           and sent off together (placed on a copy of the level)
#   play_paused.png         the same group arrived, the game paused
# The other screens come from tests/e2e/full_game_test.sh with SCREENSHOT_DIR.
#
#   bash tools/measure/play_screenshots.sh [OUT_DIR]   (default docs/screenshots)
#
# TARVELIN_BIN (default build/tarvelin), TARVELIN_SDL_STACK (classic or compat).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=../../tests/e2e/lib.sh
. "$root/tests/e2e/lib.sh"
bin="$(realpath "${TARVELIN_BIN:-$root/build/tarvelin}")"
out="$(realpath -m "${1:-$root/docs/screenshots}")"
[ -x "$bin" ] || e2e_fail "no game at $bin (build it first)"
mkdir -p "$out"
stack_env=()
[ "${TARVELIN_SDL_STACK:-classic}" = compat ] &&
  stack_env=(LD_LIBRARY_PATH=/usr/lib/x86_64-linux-gnu/sdl12-compat)

e2e_tmpdir
game_pid=""
stop_game() {
  if [ -n "$game_pid" ] && e2e_alive "$game_pid"; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  game_pid=""
}
trap 'stop_game; e2e_cleanup' EXIT
e2e_start_xvfb

# Level cells as "code x y".
objects() {
  awk 'NR == 1 { w = $1; next }
       { for (i = 1; i <= NF; i++) { if ($i !~ /^[-+0-9]/) print $i, n % w, int(n / w); n++ } }' "$1"
}
# The nearest object of a kind to (x, y) inside the first view (tiles 0-17).
nearest() {
  objects "$1" | awk -v k="$2" -v x="$3" -v y="$4" \
    '$1 == k && $2 < 18 && $3 < 18 { d = ($2 - x) ^ 2 + ($3 - y) ^ 2
                                     if (best == "" || d < best) { best = d; at = $2 " " $3 } }
     END { print at }'
}

tile() { echo $(($1 * 32 + 16)) $(($2 * 32 + 16)); }
left() { xdotool mousemove --window "$window" $(tile "$1" "$2") click 1; }
right() { xdotool mousemove --window "$window" $(tile "$1" "$2") click 3; }
shot() { e2e_screenshot "$E2E_TMP/full.png"; e2e_crop "$E2E_TMP/full.png" "$out/$1.png" "$geometry"; }

# Starts the game in the folder $1 (holding data/) and plays up to the first
# frame of play; with a second argument, shoots the menu with Play lit.
start_game() {
  (cd "$1" && exec env "${stack_env[@]}" SDL_AUDIODRIVER=dummy "$bin" >"$E2E_TMP/stdout.txt" 2>&1) &
  game_pid=$!
  window="$(e2e_wait_window Tarvelin 20)" || e2e_fail "no game window"
  geometry="$(e2e_window_geometry "$window")"
  sleep 2.5
  xdotool mousemove --window "$window" 400 300 key Escape
  sleep 2.5
  xdotool mousemove --window "$window" 300 220
  if [ -n "${2:-}" ]; then
    sleep 0.5
    shot menu_lit
  fi
  xdotool click 1
  sleep 3.5
  xdotool key space
  sleep 2.5 # fade out, fade in
}

level="$root/data/level1"
read -r ex ey < <(nearest "$level" e 0 0)
read -r mx my < <(nearest "$level" mi "$ex" "$ey")
read -r ox oy < <(nearest "$level" o "$ex" "$ey")
read -r cx cy < <(nearest "$level" mc "$ex" "$ey")

start_game "$root" menu
left "$ex" "$ey"
sleep 0.3
xdotool key g
right "$mx" "$my"
sleep 1.2
shot play_selection
# Each marker as it lands, cut from a screenshot taken right after the order
# (a marker lasts 280 ms): move on open board halfway to the mine, gather on
# the mine, move on the MCU, attack on an oxygen. Side by side, twice the size.
marker() { # KEY X Y NAME
  xdotool key "$1" mousemove --window "$window" $(tile "$2" "$3") click 3
  e2e_screenshot "$E2E_TMP/full.png"
  local wx wy
  IFS=x+ read -r _ _ wx wy <<<"$geometry"
  e2e_crop "$E2E_TMP/full.png" "$E2E_TMP/m_$4.png" \
    "128x128+$((wx + $2 * 32 + 16 - 64))+$((wy + $3 * 32 + 16 - 64))"
}
marker m $(((ex + mx) / 2)) $(((ey + my) / 2 + 1)) board
marker g $((mx + 1)) $((my + 1)) mine
marker m $((cx + 1)) "$cy" building
marker a "$ox" "$oy" oxygen
/usr/bin/convert "$E2E_TMP/m_board.png" "$E2E_TMP/m_mine.png" "$E2E_TMP/m_building.png" \
  "$E2E_TMP/m_oxygen.png" +repage -bordercolor black -border 2 +append -scale 200% +repage \
  "$out/play_markers.png"
xdotool key g
right "$mx" "$my"
sleep 16 # copper for a power station
xdotool mousemove --window "$window" 635 257 click 1 # the power button
sleep 0.3
xdotool mousemove --window "$window" $(tile $((cx + 3)) $((cy + 2)))
sleep 0.5
shot play_power_preview
left $((cx + 1)) "$cy" # on the MCU: refused
sleep 0.3
shot play_refused
stop_game

# Five electrons two tiles from the nearest oxygen, where the board is open.
mkdir -p "$E2E_TMP/fight"
cp -r "$root/data" "$E2E_TMP/fight/data"
awk -v ox="$ox" -v oy="$oy" 'NR == 1 { w = $1; print; next }
  { for (i = 1; i <= NF; i++) { x = n % w; y = int(n / w); n++
      if (x == ox - 2 && y >= oy - 2 && y <= oy + 2 && $i == "0") $i = "e" }
    print }' "$level" >"$E2E_TMP/fight/data/level1"
# Each electron takes on one of the oxygens nearest that one.
mapfile -t targets < <(objects "$level" | awk -v x="$ox" -v y="$oy" \
  '$1 == "o" { print ($2 - x) ^ 2 + ($3 - y) ^ 2, $2, $3 }' | sort -n | head -n 5 | cut -d" " -f2-)
start_game "$E2E_TMP/fight"
xdotool key a
k=0
for dy in -2 -1 0 1 2; do
  left $((ox - 2)) $((oy + dy))
  sleep 0.1
  # shellcheck disable=SC2086
  right ${targets[$((k % ${#targets[@]}))]}
  k=$((k + 1))
  sleep 0.2
done
sleep 2
shot play_fight
stop_game
# Electrons in the open tiles right of and below the first: a box
# dragged round all six, one right click up and to the right, then P.
mkdir -p "$E2E_TMP/group"
cp -r "$root/data" "$E2E_TMP/group/data"
awk -v ex="$ex" -v ey="$ey" 'NR == 1 { w = $1; print; next }
  { for (i = 1; i <= NF; i++) { x = n % w; y = int(n / w); n++
      if (x >= ex && x <= ex + 1 && y >= ey && y <= ey + 2 && $i == "0") $i = "e" }
    print }' "$level" >"$E2E_TMP/group/data/level1"
start_game "$E2E_TMP/group"
xdotool mousemove --window "$window" $((ex * 32 - 8)) $((ey * 32 - 8)) mousedown 1
for step in 1 2 3 4; do
  xdotool mousemove --window "$window" $((ex * 32 - 8 + step * 20)) $((ey * 32 - 8 + step * 26))
  sleep 0.05
done
xdotool mouseup 1
sleep 0.3
right $((ex + 5)) $((ey - 3))
sleep 1.2
shot play_group
sleep 5
xdotool mousemove --window "$window" 400 300 key p
sleep 0.5
shot play_paused
stop_game
echo "screenshots in $out"
