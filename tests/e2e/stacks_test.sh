#!/usr/bin/env bash
# The game on both SDL 1.2 stacks, classic 1.2.15 and the compatibility
# library over SDL2 (first on the library path of the game process only):
# the window's caption, class and place, and screenshots of the intro, the
# menu, the story, the playing screen and both end screens taken where no
# fade runs, compared pixel by pixel across the stacks.
# Usage: stacks_test.sh <tarvelin binary or its build dir> <repository root>
# Set E2E_KEEP to a directory to keep the screenshots.
# It runs both stacks itself:
# stacks: once
set -euo pipefail
root=$(realpath "$2")
bin=$1
[ -d "$bin" ] && bin=$bin/tarvelin
bin=$(realpath "$bin")
source "$root/tests/e2e/lib.sh"

e2e_compat_libdir >/dev/null || e2e_fail "the compatibility library is missing (package libsdl1.2-compat)"

game_pid=
passed=0
# Stops the game that runs (E2E_GAME_PID) and the X server.
trap e2e_cleanup EXIT
ok() {
  echo "ok - $*"
  passed=$((passed + 1))
}

e2e_tmpdir
tmp=$E2E_TMP
e2e_start_xvfb
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')

# The program under another name: SDL would name the window class after the
# binary, so the class seen below is the one the game sets.
cp "$bin" "$tmp/renamed-game"

# A copy of the data whose units do not animate, so that the playing screen
# stands still, and three levels: the shipped one, one without oxygen (won
# after two seconds) and one without electrons (lost after two seconds). The
# game reads the level when play starts, so the file is swapped in between.
cp -r "$root/data" "$tmp/data"
for unit in electron oxygen; do
  awk 'NR == 2 { $0 = 0 } { print }' "$root/data/$unit.spr" >"$tmp/data/$unit.spr"
done
cp "$root/data/level1" "$tmp/level-shipped"
awk '{ for (i = 1; i <= NF; i++) if ($i == "o") $i = "0"; print }' "$root/data/level1" >"$tmp/level-won"
awk '{ for (i = 1; i <= NF; i++) if ($i == "e") $i = "0"; print }' "$root/data/level1" >"$tmp/level-lost"
use_level() { cp "$tmp/level-$1" "$tmp/data/level1"; }

e2e_menu_buttons "$root"
want_class=$(sed -n 's/^StartupWMClass=//p' "$root/dist/tarvelin.desktop")
[ -n "$want_class" ] || e2e_fail "the desktop entry names no StartupWMClass"

# launch STACK [VAR=VALUE...]: the game from the data copy on that stack,
# checked to have loaded that stack's SDL 1.2.
launch() {
  local stack=$1
  shift
  log=$tmp/$stack.stdout
  TARVELIN_SDL_STACK=$stack e2e_start_game "$tmp" "$log" "$tmp/$stack.stderr" \
    env SDL_AUDIODRIVER=dummy "$@" ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
    stdbuf -oL "$tmp/renamed-game"
  game_pid=$E2E_GAME_PID
  window=$(e2e_wait_window '^Tarvelin$' 60) || e2e_fail "$stack: no Tarvelin window: $(cat "$tmp/$stack.stderr")"
  TARVELIN_SDL_STACK=$stack e2e_check_stack "$game_pid"
  geometry=$(e2e_window_geometry "$window")
  # Keys go to the window under the pointer: there is no window manager.
  xdotool mousemove --window "$window" 400 300
}

