#!/usr/bin/env bash
# Groups and the pause in a real window: on a level of its own (three
# electrons in a row, an oxygen far off), a left-button drag over the three
# selects them and the HUD shows "x3" under the portrait; one right click
# sends all three to free tiles around the clicked one, and each of them
# leaves its tile and stands on one of those. Then P: the PAUSED sign shows,
# a move order given meanwhile waits, and two shots three seconds apart show
# the same map view to the pixel (electrons animate in every frame of play,
# so a running game never gives two such shots); P again, and the three walk.
# Last, under a window manager, the window minimised and shown again: the
# game paused itself, says so, and stays paused until P.
# Every wait polls what the window shows, with a generous limit.
# Usage: groups_test.sh <path to tarvelin> <repository root>
# Set SCREENSHOT_DIR to keep the group's and the pause's shots there.
set -Eeuo pipefail
bin="$(realpath "$1")"
root="$(realpath "$2")"
source "$root/tests/e2e/lib.sh"

e2e_traps

for tool in Xvfb xdotool xprop xwininfo openbox /usr/bin/import /usr/bin/convert /usr/bin/compare stdbuf; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is missing (tools/setup.sh test installs it)"
done

e2e_tmpdir
e2e_start_xvfb
shots="$E2E_TMP/shots"
mkdir -p "$shots"

# The game's own data with a level of this test's: 19 x 19 open tiles (the
# 600 x 600 map view shows all but 8 pixels of it), electrons on (3,3),
# (4,3) and (5,3), one oxygen on (17,17), more than five tiles from all of them.
game_dir="$E2E_TMP/game"
mkdir -p "$game_dir"
cp -r "$root/data" "$game_dir/data"
awk 'BEGIN {
  w = 19; h = 19; print w, h
  for (y = 0; y < h; y++) {
    row = ""
    for (x = 0; x < w; x++) {
      item = "0"
      if (y == 3 && x >= 3 && x <= 5) item = "e"
      if (x == 17 && y == 17) item = "o"
      row = row (x ? " " : "") item
    }
    print row
  }
}' >"$game_dir/data/level1"

e2e_launch game "$game_dir" "$bin"
window=$E2E_WINDOW

e2e_wait_states 1
e2e_until_switch 2 e2e_game_key Escape
e2e_menu_buttons "$root"
e2e_until_switch 3 e2e_game_click $play_at
e2e_until_switch 4 e2e_game_key space
e2e_still "$shots/start.png" 2500 20000
e2e_ok "the playing screen is up"

# tile X Y IN OUT: the 32 x 32 map tile, at camera (0, 0), out of a window shot.
tile() { e2e_crop "$3" "$4" "32x32+$(($1 * 32))+$(($2 * 32))"; }
# shot NAME: the window, with the game stopped while it is taken. Under the
# window manager the window's own pixels are taken, wherever the manager put
# it; a shot taken while the manager still maps it can fail, and is taken again.
wm=""
shot() {
  local i
  if [ -z "$wm" ]; then
    e2e_paused e2e_grab "$shots/$1.png"
    return
  fi
  for i in $(seq 100); do
    e2e_paused import -window "$window" "$shots/$1.png" 2>/dev/null && return 0
    sleep 0.1
  done
  e2e_fail "no shot of the window $window under the window manager"
}
# empty X Y SHOT: the tile shows the bare board, as tile (10, 16) does.
empty() {
  tile 10 16 "$shots/$3.png" "$E2E_TMP/bare.png"
  tile "$1" "$2" "$shots/$3.png" "$E2E_TMP/cell.png"
  [ "$(e2e_differ "$E2E_TMP/bare.png" "$E2E_TMP/cell.png")" = 0 ]
}
# until_shot NAME WHAT CHECK...: takes shot NAME until the check passes, for
# up to two minutes; fails with WHAT otherwise.
until_shot() {
  local name=$1 what=$2 end=$((SECONDS + 120))
  shift 2
  while :; do
    shot "$name"
    "$@" && return 0
    e2e_alive "$E2E_GAME_PID" || e2e_fail "the game ended: $(tail -n 5 "$E2E_LOG" "$E2E_ERR")"
    [ "$SECONDS" -lt "$end" ] || e2e_fail "$what"
    sleep 0.3
  done
}
# The HUD's group count: right-aligned at HUD x 192 (the portrait's place
# plus 62), top 56, two 9 x 13 glyphs for "x3"; the window's HUD starts at 600.
count_area="18x13+774+56"
count() { e2e_crop "$shots/$1.png" "$E2E_TMP/count-$1.png" "$count_area"; }
differ_count() { count "$1"; count "$2"; e2e_differ "$E2E_TMP/count-$1.png" "$E2E_TMP/count-$2.png"; }

