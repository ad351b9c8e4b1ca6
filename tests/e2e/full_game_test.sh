#!/usr/bin/env bash
# Plays the real program in a real X window under Xvfb, driven with xdotool as
# a player would: intro (Escape), menu (click Play), game intro (a key), the
# playing screen (select an electron, a move order), Escape to the menu; Play
# again, a key, a small economy (gather, wire the MCU, build electrons),
# Escape; a third game lost on purpose to the defeat screen, a key back to the
# menu, Exit. A second run on a copy of data/ whose level has no oxygen
# reaches the victory screen. Checks the exit codes, the standard output line
# by line and a screenshot of every screen: not blank, and different from the
# others.
# Usage: full_game_test.sh [<tarvelin binary or its build dir>] [<repo root>]
# Set SCREENSHOT_DIR to keep the screenshots (cropped to the window) there.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(realpath "${2:-$here/../..}")
bin=${1:-$root/build/tarvelin}
[ -d "$bin" ] && bin=$bin/tarvelin
[ -x "$bin" ] || { echo "FAIL: no game binary at $bin (build it first or pass its path)" >&2; exit 1; }
bin=$(realpath "$bin")
source "$root/tests/e2e/lib.sh"

trap e2e_finish EXIT

for tool in Xvfb xdotool xdpyinfo /usr/bin/import /usr/bin/convert /usr/bin/compare /usr/bin/identify stdbuf; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is missing (tools/setup.sh installs it)"
done
e2e_tmpdir
tmp=$E2E_TMP
mkdir -p "$tmp/shots"

# The game from a working directory; $run names the run in messages and
# output files.
launch() { e2e_launch "$run" "$1" "$bin"; }

# Waits until the fades of the last switch are over: at least MS (default
# 2300: a second of fade-out, one of fade-in and a margin) after it, then
# until the window stands still but for less than a tenth of it. A fade
# changes every pixel in each frame; units only animate in small patches.
settle() {
  e2e_still "$tmp/settled.png" "${1:-2300}" 48000 ||
    e2e_fail "$run: the screen still changes everywhere after switch $(e2e_states)"
}

# key_until KEY N: presses the key until the game has made its n-th switch.
key_until() { e2e_until_switch "$2" e2e_game_key "$1"; }

click() { e2e_game_click "$@"; }
centre() { echo $(($1 * 32 + 16)); } # of a tile, in window pixels at camera (0, 0)

# The window's pixels, taken with the game stopped, into
# $tmp/shots/<name>.png; a frame in which nothing drew would be one flat
# colour.
shot() {
  local out="$tmp/shots/$1.png"
  e2e_paused e2e_grab "$out"
  e2e_not_blank "$out"
}

# Pixels that differ between two shots.
differ() { e2e_differ "$tmp/shots/$1.png" "$tmp/shots/$2.png"; }

# shot_until NAME OTHER WHAT: takes shot NAME until it differs from shot OTHER
# in more than 500 pixels (for up to a minute); fails with WHAT otherwise.
shot_until() {
  local name=$1 other=$2 what=$3 i
  for i in $(seq 120); do
    e2e_paused e2e_grab "$tmp/shots/$name.png"
    [ "$(differ "$other" "$name")" -gt 500 ] && { e2e_not_blank "$tmp/shots/$name.png"; return 0; }
    sleep 0.5
  done
  e2e_fail "$what"
}

# Waits until the HUD's copper gauge (40 x 400 at (140, 180) on the HUD, right
# of the map view, 4 pixels a copper) reaches n.
wait_copper() {
  local n=$1 px end=$((SECONDS + 300))
  while :; do
    e2e_paused e2e_grab "$tmp/window.png"
    px=$(/usr/bin/convert "$tmp/window.png" -format "%[pixel:p{$((view_w + 160)),$((580 - 4 * n))}]" info:)
    [ "$px" = "srgb(255,140,0)" ] && return 0
    [ "$SECONDS" -lt "$end" ] || e2e_fail "$run: the copper gauge did not reach $n in 300 s"
    sleep 0.1
  done
}

# Switches a build mode on with its HUD button, places one building on a
# tile and leaves the mode with a right click.
build_at() {
  local y
  case $1 in track) y=189 ;; power) y=237 ;; ground) y=285 ;; esac
  click "$((view_w + 15 + 20))" "$((y + 20))"
  click "$(centre "$2")" "$(centre "$3")"
  click 300 300 3
}

# The lines the frame prints, in order: the first switch comes before the
# start line; n switches to a screen, then the switch to none, then the end.
check_output() {
  local switches=$1 expected actual
  expected=$({
    echo 'Set state as: screen'
    echo 'Game started~!'
    for _ in $(seq $((switches - 2))); do echo 'Set state as: screen'; done
    echo 'Set state as: (nil)'
    echo 'Game closed~!'
  })
  actual=$(grep -E '^(Set state as: |Game started~!|Game closed~!)' "$E2E_LOG" |
    sed -E 's/^Set state as: 0x[0-9a-f]+$/Set state as: screen/')
  [ "$actual" = "$expected" ] || e2e_fail "$run: standard output differs:
--- expected
$expected
--- actual
$actual"
  # "Game running too slow" lines are not failures: a busy machine may hold a
  # frame back, and the game then catches up.
  grep -q -E '^Exception' "$E2E_LOG" && e2e_fail "$run: $(grep -E '^Exception' "$E2E_LOG")"
  return 0
}

