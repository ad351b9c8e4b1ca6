#!/usr/bin/env bash
# The game on the desktops a player may have: no display (it ends with code 2
# and says why, also through the launcher), no data/ (code 8), no sound device
# (the launcher plays without sound), the window's icon, full screen with F11
# and Alt+Enter (the picture, clicks, and the window given back), and a large
# display, where the library over SDL2 opens the window at twice the size.
# Usage: desktop_test.sh <path to tarvelin> <repository root>
set -Eeuo pipefail
bin="$(realpath "$1")"
root="$(realpath "$2")"
source "$root/tests/e2e/lib.sh"

wm_pid=""
stop_wm() {
  [ -z "$wm_pid" ] || e2e_stop "$wm_pid"
  wm_pid=""
}
trap 'stop_wm; e2e_cleanup' EXIT
trap 'exit 143' INT TERM
trap 'echo "FAIL: desktop_test.sh line $LINENO: $BASH_COMMAND" >&2' ERR

e2e_tmpdir
tmp=$E2E_TMP
stack=$(e2e_stack)
# The game's output, where the screen switches are counted.
E2E_LOG=$tmp/out
E2E_ERR=$tmp/err
sanitizer_env=(ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}")

# An installed tree as the launcher expects it, around the built game and the
# repository's data/.
mkdir -p "$tmp/inst/bin" "$tmp/inst/lib" "$tmp/inst/share"
sed -e 's|@TARVELIN_LAUNCHER_TO_SHARE@|../share|' \
  -e 's|@TARVELIN_LAUNCHER_TO_PROGRAM@|../lib/tarvelin|' \
  "$root/dist/tarvelin.in" >"$tmp/inst/bin/tarvelin"
chmod +x "$tmp/inst/bin/tarvelin"
ln -s "$bin" "$tmp/inst/lib/tarvelin"
ln -s "$root/data" "$tmp/inst/share/data"
launcher="$tmp/inst/bin/tarvelin"

# finish NAME: waits for the started game to end on its own and checks that
# standard output is empty and that standard error's last line is one of the
# game's own, which it prints in $line.
finish() {
  local name="$1"
  e2e_wait_exit "$E2E_GAME_PID" 120 || e2e_fail "$name: still running after 120 s"
  [ ! -s "$tmp/out" ] || e2e_fail "$name: printed on standard output: $(cat "$tmp/out")"
  line=$(grep '^tarvelin: ' "$tmp/err" | tail -n 1 || true)
  [ -n "$line" ] || e2e_fail "$name: no line on standard error: $(cat "$tmp/err")"
}

# --- No display: DISPLAY unset, or naming a server that is not there (a
# socket path in our own directory, so no other run's display can answer).
# SDL falls back to a driver that shows no window (libcaca in the terminal on
# classic, memory on the library over SDL2); the game ends with code 2 at
# once instead of running unseen, and the launcher adds its line.
for display in unset refused; do
  no_display=(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)
  if [ "$display" = unset ]; then
    no_display+=(-u DISPLAY)
  else
    no_display+=(DISPLAY="$tmp/no-server:0")
  fi
  no_display+=(SDL_AUDIODRIVER=dummy "${sanitizer_env[@]}")
  e2e_start_game "$root" "$tmp/out" "$tmp/err" "${no_display[@]}" "$bin"
  finish "display $display"
  [ "$E2E_EXIT_CODE" = 2 ] || e2e_fail "display $display: exit code $E2E_EXIT_CODE, not 2: $(cat "$tmp/err")"
  [[ $line == "tarvelin: the 800x600 window could not be opened: "*"video driver, which shows no window"* ]] ||
    e2e_fail "display $display: the line does not say why: $line"
  e2e_log "display $display: $line"
  e2e_start_game / "$tmp/out" "$tmp/err" "${no_display[@]}" /bin/sh "$launcher"
  finish "display $display, through the launcher"
  [ "$E2E_EXIT_CODE" = 2 ] || e2e_fail "launcher, display $display: exit code $E2E_EXIT_CODE: $(cat "$tmp/err")"
  [[ $line == "tarvelin: did not start: the 800x600 window could not be opened: "*"(exit code 2)" ]] ||
    e2e_fail "launcher, display $display: its line is missing: $(cat "$tmp/err")"
  grep -q "^tarvelin: the 800x600 window could not be opened: .*shows no window" "$tmp/err" ||
    e2e_fail "launcher, display $display: the game's reason is not shown: $(cat "$tmp/err")"
done
e2e_ok "with DISPLAY unset or refused the game ends with code 2 and one line saying why, and the launcher adds its own"

# --- No data/: code 8 before any window, naming where it looked.
mkdir "$tmp/empty"
e2e_start_game "$tmp/empty" "$tmp/out" "$tmp/err" env -u DISPLAY SDL_AUDIODRIVER=dummy "${sanitizer_env[@]}" "$bin"
finish "empty folder"
[ "$E2E_EXIT_CODE" = 8 ] || e2e_fail "empty folder: exit code $E2E_EXIT_CODE, not 8: $(cat "$tmp/err")"
[ "$(wc -l <"$tmp/err")" = 1 ] || e2e_fail "empty folder: more than one line: $(cat "$tmp/err")"
[[ $line == "tarvelin: no readable folder data/ in $(realpath "$tmp/empty") (No such file or directory): "* ]] ||
  e2e_fail "empty folder: the line does not name the folder and data/: $line"