for t in "3 3" "4 3" "5 3"; do
  # shellcheck disable=SC2086
  empty $t start && e2e_fail "no electron on tile ($t) at the start"
done

# One electron by a plain click: no count yet.
e2e_game_click $((3 * 32 + 16)) $((3 * 32 + 16))
shot one

# The drag: pressed above and left of the first electron, moved in steps,
# released over the third one's picture.
xdotool mousemove --window "$window" 86 86 mousedown 1
for p in "110 95" "140 104" "165 110" "180 116"; do
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" $p
  sleep 0.05
done
xdotool mouseup 1
sleep 0.15

# The count as the game draws it: the glyphs of "x" (frame 10) and "3"
# (frame 3) of group_digits over the HUD picture.
d="$game_dir/data"
/usr/bin/convert "$d/hud.png" -crop 18x13+174+56 +repage \
  \( "$d/group_digits.png" -crop 9x13+90+0 +repage \) -geometry +0+0 -composite \
  \( "$d/group_digits.png" -crop 9x13+27+0 +repage \) -geometry +9+0 -composite \
  -alpha off "$E2E_TMP/count-expected.png"
count_shows_three() {
  count group
  /usr/bin/convert "$E2E_TMP/count-group.png" -alpha off "$E2E_TMP/count-group.png"
  [ "$(/usr/bin/compare -metric AE -fuzz 4% "$E2E_TMP/count-expected.png" "$E2E_TMP/count-group.png" null: 2>&1 | cut -d' ' -f1)" -le 4 ] 2>/dev/null
}
until_shot group "the HUD does not show the count x3 after the drag" count_shows_three
[ "$(differ_count one group)" -gt 20 ] || e2e_fail "the count's place looks the same with one electron"
e2e_ok "a drag over three electrons: the HUD counts x3"

# One right click on open board in move mode: all three set out, each to its
# own free tile around (9, 10): the tile, the one above, the one to its left.
e2e_game_click $((9 * 32 + 16)) $((10 * 32 + 16)) 3
arrived() {
  empty 3 3 moved && empty 4 3 moved && empty 5 3 moved &&
    ! empty 9 10 moved && ! empty 9 9 moved && ! empty 8 10 moved
}
until_shot moved "the three electrons did not all leave their tiles for (9,10), (9,9) and (8,10)" arrived
e2e_ok "one right click moved all three, each to a tile of its own"

# P: the sign, then an order that waits.
sign_area="260x78+170+24"
e2e_crop "$shots/moved.png" "$E2E_TMP/sign-before.png" "$sign_area"
e2e_game_key p
sign_shows() {
  e2e_crop "$shots/paused.png" "$E2E_TMP/sign-now.png" "$sign_area"
  [ "$(e2e_differ "$E2E_TMP/sign-before.png" "$E2E_TMP/sign-now.png")" -gt 5000 ]
}
until_shot paused "no PAUSED sign after P" sign_shows
# The sign as it stands over this part of the board, for the checks below.
e2e_crop "$shots/paused.png" "$E2E_TMP/sign-paused.png" "$sign_area"
e2e_game_click $((14 * 32 + 16)) $((6 * 32 + 16)) 3
shot paused_a
sleep 3
shot paused_b
map() { e2e_crop "$shots/$1.png" "$E2E_TMP/map-$1.png" 600x600+0+0; }
map paused_a
map paused_b
n=$(e2e_differ "$E2E_TMP/map-paused_a.png" "$E2E_TMP/map-paused_b.png")
[ "$n" = 0 ] || e2e_fail "$n map pixels changed in three seconds of pause"
for t in "9 10" "9 9" "8 10"; do
  # shellcheck disable=SC2086
  empty $t paused_b && e2e_fail "an electron left ($t) while paused"
