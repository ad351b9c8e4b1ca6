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

# Stops the game that runs (E2E_GAME_PID) and the X server.
trap e2e_finish EXIT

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
  TARVELIN_SDL_STACK=$stack e2e_launch "$stack" "$tmp" env "$@" "$tmp/renamed-game"
}
# still NAME [LEAD_MS | paused]: see e2e_still; kept as shots/STACK-NAME.png.
still() {
  mkdir -p "$tmp/shots"
  e2e_still "$tmp/shots/$stack-$1.png" "${2:-2500}" || e2e_fail "$stack: the $1 screen never stood still"
}
# The story, risen a little past its fade-in (see e2e_risen_story), kept as
# shots/STACK-NAME.png with its first row of text in story_top.
risen_story() {
  mkdir -p "$tmp/shots"
  e2e_risen_story "$tmp/shots/$stack-$1.png"
  story_top=$E2E_STORY_TOP
}

# --- One run per stack: the same screens, reached the same way.
declare -A story_tops
for stack in classic compat; do
  # A player's own class and place win over the game's.
  launch "$stack" SDL_VIDEO_X11_WMCLASS=players-class SDL_VIDEO_WINDOW_POS=10,20
  class=$(xprop -id "$E2E_WINDOW" WM_CLASS)
  [ "$class" = 'WM_CLASS(STRING) = "players-class", "players-class"' ] ||
    e2e_fail "$stack: $class, not the class the player set"
  [ "$E2E_GEOMETRY" = 800x600+10+20 ] || e2e_fail "$stack: the window is at $E2E_GEOMETRY, not where the player put it"
  kill "$E2E_GAME_PID" # SDL turns it into a request to close
  e2e_game_ended "$stack"

  use_level shipped
  # The intro's logo stands still from 1.5 s to 4.5 s of its own time and the
  # menu follows by itself, so its shot is taken with the game paused between
  # looks; should the menu still come first (the switch seen too late), the
  # game starts again.
  for attempt in 1 2 3; do
    launch "$stack"
    e2e_wait_states 1
    still intro paused
    [ "$(e2e_states)" -eq 1 ] && break
    [ "$attempt" -lt 3 ] || e2e_fail "$stack: the menu came each time before the intro stood still"
    e2e_log "$stack: the intro ended before it stood still; starting again"
    kill "$E2E_GAME_PID"
    e2e_game_ended "$stack"
  done

  class=$(xprop -id "$E2E_WINDOW" WM_CLASS)
  [ "$class" = "WM_CLASS(STRING) = \"$want_class\", \"$want_class\"" ] ||
    e2e_fail "$stack: $class, but the desktop entry expects $want_class"
  caption=$(xprop -id "$E2E_WINDOW" WM_NAME _NET_WM_NAME)
  [ "$caption" = 'WM_NAME(STRING) = "Tarvelin"'$'\n''_NET_WM_NAME(UTF8_STRING) = "Tarvelin"' ] ||
    e2e_fail "$stack: caption $caption"
  centred="800x600+$(((screen_w - 800) / 2))+$(((screen_h - 600) / 2))"
  [ "$E2E_GEOMETRY" = "$centred" ] || e2e_fail "$stack: the window is at $E2E_GEOMETRY, expected $centred"
  e2e_ok "$stack: window class $want_class from a binary of another name, caption Tarvelin, centred at $E2E_GEOMETRY; the player's own class and place are kept"

  e2e_game_key Escape
  e2e_wait_states 2
  still menu
  e2e_game_click $play_at
  e2e_wait_states 3
  risen_story story
  story_tops[$stack]=$story_top
  e2e_game_key space
  e2e_wait_states 4
  still game
  e2e_game_key Escape
  e2e_wait_states 5
  # Input reaches a screen only once the fade-out before it has ended.
  still menu-again

  use_level won
  e2e_game_click $play_at
  e2e_wait_states 6
  risen_story story-again
  e2e_game_key space
  e2e_wait_states 8 # the game, then the victory
  still victory
  e2e_game_key space
  e2e_wait_states 9
  still menu-after-victory

  use_level lost
  e2e_game_click $play_at
  e2e_wait_states 10
  risen_story story-last
  e2e_game_key space
  e2e_wait_states 12
  still defeat
  e2e_game_key space
  e2e_wait_states 13
  still menu-after-defeat
  e2e_game_click $exit_at
  e2e_game_ended "$stack"
  e2e_ok "$stack: intro, menu, story, playing screen, victory and defeat shot, Exit with 0"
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
e2e_rows_from "$tmp/shots/classic-story.png" "${story_tops[classic]}" "$h" "$tmp/shots/classic-story-rows.png"
e2e_rows_from "$tmp/shots/compat-story.png" "${story_tops[compat]}" "$h" "$tmp/shots/compat-story-rows.png"
d=$(differs "$tmp/shots/classic-story-rows.png" "$tmp/shots/compat-story-rows.png" "$tmp/shots/diff-story.png")
e2e_log "story: $d pixels differ in the $h rows from the first line of text (at rows ${story_tops[classic]} and ${story_tops[compat]})"
[ "$d" = 0 ] || e2e_fail "story: $d pixels differ"
e2e_ok "intro, story, victory and defeat identical on both stacks; menu and playing screen differ only by blend rounding at transparent edges"

e2e_passed stacks_test