e2e_ok "in a folder without data/ the game ends with code 8 and names the folder"

# --- A desktop: an X server with a window manager, which full screen needs
# (over SDL2 the window asks the manager for it).
command -v openbox >/dev/null || e2e_fail "openbox is missing (tools/setup.sh test installs it)"
# wm_start: a window manager on $DISPLAY, up once it has taken the root.
wm_start() {
  openbox --sm-disable --config-file /dev/null >"$tmp/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    e2e_alive "$wm_pid" || e2e_fail "openbox did not start: $(cat "$tmp/wm.log")"
    sleep 0.05
  done
  e2e_fail "openbox did not take the display within 30 s"
}

# The top-level windows that are mapped, one "ID WxH+X+Y" a line.
toplevels() {
  local id info
  for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }'); do
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    grep -q 'Map State: IsViewable' <<<"$info" || continue
    awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
         /Width:/ { w = $2 } /Height:/ { h = $2 }
         END { printf "%s %sx%s+%s+%s\n", id, w, h, x, y }' id="$id" <<<"$info"
  done
}
# wait_full yes|no: until a mapped window covers the whole screen, or none does.
wait_full() {
  local want="$1" i found
  for i in $(seq 1200); do
    found=$(toplevels | awk -v g="$screen_size+0+0" '$2 == g' | head -n 1)
    if [ "$want" = yes ] && [ -n "$found" ]; then return 0; fi
    if [ "$want" = no ] && [ -z "$found" ]; then return 0; fi
    e2e_alive "$game" || e2e_fail "the game ended: $(cat "$tmp/out" "$tmp/err")"
    sleep 0.05
  done
  e2e_fail "after 60 s $([ "$want" = yes ] && echo no || echo a) window covers the $screen_size screen: $(toplevels)"
}
# wait_size WxH: until the game's window is that size.
wait_size() {
  local i size=""
  for i in $(seq 1200); do
    size=$(xwininfo -id "$window" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    [ "$size" = "$1" ] && return 0
    sleep 0.05
  done
  e2e_fail "the window is $size, not $1, after 60 s"
}
# still FILE [WINDOW]: a shot of the game's window (or the root) once it
# stands still (see e2e_still).
still() { E2E_GRAB_WINDOW="${2:-$window}" e2e_still "$1"; }
# The mean difference of two pictures of one size, 0 (the same) to 1.
difference() {
  local out
  out=$(/usr/bin/compare -metric MAE "$1" "$2" null: 2>&1 || true) # 1: they differ
  sed 's/.*(\(.*\)).*/\1/' <<<"$out"
}
# start_game COMMAND...: from the repository root, output line-buffered.
start_game() {
  e2e_start_game "$root" "$tmp/out" "$tmp/err" env "${sanitizer_env[@]}" "$@"
  game=$E2E_GAME_PID
  window="$(e2e_wait_window '^Tarvelin$' 60)" || e2e_fail "no window: $(cat "$tmp/out" "$tmp/err")"
  e2e_check_stack "$game"
}
# Ends the game as a desktop's close request does (SDL turns SIGTERM into
# one); the keys that quit are window_test's.
quit_game() {
  kill -TERM "$game"
  e2e_wait_exit "$game" 60 || e2e_fail "the game did not end within 60 s of a close request"
  [ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "exit code $E2E_EXIT_CODE: $(cat "$tmp/err")"
}
# click_at X Y: a left click at window coordinates X, Y, placed from where the
# server has the window now (the window manager's frame moves it).
click_at() {
  local info x y
  info=$(xwininfo -id "$window")
  x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
  y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
  xdotool mousemove --sync "$((x + $1))" "$((y + $2))" click 1
}
e2e_menu_buttons "$root"
read -r play_x play_y <<<"$play_at"

screen_size=1024x768
e2e_start_xvfb "${screen_size}x24"
wm_start

# --- No sound device: SDL_AUDIODRIVER naming a driver that does not exist is
# what fails each stack (classic opens no device, code 6; over SDL2 SDL_Init
# fails, code 1); the launcher then plays without sound and says why.
e2e_start_game / "$tmp/out" "$tmp/err" env SDL_AUDIODRIVER=no-such-driver "${sanitizer_env[@]}" \
  stdbuf -oL /bin/sh "$launcher"
game=$E2E_GAME_PID
window="$(e2e_wait_window '^Tarvelin$' 60)" || e2e_fail "no window without a sound device: $(cat "$tmp/out" "$tmp/err")"
e2e_check_stack "$game"
# The window opens before the game prints that it started.
for _ in $(seq 1200); do
  grep -qxF "Game started~!" "$tmp/out" && break
  e2e_alive "$game" || e2e_fail "the game ended without sound too: $(cat "$tmp/out" "$tmp/err")"
  sleep 0.05
done
e2e_in_order "$tmp/out" "Game started~!"
line=$(grep '^tarvelin: playing without sound: ' "$tmp/err" || true)
[ -n "$line" ] || e2e_fail "the launcher did not say that sound is off: $(cat "$tmp/err")"
case $stack in
  classic) grep -q '^tarvelin: playing without sound: no audio device could be opened: ' <<<"$line" ;;
  compat) grep -q '^tarvelin: playing without sound: SDL could not start its audio: ' <<<"$line" ;;