# From the shipped level: the electrons, the nearest oxygen, the MCU and a
# mine that the starting view (camera at 0, 0) shows, and an open tile three
# steps from the first electron for the move order.
read_level() {
  awk -v view="$view_w" '
    function seen(x, y, margin) { return x * 32 + 16 < view - margin && y * 32 + 16 < 600 - margin }
    { for (i = 1; i <= NF; i++) item[n++] = $i }
    END {
      w = item[0]; h = item[1]; ne = 0; best = -1
      for (y = 0; y < h; y++) for (x = 0; x < w; x++) cell[x, y] = item[2 + y * w + x]
      for (y = 0; y < h; y++) for (x = 0; x < w; x++)
        if (cell[x, y] == "e" && seen(x, y, 16)) { ex[ne] = x; ey[ne] = y; ne++; print "e", x, y }
      if (ne == 0) exit
      for (y = 0; y < h; y++) for (x = 0; x < w; x++)
        if (cell[x, y] == "o" && seen(x, y, 4)) {
          d = (x - ex[0]) ^ 2 + (y - ey[0]) ^ 2
          if (best < 0 || d < best) { best = d; ox = x; oy = y }
        }
      if (best >= 0) print "o", ox, oy
      for (y = 0; y < h; y++) for (x = 0; x < w; x++) {
        if (cell[x, y] == "mc" && seen(x + 2, y + 2, 16)) print "c", x, y
        if (cell[x, y] == "mi" && seen(x, y, 16)) print "i", x, y
      }
      split("3 0 -3 0 0 3 0 -3 2 2", off, " ")
      for (k = 1; k < 10; k += 2) {
        x = ex[0] + off[k]; y = ey[0] + off[k + 1]
        if (x >= 0 && y >= 0 && seen(x, y, 16) && cell[x, y] == "0") { print "m", x, y; exit }
      }
    }' "$1"
}

e2e_start_xvfb
# The map view is what the HUD leaves of the window's width.
view_w=$((800 - $(/usr/bin/identify -format '%w' "$root/data/hud.png")))
e2e_menu_buttons "$root"

level=$(read_level "$root/data/level1")
electrons=$(awk '$1 == "e" { print $2, $3 }' <<<"$level")
[ -n "$electrons" ] || e2e_fail "data/level1 shows no electron in the starting view"
read -r ex ey <<<"$(head -n1 <<<"$electrons")"
read -r mx my <<<"$(awk '$1 == "m" { print $2, $3 }' <<<"$level")"
[ -n "${mx:-}" ] || e2e_fail "no open tile near the electron at ($ex, $ey) for the move order"
read -r ox oy <<<"$(awk '$1 == "o" { print $2, $3 }' <<<"$level")"
read -r cx cy <<<"$(awk '$1 == "c" { print $2, $3; exit }' <<<"$level")"
read -r ix iy <<<"$(awk '$1 == "i" { print $2, $3; exit }' <<<"$level")"
[ -n "${cx:-}" ] && [ -n "${ix:-}" ] || e2e_fail "data/level1 shows no MCU or no mine in the starting view"

# --- The shipped game, from the intro to Exit.
run=game
# The logo stands still from 1.5 s to 4.5 s of the intro's own time, then the
# menu follows by itself, so the intro is looked at with the game stopped
# while each shot is taken (see e2e_still); should the menu still come first
# (the switch seen too late), the game starts again.
for attempt in 1 2 3; do
  launch "$root"
  e2e_wait_states 1
  e2e_still "$tmp/shots/intro.png" paused
  [ "$(e2e_states)" -eq 1 ] && break
  [ "$attempt" -lt 3 ] || e2e_fail "$run: the menu came each time before the intro stood still"
  e2e_log "$run: the intro ended before it stood still; starting again"
  kill "$E2E_GAME_PID" # SDL turns it into a request to close
  e2e_game_ended "$run"
done
e2e_not_blank "$tmp/shots/intro.png"
key_until Escape 2
settle 1300 # no fade-out from the intro, one second of fade-in
shot menu
e2e_ok "intro shown and left with Escape for the menu"

click $play_at
e2e_wait_states 3
# The story rises all the time: two shots of it at two heights, past the
# fade-in.
e2e_risen_story "$tmp/shots/gameintro.png"
e2e_not_blank "$tmp/shots/gameintro.png"
key_until space 4
settle
shot game_start
e2e_ok "Play leads to the game intro, a key to the playing screen"

click "$(centre "$ex")" "$(centre "$ey")"
shot_until game game_start "selecting the electron at ($ex, $ey) changed nothing on screen"
click "$(centre "$mx")" "$(centre "$my")" 3
sleep 1 # three tiles at about three tiles a second: it is on its way
shot_until game_moved game "the move order to ($mx, $my) moved nothing on screen"
e2e_ok "an electron selected at ($ex, $ey) and sent to ($mx, $my)"

