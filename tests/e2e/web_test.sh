#!/usr/bin/env bash
# stacks: once
# The browser build in headless chromium, walked as a player would, its still
# pictures compared with the desktop game's at the same moments.
# usage: web_test.sh GAME ROOT (GAME: the desktop binary; the web build is
# ROOT/build-web/site, which tools/test.sh makes).
set -euo pipefail
bin="$1"
root="$2"
site="$root/build-web/site"
source "$root/tests/e2e/lib.sh"
trap e2e_cleanup EXIT

for f in index.html tarvelin.js tarvelin.wasm tarvelin.data; do
  [ -s "$site/$f" ] || e2e_fail "$site/$f is missing: build the page with bash tools/web.sh"
done
e2e_tmpdir
tmp=$E2E_TMP
mkdir -p "$tmp/web" "$tmp/desktop"
e2e_menu_buttons "$root"

echo "--- the browser"
TMPDIR="$tmp" /usr/bin/python3 "$root/tests/web/walk.py" "$site" "$tmp/web" $play_at $exit_at

echo "--- the desktop, at the same moments"
e2e_start_xvfb
log="$tmp/desktop.stdout"
e2e_start_game "$root" "$log" "$tmp/desktop.stderr" env SDL_AUDIODRIVER=dummy stdbuf -oL "$bin"
game_pid=$E2E_GAME_PID
window=$(e2e_wait_window '^Tarvelin$' 60) || e2e_fail "no desktop window: $(cat "$log" "$tmp/desktop.stderr")"
geometry=$(e2e_window_geometry "$window")
xdotool mousemove --window "$window" 400 300

states() { grep -c '^Set state as: ' "$log" || true; }
wait_states() {
  local end=$((SECONDS + 120))
  while [ "$(states)" -lt "$1" ]; do
    e2e_alive "$game_pid" || e2e_fail "the desktop game ended waiting for switch $1"
    [ "$SECONDS" -lt "$end" ] || e2e_fail "still $(states) switches after 120 s, expected $1"
    sleep 0.1
  done
}
grab() {
  e2e_screenshot "$tmp/screen.png"
  e2e_crop "$tmp/screen.png" "$1" "$geometry"
}
same() { [ "$(/usr/bin/compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }
# step MS: lets the stopped game run for MS milliseconds of its own time.
step() {
  kill -CONT "$game_pid"
  sleep "$(awk -v ms="$1" 'BEGIN { printf "%.3f", ms / 1000 }')"
  kill -STOP "$game_pid"
}
# still NAME: the game stopped between looks until the picture stood for
# over a second of its time.
still() {
  local out="$tmp/desktop/$1.png" ran=0 i
  kill -STOP "$game_pid"
  grab "$out"
  for i in $(seq 600); do
    step 200
    ran=$((ran + 200))
    grab "$tmp/next.png"
    if same "$out" "$tmp/next.png"; then
      if [ "$ran" -gt 1200 ]; then
        kill -CONT "$game_pid"
        return 0
      fi
    else
      mv "$tmp/next.png" "$out"
      ran=0
    fi
  done
  kill -CONT "$game_pid"
  e2e_fail "the desktop's $1 screen never stood still"
}
# settled NAME: as the browser walk takes a screen whose units move: two
# shots 0.3 s of the game's time apart once less than a tenth of the window
# changes between them (a fade changes all of it), from 2.5 s after the
# switch was seen (before that, the black between two fades may stand still).
settled() {
  local i a="$tmp/desktop/$1.png" b="$tmp/desktop/$1-later.png" d
  sleep 2.5
  kill -STOP "$game_pid"
  grab "$a"
  for i in $(seq 200); do
    step 300
    grab "$b"
    d=$(/usr/bin/compare -metric AE "$a" "$b" null: 2>&1 >/dev/null | awk '{ printf "%d\n", $1 }' || true)
    if [ "${d:-480000}" -lt 48000 ]; then
      kill -CONT "$game_pid"
      return 0
    fi
    mv "$b" "$a"
  done
  kill -CONT "$game_pid"
  e2e_fail "the desktop's $1 screen still changes everywhere"
}

wait_states 1
still intro
[ "$(states)" -eq 1 ] || e2e_fail "the desktop's menu came before its intro stood still"
e2e_key "$window" Escape
wait_states 2
still menu
e2e_click "$window" $play_at
wait_states 3
e2e_key "$window" space
wait_states 4
settled game
e2e_key "$window" Escape
wait_states 5
still menu-again
e2e_click "$window" $exit_at
e2e_wait_exit "$game_pid" 120 || e2e_fail "the desktop game did not end after Exit"

echo "--- the browser's pictures against the desktop's"
/usr/bin/python3 "$root/tests/web/compare.py" "$tmp/web" "$tmp/desktop" intro menu game:moving menu-again ||
  e2e_fail "the browser's pictures differ from the desktop's (E2E_KEEP=DIR keeps them)"
echo "web test passed"