done
e2e_ok "P: the sign shows, and in three seconds no pixel of the map changes"

# P again: the sign goes and the order given while paused is carried out.
e2e_game_key p
# resumed_on SHOT: the sign's place shows the bare board again.
resumed_on() {
  e2e_crop "$shots/$1.png" "$E2E_TMP/sign-now.png" "$sign_area"
  [ "$(e2e_differ "$E2E_TMP/sign-before.png" "$E2E_TMP/sign-now.png")" = 0 ]
}
resumed() {
  resumed_on resumed &&
    empty 9 10 resumed && empty 9 9 resumed && empty 8 10 resumed &&
    ! empty 14 6 resumed && ! empty 14 5 resumed && ! empty 13 6 resumed
}
until_shot resumed "after P again the sign stayed or the three did not walk to (14,6)" resumed
e2e_ok "P again: the sign is gone and the order given while paused is carried out"

# Minimised, the game pauses itself and stays paused once shown again. A
# window manager, started now, takes the window over; it minimises it.
openbox --sm-disable --config-file /dev/null >"$E2E_TMP/wm.log" 2>&1 &
wm_pid=$!
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for _ in $(seq 600); do
  wm_up && break
  e2e_alive "$wm_pid" || e2e_fail "openbox did not start: $(cat "$E2E_TMP/wm.log")"
  sleep 0.05
done
wm_up || e2e_fail "openbox did not take the display within 30 s"
map_state() { xwininfo -id "$window" | awk '/Map State:/ { print $3 }'; }
# Minimised is what the window manager says (WM_STATE Iconic): while it takes
# the window over, the window is unmapped for a moment without being so.
iconic() { xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
managed() { xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; }
for _ in $(seq 600); do
  managed && break
  sleep 0.1
done
managed || e2e_fail "openbox did not take the window over within 60 s"
# Minimised for good: half a second of looks in a row that find it so (on a
# busy machine the manager's first answer may be undone as it settles).
held=0
for _ in $(seq 600); do
  if iconic && [ "$(map_state)" != IsViewable ]; then
    held=$((held + 1))
    [ "$held" -ge 5 ] && break
  else
    held=0
    xdotool windowminimize "$window" 2>/dev/null || true
  fi
  sleep 0.1
done
[ "$held" -ge 5 ] || e2e_fail "the window could not be minimised"
sleep 0.5
xdotool windowmap "$window" windowactivate --sync "$window" 2>/dev/null || xdotool windowmap "$window"
for _ in $(seq 600); do
  [ "$(map_state)" = IsViewable ] && break
  sleep 0.1
done
wm=1
# sign_shows_on SHOT: the sign, exactly as it stood over the board before;
# a window shown again is black until the game has drawn it once more.
sign_shows_on() {
  e2e_crop "$shots/$1.png" "$E2E_TMP/sign-now.png" "$sign_area"
  [ "$(e2e_differ "$E2E_TMP/sign-paused.png" "$E2E_TMP/sign-now.png")" = 0 ]
}
until_shot restored "no PAUSED sign once the minimised window was shown again" sign_shows_on restored
sleep 1
shot restored_later
map restored
map restored_later
n=$(e2e_differ "$E2E_TMP/map-restored.png" "$E2E_TMP/map-restored_later.png")
[ "$n" = 0 ] || e2e_fail "$n map pixels changed while paused after the window came back"
e2e_game_key p
until_shot played "P did not resume after the minimised window came back" resumed_on played
e2e_ok "minimised: paused, and still paused when shown again until P"

if [ -n "${SCREENSHOT_DIR:-}" ]; then
  mkdir -p "$SCREENSHOT_DIR"
  cp "$shots/group.png" "$SCREENSHOT_DIR/play_group.png"
  cp "$shots/paused_b.png" "$SCREENSHOT_DIR/play_paused.png"
fi

E2E_GEOMETRY=$(e2e_window_geometry "$window") # where the manager left it
kill "$wm_pid" 2>/dev/null || true
e2e_until_switch 5 e2e_game_key Escape
e2e_still "$shots/menu.png" 2500
e2e_until_switch 6 e2e_game_click $exit_at
e2e_game_ended game
e2e_passed "groups_test [$(e2e_stack)]"