stop_game() {
  e2e_wait_exit "$game_pid" 60 || e2e_fail "$stack: the game still runs 60 s after it was told to end"
  game_pid=
  E2E_GAME_PID=
  [ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "$stack: exit code $E2E_EXIT_CODE: $(tail -n 5 "$tmp/$stack.stderr")"
  if grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$tmp/$stack.stderr"; then
    e2e_fail "$stack: sanitizer report: $(cat "$tmp/$stack.stderr")"
  fi
}

states() { grep -c '^Set state as: ' "$log" || true; }
switch_ms=0
wait_states() {
  local n=$1 i
  for i in $(seq 600); do
    [ "$(states)" -ge "$n" ] && { switch_ms=$(now_ms); return 0; }
    e2e_alive "$game_pid" || e2e_fail "$stack: the game ended waiting for switch $n: $(tail -n 5 "$tmp/$stack.stderr")"
    sleep 0.1
  done
  e2e_fail "$stack: still $(states) screen switches after 60 s, expected $n"
}

key() { xdotool mousemove --window "$window" 400 300 key "$1"; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
grab() {
  e2e_screenshot "$tmp/screen.png"
  e2e_crop "$tmp/screen.png" "$1" "$geometry"
}
same() { [ "$(/usr/bin/compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# still NAME [LEAD_MS | paused]: waits until the window has shown the same
# picture for longer than a fade lasts (one second) and keeps it as
# shots/STACK-NAME.png. It starts looking LEAD_MS (2.5 s) after the last switch
# seen, when the fades are over: a game held back on a busy machine may show
# one frame of a fade for longer than a second. A screen that moves on by
# itself (the intro) is looked at paused: the game is stopped while each shot
# is taken and runs 0.2 s between them, so slow shots on a busy machine use
# none of the screen's time (on waking, the game steps at most 100 ms).
still() {
  local out=$tmp/shots/$stack-$1.png since ran=0 i left paused=
  mkdir -p "$tmp/shots"
  if [ "${2:-}" = paused ]; then
    paused=1
    kill -STOP "$game_pid"
  else
    left=$((${2:-2500} - ($(now_ms) - switch_ms)))
    [ "$left" -le 0 ] || sleep "$(awk -v ms="$left" 'BEGIN { printf "%.3f", ms / 1000 }')"
  fi
  grab "$out"
  since=$(now_ms)
  for i in $(seq 300); do
    if [ -n "$paused" ]; then
      kill -CONT "$game_pid"
      sleep 0.2
      kill -STOP "$game_pid"
      ran=$((ran + 200))
    else
      sleep 0.2
      ran=$(($(now_ms) - since))
    fi
    grab "$tmp/next.png"
    if same "$out" "$tmp/next.png"; then
      if [ "$ran" -gt 1200 ]; then
        [ -z "$paused" ] || kill -CONT "$game_pid"
        e2e_not_blank "$out" >/dev/null
        return 0
      fi
    else
      mv "$tmp/next.png" "$out"
      since=$(now_ms)
      ran=0
    fi
  done
  [ -z "$paused" ] || kill -CONT "$game_pid"
  e2e_fail "$stack: the $1 screen never stood still"
}

# The story rises all the time. Its first row of text (the first row that is
# not black) tells how far it has risen; two shots whose text is the same
# picture at two heights were both taken after the fade-in. Keeps the first
# as shots/STACK-NAME.png and its text row in story_top.
text_top() { /usr/bin/convert "$1" -format '%@' info: 2>/dev/null | sed -E 's/^[0-9]+x[0-9]+\+[0-9]+\+//'; }
# rows_from FILE TOP HEIGHT OUT
rows_from() { e2e_crop "$1" "$4" "800x$3+0+$2"; }
risen_story() {
  local out=$tmp/shots/$stack-$1.png a b h i
  mkdir -p "$tmp/shots"
  for i in $(seq 100); do
    grab "$out"
    sleep 0.2
    grab "$tmp/next.png"
    a=$(text_top "$out")
    b=$(text_top "$tmp/next.png")
    # At least 150 rows of text, enough to see any fade.
    if [ "$a" -le 450 ] && [ "$b" -lt "$a" ] && [ "$b" -gt 0 ]; then
      h=$((600 - a))
      rows_from "$out" "$a" "$h" "$tmp/a.png"
      rows_from "$tmp/next.png" "$b" "$h" "$tmp/b.png"
      if same "$tmp/a.png" "$tmp/b.png"; then
        story_top=$a
        return 0
      fi
    fi
  done
  e2e_fail "$stack: no two shots of the story without a fade"
}

# --- One run per stack: the same screens, reached the same way.
declare -A story_tops
for stack in classic compat; do
  # A player's own class and place win over the game's.
  launch "$stack" SDL_VIDEO_X11_WMCLASS=players-class SDL_VIDEO_WINDOW_POS=10,20
  class=$(xprop -id "$window" WM_CLASS)
  [ "$class" = 'WM_CLASS(STRING) = "players-class", "players-class"' ] ||
    e2e_fail "$stack: $class, not the class the player set"
  [ "$geometry" = 800x600+10+20 ] || e2e_fail "$stack: the window is at $geometry, not where the player put it"
  kill "$game_pid" # SDL turns it into a request to close
  stop_game

  use_level shipped
  # The intro's logo stands still from 1.5 s to 4.5 s of its own time and the
  # menu follows by itself, so its shot is taken with the game paused between
  # looks; should the menu still come first (the switch seen too late), the
  # game starts again.
  for attempt in 1 2 3; do
    launch "$stack"
    wait_states 1
    still intro paused
    [ "$(states)" -eq 1 ] && break
    [ "$attempt" -lt 3 ] || e2e_fail "$stack: the menu came each time before the intro stood still"
    e2e_log "$stack: the intro ended before it stood still; starting again"
    kill "$game_pid"
    stop_game
  done

  class=$(xprop -id "$window" WM_CLASS)
  [ "$class" = "WM_CLASS(STRING) = \"$want_class\", \"$want_class\"" ] ||
    e2e_fail "$stack: $class, but the desktop entry expects $want_class"
  caption=$(xprop -id "$window" WM_NAME _NET_WM_NAME)
  [ "$caption" = 'WM_NAME(STRING) = "Tarvelin"'$'\n''_NET_WM_NAME(UTF8_STRING) = "Tarvelin"' ] ||
    e2e_fail "$stack: caption $caption"
  centred="800x600+$(((screen_w - 800) / 2))+$(((screen_h - 600) / 2))"
  [ "$geometry" = "$centred" ] || e2e_fail "$stack: the window is at $geometry, expected $centred"
  ok "$stack: window class $want_class from a binary of another name, caption Tarvelin, centred at $geometry; the player's own class and place are kept"

  key Escape
  wait_states 2
  still menu
  click $play_at
  wait_states 3
  risen_story story
  story_tops[$stack]=$story_top
  key space
  wait_states 4
  still game
  key Escape
  wait_states 5
  # Input reaches a screen only once the fade-out before it has ended.
  still menu-again

  use_level won
  click $play_at
  wait_states 6
  risen_story story-again
  key space
  wait_states 8 # the game, then the victory
  still victory
  key space
  wait_states 9
  still menu-after-victory

  use_level lost
  click $play_at
  wait_states 10
  risen_story story-last
  key space
  wait_states 12
  still defeat
  key space
  wait_states 13
  still menu-after-defeat
  click $exit_at
  stop_game
  ok "$stack: intro, menu, story, playing screen, victory and defeat shot, Exit with 0"
done

# --- The same moments on both stacks, pixel by pixel. Pictures without
# partial transparency come out identical. Where a picture's edge is partly
# transparent the two libraries round the blend differently: SDL 1.2.15 takes
# d + ((s - d) * a >> 8), SDL2 s * a / 255 + d * (255 - a) / 255, so those
# pixels may differ by up to 2 in a channel, and nowhere else.
differs() { /usr/bin/compare -metric AE "$1" "$2" "$3" 2>&1 || true; }
largest_step() {
  /usr/bin/convert "$1" "$2" -compose difference -composite -separate \
    -format '%[fx:round(maxima * 255)]\n' info: | sort -n | tail -n 1
}
# The partly transparent pixels of the two menu buttons where they are drawn.
/usr/bin/convert -size 800x600 xc:black \
  \( "$root/data/menu_play.png" -alpha extract -fx 'u > 0 && u < 1' \) -geometry +210+180 -composite \
  \( "$root/data/menu_exit.png" -alpha extract -fx 'u > 0 && u < 1' \) -geometry +210+380 -composite \
  "$tmp/menu-edges.png"
for name in intro menu game menu-again victory defeat; do
  a=$tmp/shots/classic-$name.png b=$tmp/shots/compat-$name.png
  d=$(differs "$a" "$b" "$tmp/shots/diff-$name.png")
  step=$(largest_step "$a" "$b")
  e2e_log "$name: $d pixels differ, by at most $step in a channel"
  case $name in
    menu*)
      /usr/bin/compare "$a" "$b" -compose src -highlight-color white -lowlight-color black "$tmp/menu-diff.png" 2>/dev/null || true
      outside=$(/usr/bin/convert "$tmp/menu-diff.png" "$tmp/menu-edges.png" -colorspace gray \
        -compose minus_src -composite -format '%[fx:round(mean * w * h)]' info:)
      [ "$outside" = 0 ] || e2e_fail "$name: $outside differing pixels lie outside the buttons' transparent edges"
      [ "$step" -le 2 ] || e2e_fail "$name: pixels differ by $step, more than blend rounding" ;;
    game)
      [ "$step" -le 2 ] || e2e_fail "$name: pixels differ by $step, more than blend rounding" ;;
    *)
      [ "$d" = 0 ] || e2e_fail "$name: $d pixels differ on a screen without transparency" ;;
  esac
done
# The story at the lower of its two heights, both cut to the same text rows.
top=${story_tops[classic]}
[ "${story_tops[compat]}" -gt "$top" ] && top=${story_tops[compat]}
h=$((600 - top))
rows_from "$tmp/shots/classic-story.png" "${story_tops[classic]}" "$h" "$tmp/shots/classic-story-rows.png"
rows_from "$tmp/shots/compat-story.png" "${story_tops[compat]}" "$h" "$tmp/shots/compat-story-rows.png"
d=$(differs "$tmp/shots/classic-story-rows.png" "$tmp/shots/compat-story-rows.png" "$tmp/shots/diff-story.png")
e2e_log "story: $d pixels differ in the $h rows from the first line of text (at rows ${story_tops[classic]} and ${story_tops[compat]})"
[ "$d" = 0 ] || e2e_fail "story: $d pixels differ"
ok "intro, story, victory and defeat identical on both stacks; menu and playing screen differ only by blend rounding at transparent edges"

echo "stacks_test: $passed checks passed"