key_until Escape 5
settle
shot menu_again
click $play_at
e2e_wait_states 6
e2e_after_switch 3000
key_until Return 7
settle

# A small economy with the mouse: every electron gathers at the mine, the MCU
# gets a track below it over a power station and, capacitors standing at its
# sides, a run of three tracks along its top to a ground at its upper left,
# and builds electrons. The copper is read off the HUD gauge.
click "$(centre "$ex")" "$(centre "$ey")"
e2e_game_key g
while read -r x y; do
  click "$(centre "$x")" "$(centre "$y")"
  click "$(centre "$ix")" "$(centre "$iy")" 3
done <<<"$electrons"
wait_copper 38
build_at track "$cx" "$((cy + 2))"
build_at power "$cx" "$((cy + 3))"
build_at track "$cx" "$((cy - 1))"
build_at track "$((cx - 1))" "$((cy - 1))"
build_at track "$((cx - 2))" "$((cy - 1))"
build_at ground "$((cx - 2))" "$cy"
click "$(centre "$cx")" "$(centre "$cy")"
# The gauge on screen may lag the copper by a frame, so a click that built
# nothing is made again.
built() { grep -c '^Building electron\.\.\.$' "$E2E_LOG" || true; }
end=$((SECONDS + 600))
while [ "$(built)" -lt 3 ] && [ "$SECONDS" -lt "$end" ]; do
  before=$(built)
  wait_copper 10
  click "$((view_w + 15 + 20))" "$((381 + 20))" # the electron button
  for _ in $(seq 50); do
    [ "$(built)" -gt "$before" ] && break
    sleep 0.1
  done
done
sleep 1
shot economy
built=$(built)
[ "$built" -ge 3 ] || e2e_fail "the MCU built $built electrons, expected 3: the wiring or the gathering failed"
e2e_ok "gathered, wired the MCU to a power station and a ground, built $built electrons"

key_until Escape 8
settle
e2e_ok "Escape left the game for the menu twice, Play started again"

if [ -n "${ox:-}" ]; then
  # Every electron walks to the oxygen without ever attacking.
  click $play_at
  e2e_wait_states 9
  e2e_after_switch 3000
  key_until space 10
  settle
  while read -r x y; do
    click "$(centre "$x")" "$(centre "$y")"
    click "$(centre "$ox")" "$(centre "$oy")" 3
  done <<<"$electrons"
  e2e_wait_states 11 600
  settle
  shot defeat
  key_until space 12
  settle
  e2e_ok "electrons sent unarmed at the oxygen at ($ox, $oy): the defeat screen, a key to the menu"
  switches=13
else
  echo "   no oxygen in the starting view: the defeat is not played"
  switches=9
fi
click $exit_at
e2e_game_ended "$run"
check_output "$switches"
e2e_ok "Exit ended the program with 0; the output has its $switches switches in order"

# --- The victory screen: the same data with every oxygen taken off the map.
run=victory
mkdir -p "$tmp/victory"
cp -r "$root/data" "$tmp/victory/data"
awk '{ for (i = 1; i <= NF; i++) if ($i == "o") $i = "0"; print }' "$root/data/level1" >"$tmp/victory/data/level1"
launch "$tmp/victory"
e2e_wait_states 1
e2e_after_switch 1000
key_until Escape 2
settle 1200
click $play_at
e2e_wait_states 3
e2e_after_switch 2300
key_until space 4
e2e_wait_states 5 # won a little after two seconds of play
settle
shot victory
key_until space 6
settle
click $exit_at
e2e_game_ended "$run"
check_output 7
e2e_ok "a level without oxygen is won: the victory screen, a key to the menu, Exit with 0"

# Every screen looks like itself and like no other.
names=(intro menu gameintro game defeat victory)
[ -f "$tmp/shots/defeat.png" ] || names=(intro menu gameintro game victory)
for ((i = 0; i < ${#names[@]}; i++)); do
  for ((j = i + 1; j < ${#names[@]}; j++)); do
    d=$(differ "${names[i]}" "${names[j]}")
    [ "$d" -gt 48000 ] || e2e_fail "the ${names[i]} and ${names[j]} screens are nearly the same ($d pixels differ)"
  done
done
[ "$(differ menu menu_again)" -lt 4800 ] || e2e_fail "the menu after Escape does not look like the first menu"
[ "$(differ game economy)" -gt 4800 ] || e2e_fail "the built-up map looks like the starting map"
e2e_ok "${#names[@]} screens differ from each other by more than a tenth of their pixels"
names+=(economy)

if [ -n "${SCREENSHOT_DIR:-}" ]; then
  mkdir -p "$SCREENSHOT_DIR"
  for n in "${names[@]}"; do cp "$tmp/shots/$n.png" "$SCREENSHOT_DIR/$n.png"; done
  echo "   screenshots copied to $SCREENSHOT_DIR"
fi
e2e_passed full_game_test