esac || e2e_fail "the reason is not the stack's own: $line"
e2e_log "$line"
quit_game
e2e_ok "without a sound device the launcher starts the game without sound and says why"

# --- The icon, full screen and back.
start_game SDL_AUDIODRIVER=dummy stdbuf -oL "$bin"
icon=$(xprop -id "$window" _NET_WM_ICON | sed -n 1p)
[[ $icon == "_NET_WM_ICON(CARDINAL) = "*"Icon (128 x 128)"* ]] || e2e_fail "no 128 x 128 _NET_WM_ICON: $icon"
e2e_ok "the window has the game's icon: ${icon:0:60}"

e2e_wait_states 1
e2e_key "$window" Escape
e2e_wait_states 2
wait_full no
still "$tmp/window.png"
wait_size 800x600
e2e_key "$window" F11
wait_full yes
still "$tmp/full.png" root
case $stack in
  compat)
    # Scaled to fill, keeping its shape: a 4:3 screen shows the picture whole.
    /usr/bin/convert "$tmp/full.png" -scale 800x600\! "$tmp/full-small.png"
    ;;
  classic)
    # At 1:1 in the middle, the rest black.
    e2e_crop "$tmp/full.png" "$tmp/full-small.png" "800x600+112+84"
    e2e_crop "$tmp/full.png" "$tmp/border.png" "1024x84+0+0"
    [ "$(e2e_colours "$tmp/border.png")" = 1 ] || e2e_fail "full screen: the border above the picture is not plain"
    ;;
esac
d=$(difference "$tmp/window.png" "$tmp/full-small.png")
awk -v d="$d" 'BEGIN { exit !(d < 0.02) }' || e2e_fail "full screen does not show the window's picture (difference $d)"
e2e_log "full screen on $screen_size: picture differs from the window's by $d"
e2e_key "$window" Alt_L+Return
wait_full no
wait_size 800x600
e2e_log "Alt+Enter: back to $(e2e_window_geometry "$window")"
e2e_ok "F11 covers the $screen_size screen with the picture, Alt+Enter gives the 800x600 window back"

# A click in full screen lands where the picture shows the Play button.
e2e_key "$window" F11
wait_full yes
case $stack in
  compat) at=("$((play_x * 1024 / 800))" "$((play_y * 768 / 600))") ;;
  classic) at=("$((play_x + 112))" "$((play_y + 84))") ;;
esac
xdotool mousemove --sync "${at[0]}" "${at[1]}" click 1
e2e_wait_states 3
e2e_key "$window" F11
wait_full no
wait_size 800x600
quit_game
e2e_ok "in full screen a click on Play at (${at[0]}, ${at[1]}) of the screen starts the game; F11 again restores 800x600"
stop_wm
e2e_stop_xvfb

# --- A large display: twice 800 x 600 and more each way.
screen_size=1920x1440
e2e_start_xvfb "${screen_size}x24"
wm_start
case $stack in
  compat) big=1600x1200 ;;
  classic) big=800x600 ;; # classic SDL cannot scale a window
esac
start_game SDL_AUDIODRIVER=dummy SDL12COMPAT_WINDOW_SCALING=1 stdbuf -oL "$bin"
wait_size 800x600 # the player's own setting wins
e2e_wait_states 1
e2e_key "$window" Escape
e2e_wait_states 2
still "$tmp/menu1.png"
quit_game
start_game SDL_AUDIODRIVER=dummy stdbuf -oL "$bin"
wait_size "$big"
e2e_wait_states 1
e2e_key "$window" Escape
e2e_wait_states 2
still "$tmp/menu2.png"
/usr/bin/convert "$tmp/menu2.png" -scale 800x600\! "$tmp/menu2-small.png"
d=$(difference "$tmp/menu1.png" "$tmp/menu2-small.png")
awk -v d="$d" 'BEGIN { exit !(d < 0.02) }' || e2e_fail "the $big window does not show the 800x600 picture (difference $d)"
e2e_not_blank "$tmp/menu2.png"
scale=${big%%x*}
scale=$((scale / 800))
click_at "$((play_x * scale))" "$((play_y * scale))"
e2e_wait_states 3
quit_game
e2e_ok "on a $screen_size display the window opens at $big, shows the same picture (difference $d) and a click on Play lands"
stop_wm

e2e_passed "desktop_test [$stack]"
